/*
 * Drives the explorer with keys and buttons over a real temporary folder tree and checks the
 * selection, the shown folder, the panels and what is handed to the desktop. ExplorerDesk makes
 * the tree, lists a/b and sets the panels; the tests then send keys through FormKeyDown, as the
 * window would, and read the result from the explorer's state. File dialogs are faked: a folder
 * question without a queued answer counts as cancelled.
 */
#include "commands/explorer_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "commands/button_dispatcher.h"
#include "commands/desk.h"
#include "commands/key_dispatcher.h"
#include "explorer/listing.h"

namespace zk {
namespace {

using C = Component;
using test::Desk;
using test::Panels;
using test::WriteFile;

KeyPress Plain(Key k) {
  return {k, false};
}

// A shown folder a/b with a subfolder, a text file and an image.
struct ExplorerDesk {
  explicit ExplorerDesk(Panels p = {true}) : d(p) {
    ::mkdir(a.c_str(), 0755);
    ::mkdir(b.c_str(), 0755);
    ::mkdir((b + "/inner").c_str(), 0755);
    WriteFile(b + "/inner/deep.txt", "");
    WriteFile(b + "/notes.txt", "n");
    WriteFile(b + "/cat.png", "p");
    // Gives a second entry to the folder a, which the Alt+D test counts together with b.
    WriteFile(a + "/zz", "");
    // After this the first row, the folder inner, is selected; the test that presses Enter
    // straight away relies on it.
    ListFolder(d.f.app, b, "");
    // Set after the listing, so that the panels stand as the test asked for, whatever the listing
    // does to them.
    d.f.screen.setVisible(C::PanelFilesBottom, p.fileEdit);
    d.f.screen.setVisible(C::PanelImageViewer, p.viewer);
  }
  std::string selected() const { return d.f.app.state.Explorer.selectedPath(); }
  void key(Key k) { FormKeyDown(d.f.app, Plain(k)); }

