/*
 * Keeps the program's help as fixed lines and shows them in a panel that the same call hides
 * again. HelpLines owns the lines, and ShowAbout joins them with line feeds into the one text that
 * MemoMessage gets. Nothing is remembered here between calls but the list itself: whether the
 * panel is open is asked of the screen.
 */
#include "settings/help_text.h"

#include "app/app.h"

namespace zk {

// The list is a function-local static, built at the first call and kept until the program ends.
// The returned reference therefore stays valid, and callers can walk the lines without copying
// them.
const std::vector<std::string>& HelpLines() {
  // Lines of a single space keep the gaps between the sections.
  static const std::vector<std::string> lines = {
      "Hyperlinks from your clipboard will be added to bookmarks automatically.",
      "You can tag or delete them later.",
      " ",
      "\"Hot Corner\" is the top center of your screen. Not really a corner.",
      "Move your mouse to the top center to quickly restore the program.",
      "You can disable it in settings.",
      " ",
      "========== BOOKMARKS HOTKEYS ==========",
      "F1-F4 = Internet search from the search box",
      "Alt+1..4 = Internet search from your Clipboard",
      "You can modify your search engines in Settings",
      "Alt+8, +9, +0 = sort bookmarks by number of visits, date added, date changed",
      "F5 = open the File Explorer",
      "F6 = show Settings",
      "F7 = show .text",
      "F9 = clear Clipboard",
      "Alt+E = edit link",
      "Alt+Q = delete link (only while editing)",
      "Alt+D = choose a folder, list it in the File Explorer and remember it",
      "Alt+T = add text (.text)",
      "Alt+X = open link and remove it from the bookmarks",
      "Alt+C = reset/change link counter (number of visits)",
      "Alt+P = show popular tags",
      "ESC = start searching / close popup windows",
      "ENTER = open selected link",
      "ENTER (while editing) = rename link / tag",
      "Mouse wheel click = open selected link",
      "F11 = resize window",
      " ",
      "========== SEARCH SUFFIXES ==========",
      "-f = File search. Example: filename-f",
      "-q = Close the program immediately",
      " ",
      "========== FILE EXPLORER HOTKEYS ==========",
      "F2 = rename file / folder",
      "F5 = reload folder",
      "F8 = delete file / folder",
      "Alt+8 = sort files by file name",
      "Alt+9 = sort files by date",
      "Alt+0 = sort files by size",
      "Alt+J = resize and save image as JPG (size %, quality 10-100)",
      "Alt+K = resize and save image as PNG (size %)",
      "Alt+Z = move file",
      "ENTER = open selected file / folder / image",
      "ENTER (while editing) = rename file / folder",
      "Mouse wheel click = open selected file / open image viewer",
      " ",
      "========== IMAGE VIEWER HOTKEYS ==========",
      "Click on the left / right side of the image = previous / next image",
      "UP / DOWN keys = previous / next image",
      "Right mouse button = show random image",
      "Alt+M = show random image",
      "Mouse wheel click = close image viewer",
      " ",
      " ",
      std::string(60, '='),
  };
  return lines;
}

// The panel's own visibility decides the direction, so when other code has closed the panel, the
// next call opens it.
void ShowAbout(App& app) {
  auto& screen = app.screen;
  if (screen.visible(Component::PanelMessage)) {
    screen.setVisible(Component::PanelMessage, false);
    return;
  }
  screen.setVisible(Component::PanelMessage, true);
  std::string text;
  for (const auto& line : HelpLines()) {
    // The line feed goes in front of a line, so the text does not end with one: "a" and "b" give
    // "a\nb". The test looks at the text and not at an index, so an empty line at the very start
    // would vanish.
    if (!text.empty()) text += '\n';
    text += line;
  }
  screen.setText(Component::MemoMessage, text);
  // Comes after setText so that the caret is placed in the new text.
  screen.setCaretToStart(Component::MemoMessage);
}

}  // namespace zk
