/*
 * Turns whatever C++ exception leaves a callback into a stderr line and a false result.
 */
#include "ui/guard.h"

#include <glibmm/error.h>

#include <cstdio>
#include <exception>

namespace zk {

bool RunGuarded(const std::function<void()>& fn) {
  try {
    // An empty fn throws std::bad_function_call here, so it too answers false.
    fn();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelkova: a command failed: %s\n", e.what());
  } catch (const Glib::Error& e) {
    std::fprintf(stderr, "zelkova: a command failed: %s\n", e.what().c_str());
  } catch (...) {
    std::fprintf(stderr, "zelkova: a command failed\n");
  }
  return false;
}

}  // namespace zk
