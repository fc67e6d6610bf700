/*
 * Maps each button that has a command to the function that carries it out, and runs that function
 * when the button is pressed. The table is put together at compile time from a handwritten part
 * and a part generated from kBookmarkOrders, so a new bookmark order gets its row without an edit
 * here. A press walks the table from the top and stops at the first match. The functions keep no
 * state of their own: they work on the App they are given.
 */
#include "commands/button_dispatcher.h"

#include <glib.h>

#include <array>
#include <utility>

#include "app/app.h"
#include "app/layout.h"
#include "app/popup.h"
#include "app/window.h"
#include "app/window_size.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"
#include "bookmarks/sort.h"
#include "commands/explorer_commands.h"
#include "commands/file_commands.h"
#include "core/file_io.h"
#include "settings/help_text.h"
#include "settings/settings_panel.h"

namespace zk {

namespace {

// The program's page: its README, installed beside the program file.
constexpr const char* kProjectPage = "README.md";

// Above this share of the work area's height the window counts as full size.
constexpr double kFullHeightShare = 0.95;

using C = Component;

void ShowText(App& app) {
  HideExplorer(app);
  SortFavsBy(app, BookmarkOrder::DateModified);
  app.screen.setText(C::MemoSearch, ".text");
  // The text is put into MemoSearch as well as searched for, because a long list is sorted on the
  // worker and the refresh after it searches again for whatever the box holds.
  SearchFavs(app, app.screen.text(C::MemoSearch));
  SelectFav(app, 0);
}

void OpenProjectPage(App& app) {
  const std::string& folder =
      app.state.ShippedFolder.empty() ? app.state.ProgramFolder : app.state.ShippedFolder;
  // Joined without a separator, so both folders have to end in a slash.
  const std::string page = folder + kProjectPage;
  app.screen.setVisible(C::PanelMessage, false);
  // An install may carry only the program and its data files; a click that
  // did nothing would look like a broken button.
  if (!IsFile(page)) {
    ShowPopupMessage(app, std::string(kProjectPage) + " was not found in " + folder);
    return;
  }
  // GLib allocates the string, so it is copied and then released with g_free. A null result, for a
  // path that cannot be made a URI, opens nothing.
  if (gchar* uri = g_filename_to_uri(page.c_str(), nullptr, nullptr)) {
    const std::string url = uri;
    g_free(uri);
    app.desktop.openUrl(url);
  }
}

void SortFolderBy(App& app, FileOrder mode) {
  // Set before the reload, which lists the folder in this mode.
  app.state.Explorer.SortMode = mode;
  ReloadShownFolder(app);
}

// A row holds a plain function pointer taking only App&. Calls that need more arguments are
// wrapped in lambdas, which must not capture anything or they would not convert.
constexpr std::array kFixedRows{
    ButtonRow{Btn::btnShowDirs, [](App& a) { a.screen.setVisible(C::PanelFiles, true); }},
    ButtonRow{Btn::btnShowSettings, ShowSettingsPanel},
    ButtonRow{Btn::btnShowText, ShowText},
    ButtonRow{Btn::btnAbout, ShowAbout},
    ButtonRow{Btn::btnResize, ToggleWindowSize},
    ButtonRow{Btn::btnClose, [](App& a) { a.screen.close(); }},
    ButtonRow{Btn::btnSearchClose, [](App& a) { SearchFavs(a, ""); }},
    ButtonRow{Btn::btnDeleteLine, [](App& a) { DeleteFav(a); }},
    ButtonRow{Btn::btnSite, OpenProjectPage},
    ButtonRow{Btn::btnMessage, [](App& a) { a.screen.setVisible(C::PanelPopup, false); }},
    ButtonRow{Btn::btnSettingsClose, [](App& a) { a.screen.setVisible(C::PanelSettings, false); }},
    // The file explorer's buttons.
    ButtonRow{Btn::btnFilesClose, HideExplorer},
    ButtonRow{Btn::btnFilesUp, GoUp},
    ButtonRow{Btn::btnSortName, [](App& a) { SortFolderBy(a, FileOrder::Name); }},
    ButtonRow{Btn::btnSortTime, [](App& a) { SortFolderBy(a, FileOrder::Date); }},
    ButtonRow{Btn::btnSortSize, [](App& a) { SortFolderBy(a, FileOrder::Size); }},
    ButtonRow{Btn::btnNewFolder, CreateFolderInShownFolder},
    ButtonRow{Btn::btnNewFile, CreateTextFileInShownFolder},
    ButtonRow{Btn::btnMD5, ShowDigestOfSelected},
    ButtonRow{Btn::btnFileDel, [](App& a) { DeleteSelectedEntry(a); }},
    ButtonRow{Btn::btnImgResize, [](App& a) { ResizeSelectedImage(a, true); }},
    ButtonRow{Btn::btnPanelFilesDir, OpenShownFolder},
};

// The bookmark list's column buttons, one per order.
template <std::size_t I>
void SortFavsByRow(App& app) {
  // The order is a template argument because a row has no room for one: each index gives a
  // function of its own.
  SortFavsBy(app, kBookmarkOrders[I].order);
}

template <std::size_t... I>
constexpr auto OrderButtonRows(std::index_sequence<I...>) {
  // Expands to one row for each index. The array's type and size are deduced from the rows, so
  // kBookmarkOrders must not be empty.
  return std::array{ButtonRow{kBookmarkOrders[I].button, SortFavsByRow<I>}...};
}

template <std::size_t N, std::size_t M>
constexpr std::array<ButtonRow, N + M> Joined(const std::array<ButtonRow, N>& a,
                                              const std::array<ButtonRow, M>& b) {
  std::array<ButtonRow, N + M> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = a[i];
  // The second table starts where the first ends: with 22 fixed rows, b[0] lands in out[22].
  for (std::size_t i = 0; i < M; ++i) out[N + i] = b[i];
  return out;
}

constexpr auto kRows =
    Joined(kFixedRows, OrderButtonRows(std::make_index_sequence<kBookmarkOrders.size()>()));

}  // namespace

std::span<const ButtonRow> ButtonRows() {
  // The table lives as long as the program, so the span stays valid for the caller.
  return kRows;
}

void ButtonClick(App& app, Btn b) {
  // A button without a row falls through the loop and nothing happens.
  for (const ButtonRow& row : kRows) {
    if (row.button != b) continue;
    row.run(app);
    return;
  }
}

void ToggleWindowSize(App& app) {
  const int workHeight = app.screen.workArea().height;
  const int windowHeight = app.screen.windowBounds().height;
  // With a work area 1000 high the limit is 950: a window of 960 goes back to the configured size,
  // one of 900 grows to the full area.
  const float fraction =
      windowHeight > kFullHeightShare * workHeight ? ConfiguredWindowFraction(app) : 1.0f;
  ApplyWindowSize(app, fraction);
}

}  // namespace zk
