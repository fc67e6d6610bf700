#include "bookmarks/search.h"

#include <cstdint>

#include "app/app.h"
#include "app/text.h"
#include "bookmarks/fav_record.h"
#include "explorer/file_search.h"
#include "explorer/listing.h"

namespace zk {

namespace {

void WriteSummary(App& app) {
  const auto& s = app.state;
  SetButtonCaption(app, Btn::btnSearchClose,
                   s.Lang.ItemsFound + ":  " + std::to_string(s.ViewList.size()) + "  /  " +
                       std::to_string(s.FavList.size()));
}

// The search box keeps no leading blanks or control characters.
void TrimSearchBox(App& app) {
  const std::string box = app.screen.text(Component::MemoSearch);
  std::size_t k = 0;
  while (k < box.size() && static_cast<unsigned char>(box[k]) < 33) ++k;
  if (k > 0) app.screen.setText(Component::MemoSearch, box.substr(k));
}

void ShowAll(App& app) {
  auto& sc = app.screen;
  if (sc.visible(Component::MemoSearch) && !sc.hasFocus(Component::MemoSearch))
    sc.setFocus(Component::MemoSearch);
  sc.setText(Component::MemoSearch, "");
  app.state.ViewList = app.state.FavList.lines();
  SelectFav(app, 0);
  WriteSummary(app);
}

// The folder list's first line that contains body, ignoring letter case.
void JumpToFolder(App& app, const std::string& body) {
  const auto& dirs = app.state.Dirs;
  if (dirs.size() < 2 || body.empty()) return;
  const std::string want = UpperCase(body);
  for (const auto& folder : dirs.lines()) {
    if (UpperCase(folder).find(want) != std::string::npos) {
      ListFolder(app, folder, app.state.SelectedPath);
      return;
    }
  }
}

// Runs the command of a "-f", "-d" or "-q" ending; false for any other text.
bool RunSuffix(App& app, const std::string& text) {
  if (text[text.size() - 2] != '-') return false;
  const char c = text.back();
  const std::string body = text.substr(0, text.size() - 2);
  switch (c) {
    case 'f':
      FindFiles(app, body);
      return true;
    case 'd':
      JumpToFolder(app, body);
      return true;
    case 'q':
      app.screen.close();
      return true;
    default:
      return false;
  }
}

}  // namespace

void SearchFavs(App& app, const std::string& text) {
  auto& s = app.state;
  TrimSearchBox(app);
  if (text.empty() || text == s.Lang.Search) {
    ShowAll(app);
    return;
  }
  if (text.size() < 2 || s.FavList.size() <= 5) return;
  if (RunSuffix(app, text)) return;

  const auto hits = s.FavList.find(UpperCase(text));
  std::vector<Line> view;
  view.reserve(hits.size());
  for (std::uint32_t k : hits) view.push_back(s.FavList[k]);
  s.ViewList = std::move(view);
  if (!s.ViewList.empty()) SelectFav(app, 0);
  app.screen.repaint(Component::BoxSearch);
  WriteSummary(app);
}

void MemoSearchKeyUp(App& app, const KeyPress& k) {
  switch (k.key) {
    case Key::Enter:
    case Key::Escape:
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Space:
    case Key::Backspace:
    case Key::Home:
    case Key::End:
    case Key::Control:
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
    default:
      break;
  }
  if (k.alt || app.screen.visible(Component::PanelFiles)) return;
  SearchFavs(app, app.screen.text(Component::MemoSearch));
}

}  // namespace zk
