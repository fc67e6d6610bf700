#include "explorer/file_search.h"

#include <memory>

#include "app/app.h"
#include "core/file_io.h"
#include "core/text.h"

namespace zk {

namespace {

// The search stays out of the way of a fresh installation's few bookmarks.
constexpr std::size_t kMinBookmarksForFileSearch = 11;

}  // namespace

std::vector<FileEntry> FindInFolders(const std::vector<std::string>& folders,
                                     const std::string& text, FileOrder order,
                                     const std::atomic<bool>* stop, const ListingPace& pace,
                                     const PartSink& sink) {
  std::vector<FileEntry> found;
  if (text.empty()) return found;
  const std::string want = UpperCase(text);
  std::string upper;
  // Only names that match are examined on disk.
  const KeepName matches = [&](std::string_view name) {
    upper = UpperCase(name);
    return upper.find(want) != std::string::npos;
  };
  PartFeed feed(sink, pace);
  const std::vector<FileEntry> noFolders;
  ReadWatch watch{stop, {}};
  // Without a name order, what is found is in its final order unless the
  // date or size order follows.
  if (sink) watch.between = [&] { feed.offer(noFolders, found, order == FileOrder::Name); };
  for (const std::string& folder : folders) {
    if (stop && stop->load(std::memory_order_relaxed)) return found;
    if (!IsFolder(folder)) continue;
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    // Folders and files stay in the order found.
    ReadFolder(folder, prefix, matches, found, found, watch);
  }
  SortEntries(found, order);
  return found;
}

void FindFiles(App& app, const std::string& text) {
  auto& s = app.state;
  if (s.FavList.size() < kMinBookmarksForFileSearch) return;
  const std::int64_t start = app.clock.monotonicMs();
  const FileOrder order = s.Explorer.SortMode;
  const ListingPace pace = PaceFor(app);
  auto arrival =
      std::make_shared<ListingArrival>(app, s.Explorer.Listing.begin(), "", "searching…");
  auto found = std::make_shared<std::vector<FileEntry>>();
  app.worker.run(
      [folders = s.Explorer.Dirs.lines(), text, order, pace, found, stop = arrival->token(),
       sink = ListingArrival::poster(app, arrival)] {
        *found = FindInFolders(folders, text, order, stop.get(), pace, sink);
      },
      [&app, arrival, found, order, start] {
        if (!arrival->showResult(std::move(*found), {})) return;
        const auto elapsed = static_cast<std::uint32_t>(app.clock.monotonicMs() - start);
        arrival->sayDone(order, std::to_string(elapsed) + " ms to find");
      });
}

}  // namespace zk
