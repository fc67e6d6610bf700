// Another program edits links.txt while Zelkova runs: the next capture keeps
// its line, and a line it adds while Zelkova is idle is loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/program_runner.h"
#include "support/session_bus.h"

namespace zk {
namespace {

using test::Sh;

int CountLines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(OtherWriter, ALineAppendedByAnEditorSurvivesTheNextCapture) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  const std::string existing = "https://kept.example/^news^4^24.05.05 09:03:07^24.05.05 09:03:07\n";
  // A link an earlier test left on the clipboard would be captured at start.
  ASSERT_TRUE(test::CopyText("no link here"));
  test::RunningProgram p({{"links.txt", existing}}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());

  const std::string edited = "https://edited.example/^by hand^0^24.06.06 10:00:00^";
  std::ofstream(p.path("links.txt"), std::ios::app) << edited << '\n';
  ASSERT_TRUE(test::CopyText("https://copied.example/"));
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == 3; }, 3000))
      << p.read("links.txt");
  const std::string links = p.read("links.txt");
  EXPECT_NE(links.find(existing), std::string::npos) << links;
  EXPECT_NE(links.find(edited + "\n"), std::string::npos) << links;
  EXPECT_NE(links.find("https://copied.example/^tag1^0^"), std::string::npos) << links;
}

}  // namespace
}  // namespace zk
