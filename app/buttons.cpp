#include "app/buttons.h"

#include "app/app.h"

namespace zk {

void CreateButtons(App& app) {
  auto& s = app.state;
  const auto& L = s.Lang;
  using C = Component;
  struct Row {
    Btn id;
    C parent;
    std::string text;
    std::string hint = {};
    int isLine = 0;
    int isPlain = 0;
  };
  const Row rows[] = {
      {Btn::btnShowDirs, C::PanelTop, "F5", L.ShowFolders},
      {Btn::btnShowSettings, C::PanelTop, "F6", L.ShowSettings},
      {Btn::btnShowText, C::PanelTop, "F7", L.ShowText},
      {Btn::btnAbout, C::PanelTop, "?"},
      {Btn::btnResize, C::PanelTop, "+"},
      {Btn::btnClose, C::PanelTop, "X"},
      {Btn::btnSearchClose, C::PanelTop, "Search"},
      {Btn::btnLineSearch, C::PanelSearch, "", "", 1},
      {Btn::btnCompareFavPath, C::PanelTop, L.SortByPath},
      {Btn::btnCompareFavTag, C::PanelTop, L.SortByTag},
      {Btn::btnCompareFavCount, C::PanelTop, "N."},
      {Btn::btnCompareFavDateAdded, C::PanelTop, L.DateAdded},
      {Btn::btnCompareFavDateModified, C::PanelTop, L.DateAccessed},
      {Btn::btnDeleteLine, C::PanelInfo, L.DeleteLink},
      {Btn::btnSite, C::PanelMessageBottom, kProductName},
      {Btn::btnFilesClose, C::PanelFilesInside, "X"},
      {Btn::btnLineUnderDir, C::PanelFilesInside, "", "", 1},
      {Btn::btnLineDirsMiddle, C::PanelDirs, "", "", 1},
      {Btn::btnPanelFilesDir, C::PanelFilesInside, ""},
      {Btn::btnPanelFilesNumberOf, C::PanelFilesInside, "", "", 0, 1},
      {Btn::btnFilesUp, C::PanelFilesInside, L.ArrowBack},
      {Btn::btnSortName, C::PanelFilesInside, L.Name},
      {Btn::btnSortTime, C::PanelFilesInside, L.Time},
      {Btn::btnSortSize, C::PanelFilesInside, L.Size},
      {Btn::btnNewFolder, C::PanelFilesInside, L.NewFolder},
      {Btn::btnNewFile, C::PanelFilesInside, L.NewFile},
      {Btn::btnMD5, C::PanelFilesBottom, "MD5"},
      {Btn::btnFileDel, C::PanelFilesBottom, L.Delete + " [F8]"},
      {Btn::btnImgResize, C::PanelFilesBottom, L.Resize},
      {Btn::btnPanelFilePath, C::PanelFilesBottom, "", "", 0, 1},
      {Btn::btnPanelFilesInfo, C::PanelFilesBottom, "", "", 0, 1},
      {Btn::btnMessage, C::PanelPopup, ""},
      {Btn::btnSettingsClose, C::PanelSettings, "OK"},
  };
  static_assert(sizeof(rows) / sizeof(rows[0]) == kButtonCount);
  for (const Row& r : rows) {
    MyButton& b = s.button(r.id);
    b = MyButton{r.id, r.parent, r.text, r.isLine, r.isPlain, 0, r.hint};
  }
  s.ButtonsCreated = true;
}

void SetButtonCaption(App& app, Btn b, const std::string& text) {
  app.state.button(b).ButtonText = text;
  app.screen.repaintButton(b);
}

}  // namespace zk
