#include "commands/button_dispatcher.h"

#include <glib.h>

#include <array>

#include "app/app.h"
#include "app/layout.h"
#include "app/popup.h"
#include "app/window.h"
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
  app.state.List.SortKey = "datem";
  RefreshFavs(app);
  app.screen.setText(C::MemoSearch, ".text");
  SearchFavs(app, app.screen.text(C::MemoSearch));
  SelectFav(app, 0);
}

void SortFavsBy(App& app, const char* key) {
  app.state.List.SortKey = key;
  RefreshFavs(app);
}

void OpenProjectPage(App& app) {
  const std::string& folder =
      app.state.ShippedFolder.empty() ? app.state.ProgramFolder : app.state.ShippedFolder;
  const std::string page = folder + kProjectPage;
  app.screen.setVisible(C::PanelMessage, false);
  // An install may carry only the program and its data files; a click that
  // did nothing would look like a broken button.
  if (!IsFile(page)) {
    ShowPopupMessage(app, std::string(kProjectPage) + " was not found in " + folder);
    return;
  }
  if (gchar* uri = g_filename_to_uri(page.c_str(), nullptr, nullptr)) {
    const std::string url = uri;
    g_free(uri);
    app.desktop.openUrl(url);
  }
}

void SortFolderBy(App& app, FileOrder mode) {
  app.state.Explorer.SortMode = mode;
  ReloadShownFolder(app);
}

constexpr std::array kRows{
    ButtonRow{Btn::btnShowDirs, [](App& a) { a.screen.setVisible(C::PanelFiles, true); }},
    ButtonRow{Btn::btnShowSettings, ShowSettingsPanel},
    ButtonRow{Btn::btnShowText, ShowText},
    ButtonRow{Btn::btnAbout, ShowAbout},
    ButtonRow{Btn::btnResize, ToggleWindowSize},
    ButtonRow{Btn::btnClose, [](App& a) { a.screen.close(); }},
    ButtonRow{Btn::btnSearchClose, [](App& a) { SearchFavs(a, ""); }},
    ButtonRow{Btn::btnCompareFavPath, [](App& a) { SortFavsBy(a, "path"); }},
    ButtonRow{Btn::btnCompareFavTag, [](App& a) { SortFavsBy(a, "tag"); }},
    ButtonRow{Btn::btnCompareFavCount, [](App& a) { SortFavsBy(a, "count"); }},
    ButtonRow{Btn::btnCompareFavDateAdded, [](App& a) { SortFavsBy(a, "datea"); }},
    ButtonRow{Btn::btnCompareFavDateModified, [](App& a) { SortFavsBy(a, "datem"); }},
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

}  // namespace

std::span<const ButtonRow> ButtonRows() {
  return kRows;
}

void ButtonClick(App& app, Btn b) {
  for (const ButtonRow& row : kRows) {
    if (row.button != b) continue;
    row.run(app);
    return;
  }
}

void ToggleWindowSize(App& app) {
  const int workHeight = app.screen.workArea().height;
  const int windowHeight = app.screen.windowBounds().height;
  const float fraction =
      windowHeight > kFullHeightShare * workHeight ? ConfiguredWindowFraction(app) : 1.0f;
  ApplyWindowSize(app, fraction);
}

}  // namespace zk
