#include "app/components.h"

namespace zk {

const char* ComponentName(Component c) {
  static const char* const kNames[kComponentCount] = {
      "PanelLinks",       "PanelTop",         "PanelSearch",     "MemoSearch",
      "PanelClipboard",   "PanelHint",        "MemoPopular",     "PanelInfo",
      "PanelTag",         "MemoTag",          "PanelPath",       "MemoPath",
      "BoxLines1",        "PanelMessage",     "MemoMessage",     "PanelMessageBottom",
      "PanelBottom",      "BoxSearch",        "PanelSettings",   "MemoSettings",
      "BoxLines3",        "PanelFiles",       "PanelDirs",       "PaintBoxDirs",
      "PanelFilesInside", "PaintBox1",        "PanelFilesBottom", "PanelRenameFile",
      "MemoRenameFile",   "BoxLines2",        "PanelImageViewer", "ImageViewer",
      "PanelPopup",
  };
  return kNames[Index(c)];
}

const char* ButtonName(Btn b) {
  static const char* const kNames[kButtonCount] = {
      "btnShowDirs",           "btnShowSettings",        "btnShowText",
      "btnAbout",              "btnResize",              "btnClose",
      "btnSearchClose",        "btnLineSearch",          "btnCompareFavPath",
      "btnCompareFavTag",      "btnCompareFavCount",     "btnCompareFavDateAdded",
      "btnCompareFavDateModified", "btnDeleteLine",      "btnSite",
      "btnFilesClose",         "btnLineUnderDir",        "btnLineDirsMiddle",
      "btnPanelFilesDir",      "btnPanelFilesNumberOf",  "btnFilesUp",
      "btnSortName",           "btnSortTime",            "btnSortSize",
      "btnNewFolder",          "btnNewFile",             "btnMD5",
      "btnFileDel",            "btnImgResize",           "btnPanelFilePath",
      "btnPanelFilesInfo",     "btnMessage",             "btnSettingsClose",
  };
  return kNames[Index(b)];
}

}  // namespace zk
