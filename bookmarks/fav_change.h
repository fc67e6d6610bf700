// The changes to one bookmark line that the window's edits and
// zelkova-bookmarks make alike: a field rewritten, the line stamped as
// changed, and the fields after the fifth (a title, or what a newer version
// added) kept as they were. Plain text in, text out: no program state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bookmarks/fav_record.h"

namespace zk {

// Whether text can be a field of the line form, which has no escape: a "^"
// would split the field and a line break the bookmark when links.txt is read
// back.
bool StorableField(std::string_view text);

// The line with change applied to its record, stamped as changed at stamp,
// its extra fields kept.
template <typename Change>
std::string ChangedFavLine(std::string_view line, const std::string& stamp, Change change) {
  FavRecord r = ParseFav(line);
  change(r);
  r.datem = stamp;
  return JoinFav(r).append(ExtraFields(line));
}

// The line with its tag replaced, stamped as changed at stamp.
std::string RetagLine(std::string_view line, const std::string& tag, const std::string& stamp);

// A tag's words are separated by blanks. The tag with word added at the end,
// unless it is there already as a whole word.
std::string TagWithWord(const std::string& tag, const std::string& word);
// The tag without word (each time with the blank that joined it to the
// rest); every other word, and the blanks between them, stay as they were.
std::string TagWithoutWord(const std::string& tag, const std::string& word);

// The line with word added to its tag (or taken off), retagged as above;
// nothing when the tag already is as asked.
std::optional<std::string> RetagLineWithWord(std::string_view line, const std::string& word,
                                             bool add, const std::string& stamp);

}  // namespace zk
