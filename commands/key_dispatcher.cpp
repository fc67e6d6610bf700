#include "commands/key_dispatcher.h"

#include <array>
#include <string>

#include "app/app.h"
#include "app/layout.h"
#include "app/popup.h"
#include "app/window.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"
#include "bookmarks/tags.h"
#include "commands/button_dispatcher.h"
#include "commands/explorer_commands.h"
#include "commands/file_commands.h"
#include "commands/web_search.h"
#include "core/text.h"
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
std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Bookmarks.

// Steps from the selected bookmark's row in the search result; a selection
// that is not among the results counts as row -1, so Down gives the first row
// and Up (through the wrap) the last.
void StepFav(App& app, int step) {
  const auto& s = app.state;
  if (s.List.empty()) return;
  int row = -1;
  if (s.List.selected() >= 0 && s.List.selected() < static_cast<int>(s.FavList.size()))
    row = ViewIndex(app, s.FavList[s.List.selected()]);
  SelectFav(app, row + step);
}

void SaveFavEdit(App& app, int) {
  auto& sc = app.screen;
  const int i = app.state.List.selected();
  if (sc.hasFocus(C::MemoTag)) {
    if (SetFavTag(app, i, FirstLine(sc.text(C::MemoTag)))) sc.setVisible(C::PanelInfo, false);
  } else if (sc.hasFocus(C::MemoPath)) {
    const std::string path = FirstLine(sc.text(C::MemoPath));
    if (!path.empty() && SetFavPath(app, i, path)) sc.setVisible(C::PanelInfo, false);
  }
}

void OpenSelectedFav(App& app, int) {
  OpenPath(app, GetFav(app, app.state.List.selected()).path);
}

void SetVisitCount(App& app, int) {
  const std::string count = NumberPrompt(app, 0, 0, kMaxVisitCount, "Visit count");
  SetFavCount(app, app.state.List.selected(), count);
}

void OpenAndRemoveFav(App& app, int) {
  const std::string path = GetFav(app, app.state.List.selected()).path;
  if (!IsLink(path)) {
    app.dialogs.messageBox("nope");
    return;
  }
  DeleteFav(app);
  OpenPath(app, path);
}

void AddTextNote(App& app, int) {
  const auto text = app.dialogs.inputText("", "Text:", "New text line");
  if (text && !text->empty()) AddFav(app, *text, ".text");
}

void DeleteEditedFav(App& app, int) {
  const auto& sc = app.screen;
  if ((sc.hasFocus(C::MemoTag) || sc.hasFocus(C::MemoPath)) && sc.visible(C::PanelInfo))
    DeleteFav(app);
}

// The rows' commands. arg is the row's argument column.

