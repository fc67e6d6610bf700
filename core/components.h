// The window's named parts. Core code speaks of panels, text boxes, paint
// areas and painted buttons by these names; the gtkmm shell maps each name to
// its widget, and the test fakes to a plain record.
//
// Every fact about a part is one row of the tables below; the enums, names,
// kinds, parents and the start-up visibility are all derived from them, so a
// new part is one new row.
#pragma once

#include <array>
#include <cstddef>

namespace zk {

// Panels, text boxes, paint areas and the image, in the order the window
// creates them: later siblings lie above earlier ones, so a panel's paint
// areas come before its other children. Columns: name, kind, the part it
// sits in (Window: the window itself), visible once start-up is done.
#define ZK_COMPONENTS(X)                              \
  X(PanelLinks, Panel, Window, true)                  \
  X(PanelTop, Panel, PanelLinks, true)                \
  X(BoxSearch, PaintArea, PanelTop, true)             \
  X(PanelSearch, Panel, PanelTop, true)               \
  X(MemoSearch, Line, PanelSearch, true)              \
  X(PanelClipboard, Panel, PanelTop, true)            \
  X(PanelHint, Panel, PanelClipboard, true)           \
  X(MemoPopular, Memo, PanelTop, false)               \
  X(PanelInfo, Panel, PanelTop, false)                \
  X(BoxLines1, PaintArea, PanelInfo, true)            \
  X(PanelTag, Panel, PanelInfo, true)                 \
  X(MemoTag, Line, PanelTag, true)                    \
  X(PanelPath, Panel, PanelInfo, true)                \
  X(MemoPath, Line, PanelPath, true)                  \
  X(PanelMessage, Panel, PanelTop, false)             \
  X(MemoMessage, Memo, PanelMessage, true)            \
  X(PanelMessageBottom, Panel, PanelMessage, true)    \
  X(PanelBottom, Panel, PanelTop, true)               \
  X(PanelSettings, Panel, PanelTop, false)            \
  X(BoxLines3, PaintArea, PanelSettings, true)        \
  X(MemoSettings, Memo, PanelSettings, true)          \
  X(PanelFiles, Panel, Window, false)                 \
  X(PanelDirs, Panel, PanelFiles, true)               \
  X(PaintBoxDirs, PaintArea, PanelDirs, true)         \
  X(PanelFilesInside, Panel, PanelFiles, true)        \
  X(PaintBox1, PaintArea, PanelFilesInside, true)     \
  X(PanelFilesBottom, Panel, PanelFilesInside, false) \
  X(BoxLines2, PaintArea, PanelFilesBottom, true)     \
  X(PanelRenameFile, Panel, PanelFilesBottom, true)   \
  X(MemoRenameFile, Line, PanelRenameFile, true)      \
  X(PanelImageViewer, Panel, Window, false)           \
  X(ImageViewer, PaintArea, PanelImageViewer, true)   \
  X(PanelPopup, Panel, Window, false)

// The painted buttons, in the order CreateButtons makes them. Columns: name,
// the panel it sits in, its text (a language text, or nullptr, followed by a
// fixed text), its hint (a language text or nullptr), and its look: Framed, a
// solid Bar in the line colour, or a Plain status field framed in the panel
// colour.
#define ZK_BUTTONS(X)                                                                        \
  X(btnShowDirs, PanelTop, nullptr, "F5", &LanguageRecord::ShowFolders, Framed)              \
  X(btnShowSettings, PanelTop, nullptr, "F6", &LanguageRecord::ShowSettings, Framed)         \
  X(btnShowText, PanelTop, nullptr, "F7", &LanguageRecord::ShowText, Framed)                 \
  X(btnAbout, PanelTop, nullptr, "?", nullptr, Framed)                                       \
  X(btnResize, PanelTop, nullptr, "+", nullptr, Framed)                                      \
  X(btnClose, PanelTop, nullptr, "X", nullptr, Framed)                                       \
  X(btnSearchClose, PanelTop, nullptr, "Search", nullptr, Framed)                            \
  X(btnLineSearch, PanelSearch, nullptr, "", nullptr, Bar)                                   \
  X(btnCompareFavPath, PanelTop, &LanguageRecord::SortByPath, "", nullptr, Framed)           \
  X(btnCompareFavTag, PanelTop, &LanguageRecord::SortByTag, "", nullptr, Framed)             \
  X(btnCompareFavCount, PanelTop, nullptr, "N.", nullptr, Framed)                            \
  X(btnCompareFavDateAdded, PanelTop, &LanguageRecord::DateAdded, "", nullptr, Framed)       \
  X(btnCompareFavDateModified, PanelTop, &LanguageRecord::DateAccessed, "", nullptr, Framed) \
  X(btnDeleteLine, PanelInfo, &LanguageRecord::DeleteLink, "", nullptr, Framed)              \
  X(btnSite, PanelMessageBottom, nullptr, kProductName, nullptr, Framed)                     \
  X(btnFilesClose, PanelFilesInside, nullptr, "X", nullptr, Framed)                          \
  X(btnLineUnderDir, PanelFilesInside, nullptr, "", nullptr, Bar)                            \
  X(btnLineDirsMiddle, PanelDirs, nullptr, "", nullptr, Bar)                                 \
  X(btnPanelFilesDir, PanelFilesInside, nullptr, "", nullptr, Framed)                        \
  X(btnPanelFilesNumberOf, PanelFilesInside, nullptr, "", nullptr, Plain)                    \
  X(btnFilesUp, PanelFilesInside, &LanguageRecord::ArrowBack, "", nullptr, Framed)           \
  X(btnSortName, PanelFilesInside, &LanguageRecord::Name, "", nullptr, Framed)               \
  X(btnSortTime, PanelFilesInside, &LanguageRecord::Time, "", nullptr, Framed)               \
  X(btnSortSize, PanelFilesInside, &LanguageRecord::Size, "", nullptr, Framed)               \
  X(btnNewFolder, PanelFilesInside, &LanguageRecord::NewFolder, "", nullptr, Framed)         \
  X(btnNewFile, PanelFilesInside, &LanguageRecord::NewFile, "", nullptr, Framed)             \
  X(btnMD5, PanelFilesBottom, nullptr, "MD5", nullptr, Framed)                               \
  X(btnFileDel, PanelFilesBottom, &LanguageRecord::Delete, " [F8]", nullptr, Framed)         \
  X(btnImgResize, PanelFilesBottom, &LanguageRecord::Resize, "", nullptr, Framed)            \
  X(btnPanelFilePath, PanelFilesBottom, nullptr, "", nullptr, Plain)                         \
  X(btnPanelFilesInfo, PanelFilesBottom, nullptr, "", nullptr, Plain)                        \
  X(btnMessage, PanelPopup, nullptr, "", nullptr, Framed)                                    \
  X(btnSettingsClose, PanelSettings, nullptr, "OK", nullptr, Framed)

#define ZK_NAME_OF_ROW(name, ...) name,

// Window is not a part of its own: it stands for the window as a parent.
enum class Component { ZK_COMPONENTS(ZK_NAME_OF_ROW) Window };
inline constexpr std::size_t kComponentCount = static_cast<std::size_t>(Component::Window);

enum class Btn { ZK_BUTTONS(ZK_NAME_OF_ROW) };
#define ZK_COUNT_ROW(...) +1
inline constexpr std::size_t kButtonCount = 0 ZK_BUTTONS(ZK_COUNT_ROW);

#undef ZK_NAME_OF_ROW
#undef ZK_COUNT_ROW

inline constexpr std::size_t Index(Component c) {
  return static_cast<std::size_t>(c);
}
inline constexpr std::size_t Index(Btn b) {
  return static_cast<std::size_t>(b);
}

// What kind of widget a component is.
enum class ComponentKind { Panel, Line, Memo, PaintArea };

const char* ComponentName(Component c);
ComponentKind KindOf(Component c);
// The part a component sits in; Component::Window for the window's own.
Component ParentOf(Component c);
// Whether the component shows once start-up is done.
bool VisibleAtStart(Component c);
// Every component, in creation order.
const std::array<Component, kComponentCount>& AllComponents();

const char* ButtonName(Btn b);
Component ButtonParent(Btn b);

}  // namespace zk
