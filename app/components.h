// The window's named parts. Core code speaks of panels, text boxes, paint
// areas and painted buttons by these names; the gtkmm shell maps each name to
// its widget, and the test fakes to a plain record.
#pragma once

#include <cstddef>

namespace zk {

// Panels, text boxes, paint areas and the image, in the order the window
// creates them (later siblings lie above earlier ones).
enum class Component {
  PanelLinks,
  PanelTop,
  PanelSearch,
  MemoSearch,
  PanelClipboard,
  PanelHint,
  MemoPopular,
  PanelInfo,
  PanelTag,
  MemoTag,
  PanelPath,
  MemoPath,
  BoxLines1,
  PanelMessage,
  MemoMessage,
  PanelMessageBottom,
  PanelBottom,
  BoxSearch,
  PanelSettings,
  MemoSettings,
  BoxLines3,
  PanelFiles,
  PanelDirs,
  PaintBoxDirs,
  PanelFilesInside,
  PaintBox1,
  PanelFilesBottom,
  PanelRenameFile,
  MemoRenameFile,
  BoxLines2,
  PanelImageViewer,
  ImageViewer,
  PanelPopup,
};
inline constexpr std::size_t kComponentCount = static_cast<std::size_t>(Component::PanelPopup) + 1;

// The 33 painted buttons, in the order CreateButtons makes them.
enum class Btn {
  btnShowDirs,
  btnShowSettings,
  btnShowText,
  btnAbout,
  btnResize,
  btnClose,
  btnSearchClose,
  btnLineSearch,
  btnCompareFavPath,
  btnCompareFavTag,
  btnCompareFavCount,
  btnCompareFavDateAdded,
  btnCompareFavDateModified,
  btnDeleteLine,
  btnSite,
  btnFilesClose,
  btnLineUnderDir,
  btnLineDirsMiddle,
  btnPanelFilesDir,
  btnPanelFilesNumberOf,
  btnFilesUp,
  btnSortName,
  btnSortTime,
  btnSortSize,
  btnNewFolder,
  btnNewFile,
  btnMD5,
  btnFileDel,
  btnImgResize,
  btnPanelFilePath,
  btnPanelFilesInfo,
  btnMessage,
  btnSettingsClose,
};
inline constexpr std::size_t kButtonCount = static_cast<std::size_t>(Btn::btnSettingsClose) + 1;

inline constexpr std::size_t Index(Component c) {
  return static_cast<std::size_t>(c);
}
inline constexpr std::size_t Index(Btn b) {
  return static_cast<std::size_t>(b);
}

const char* ComponentName(Component c);

// What kind of widget a component is.
enum class ComponentKind { Panel, Line, Memo, PaintArea, Image };
ComponentKind KindOf(Component c);
// The component a component sits in; nothing for the window's own children.
bool ParentOf(Component c, Component& parent);
const char* ButtonName(Btn b);

}  // namespace zk
