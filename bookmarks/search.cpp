#include "bookmarks/search.h"

#include <cstdint>
#include <numeric>
#include <utility>

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "core/text.h"

namespace zk {

namespace {

void WriteSummary(App& app) {
  const auto& s = app.state;
  SetButtonCaption(app, Btn::btnSearchClose,
                   s.Lang.ItemsFound + ":  " + std::to_string(s.List.ViewList.size()) + "  /  " +
                       std::to_string(s.FavList.size()));
}

// The search box keeps no leading blanks or control characters.
void TrimSearchBox(App& app) {
  const std::string box = app.screen.text(Component::MemoSearch);
  std::size_t k = 0;
  while (k < box.size() && static_cast<unsigned char>(box[k]) < 33) ++k;
  if (k > 0) app.screen.setText(Component::MemoSearch, box.substr(k));
}

// A list on show that was all of FavList one change ago takes that change
// over, instead of a copy of every line for one that changed.
bool FollowOneChange(ProgramState& s) {
  const Bookmarks& b = s.FavList;
  const std::size_t n = b.size();
  const auto& c = b.lastChange();
  if (s.List.ViewPosVersion + 1 != b.version() || c.index >= n + 1 ||
      s.List.ViewPos.size() != s.List.ViewList.size())
    return false;
  using K = Bookmarks::Change::Kind;
  const auto at = static_cast<std::ptrdiff_t>(c.index);
  if (c.kind == K::Set && s.List.ViewList.size() == n) {
    s.List.ViewList[c.index] = b[c.index];
  } else if (c.kind == K::Insert && s.List.ViewList.size() + 1 == n) {
    s.List.ViewList.insert(s.List.ViewList.begin() + at, b[c.index]);
    s.List.ViewPos.push_back(static_cast<std::uint32_t>(n - 1));
  } else if (c.kind == K::Erase && s.List.ViewList.size() == n + 1) {
    s.List.ViewList.erase(s.List.ViewList.begin() + at);
    s.List.ViewPos.pop_back();
  } else {
    return false;
  }
  return true;
}

void ShowAll(App& app) {
  auto& sc = app.screen;
  if (sc.visible(Component::MemoSearch) && !sc.hasFocus(Component::MemoSearch))
    sc.setFocus(Component::MemoSearch);
  sc.setText(Component::MemoSearch, "");
  auto& s = app.state;
  if (!FollowOneChange(s)) {
    s.List.ViewList = s.FavList.lines();
    s.List.ViewPos.resize(s.List.ViewList.size());
    std::iota(s.List.ViewPos.begin(), s.List.ViewPos.end(), 0u);
  }
  s.List.ViewPosVersion = s.FavList.version();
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
  s.List.SearchedText = text;
  TrimSearchBox(app);
  if (text.empty() || text == s.Lang.Search) {
    ShowAll(app);
    return SearchOutcome::Done;
  }
  if (text.size() < 2 || s.FavList.size() <= 5) return SearchOutcome::Done;
  if (suffix == Suffix::Command && IsSearchLineCommand(text)) return SearchOutcome::Command;

  auto hits = s.FavList.find(UpperCase(text));
  // A text every line holds, typed on from one that did: the list on show
  // is all of FavList already, and a million lines need not be put there
  // again.
  const bool showsAll = s.List.ViewPosVersion == s.FavList.version() &&
                        s.List.ViewList.size() == s.FavList.size() &&
                        hits.size() == s.FavList.size();
  if (!showsAll) {
    std::vector<Line> view;
    view.reserve(hits.size());
    for (std::uint32_t k : hits) view.push_back(s.FavList[k]);
    s.List.ViewList = std::move(view);
    s.List.ViewPos = std::move(hits);
    s.List.ViewPosVersion = s.FavList.version();
  }
  if (!s.List.ViewList.empty()) SelectFav(app, 0);
  app.screen.repaint(Component::BoxSearch);
  WriteSummary(app);
  return SearchOutcome::Done;
}

}  // namespace zk
