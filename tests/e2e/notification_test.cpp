// A notification server that never answers does not hold up the program:
// the next link is captured at the next clipboard tick and keys still work.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;

void CopyToClipboard(const std::string& text) {
  Sh("printf '%s' '" + text + "' | xclip -selection clipboard -loops 0 >/dev/null 2>&1 &");
}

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

  CopyToClipboard("https://first.example/");
  ASSERT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://first.example/"); }, 2500));
  ASSERT_TRUE(test::WaitFor([&] { return server.calls() == 1; }, 2000));

  // The first notification is still unanswered; a waiting program would
  // miss the next ticks. One tick is 0.8 s.
  CopyToClipboard("https://second.example/");
  EXPECT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://second.example/"); }, 2000))
      << p.read("links.txt");
  EXPECT_TRUE(test::WaitFor([&] { return server.calls() == 2; }, 2000));
  p.key("F9");
  EXPECT_TRUE(
      test::WaitFor([] { return Sh("xclip -selection clipboard -o 2>/dev/null").empty(); }, 1500));
  EXPECT_TRUE(p.running());
}

// Without any notification server the link is captured all the same.
TEST(Notifications, NoServerStillCaptures) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  test::RunningProgram p({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());
  CopyToClipboard("https://alone.example/");
  ASSERT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://alone.example/"); }, 2500));
  CopyToClipboard("https://alone2.example/");
  EXPECT_TRUE(
      test::WaitFor([&] { return Holds(p.read("links.txt"), "https://alone2.example/"); }, 2000));
  EXPECT_TRUE(p.running());
}

}  // namespace
}  // namespace zk
