#include "commands/key_dispatcher.h"

#include <array>
#include <string>

#include "app/app.h"
#include "app/layout.h"
#include "app/popup.h"
#include "app/text.h"
#include "app/window.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"
#include "bookmarks/tags.h"
#include "commands/button_dispatcher.h"
#include "commands/explorer_commands.h"
#include "commands/file_commands.h"
#include "commands/web_search.h"
#include "explorer/entry_details.h"
#include "viewer/viewer_commands.h"

namespace zk {

namespace {

using C = Component;

// F12 shows a number from 0 to one below this.
constexpr int kRandomRange = 9999;
// Alt+C clamps the typed visit count to this.
constexpr int kMaxVisitCount = 9999;

bool Shown(const App& app, C c) {
  return app.screen.visible(c);
}
bool Explorer(const App& app) {
  return Shown(app, C::PanelFiles);
}
bool Viewer(const App& app) {
  return Shown(app, C::PanelImageViewer);
}
bool BookmarkEdit(const App& app) {
  return Shown(app, C::PanelInfo);
}
bool FileEdit(const App& app) {
  return Shown(app, C::PanelFilesBottom);
}
bool AnyEdit(const App& app) {
  return BookmarkEdit(app) || FileEdit(app);
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Bookmarks.

// Steps from the selected bookmark's row in the search result; a selection
// that is not among the results counts as row -1, so Down gives the first row
// and Up (through the wrap) the last.
void StepFav(App& app, int step) {
  const auto& s = app.state;
  if (s.List.ViewList.empty()) return;
  int row = -1;
  if (s.List.SelIndex >= 0 && s.List.SelIndex < static_cast<int>(s.FavList.size()))
    row = ViewIndex(app, s.FavList[s.List.SelIndex]);
  SelectFav(app, row + step);
}

void SaveFavEdit(App& app) {
  auto& sc = app.screen;
  const int i = app.state.List.SelIndex;
  if (sc.hasFocus(C::MemoTag)) {
    if (SetFavTag(app, i, FirstLine(sc.text(C::MemoTag)))) sc.setVisible(C::PanelInfo, false);
  } else if (sc.hasFocus(C::MemoPath)) {
    const std::string path = FirstLine(sc.text(C::MemoPath));
    if (!path.empty() && SetFavPath(app, i, path)) sc.setVisible(C::PanelInfo, false);
  }
}

void OpenSelectedFav(App& app) {
  OpenPath(app, GetFav(app, app.state.List.SelIndex).path);
}

void SetVisitCount(App& app) {
  const std::string count = NumberPrompt(app, 0, 0, kMaxVisitCount);
  SetFavCount(app, app.state.List.SelIndex, count);
}

void OpenAndRemoveFav(App& app) {
  if (Explorer(app)) return;
  const std::string path = GetFav(app, app.state.List.SelIndex).path;
  if (!IsLink(path)) {
    app.dialogs.messageBox("nope");
    return;
  }
  DeleteFav(app);
  OpenPath(app, path);
}

void AddTextNote(App& app) {
  const auto text = app.dialogs.inputText("", "Text:", "New text line");
  if (text && !text->empty()) AddFav(app, *text, ".text");
}

void DeleteEditedFav(App& app) {
  const auto& sc = app.screen;
  if ((sc.hasFocus(C::MemoTag) || sc.hasFocus(C::MemoPath)) && sc.visible(C::PanelInfo))
    DeleteFav(app);
}

// Searches.

void SearchLine(App& app, const std::string& templ) {
  WebSearch(app, templ, app.screen.text(C::MemoSearch));
}

// The rows' commands, named after their keys.

void Escape(App& app) {
  CloseTopLayer(app);
}

void Backspace(App& app) {
  if (!AnyEdit(app) && Explorer(app)) ButtonClick(app, Btn::btnFilesUp);
}

void Down(App& app) {
  if (AnyEdit(app)) return;
  if (Viewer(app)) return ViewerNextImage(app);
  if (Explorer(app)) return ExplorerNextEntry(app);
  StepFav(app, +1);
}

void Up(App& app) {
  if (AnyEdit(app)) return;
  if (Viewer(app)) return ViewerPreviousImage(app);
  if (Explorer(app)) return ExplorerPreviousEntry(app);
  StepFav(app, -1);
}

void Enter(App& app) {
  if (BookmarkEdit(app)) return SaveFavEdit(app);
  if (FileEdit(app)) {
    if (app.screen.hasFocus(C::MemoRenameFile)) RenameSelectedEntry(app);
    return;
  }
  if (Explorer(app)) return ExplorerOpenEntry(app);
  OpenSelectedFav(app);
}

void Home(App& app) {
  if (AnyEdit(app)) return;
  if (Explorer(app)) return ExplorerFirstEntry(app);
  SelectFav(app, 0);
}

void End(App& app) {
  if (AnyEdit(app)) return;
  if (Explorer(app)) return ExplorerLastEntry(app);
  SelectFav(app, -1);
}

void F1(App& app) {
  if (!Explorer(app)) SearchLine(app, app.state.Settings.SearchF1);
}
void F2(App& app) {
  if (Explorer(app)) {
    // The rename box belongs to the explorer, which the viewer covers: the
    // viewer closes first (as Escape would), so the box opens in sight with
    // the image that was on show selected.
    HideViewer(app);
    return ShowEntryDetails(app);
  }
  SearchLine(app, app.state.Settings.SearchF2);
}
void F3(App& app) {
  if (!Explorer(app)) SearchLine(app, app.state.Settings.SearchF3);
}
void F4(App& app) {
  if (!Explorer(app)) SearchLine(app, app.state.Settings.SearchF4);
}
void Alt1(App& app) {
  WebSearchClipboard(app, app.state.Settings.SearchF1);
}
void Alt2(App& app) {
  WebSearchClipboard(app, app.state.Settings.SearchF2);
}
void Alt3(App& app) {
  WebSearchClipboard(app, app.state.Settings.SearchF3);
}
void Alt4(App& app) {
  WebSearchClipboard(app, app.state.Settings.SearchF4);
}

void F5(App& app) {
  if (Explorer(app)) return ButtonClick(app, Btn::btnSortName);
  app.screen.setVisible(C::PanelFiles, true);
}
void F6(App& app) {
  if (!Explorer(app)) ButtonClick(app, Btn::btnShowSettings);
}
void F7(App& app) {
  if (!Explorer(app)) ButtonClick(app, Btn::btnShowText);
}
void F8(App& app) {
  if (!Explorer(app)) return;
  // The details decide whether the entry may be deleted at all; for a folder
  // that means waiting for its total.
  ShowEntryDetails(app);
  WhenDetailsKnown(app, [&app] {
    if (app.screen.buttonVisible(Btn::btnFileDel)) ButtonClick(app, Btn::btnFileDel);
  });
}
void F9(App& app) {
  app.clipboard.setText("");
}
void F11(App& app) {
  ButtonClick(app, Btn::btnResize);
}
void F12(App& app) {
  ShowPopupMessage(app, std::to_string(app.random.next(kRandomRange)));
}

void AltZ(App& app) {
  if (Explorer(app)) MoveSelectedFileToFolder(app);
}
void AltJ(App& app) {
  ResizeSelectedImage(app, true);
}
void AltK(App& app) {
  ResizeSelectedImage(app, false);
}
void AltP(App& app) {
  CloseTopLayer(app);
  ShowPopularTags(app);
}
void Alt8(App& app) {
  ButtonClick(app, Explorer(app) ? Btn::btnSortName : Btn::btnCompareFavCount);
}
void Alt9(App& app) {
  ButtonClick(app, Explorer(app) ? Btn::btnSortTime : Btn::btnCompareFavDateAdded);
}
void Alt0(App& app) {
  ButtonClick(app, Explorer(app) ? Btn::btnSortSize : Btn::btnCompareFavDateModified);
}

// The help text lists these keys in this order.
constexpr std::array kRows{
    KeyRow{Key::Escape, false, Escape},
    KeyRow{Key::Right, false, nullptr},
    KeyRow{Key::Left, false, nullptr},
    KeyRow{Key::Backspace, false, Backspace},
    KeyRow{Key::Down, false, Down},
    KeyRow{Key::Up, false, Up},
    KeyRow{Key::Enter, false, Enter},
    KeyRow{Key::Home, false, Home},
    KeyRow{Key::End, false, End},
    KeyRow{Key::F1, false, F1},
    KeyRow{Key::Digit1, true, Alt1},
    KeyRow{Key::F2, false, F2},
    KeyRow{Key::Digit2, true, Alt2},
    KeyRow{Key::F3, false, F3},
    KeyRow{Key::Digit3, true, Alt3},
    KeyRow{Key::F4, false, F4},
    KeyRow{Key::Digit4, true, Alt4},
    KeyRow{Key::F5, false, F5},
    KeyRow{Key::F6, false, F6},
    KeyRow{Key::F7, false, F7},
    KeyRow{Key::F8, false, F8},
    KeyRow{Key::F9, false, F9},
    KeyRow{Key::F10, false, nullptr},
    KeyRow{Key::F11, false, F11},
    KeyRow{Key::F12, false, F12},
    KeyRow{Key::Delete, false, nullptr},
    KeyRow{Key::D, true, ChooseFolderAndList},
    KeyRow{Key::F, true, nullptr},
    KeyRow{Key::C, true, SetVisitCount},
    KeyRow{Key::X, true, OpenAndRemoveFav},
    KeyRow{Key::Z, true, AltZ},
    KeyRow{Key::T, true, AddTextNote},
    KeyRow{Key::E, true, OpenFavEditPanel},
    KeyRow{Key::Q, true, DeleteEditedFav},
    KeyRow{Key::I, true, nullptr},
    KeyRow{Key::J, true, AltJ},
    KeyRow{Key::K, true, AltK},
    KeyRow{Key::P, true, AltP},
    KeyRow{Key::M, true, ShowRandomImage},
    KeyRow{Key::Digit8, true, Alt8},
    KeyRow{Key::Digit9, true, Alt9},
    KeyRow{Key::Digit0, true, Alt0},
};

}  // namespace

std::span<const KeyRow> KeyRows() {
  return kRows;
}

void FormKeyDown(App& app, const KeyPress& k) {
  for (const KeyRow& row : kRows) {
    if (row.key != k.key || (row.alt && !k.alt)) continue;
    if (!row.run) return;
    row.run(app);
    return;
  }
}

}  // namespace zk
