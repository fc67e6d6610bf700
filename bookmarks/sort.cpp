#include "bookmarks/sort.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/app.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/search.h"
#include "core/job.h"

namespace zk {

namespace {

void MarkOrderButtons(App& app) {
  for (const BookmarkOrderRow& row : kBookmarkOrders) {
    app.state.button(row.button).IsSelected = app.state.List.order() == row.order ? 1 : 0;
    app.screen.repaintButton(row.button);
  }
}

// The index where line goes in FavList, which is in the view's order.
std::size_t InsertPlace(App& app, std::string_view line) {
  return PlaceInOrder(app.state.List.order(), app.state.FavList.lines(), line,
                      [&app](int n) { return app.random.next(n); });
}

}  // namespace

std::size_t PlaceNewFav(App& app, Line line) {
  auto& s = app.state;
  const bool inOrder = s.List.inOrder(s.FavList);
  const std::size_t at = inOrder ? InsertPlace(app, line) : s.FavList.size();
  s.FavList.insert(at, std::move(line));
  s.List.followInsert(at);
  if (inOrder) s.List.noteInOrder(s.FavList, s.List.order());
  return at;
}

std::size_t SetFavInOrder(App& app, std::size_t index, Line line) {
  auto& s = app.state;
  if (!s.List.inOrder(s.FavList)) {
    s.FavList.set(index, std::move(line));
    return index;
  }
  std::size_t at = index;
  if (FitsAt(s.List.order(), s.FavList.lines(), line, index)) {
    // Most edits leave the line where it stands: a tag edit in the path
    // order, a visit in the date-added order.
    s.FavList.set(index, std::move(line));
  } else {
    s.FavList.erase(index);
    at = InsertPlace(app, line);
    s.FavList.insert(at, std::move(line));
    s.List.followMove(index, at);
  }
  s.List.noteInOrder(s.FavList, s.List.order());
  return at;
}

void EraseFavInOrder(App& app, std::size_t index) {
  auto& s = app.state;
  const bool inOrder = s.List.inOrder(s.FavList);
  s.FavList.erase(index);
  s.List.followErase(index);
  if (inOrder) s.List.noteInOrder(s.FavList, s.List.order());
}

namespace {

// The refresh around putInOrder, the step that puts FavList in the view's
// order (a sort here, or a sort's result from the worker).
void RefreshAround(App& app, const std::function<void()>& putInOrder) {
  auto& s = app.state;
  const std::string t = app.screen.text(Component::MemoSearch);
  // While a suffix command is being typed the list stays as it is.
  if (t.size() == 1 ? t[0] == '-' : t.size() >= 2 && t[t.size() - 2] == '-') return;
  const BookmarkOrder order = s.List.order();
  // A text order keeps the selected bookmark selected; the others, whose
  // first rows are what the user looks for (the newest, the most visited),
  // select the first row.
  const bool keepsSelection = !RowOf(order).greatestFirst;
  Line selected;
  if (keepsSelection && !s.FavList.empty()) {
    const int last = static_cast<int>(s.FavList.size()) - 1;
    s.List.select(std::clamp(s.List.selected(), 0, last));
    selected = s.FavList[static_cast<std::size_t>(s.List.selected())];
  } else if (keepsSelection) {
    s.List.select(0);
  }
  putInOrder();
  s.List.noteSorted(s.FavList);
  SearchFavs(app, t);
  if (!keepsSelection)
    SelectFav(app, 0);
  else if (!s.FavList.empty())
    SelectFav(app, ViewIndex(app, selected));
  MarkOrderButtons(app);
}

// What a sort on the worker gives: the new order, the search index in it and
// the empty lines the list's lines move into.
struct SortedAside {
  std::vector<std::uint32_t> order;
  SearchIndex upper;
  std::vector<Line> slots;
};

}  // namespace

void RefreshFavs(App& app) {
  RefreshAround(app, [&app] {
    auto& s = app.state;
    // A capture or a load put the lines in place: the list is in order already.
    if (s.List.needsSort(s.FavList))
      s.FavList.reorder(OrderOfLines(s.FavList.lines(), s.List.order(),
                                     [&app](int n) { return app.random.next(n); }));
  });
}

void SortFavsBy(App& app, BookmarkOrder order) {
  auto& s = app.state;
  if (s.FavList.size() < kSortAsideFrom) {
    s.Sorting.cancel();
    s.List.setOrder(order);
    RefreshFavs(app);
    return;
  }
  // The keys, their sort and the search index in the new order are made on
  // the worker from the lines as they are now; the window keeps showing the
  // old order meanwhile. The worker only reads the lines: the share keeps
  // them unchanged (a change here copies them first) and is dropped on this
  // thread, by the arrival.
  const Job::Token token = s.Sorting.begin("sorting the bookmarks");
  std::shared_ptr<const std::vector<Line>> lines = s.FavList.share();
  const std::vector<Line>* read = lines.get();
  auto sorted = std::make_shared<SortedAside>();
  const auto seed = static_cast<std::uint32_t>(app.random.next(1 << 30));
  app.worker.run(
      [read, sorted, order, seed, token] {
        sorted->order = OrderOfLines(*read, order, seed);
        // Another order picked meanwhile: the search index would go unused.
        if (token->load()) return;
        sorted->upper.rebuild(*read, sorted->order);
        const std::size_t n = sorted->order.size();
        sorted->slots.reserve(n + RoomToGrow(n));
        sorted->slots.resize(n);
      },
      [&app, token, order, sorted, lines = std::move(lines),
       version = s.FavList.version()]() mutable {
        ProgramState& state = app.state;
        if (!state.Sorting.finish(token)) return;
        lines.reset();  // so that the handles move instead of being copied
        // A capture, an edit or a reload came in meanwhile: sorted again, with
        // them.
        if (state.FavList.version() != version) return SortFavsBy(app, order);
        state.List.setOrder(order);
        RefreshAround(app, [&] {
          state.FavList.reorder(sorted->order, std::move(sorted->upper), std::move(sorted->slots));
        });
      });
}

}  // namespace zk
