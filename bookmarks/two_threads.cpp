#include "bookmarks/two_threads.h"

#include <exception>
#include <system_error>
#include <thread>

namespace zk {

namespace {

// Below this many lines the whole job takes a few milliseconds at most.
constexpr std::size_t kTwoThreadsFrom = 16384;

}  // namespace

bool WorthTwoThreads(std::size_t n) {
  static const bool twoCores = std::thread::hardware_concurrency() > 1;
  return twoCores && n >= kTwoThreadsFrom;
}

void RunInTwoParts(bool twoThreads, const std::function<void(int part)>& part) {
  std::exception_ptr failed;
  std::thread second;
  if (twoThreads) {
    try {
      second = std::thread([&part, &failed] {
        try {
          part(1);
        } catch (...) {
          failed = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: both parts run here.
    }
  }
  std::exception_ptr failedHere;
  try {
    part(0);
  } catch (...) {
    failedHere = std::current_exception();
  }
  if (second.joinable())
    second.join();
  else
    try {
      part(1);
    } catch (...) {
      failed = std::current_exception();
    }
  if (failedHere) std::rethrow_exception(failedHere);
  if (failed) std::rethrow_exception(failed);
}

}  // namespace zk
