// Another program edits links.txt while Zelkova runs: the next capture keeps
// its line, and a line it adds while Zelkova is idle is loaded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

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
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == 3; }, 20000))
      << p.read("links.txt");
  const std::string links = p.read("links.txt");
  EXPECT_NE(links.find(existing), std::string::npos) << links;
  EXPECT_NE(links.find(edited + "\n"), std::string::npos) << links;
  EXPECT_NE(links.find("https://copied.example/^tag1^0^"), std::string::npos) << links;
}

std::string NumberedLinks(const std::string& site, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out += "https://" + site + ".example/" + std::to_string(i) + "^kept^0^24.05.05 09:03:07^\n";
  return out;
}

// An editor that saves in place (the file emptied, then the whole text
// written through the same open file) while a copied link is captured in
// between: the old lines, the editor's line and the link all stay.
TEST(OtherWriter, ACopyWhileAnEditorSavesInPlaceKeepsEveryLine) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  const std::string existing = NumberedLinks("old", 1000);
  ASSERT_TRUE(test::CopyText("no link here"));
  test::RunningProgram p({{"links.txt", existing}}, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());

  std::FILE* editor = std::fopen(p.path("links.txt").c_str(), "r+");
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(::ftruncate(::fileno(editor), 0), 0);
  ASSERT_TRUE(test::CopyText("https://copied-in-the-pause.example/"));
  // The editor writes only once the link was captured: the capture falls
  // into its pause for sure.
  ASSERT_TRUE(test::WaitFor(
      [&] { return bus.monitored().find("copied-in-the-pause") != std::string::npos; }, 20000));
  const std::string mine = existing + "https://by-the-editor.example/^typed^0^24.06.06 10:00:00^\n";
  std::fwrite(mine.data(), 1, mine.size(), editor);
  std::fclose(editor);

  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == 1002; }, 30000))
      << CountLines(p.read("links.txt")) << " lines";
  const std::string links = "\n" + p.read("links.txt");
  for (int i = 0; i < 1000; ++i)
    ASSERT_NE(links.find("\nhttps://old.example/" + std::to_string(i) + "^kept^"),
              std::string::npos)
        << i;
  EXPECT_NE(links.find("https://by-the-editor.example/^typed^"), std::string::npos);
  EXPECT_NE(links.find("https://copied-in-the-pause.example/^tag1^"), std::string::npos);
}

// zelkova-bookmarks and the window share one links.txt: imports run one
// after another while the window captures copied links, and no import and
// no capture loses the other's lines.
TEST(OtherWriter, ImportsWhileTheWindowCapturesLoseNothing) {
  test::SessionBus bus;
  ASSERT_TRUE(bus.ok());
  ASSERT_TRUE(test::CopyText("no link here"));
  test::RunningProgram p({{"links.txt", NumberedLinks("seed", 10)}},
                         {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
  ASSERT_TRUE(p.start());
  const std::string tool = std::string(ZELKOVA_BINARY_FOLDER) + "/zelkova-bookmarks";
  std::filesystem::copy_file(tool, p.path("zelkova-bookmarks"));

  constexpr int kImports = 30, kPerImport = 50, kCopies = 10;
  std::atomic<bool> copying{true};
  std::thread copier([&] {
    for (int i = 0; i < kCopies && copying; ++i) {
      const std::string link = "https://copy" + std::to_string(i) + ".example/";
      test::CopyText(link);
      // One capture at a time: the next copy once this one was announced.
      test::WaitFor([&] { return bus.monitored().find(link) != std::string::npos; }, 20000);
    }
  });
  int failed = 0;
  for (int i = 0; i < kImports; ++i) {
    std::string html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (int j = 0; j < kPerImport; ++j)
      html += "<DT><A HREF=\"https://import" + std::to_string(i) + ".example/" + std::to_string(j) +
              "\">x</A>\n";
    html += "</DL><p>\n";
    test::WriteFile(p.path("in.html"), html);
    int status = 0;
    Sh("cd '" + p.folder() + "' && ./zelkova-bookmarks import in.html >/dev/null 2>&1", &status);
    if (status != 0) ++failed;
  }
  copier.join();
  EXPECT_EQ(failed, 0);

  const int want = 10 + kImports * kPerImport + kCopies;
  ASSERT_TRUE(test::WaitFor([&] { return CountLines(p.read("links.txt")) == want; }, 30000))
      << CountLines(p.read("links.txt")) << " lines, want " << want;
  const std::string links = p.read("links.txt");
  for (int i = 0; i < kImports; ++i)
    EXPECT_NE(links.find("https://import" + std::to_string(i) + ".example/" +
                         std::to_string(kPerImport - 1) + "^"),
              std::string::npos)
        << "import " << i;
  for (int i = 0; i < kCopies; ++i)
    EXPECT_NE(links.find("https://copy" + std::to_string(i) + ".example/^tag1^"), std::string::npos)
        << "copy " << i;
}

}  // namespace
}  // namespace zk
