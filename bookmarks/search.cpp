#include "bookmarks/search.h"

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "core/text.h"

namespace zk {

namespace {

void WriteSummary(App& app) {
  const auto& s = app.state;
  SetButtonCaption(app, Btn::btnSearchClose,
                   s.Lang.ItemsFound + ":  " + std::to_string(s.List.size()) + "  /  " +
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
  app.state.List.showAll(app.state.FavList);
  SelectFav(app, 0);
  WriteSummary(app);
}

}  // namespace

bool IsSearchLineCommand(const std::string& text) {
  if (text.size() < 2 || text[text.size() - 2] != '-') return false;
  const char c = text.back();
  return c == 'f' || c == 'd' || c == 'q';
}

SearchOutcome SearchFavs(App& app, const std::string& text, Suffix suffix) {
  auto& s = app.state;
  s.List.noteSearched(text);
  TrimSearchBox(app);
  if (text.empty() || text == s.Lang.Search) {
    ShowAll(app);
    return SearchOutcome::Done;
  }
  if (text.size() < 2 || s.FavList.size() <= 5) return SearchOutcome::Done;
  if (suffix == Suffix::Command && IsSearchLineCommand(text)) return SearchOutcome::Command;

  s.List.showFound(s.FavList, s.FavList.find(UpperCase(text)));
  if (!s.List.empty()) SelectFav(app, 0);
  app.screen.repaint(Component::BoxSearch);
  WriteSummary(app);
  return SearchOutcome::Done;
}

}  // namespace zk
