/*
 * Runs the start-up on a fresh FakeApp and checks the window caption.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "support/fakes.h"

namespace zk {
TEST(Smoke, StartupRunsWithoutFiles) {
  test::FakeApp f;
  TimerStartTimer(f.app);
  EXPECT_EQ(f.screen.caption, "Zelkova");
}
}  // namespace zk
