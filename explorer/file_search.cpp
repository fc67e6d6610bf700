#include "explorer/file_search.h"

#include "app/app.h"
#include "app/buttons.h"
#include "app/file_io.h"
#include "app/text.h"
#include "explorer/listing.h"

namespace zk {

namespace {

// The search stays out of the way of a fresh installation's few bookmarks.
constexpr std::size_t kMinBookmarksForFileSearch = 11;

}  // namespace

void FindFiles(App& app, const std::string& text) {
  auto& s = app.state;
  if (s.FavList.size() < kMinBookmarksForFileSearch) return;
  const std::int64_t start = app.clock.monotonicMs();
  s.Explorer.FileList.clear();

  if (!text.empty()) {
    const std::string want = UpperCase(text);
    std::string upper;
    // Only names that match are examined on disk.
    const KeepName matches = [&](std::string_view name) {
      upper = UpperCase(name);
      return upper.find(want) != std::string::npos;
    };
    for (const std::string& folder : s.Explorer.Dirs.lines()) {
      if (!IsFolder(folder)) continue;
      const std::string prefix = folder.back() == '/' ? folder : folder + "/";
      // Folders and files stay in the order found.
      ReadFolder(folder, prefix, matches, s.Explorer.FileList, s.Explorer.FileList);
    }
  }
  ApplySortMode(app, s.Explorer.FileList);
  SelectEntry(app, 0);
  const auto elapsed = static_cast<std::uint32_t>(app.clock.monotonicMs() - start);
  SetButtonCaption(app, Btn::btnPanelFilesNumberOf,
                   std::to_string(s.Explorer.FileList.size()) + " items   /   " +
                       std::to_string(elapsed) + " ms to find");
}

}  // namespace zk
