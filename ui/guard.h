// The one guard at each entry from GTK (a key, a click, a timer tick): a
// command that fails ends there, the program goes on, and the failure is
// reported on stderr instead of vanishing.
#pragma once

#include <functional>

namespace zk {

// Runs fn; answers false when it failed.
bool RunGuarded(const std::function<void()>& fn);

}  // namespace zk
