// The shallow file search started by "-f" in the search line: every entry
// directly inside a remembered folder whose name holds the text.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "explorer/listing.h"

namespace zk {

struct App;

// Fills FileList with the entries of every existing folder of the folder
// list, in list order, whose name contains text ignoring letter case (both
// upper-cased by UpperCase); SortMode Date or Size orders the result, else it
// stays in the order found. Selects the first result and writes the info line
// "N items   /   T ms to find". Does nothing while there are 10 bookmarks or
// fewer; an empty text finds nothing. The folder list is not changed. The
// search runs on the worker as ListFolder does ("N items   /   searching…"
// while a slow one goes on).
void FindFiles(App& app, const std::string& text);

// The search without the program: the entries directly inside each existing
// folder of folders, in that order, whose name holds text ignoring letter
// case, then ordered by order. Parts go to sink as ReadListing sends them;
// once *stop is set it ends early with what it has.
std::vector<FileEntry> FindInFolders(const std::vector<std::string>& folders,
                                     const std::string& text, FileOrder order,
                                     const std::atomic<bool>* stop = nullptr,
                                     const ListingPace& pace = {}, const PartSink& sink = {});

}  // namespace zk
