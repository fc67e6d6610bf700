// Copying a link anywhere on the desktop makes it a bookmark, announced by a
// desktop notification; F9 empties the clipboard.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;

void CopyToClipboard(const std::string& text) {
  // xclip serves the selection from the background until another owner
  // takes it over.
  Sh("printf '%s' '" + text + "' | xclip -selection clipboard -loops 0 >/dev/null 2>&1 &");
}

int CountLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(Clipboard, CopiedLinkBecomesABookmarkWithANotification) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  const std::string existing = "https://kept.example/^news^4^24.05.05 09:03:07^24.05.05 09:03:07\n";
  test::RunningProgram p({{"links.txt", existing}}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());

  const std::string link = "https://captured.example/page?x=1";
  CopyToClipboard(link);
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == 2; }, 2000))
      << p.read("links.txt");
  const std::string links = p.read("links.txt");
  const std::regex captured(
      "https://captured\\.example/page\\?x=1\\^tag1\\^0\\^"
      "(\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d)\\^(\\d\\d\\.\\d\\d\\.\\d\\d "
      "\\d\\d:\\d\\d:\\d\\d)\\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(links, m, captured)) << links;
  EXPECT_EQ(m[1], m[2]);
  EXPECT_NE(links.find(existing), std::string::npos);

  ASSERT_TRUE(test::WaitFor([&] { return bus.monitored().find(link) != std::string::npos; }, 2000))
      << bus.monitored();
  const std::string calls = bus.monitored();
  std::size_t notifies = 0;
  for (auto at = calls.find("member=Notify"); at != std::string::npos;
       at = calls.find("member=Notify", at + 1))
    ++notifies;
  EXPECT_EQ(notifies, 1u) << calls;

  // The same link in other letters is already a bookmark.
  CopyToClipboard("HTTPS://CAPTURED.EXAMPLE/PAGE?X=1");
  std::this_thread::sleep_for(std::chrono::milliseconds(1800));
  EXPECT_EQ(p.read("links.txt"), links);

  // F9 empties the clipboard.
  p.key("F9");
  EXPECT_TRUE(
      test::WaitFor([] { return Sh("xclip -selection clipboard -o 2>/dev/null").empty(); }, 2000));
}

}  // namespace
}  // namespace zk
