// links.txt: every bookmark, one line each, in the order of FavList.
#pragma once

#include <string>
#include <vector>

#include "app/line.h"

namespace zk {

struct App;

// Reads ProgramFolder/links.txt into FavList and refreshes the list. A
// missing file is no error; a file that cannot be read is reported and then
// never written over.
void LoadLinks(App& app);

// Writes FavList to links.txt (atomically, never an empty list), empties the
// edit fields and refreshes. Returns false, after telling the user, when the
// file could not be written.
bool SaveLinks(App& app);

// The file's bytes for a list of lines: each line ends with a line feed.
std::string LinksFileContent(const std::vector<Line>& lines);

}  // namespace zk
