#include "commands/search_line.h"

#include "app/app.h"
#include "bookmarks/search.h"
#include "core/text.h"
#include "explorer/file_search.h"
#include "explorer/listing.h"

namespace zk {

namespace {

// The folder list's first line that contains body, ignoring letter case.
void JumpToFolder(App& app, const std::string& body) {
  const auto& dirs = app.state.Explorer.Dirs;
  if (dirs.size() < 2 || body.empty()) return;
  const std::string want = UpperCase(body);
  for (const auto& folder : dirs.lines()) {
    if (UpperCase(folder).find(want) != std::string::npos) {
      ListFolder(app, folder, app.state.Explorer.selectedPath());
      return;
    }
  }
}

// The search box's text searched, when it is not the text searched last:
// with its command when a typed character made it, else filtered as a whole.
void SearchChangedText(App& app, bool typed) {
  if (app.screen.visible(Component::PanelFiles)) return;
  const std::string text = app.screen.text(Component::MemoSearch);
  if (text == app.state.List.searchedText()) return;
  if (typed)
    RunSearchLine(app, text);
  else
    SearchFavs(app, text, Suffix::Text);
}

}  // namespace

void RunSearchLine(App& app, const std::string& text) {
  if (SearchFavs(app, text) != SearchOutcome::Command) return;
  const std::string body = text.substr(0, text.size() - 2);
  switch (text.back()) {
    case 'f':
      FindFiles(app, body);
      break;
    case 'd':
      JumpToFolder(app, body);
      break;
    case 'q':
      app.screen.close();
      break;
    default:
      break;
  }
}

void MemoSearchKeyUp(App& app, const KeyPress& k) {
  bool typed = false;
  switch (k.key) {
    case Key::Enter:
    case Key::Escape:
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Space:
    case Key::Home:
    case Key::End:
    case Key::Alt:
    case Key::Shift:
    case Key::F1:
    case Key::F2:
    case Key::F3:
    case Key::F4:
    case Key::F5:
    case Key::F6:
    case Key::F7:
    case Key::F8:
    case Key::F9:
    case Key::F10:
    case Key::F11:
    case Key::F12:
      return;
    // Keys that delete, cut or paste (Control released before the letter
    // included) filter by the text they leave but never run its command:
    // deleting back to "word-q" must not quit.
    case Key::Backspace:
    case Key::Delete:
    case Key::PageUp:
    case Key::PageDown:
    case Key::Control:
    case Key::Other:
      break;
    default:
      typed = !k.control;
      break;
  }
  if (k.alt) return;
  SearchChangedText(app, typed);
}

void MemoSearchMouseUp(App& app) {
  SearchChangedText(app, false);
}

}  // namespace zk
