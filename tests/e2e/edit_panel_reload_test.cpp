// links.txt replaced by another program while a tag is being typed in the
// edit panel: the typed text stays, and Return saves it on the bookmark as
// the other program left it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/layout.h"
#include "core/components.h"
#include "settings/settings_file.h"
#include "support/program_runner.h"

namespace zk {
namespace {

std::string Links(const std::string& page7Tag) {
  std::string out;
  for (int i = 1; i <= 30; ++i) {
    const std::string tag = i == 7 ? page7Tag : "tag" + std::to_string(i);
    out += "https://example.com/page" + std::to_string(i) + "^" + tag + "^" + std::to_string(i) +
           "^24.05.08 09:03:07^24.05.08 09:03:07\n";
  }
  return out;
}

// How many colours the rectangle of the screen shows.
int Colours(const test::RunningProgram& p, int x, int y, int w, int h) {
  const std::string png = p.path("shot.png");
  p.screenshot(png);
  return std::atoi(test::Sh("convert " + png + " -crop " + std::to_string(w) + "x" +
                            std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y) +
                            " +repage -format %k info: 2>/dev/null")
                       .c_str());
}

TEST(EditPanelReload, ATagBeingTypedSurvivesAReloadAndIsSavedOnReturn) {
  ASSERT_TRUE(test::CopyText("no link here"));
  test::RunningProgram p({{"links.txt", Links("tag7")}});
  ASSERT_TRUE(p.start());
  const Rect g = p.geometry();
  const Layout m = ComputeLayout(g.width, g.height, ParseSettings({}),
                                 [](int px, const std::string&) { return px + px / 4; });
  const Rect box = m.component[Index(Component::BoxSearch)];
  // The second row of the list, where a second match appears.
  const int rowX = g.left + box.left + 4, rowW = std::max(8, m.XTag - box.left - 8);
  const int rowY = g.top + box.top + m.RowHeight + 2, rowH = std::max(2, m.RowHeight - 4);

  p.type("page7");
  p.key("alt+e");
  p.key("ctrl+a");
  p.type("typed tag");
  ASSERT_TRUE(p.sync());
  ASSERT_EQ(Colours(p, rowX, rowY, rowW, rowH), 1) << "one match expected before the reload";

  // Another program replaces the file: page7's tag changed there, and a
  // second bookmark that matches the search came.
  const std::string outside = Links("outside tag") +
                              "https://example.com/page7/more^more^0^24.05.09 09:00:00^24.05.09 "
                              "09:00:00\n";
  test::WriteFile(p.path("links.tmp"), outside);
  ASSERT_EQ(std::rename(p.path("links.tmp").c_str(), p.path("links.txt").c_str()), 0);
  // The reload happened once the second match is drawn.
  ASSERT_TRUE(test::WaitFor([&] { return Colours(p, rowX, rowY, rowW, rowH) > 1; }, 30000))
      << "the list never showed the reloaded file";

  p.key("Return");
  ASSERT_TRUE(test::WaitFor(
      [&] {
        return p.read("links.txt").find("https://example.com/page7^typed tag^7^") !=
               std::string::npos;
      },
      20000))
      << p.read("links.txt");
  const std::string links = p.read("links.txt");
  EXPECT_EQ(links.find("outside tag"), std::string::npos) << links;
  EXPECT_NE(links.find("https://example.com/page7/more^more^"), std::string::npos) << links;
}

}  // namespace
}  // namespace zk
