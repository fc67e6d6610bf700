// What is typed in the edit panel is the user's until Return or Escape: a
// capture or a reload of links.txt from outside leaves it as it is.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/app.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_file.h"
#include "core/file_writer.h"
#include "core/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

std::string Line(int i, const std::string& tag) {
  return "https://x.example/" + std::to_string(i) + "^" + tag +
         "^0^24.01.01 00:00:00^24.01.01 00:00:00";
}

TEST(EditPanel, TypedTextStaysThroughACaptureAndAReload) {
  test::FakeApp f;
  f.app.state.Saves.useStore(&f.files);
  std::vector<std::string> links;
  for (int i = 0; i < 6; ++i) links.push_back(Line(i, "t"));
  f.write("links.txt", JoinLines(links));
  LoadLinks(f.app);
  SelectFav(f.app, ViewIndex(f.app, links[3]));
  OpenFavEditPanel(f.app);
  f.app.screen.setText(Component::MemoTag, "typed");

  ASSERT_TRUE(AddFav(f.app, "https://captured.example/", "tag1"));
  EXPECT_EQ(f.app.screen.text(Component::MemoTag), "typed");

  // Another program changes the bookmark being edited and adds one.
  links[3] = Line(3, "outside");
  links.push_back(Line(9, "more"));
  links.push_back("https://captured.example/^tag1^0^24.01.01 00:00:00^24.01.01 00:00:00");
  test::WriteFile(f.path("links.new"), JoinLines(links));
  ASSERT_EQ(std::rename(f.path("links.new").c_str(), f.path("links.txt").c_str()), 0);
  f.app.state.Saves.reloadChanged();
  ASSERT_EQ(f.app.state.FavList.size(), links.size());
  EXPECT_EQ(f.app.screen.text(Component::MemoTag), "typed");
  EXPECT_EQ(GetFav(f.app, f.app.state.List.selected()).path, "https://x.example/3");

  // Return saves the typed tag on the bookmark as the other program left it.
  ASSERT_TRUE(SetFavTag(f.app, f.app.state.List.selected(), "typed"));
  const std::string file = f.read("links.txt");
  EXPECT_NE(file.find("https://x.example/3^typed^"), std::string::npos) << file;
  EXPECT_EQ(file.find("outside"), std::string::npos) << file;
  EXPECT_NE(file.find("https://x.example/9^more^"), std::string::npos) << file;
}

// The fields follow the selection while the panel shows; a hidden panel is
// filled when it opens, so stepping through a list with a very long line
// never lays that line out in an entry nobody sees.
TEST(EditPanel, FieldsFollowTheSelectionOnlyWhileThePanelShows) {
  test::FakeApp f;
  f.app.state.Saves.useStore(&f.files);
  std::vector<std::string> links;
  for (int i = 0; i < 6; ++i) links.push_back(Line(i, "t" + std::to_string(i)));
  f.write("links.txt", JoinLines(links));
  auto& sc = f.app.screen;
  sc.setVisible(Component::PanelInfo, false);  // as the window starts
  LoadLinks(f.app);
  SelectFav(f.app, ViewIndex(f.app, links[2]));
  EXPECT_EQ(sc.text(Component::MemoPath), "");

  OpenFavEditPanel(f.app);
  EXPECT_EQ(sc.text(Component::MemoPath), "https://x.example/2");
  EXPECT_EQ(sc.text(Component::MemoTag), "t2");
  SelectFav(f.app, ViewIndex(f.app, links[4]));
  EXPECT_EQ(sc.text(Component::MemoPath), "https://x.example/4");

  // Opening it again (the key pressed twice) keeps what is typed.
  sc.setText(Component::MemoTag, "typed");
  OpenFavEditPanel(f.app);
  EXPECT_EQ(sc.text(Component::MemoTag), "typed");
}

}  // namespace
}  // namespace zk
