#include "settings/help_text.h"

#include <gtest/gtest.h>

#include "app/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

TEST(HelpLines, HoldsTheFixedTextLineByLine) {
  const auto& lines = HelpLines();
  ASSERT_EQ(lines.size(), 56u);
  struct Row {
    std::size_t number;
    std::string text;
  };
  const Row rows[] = {
      {1, "Hyperlinks from your clipboard will be added to bookmarks automatically."},
      {3, " "},
      {4, "\"Hot Corner\" is the top center of your screen. Not really a corner."},
      {8, "========== BOOKMARKS HOTKEYS =========="},
      {12, "Alt+8, +9, +0 = sort bookmarks by number of visits, date modified, date accessed"},
      {28, "F11 = resize window"},
      {31, "-f = File search. Example: filename-f"},
      {41, "Alt+J = resize and save image as JPG (size %, quality 10-100)"},
      {53, "Mouse wheel click = close image viewer"},
      {54, " "},
      {55, " "},
      {56, std::string(60, '=')},
  };
  for (const Row& r : rows) EXPECT_EQ(lines[r.number - 1], r.text) << "line " << r.number;
  for (const auto& line : lines) EXPECT_FALSE(line.empty()) << "gaps are single spaces";
}

TEST(ShowAbout, TogglesAndRebuildsTheTextEachTime) {
  test::FakeApp f;
  f.screen.setVisible(Component::PanelMessage, false);
  const auto memo = Component::MemoMessage;

  ShowAbout(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelMessage));
  EXPECT_EQ(SplitLines(f.screen.text(memo)), HelpLines());
  EXPECT_EQ(f.screen.calls.back(), "caretStart MemoMessage");

  ShowAbout(f.app);
  EXPECT_FALSE(f.screen.visible(Component::PanelMessage));

  f.screen.calls.clear();
  ShowAbout(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelMessage));
  EXPECT_EQ(SplitLines(f.screen.text(memo)).size(), 56u) << "not twice as many";
  EXPECT_EQ(f.screen.calls.back(), "caretStart MemoMessage");
}

}  // namespace
}  // namespace zk
