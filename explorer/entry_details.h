// The file edit panel's details of the selected entry (right click, F2, F8).
#pragma once

#include <cstdint>
#include <functional>

namespace zk {

struct App;

// Above this total a folder cannot be deleted from the details panel.
inline constexpr std::int64_t kMaxDeletableFolderBytes = 5'000'000'000;

// Opens the file edit panel for SelectedPath: the rename box takes the focus
// with the caret before the extension. For a file: the MD5 and delete
// buttons, the resize button for an image, and the details line "size  /
// date  =  age". For a folder: the details line shows "…" while the totals
// are counted off the user-interface thread, then "short / bytes / Dirs: n /
// Files: n"; the delete button shows only once the total is known to be at
// most kMaxDeletableFolderBytes (for a link to a folder, which a delete
// removes alone, whatever the total). The rename box starts in ColorBright,
// since it holds the entry's own name again. A total that arrives after the selection
// moved on is dropped. For anything else the line keeps its text.
void ShowEntryDetails(App& app);
// Runs then once the delete button's fate is known: at once for a file, when
// the total arrives for a folder (never when the selection moved on first).
void WhenDetailsKnown(App& app, std::function<void()> then);

}  // namespace zk