void Escape(App& app, int) {
  CloseTopLayer(app);
}
void Click(App& app, int button) {
  ButtonClick(app, static_cast<Btn>(button));
}
void Show(App& app, int component) {
  app.screen.setVisible(static_cast<C>(component), true);
}
// The four search templates, by number.
const std::string& Template(const App& app, int n) {
  const SettingsRecord& s = app.state.Settings;
  const std::string* t[] = {&s.SearchF1, &s.SearchF2, &s.SearchF3, &s.SearchF4};
  return *t[n];
}
void SearchTyped(App& app, int n) {
  WebSearch(app, Template(app, n), app.screen.text(C::MemoSearch));
}
void SearchClipboard(App& app, int n) {
  WebSearchClipboard(app, Template(app, n));
}
void StepFavRow(App& app, int step) {
  StepFav(app, step);
}
void SelectFavRow(App& app, int row) {
  SelectFav(app, row);
}
void StepEntry(App& app, int step) {
  step > 0 ? ExplorerNextEntry(app) : ExplorerPreviousEntry(app);
}
void EndEntry(App& app, int last) {
  last ? ExplorerLastEntry(app) : ExplorerFirstEntry(app);
}
void OpenEntry(App& app, int) {
  ExplorerOpenEntry(app);
}
void RenameEntry(App& app, int) {
  if (app.screen.hasFocus(C::MemoRenameFile)) RenameSelectedEntry(app);
}
void EntryDetails(App& app, int) {
  // The rename box belongs to the explorer, which the viewer covers: the
  // viewer closes first (as Escape would), so the box opens in sight with
  // the image that was on show selected.
  HideViewer(app);
  ShowEntryDetails(app);
}
void DeleteEntry(App& app, int) {
  // The details decide whether the entry may be deleted at all; for a folder
  // that means waiting for its total.
  ShowEntryDetails(app);
  WhenDetailsKnown(app, [&app] {
    if (app.screen.buttonVisible(Btn::btnFileDel)) ButtonClick(app, Btn::btnFileDel);
  });
}
void ClearClipboard(App& app, int) {
  app.clipboard.setText("");
}
void RandomNumber(App& app, int) {
  ShowPopupMessage(app, std::to_string(app.random.next(kRandomRange)));
}
void ChooseFolder(App& app, int) {
  ChooseFolderAndList(app);
}
void MoveFile(App& app, int) {
  MoveSelectedFileToFolder(app);
}
void EditFav(App& app, int) {
  OpenFavEditPanel(app);
}
void ResizeImage(App& app, int jpg) {
  ResizeSelectedImage(app, jpg != 0);
}
void PopularTags(App& app, int) {
  CloseTopLayer(app);
  ShowPopularTags(app);
}
void RandomImage(App& app, int) {
  ShowRandomImage(app);
}

constexpr std::uint8_t kBookmarkEdit = KeyRow::BookmarkEdit;
constexpr std::uint8_t kFileEdit = KeyRow::FileEdit;
constexpr std::uint8_t kEdit = kBookmarkEdit | kFileEdit;
constexpr std::uint8_t kViewer = KeyRow::Viewer;
constexpr std::uint8_t kExplorer = KeyRow::Explorer;
// The panels over the bookmark list: a row that refuses them is for the list.
constexpr std::uint8_t kOverList = kViewer | kExplorer;

constexpr int Arg(Btn b) {
  return static_cast<int>(b);
}

