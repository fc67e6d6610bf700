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

// Each capture's notification names the program and its launcher entry (so
// the desktop shows its name and icon), keeps the empty title, and replaces
// the banner of the capture before while that is on show; once the user has
// closed it, the next capture shows a banner anew.
TEST(Notifications, NameTheProgramAndReplaceTheBannerOnShow) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  test::NotificationServer server(bus.address(), test::NotificationServer::Mode::Answers);
  ASSERT_TRUE(server.ok());
  test::RunningProgram p({}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());

  const char* links[] = {"https://one.example/", "https://two.example/", "https://three.example/"};
  auto capture = [&](int n) {
    ASSERT_TRUE(test::CopyText(links[n]));
    ASSERT_TRUE(test::WaitFor([&] { return server.calls() == n + 1; }, 20000))
        << p.read("links.txt");
  };
  capture(0);
  capture(1);
  server.close(server.received().back().id);
  capture(2);

  const auto calls = server.received();
  ASSERT_EQ(calls.size(), 3u);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(calls[n].appName, "Zelkova");
    EXPECT_EQ(calls[n].appIcon, "zelkova");
    EXPECT_EQ(calls[n].desktopEntry, "zelkova");
    EXPECT_EQ(calls[n].title, "");
    EXPECT_EQ(calls[n].body, links[n]);
  }
  EXPECT_EQ(calls[0].replacesId, 0u);
  EXPECT_EQ(calls[1].replacesId, calls[0].id) << "the first banner is still on show";
  EXPECT_EQ(calls[2].replacesId, 0u) << "the banner was closed";
}

}  // namespace
}  // namespace zk
