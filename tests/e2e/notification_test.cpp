// A notification server that never answers does not hold up the program:
// the next link is captured at the next clipboard tick and keys still work.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;

bool Holds(const std::string& links, const std::string& link) {
  return links.find(link + "^tag1^") != std::string::npos;
}

TEST(Notifications, AServerThatNeverAnswersDoesNotHoldUpTheWindow) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  test::SilentNotificationServer server(bus.address());
  ASSERT_TRUE(server.ok());
  test::RunningProgram p({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());

  ASSERT_TRUE(test::CopyText("https://first.example/"));
  ASSERT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://first.example/"); }, 20000));
  ASSERT_TRUE(test::WaitFor([&] { return server.calls() == 1; }, 20000));

  // The first notification is still unanswered; a waiting program would
  // miss the next ticks. One tick is 0.8 s.
  ASSERT_TRUE(test::CopyText("https://second.example/"));
  EXPECT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://second.example/"); }, 20000))
      << p.read("links.txt");
  EXPECT_TRUE(test::WaitFor([&] { return server.calls() == 2; }, 20000));
  p.key("F9");
  EXPECT_TRUE(
      test::WaitFor([] { return Sh("xclip -selection clipboard -o 2>/dev/null").empty(); }, 20000));
  EXPECT_TRUE(p.running());
}

// Without any notification server the link is captured all the same.
TEST(Notifications, NoServerStillCaptures) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  test::RunningProgram p({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());
  ASSERT_TRUE(test::CopyText("https://alone.example/"));
  ASSERT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://alone.example/"); }, 20000));
  ASSERT_TRUE(test::CopyText("https://alone2.example/"));
  EXPECT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://alone2.example/"); }, 20000));
  EXPECT_TRUE(p.running());
}

}  // namespace
}  // namespace zk