// Tried from the top: the first row whose key matches (an Alt row only with
// Alt held) and whose panels hold runs its command, and a row without one
// stops the search. Columns: key, Alt, the panels a row needs and those it
// refuses, the command and its argument.
constexpr std::array kRows{
    KeyRow{Key::Escape, false, 0, 0, Escape},
    KeyRow{Key::Right, false, 0, 0, nullptr},
    KeyRow{Key::Left, false, 0, 0, nullptr},
    KeyRow{Key::Backspace, false, kExplorer, kEdit, Click, Arg(Btn::btnFilesUp)},
    KeyRow{Key::Down, false, kViewer, kEdit, ViewerStepImage, +1},
    KeyRow{Key::Down, false, kExplorer, kEdit, StepEntry, +1},
    KeyRow{Key::Down, false, 0, kEdit | kOverList, StepFavRow, +1},
    KeyRow{Key::Up, false, kViewer, kEdit, ViewerStepImage, -1},
    KeyRow{Key::Up, false, kExplorer, kEdit, StepEntry, -1},
    KeyRow{Key::Up, false, 0, kEdit | kOverList, StepFavRow, -1},
    KeyRow{Key::Enter, false, kBookmarkEdit, 0, SaveFavEdit},
    KeyRow{Key::Enter, false, kFileEdit, 0, RenameEntry},
    KeyRow{Key::Enter, false, kExplorer, 0, OpenEntry},
    KeyRow{Key::Enter, false, 0, 0, OpenSelectedFav},
    KeyRow{Key::Home, false, kExplorer, kEdit, EndEntry, 0},
    KeyRow{Key::Home, false, 0, kEdit, SelectFavRow, 0},
    KeyRow{Key::End, false, kExplorer, kEdit, EndEntry, 1},
    KeyRow{Key::End, false, 0, kEdit, SelectFavRow, -1},
    KeyRow{Key::F1, false, 0, kExplorer, SearchTyped, 0},
    KeyRow{Key::Digit1, true, 0, 0, SearchClipboard, 0},
    KeyRow{Key::F2, false, kExplorer, 0, EntryDetails},
    KeyRow{Key::F2, false, 0, 0, SearchTyped, 1},
    KeyRow{Key::Digit2, true, 0, 0, SearchClipboard, 1},
    KeyRow{Key::F3, false, 0, kExplorer, SearchTyped, 2},
    KeyRow{Key::Digit3, true, 0, 0, SearchClipboard, 2},
    KeyRow{Key::F4, false, 0, kExplorer, SearchTyped, 3},
    KeyRow{Key::Digit4, true, 0, 0, SearchClipboard, 3},
    KeyRow{Key::F5, false, kExplorer, 0, Click, Arg(Btn::btnSortName)},
    KeyRow{Key::F5, false, 0, 0, Show, static_cast<int>(C::PanelFiles)},
    KeyRow{Key::F6, false, 0, kExplorer, Click, Arg(Btn::btnShowSettings)},
    KeyRow{Key::F7, false, 0, kExplorer, Click, Arg(Btn::btnShowText)},
    KeyRow{Key::F8, false, kExplorer, 0, DeleteEntry},
    KeyRow{Key::F9, false, 0, 0, ClearClipboard},
    KeyRow{Key::F10, false, 0, 0, nullptr},
    KeyRow{Key::F11, false, 0, 0, Click, Arg(Btn::btnResize)},
    KeyRow{Key::F12, false, 0, 0, RandomNumber},
    KeyRow{Key::Delete, false, 0, 0, nullptr},
    KeyRow{Key::D, true, 0, 0, ChooseFolder},
    KeyRow{Key::F, true, 0, 0, nullptr},
    KeyRow{Key::C, true, 0, 0, SetVisitCount},
    KeyRow{Key::X, true, 0, kExplorer, OpenAndRemoveFav},
    KeyRow{Key::Z, true, kExplorer, 0, MoveFile},
    KeyRow{Key::T, true, 0, 0, AddTextNote},
    KeyRow{Key::E, true, 0, 0, EditFav},
    KeyRow{Key::Q, true, 0, 0, DeleteEditedFav},
    KeyRow{Key::I, true, 0, 0, nullptr},
    KeyRow{Key::J, true, 0, 0, ResizeImage, 1},
    KeyRow{Key::K, true, 0, 0, ResizeImage, 0},
    KeyRow{Key::P, true, 0, 0, PopularTags},
    KeyRow{Key::M, true, 0, 0, RandomImage},
    KeyRow{Key::Digit8, true, kExplorer, 0, Click, Arg(Btn::btnSortName)},
    KeyRow{Key::Digit8, true, 0, 0, Click, Arg(Btn::btnCompareFavCount)},
    KeyRow{Key::Digit9, true, kExplorer, 0, Click, Arg(Btn::btnSortTime)},
    KeyRow{Key::Digit9, true, 0, 0, Click, Arg(Btn::btnCompareFavDateAdded)},
    KeyRow{Key::Digit0, true, kExplorer, 0, Click, Arg(Btn::btnSortSize)},
    KeyRow{Key::Digit0, true, 0, 0, Click, Arg(Btn::btnCompareFavDateModified)},
};

}  // namespace

std::uint8_t PanelsShown(const App& app) {
  std::uint8_t shown = 0;
  if (BookmarkEdit(app)) shown |= KeyRow::BookmarkEdit;
  if (FileEdit(app)) shown |= KeyRow::FileEdit;
  if (Viewer(app)) shown |= KeyRow::Viewer;
  if (Explorer(app)) shown |= KeyRow::Explorer;
  return shown;
}

std::span<const KeyRow> KeyRows() {
  return kRows;
}

void FormKeyDown(App& app, const KeyPress& k) {
  const std::uint8_t shown = PanelsShown(app);
  for (const KeyRow& row : kRows) {
    if (row.key != k.key || (row.alt && !k.alt) || !row.appliesTo(shown)) continue;
    if (row.run) row.run(app, row.arg);
    return;
  }
}

}  // namespace zk
