/*
 * Checks that RunBelowTheWindow() lowers the priority of the calling thread alone, and that a
 * second call changes nothing.
 */
#include "core/thread_priority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace zk {
namespace {

int OwnNice() {
  // Linux keeps a nice value for each thread, so the thread's own id is asked about.
  return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}

TEST(ThreadPriority, BackgroundThreadsRunBelowTheThreadThatStartsThemAndNoOtherChanges) {
  const int window = OwnNice();
  int background = 0, again = 0;
  std::thread([&] {
    RunBelowTheWindow();
    background = OwnNice();
    RunBelowTheWindow();  // once is enough
    again = OwnNice();
  }).join();
  // Nice values end at 19, so a high starting value leaves less room.
  EXPECT_EQ(background, std::min(19, window + kBackgroundNiceSteps));
  EXPECT_EQ(again, background);
  EXPECT_EQ(OwnNice(), window);
}

}  // namespace
}  // namespace zk
