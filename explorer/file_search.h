// The shallow file search started by "-f" in the search line: every entry
// directly inside a remembered folder whose name holds the text.
#pragma once

#include <string>

namespace zk {

struct App;

// Fills FileList with the entries of every existing folder of the folder
// list, in list order, whose name contains text ignoring letter case (both
// upper-cased by UpperCase); SortMode Date or Size orders the result, else it
// stays in the order found. Selects the first result and writes the info line "N items   /
// T ms to find". Does nothing while there are 10 bookmarks or fewer; an empty
// text finds nothing. The folder list is not changed.
void FindFiles(App& app, const std::string& text);

}  // namespace zk
