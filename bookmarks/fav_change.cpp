/*
 * Rewrites the text of a bookmark line, mostly its tag. RetagLineWithWord reads the tag out of the
 * line, tries the word edit on that alone, and only for a different result goes on to RetagLine,
 * which writes the line anew with its stamp.
 */
#include "bookmarks/fav_change.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zk {

namespace {

// Where word stands in tag as a whole word.
std::vector<std::pair<std::size_t, std::size_t>> WordSpans(std::string_view tag,
                                                           std::string_view word) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t i = 0;
  while (i < tag.size()) {
    // Runs of blanks are skipped, so a span is never empty and an empty word matches nothing.
    if (tag[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t end = std::min(tag.find(' ', i), tag.size());
    if (tag.substr(i, end - i) == word) spans.emplace_back(i, end);
    i = end;
  }
  return spans;
}

}  // namespace

bool StorableField(std::string_view text) {
  return text.find_first_of("^\n\r") == std::string_view::npos;
}

std::string RetagLine(std::string_view line, const std::string& tag, const std::string& stamp) {
  return ChangedFavLine(line, stamp, [&](FavRecord& r) { r.tag = tag; });
}

std::string TagWithWord(const std::string& tag, const std::string& word) {
  if (!WordSpans(tag, word).empty()) return tag;
  return tag.empty() ? word : tag + " " + word;
}

std::string TagWithoutWord(const std::string& tag, const std::string& word) {
  std::string out = tag;
  const auto spans = WordSpans(tag, word);
  // Last span first, so that an erase leaves the offsets of the earlier spans valid: taking "a"
  // from "a b a" cuts 3 to 5, then 0 to 2, and leaves "b".
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    auto [from, to] = *it;
    if (from > 0)
      --from;
    else if (to < out.size())
      ++to;
    out.erase(from, to - from);
  }
  return out;
}

std::optional<std::string> RetagLineWithWord(std::string_view line, const std::string& word,
                                             bool add, const std::string& stamp) {
  const std::string tag = ParseFav(line).tag;
  const std::string retag = add ? TagWithWord(tag, word) : TagWithoutWord(tag, word);
  // An unchanged tag must not give the line a new stamp.
  if (retag == tag) return std::nullopt;
  return RetagLine(line, retag, stamp);
}

}  // namespace zk
