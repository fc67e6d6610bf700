// Listing one folder in the file explorer: reading it into FileList, the
// three orders, the selection, and the parsed form of an entry.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/paths.h"  // FolderOf, NameOf
#include "explorer/file_entry.h"

namespace zk {

struct App;

// The parsed form of a listing entry: the true path, the size text ("-1" for
// a folder) and the time text (seconds since 1970).
struct FilesRecord {
  std::string Path;
  std::string Size;
  std::string Time;
};

// Reads folder into FileList (hidden entries included, symbolic links
// followed, a link whose target is missing left out), folders first, in
// SortMode; selects the entry whose path is select (else the first), adds an
// existing folder to the folder list and writes the info line: "N items   /
// T ms to load", or, for a folder that cannot be read, why.
void ListFolder(App& app, const std::string& folder, const std::string& select);

// Makes entry n the selected one; n wraps (past the end gives 0, below 0 the
// last). Shows the explorer, scrolls the row into view and closes the edit,
// about and file edit panels.
void SelectEntry(App& app, int n);
// The index of the entry whose path is SelectedPath, or -1.
int EntryIndex(const App& app);
// Entry i parsed; three empty texts for an index outside FileList.
FilesRecord GetEntry(const App& app, int i);

// TopRow brought into range for count entries: the last screen starts at
// most 10 rows before the end, and never above the first entry.
int ClampTopRow(int topRow, int count);

// Appends the entries of one folder as the listing reads them, in the
// system's order: folders to folders, all others to files (the same vector
// twice keeps them in the order found). keep(name) decides from the name
// alone which entries to examine on disk at all (an empty keep takes every
// one). Returns 0, or the errno of why the folder could not be read.
using KeepName = std::function<bool(std::string_view name)>;
int ReadFolder(const std::string& folder, const std::string& prefix, const KeepName& keep,
               std::vector<FileEntry>& folders, std::vector<FileEntry>& files);

// The name order: listing lines compared byte by byte with the ASCII letters
// folded to upper case; a line that is the start of another comes first.
// Both lines start with prefixLength equal bytes, which are skipped.
bool NameLineLess(const std::string& a, const std::string& b, std::size_t prefixLength = 0);
// Applies SortMode (Date: newest first, Size: largest first with folders
// last; else nothing) and marks the active order on the three sort buttons.
void ApplySortMode(App& app, std::vector<FileEntry>& entries);

}  // namespace zk
