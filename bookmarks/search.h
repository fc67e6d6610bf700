// The bookmark search: filters FavList into ViewList by the search line's text.
#pragma once

#include <string>

namespace zk {

struct App;

enum class SearchOutcome { Done, Command };

// Whether text ends in one of the search line's commands ("-f", "-d", "-q").
bool IsSearchLineCommand(const std::string& text);

// Runs a search with text; rebuilds ViewList and the summary on btnSearchClose.
// A text ending in a search-line command leaves the list as it is and answers
// Command: the search line runs it (commands/search_line.h).
SearchOutcome SearchFavs(App& app, const std::string& text);

}  // namespace zk
