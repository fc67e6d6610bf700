#include "app/buttons.h"

#include "app/app.h"

namespace zk {

Component ButtonParent(Btn b) {
  using C = Component;
  switch (b) {
    case Btn::btnLineSearch:
      return C::PanelSearch;
    case Btn::btnDeleteLine:
      return C::PanelInfo;
    case Btn::btnSite:
      return C::PanelMessageBottom;
    case Btn::btnLineDirsMiddle:
      return C::PanelDirs;
    case Btn::btnFilesClose:
    case Btn::btnLineUnderDir:
    case Btn::btnPanelFilesDir:
    case Btn::btnPanelFilesNumberOf:
    case Btn::btnFilesUp:
    case Btn::btnSortName:
    case Btn::btnSortTime:
    case Btn::btnSortSize:
    case Btn::btnNewFolder:
    case Btn::btnNewFile:
      return C::PanelFilesInside;
    case Btn::btnMD5:
    case Btn::btnFileDel:
    case Btn::btnImgResize:
    case Btn::btnPanelFilePath:
    case Btn::btnPanelFilesInfo:
      return C::PanelFilesBottom;
    case Btn::btnMessage:
      return C::PanelPopup;
    case Btn::btnSettingsClose:
      return C::PanelSettings;
    default:
      return C::PanelTop;
  }
}

void CreateButtons(App& app) {
  auto& s = app.state;
  const auto& L = s.Lang;
  struct Row {
    Btn id;
    std::string text;
    std::string hint = {};
    int isLine = 0;
    int isPlain = 0;
  };
  const Row rows[] = {
      {Btn::btnShowDirs, "F5", L.ShowFolders},
      {Btn::btnShowSettings, "F6", L.ShowSettings},
      {Btn::btnShowText, "F7", L.ShowText},
      {Btn::btnAbout, "?"},
      {Btn::btnResize, "+"},
      {Btn::btnClose, "X"},
      {Btn::btnSearchClose, "Search"},
      {Btn::btnLineSearch, "", "", 1},
      {Btn::btnCompareFavPath, L.SortByPath},
      {Btn::btnCompareFavTag, L.SortByTag},
      {Btn::btnCompareFavCount, "N."},
      {Btn::btnCompareFavDateAdded, L.DateAdded},
      {Btn::btnCompareFavDateModified, L.DateAccessed},
      {Btn::btnDeleteLine, L.DeleteLink},
      {Btn::btnSite, kProductName},
      {Btn::btnFilesClose, "X"},
      {Btn::btnLineUnderDir, "", "", 1},
      {Btn::btnLineDirsMiddle, "", "", 1},
      {Btn::btnPanelFilesDir, ""},
      {Btn::btnPanelFilesNumberOf, "", "", 0, 1},
      {Btn::btnFilesUp, L.ArrowBack},
      {Btn::btnSortName, L.Name},
      {Btn::btnSortTime, L.Time},
      {Btn::btnSortSize, L.Size},
      {Btn::btnNewFolder, L.NewFolder},
      {Btn::btnNewFile, L.NewFile},
      {Btn::btnMD5, "MD5"},
      {Btn::btnFileDel, L.Delete + " [F8]"},
      {Btn::btnImgResize, L.Resize},
      {Btn::btnPanelFilePath, "", "", 0, 1},
      {Btn::btnPanelFilesInfo, "", "", 0, 1},
      {Btn::btnMessage, ""},
      {Btn::btnSettingsClose, "OK"},
  };
  static_assert(sizeof(rows) / sizeof(rows[0]) == kButtonCount);
  for (const Row& r : rows) {
    MyButton& b = s.button(r.id);
    b = MyButton{r.id, ButtonParent(r.id), r.text, r.isLine, r.isPlain, 0, r.hint};
  }
  s.ButtonsCreated = true;
}

void SetButtonCaption(App& app, Btn b, const std::string& text) {
  app.state.button(b).ButtonText = text;
  app.screen.repaintButton(b);
}

}  // namespace zk
