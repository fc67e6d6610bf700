/*
 * Answers fixed questions about the window's parts: their names, their kind of widget and what
 * they sit in. The name look-ups use the enum value as an array index, while KindOf and ParentOf
 * choose by switch. Nothing here holds changing state, so the functions can be called in any
 * order; a new part needs an entry in each place that concerns it.
 */
#include "app/components.h"

namespace zk {

const char* ComponentName(Component c) {
  // Must follow the order of Component: MemoSearch has index 3 and finds the fourth name. The
  // array size catches a surplus name when compiling, but a forgotten one leaves a null pointer at
  // the end, and a swapped pair goes unnoticed.
  static const char* const kNames[kComponentCount] = {
      "PanelLinks",       "PanelTop",     "PanelSearch",      "MemoSearch",
      "PanelClipboard",   "PanelHint",    "MemoPopular",      "PanelInfo",
      "PanelTag",         "MemoTag",      "PanelPath",        "MemoPath",
      "BoxLines1",        "PanelMessage", "MemoMessage",      "PanelMessageBottom",
      "PanelBottom",      "BoxSearch",    "PanelSettings",    "MemoSettings",
      "BoxLines3",        "PanelFiles",   "PanelDirs",        "PaintBoxDirs",
      "PanelFilesInside", "PaintBox1",    "PanelFilesBottom", "PanelRenameFile",
      "MemoRenameFile",   "BoxLines2",    "PanelImageViewer", "ImageViewer",
      "PanelPopup",
  };
  return kNames[Index(c)];
}

ComponentKind KindOf(Component c) {
  using C = Component;
  switch (c) {
    case C::MemoSearch:
    case C::MemoTag:
    case C::MemoPath:
    case C::MemoRenameFile:
      return ComponentKind::Line;
    case C::MemoPopular:
    case C::MemoMessage:
    case C::MemoSettings:
      return ComponentKind::Memo;
    case C::BoxLines1:
    case C::BoxLines2:
    case C::BoxLines3:
    case C::BoxSearch:
    case C::PaintBoxDirs:
    case C::PaintBox1:
      return ComponentKind::PaintArea;
    case C::ImageViewer:
      return ComponentKind::Image;
    // A new component that is not a panel needs its own case above, or it is taken for one.
    default:
      return ComponentKind::Panel;
  }
}

// Writes parent only when it returns true; otherwise the caller's value is left as it was.
// Repeated calls climb to the top: MemoRenameFile, PanelRenameFile, PanelFilesBottom,
// PanelFilesInside, PanelFiles, then false. Each parent also stands before its children in
// Component, so a walk in enum order meets it first.
bool ParentOf(Component c, Component& parent) {
  using C = Component;
  switch (c) {
    case C::PanelLinks:
    case C::PanelFiles:
    case C::PanelImageViewer:
    case C::PanelPopup:
      return false;
    case C::PanelTop:
      parent = C::PanelLinks;
      return true;
    case C::PanelSearch:
    case C::PanelClipboard:
    case C::MemoPopular:
    case C::PanelInfo:
    case C::PanelMessage:
    case C::PanelBottom:
    case C::BoxSearch:
    case C::PanelSettings:
      parent = C::PanelTop;
      return true;
    case C::MemoSearch:
      parent = C::PanelSearch;
      return true;
    case C::PanelHint:
      parent = C::PanelClipboard;
      return true;
    case C::PanelTag:
    case C::PanelPath:
    case C::BoxLines1:
      parent = C::PanelInfo;
      return true;
    case C::MemoTag:
      parent = C::PanelTag;
      return true;
    case C::MemoPath:
      parent = C::PanelPath;
      return true;
    case C::MemoMessage:
    case C::PanelMessageBottom:
      parent = C::PanelMessage;
      return true;
    case C::MemoSettings:
    case C::BoxLines3:
      parent = C::PanelSettings;
      return true;
    case C::PanelDirs:
    case C::PanelFilesInside:
      parent = C::PanelFiles;
      return true;
    case C::PaintBoxDirs:
      parent = C::PanelDirs;
      return true;
    case C::PaintBox1:
    case C::PanelFilesBottom:
      parent = C::PanelFilesInside;
      return true;
    case C::PanelRenameFile:
    case C::BoxLines2:
      parent = C::PanelFilesBottom;
      return true;
    case C::MemoRenameFile:
      parent = C::PanelRenameFile;
      return true;
    case C::ImageViewer:
      parent = C::PanelImageViewer;
      return true;
  }
  // Reached only by a value without a case; leaving out a default lets the compiler warn about a
  // forgotten component.
  return false;
}

const char* ButtonName(Btn b) {
  // Indexed by Btn, so the order must match that enum too.
  static const char* const kNames[kButtonCount] = {
      "btnShowDirs",
      "btnShowSettings",
      "btnShowText",
      "btnAbout",
      "btnResize",
      "btnClose",
      "btnSearchClose",
      "btnLineSearch",
      "btnCompareFavPath",
      "btnCompareFavTag",
      "btnCompareFavCount",
      "btnCompareFavDateAdded",
      "btnCompareFavDateModified",
      "btnDeleteLine",
      "btnSite",
      "btnFilesClose",
      "btnLineUnderDir",
      "btnLineDirsMiddle",
      "btnPanelFilesDir",
      "btnPanelFilesNumberOf",
      "btnFilesUp",
      "btnSortName",
      "btnSortTime",
      "btnSortSize",
      "btnNewFolder",
      "btnNewFile",
      "btnMD5",
      "btnFileDel",
      "btnImgResize",
      "btnPanelFilePath",
      "btnPanelFilesInfo",
      "btnMessage",
      "btnSettingsClose",
  };
  return kNames[Index(b)];
}

}  // namespace zk