  // Members are built in the order they are declared: a reads the path of t, and b reads a, so
  // neither may move above what it is made from.
  Desk d;
  test::TempFolder t;
  std::string a = t.path() + "a";
  std::string b = a + "/b";
};

TEST(ExplorerKeys, WalkTheListingWithWrap) {
  ExplorerDesk e;
  // inner, cat.png, notes.txt
  e.key(Key::End);
  EXPECT_EQ(e.selected(), e.b + "/notes.txt");
  // From the last of the three rows Down wraps to the first, and Up from there wraps back to the
  // last.
  e.key(Key::Down);
  EXPECT_EQ(e.selected(), e.b + "/inner");
  e.key(Key::Up);
  EXPECT_EQ(e.selected(), e.b + "/notes.txt");
  e.key(Key::Home);
  EXPECT_EQ(e.selected(), e.b + "/inner");
}

TEST(ExplorerKeys, EnterGoesIntoAFolderAndBackspaceComesBack) {
  ExplorerDesk e;
  e.key(Key::Enter);
  EXPECT_EQ(e.d.f.app.state.Explorer.ShownFolder, e.b + "/inner");
  EXPECT_EQ(e.selected(), e.b + "/inner/deep.txt");
  e.key(Key::Backspace);
  EXPECT_EQ(e.d.f.app.state.Explorer.ShownFolder, e.b);
  EXPECT_EQ(e.selected(), e.b + "/inner");
  e.key(Key::Backspace);
  EXPECT_EQ(e.d.f.app.state.Explorer.ShownFolder, e.a);
  EXPECT_EQ(e.selected(), e.b);
}

TEST(ExplorerKeys, BackspaceWithTheFileEditPanelOpenStays) {
  // The fourth flag is fileEdit. With that panel open Backspace no longer goes up a folder.
  ExplorerDesk e(Panels{true, false, false, true});
  e.key(Key::Backspace);
  EXPECT_EQ(e.d.f.app.state.Explorer.ShownFolder, e.b);
}

TEST(ExplorerKeys, GoUpFromAnEmptyListingSelectsTheFolderLeft) {
  ExplorerDesk e;
  ::unlink((e.b + "/inner/deep.txt").c_str());
  // Lists the folder again now that it is empty. The selection is then the shown folder itself, so
  // going up has to work without a selected child.
  ListFolder(e.d.f.app, e.b + "/inner", "");
  ASSERT_EQ(e.selected(), e.b + "/inner");
  GoUp(e.d.f.app);
  EXPECT_EQ(e.d.f.app.state.Explorer.ShownFolder, e.b);
  EXPECT_EQ(e.selected(), e.b + "/inner");
}

TEST(ExplorerKeys, EnterOpensFilesAndTogglesTheViewerOnImages) {
  ExplorerDesk e;
  e.key(Key::End);
  e.key(Key::Enter);
  EXPECT_EQ(e.d.f.desktop.paths, (std::vector<std::string>{e.b + "/notes.txt"}));
  // Up from notes.txt lands on cat.png. The image goes to the viewer and not to the desktop, which
  // is why the count of opened paths stays at 1 to the end.
  e.key(Key::Up);
  e.key(Key::Enter);
  EXPECT_TRUE(e.d.f.screen.visible(C::PanelImageViewer)) << "an image opens in the viewer";
  // With the viewer shown, Enter on the image closes it, and opens it again.
  e.key(Key::Enter);
  EXPECT_FALSE(e.d.f.screen.visible(C::PanelImageViewer));
  e.key(Key::Enter);
  EXPECT_TRUE(e.d.f.screen.visible(C::PanelImageViewer));
  EXPECT_EQ(e.d.f.desktop.paths.size(), 1u);
}

TEST(ExplorerKeys, SortButtonsKeepTheSelection) {
  ExplorerDesk e;
  e.key(Key::End);
  // Kept as a path and not as a row number, because a new order may move the file to another row.
  const std::string was = e.selected();
  ButtonClick(e.d.f.app, Btn::btnSortTime);
  EXPECT_EQ(e.selected(), was);
  ButtonClick(e.d.f.app, Btn::btnSortSize);
  EXPECT_EQ(e.selected(), was);
  EXPECT_EQ(e.d.f.app.state.button(Btn::btnSortSize).IsSelected, 1);
}

TEST(ExplorerKeys, F2OpensTheDetails) {
  ExplorerDesk e;
  e.key(Key::End);
  e.key(Key::F2);
  EXPECT_TRUE(e.d.f.screen.visible(C::PanelFilesBottom));
  EXPECT_EQ(e.d.f.screen.focus, C::MemoRenameFile);
}

// F2 on the picture on show: the viewer gives way (the window back to its
// configured size), and the rename box opens for that picture, in sight.
TEST(ExplorerKeys, F2InTheViewerClosesItAndOpensTheDetails) {
  ExplorerDesk e;
  e.key(Key::End);
  e.key(Key::Up);
  e.key(Key::Enter);
  ASSERT_TRUE(e.d.f.screen.visible(C::PanelImageViewer));
  e.key(Key::F2);
  EXPECT_FALSE(e.d.f.screen.visible(C::PanelImageViewer));
  EXPECT_TRUE(e.d.f.screen.visible(C::PanelFilesBottom));
  EXPECT_EQ(e.d.f.screen.focus, C::MemoRenameFile);
  EXPECT_EQ(e.d.f.screen.text(C::MemoRenameFile), "cat.png");
  EXPECT_EQ(e.d.f.screen.bounds.width,
            Rnd(static_cast<float>(e.d.f.app.state.Settings.WindowSize / 100.0) * 1920.0f))
      << "back to the configured size";
}

TEST(ExplorerKeys, AltDListsTheChosenFolderEvenWhenTheExplorerWasHidden) {
  ExplorerDesk e;
  e.d.f.screen.setVisible(C::PanelFiles, false);
  FormKeyDown(e.d.f.app, {Key::D, true});  // Cancel
  EXPECT_FALSE(e.d.f.screen.visible(C::PanelFiles));
  e.d.f.dialogs.folderAnswers.push_back(e.a);
  FormKeyDown(e.d.f.app, {Key::D, true});
  EXPECT_TRUE(e.d.f.screen.visible(C::PanelFiles));
  EXPECT_EQ(e.d.f.app.state.Explorer.ShownFolder, e.a);
  // Both entries of a count here, the folder b and the file zz.
  EXPECT_EQ(e.d.f.app.state.Explorer.Dirs.size(), 2u);
}

// The chooser opens where the explorer is, not on an empty view of its own.
TEST(ExplorerKeys, AltDOpensTheChooserAtTheShownFolder) {
  ExplorerDesk e;
  const std::string shown = e.d.f.app.state.Explorer.ShownFolder;
  ASSERT_FALSE(shown.empty());
  FormKeyDown(e.d.f.app, {Key::D, true});
  // A folder that does not exist is not offered as the starting place: the second question starts
  // from an empty path. Both questions are cancelled, so nothing is listed in between.
  e.d.f.app.state.Explorer.ShownFolder = "/nonexistent/zelkova";
  FormKeyDown(e.d.f.app, {Key::D, true});
  EXPECT_EQ(e.d.f.dialogs.folderStarts, (std::vector<std::string>{shown, ""}));
}

TEST(ExplorerButtons, CaptionOpensTheShownFolderAndXCloses) {
  ExplorerDesk e;
  ButtonClick(e.d.f.app, Btn::btnPanelFilesDir);
  EXPECT_EQ(e.d.f.desktop.paths, (std::vector<std::string>{e.b}));
  ButtonClick(e.d.f.app, Btn::btnFilesClose);
  EXPECT_FALSE(e.d.f.screen.visible(C::PanelFiles));
}

}  // namespace
}  // namespace zk
