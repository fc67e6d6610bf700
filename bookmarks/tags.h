// Popular tags: the words used more than once in the tags, most used first.
#pragma once

#include <string>
#include <vector>

#include "core/line.h"

namespace zk {

struct App;

// The " word=count" lines with a count above 1, highest first.
std::vector<std::string> PopularTags(const std::vector<Line>& favList);
// Alt+P: fills and shows MemoPopular at the right edge.
void ShowPopularTags(App& app);
// A click on MemoPopular: searches for the word on the caret's line.
void MemoPopularClick(App& app);

}  // namespace zk
