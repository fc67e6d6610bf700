// What the painted parts of the window say to assistive technology (a screen
// reader): each painted button, list row and the image as a role, a name and
// a description, read from the same state the paint reads. No GTK here: the
// accessible objects in ui/accessible_objects.h turn these into ATK objects.
#pragma once

#include <optional>
#include <string>

#include "core/components.h"

namespace zk {

struct App;

// What a painted button is to a screen reader.
enum class ButtonKind {
  PushButton,  // a click runs its command
  Status,      // a plain field that only shows a text (a count, a path)
  Separator,   // a bar in the line colour
  Message,     // the message popup's text, which a click closes
};

struct ButtonText {
  ButtonKind kind = ButtonKind::PushButton;
  std::string name;         // the caption, or the hint where the caption is empty
  std::string description;  // the hint, when it says more than the name
};

ButtonText AccessibleButton(const App& app, Btn b);

// The painted lists: the bookmark list (BoxSearch), the file panel
// (PaintBox1) and the folder panel (PaintBoxDirs).
bool IsAccessibleList(Component c);

struct RowText {
  std::string name;         // the address, the file name, the folder
  std::string description;  // the other columns, each with its heading
};

// Rows in the list (a million bookmarks: a million rows, none of them read).
int AccessibleRowCount(const App& app, Component list);
// Row i as text; empty outside the list.
RowText AccessibleRow(const App& app, Component list, int i);
// The selected row (the bold one), or none. The rows on show are looked at
// first, so a selection in view costs a screenful of comparisons.
std::optional<int> AccessibleSelectedRow(const App& app, Component list);

// The rows drawn in a list width by height pixels: from first, count of them,
// each rowHeight pixels high.
struct ShownRows {
  int first = 0;
  int count = 0;
  int rowHeight = 0;
};
ShownRows AccessibleShownRows(const App& app, Component list, int width, int height);

// A list's name and description (the file panel: the folder it shows).
std::string AccessibleListName(const App& app, Component list);
std::string AccessibleListDescription(const App& app, Component list);

// The image viewer: the name of the file shown and the caption line.
std::string AccessibleImageName(const App& app);
std::string AccessibleImageDescription(const App& app);

// The label of a one-line text box (the search line, the edit fields).
std::string AccessibleLineLabel(const App& app, Component line);

// A panel's name and description: the clipboard line's label and text, the
// message popup's text, the hint, the "Loading" panel's caption; empty for a
// panel that only holds others.
struct PanelText {
  std::string name;
  std::string description;
};
PanelText AccessiblePanel(const App& app, Component panel, const std::string& caption);

// A text as a screen reader gets it: valid UTF-8, without line breaks or
// direction overrides (shown as "<U+202E>" as the list shows them), and cut
// to a length a reader can speak.
std::string SpokenText(std::string_view text);

}  // namespace zk
