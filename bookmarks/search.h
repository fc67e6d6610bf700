// The bookmark search: filters FavList into ViewList by the search line's text.
#pragma once

#include <string>

namespace zk {

struct App;

enum class SearchOutcome { Done, Command };

// Whether text ends in one of the search line's commands ("-f", "-d", "-q").
bool IsSearchLineCommand(const std::string& text);

// What a text ending in a search-line command means to a search: the command
// (the search line runs it), or text to filter by like any other.
enum class Suffix { Command, Text };

// Runs a search with text; rebuilds ViewList and the summary on btnSearchClose.
// With Suffix::Command, a text ending in a search-line command leaves the
// list as it is and answers Command: the search line runs it
// (commands/search_line.h). Every search notes its text in the view (searchedText).
SearchOutcome SearchFavs(App& app, const std::string& text, Suffix suffix = Suffix::Command);

}  // namespace zk
