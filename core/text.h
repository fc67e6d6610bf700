// Text helpers shared by the core: Unicode-aware upper-casing that never
// loses or trips over invalid UTF-8, line splitting, key=value lookup,
// numbers and the date stamp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ports.h"

namespace zk {

// Whether every byte of s is ASCII (below 0x80).
bool IsAscii(std::string_view s);

// Upper-cases character by character by Unicode's simple case mapping, the
// same in every locale: a character gives one character ("ß" stays "ß"),
// though its byte length may change ("ı" gives "I"). Bytes that are not valid
// UTF-8 are kept as they are.
std::string UpperCase(std::string_view s);
// Whether s contains part, both upper-cased as above.
bool ContainsIgnoringCase(std::string_view s, std::string_view part);
// Upper-cases the ASCII letters a..z only; every other byte stays.
std::string AsciiUpper(std::string_view s);
constexpr char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Number of characters (a byte that is not valid UTF-8 counts as one).
std::size_t CharCount(std::string_view s);
// The first n characters, never cutting a character.
std::string FirstChars(std::string_view s, std::size_t n);
// At most the first n characters, never cutting a character, in time
// proportional to n however long s is (a byte that is not UTF-8 may count as
// less than a character, so at most 4 × n bytes are kept).
std::string_view CutChars(std::string_view s, std::size_t n);

// Splits file content into lines: LF, CR and CRLF each end a line; a last line
// without an ending counts; a leading byte-order mark is skipped.
std::vector<std::string> SplitLines(std::string_view content);
// The same lines, each handed to take as a view into content, for callers
// that keep them in another form.
template <typename Take>
void ForEachLine(std::string_view content, Take take) {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (content.substr(0, 3) == kBom) content.remove_prefix(3);
  std::size_t start = 0;
  const std::size_t n = content.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = content[i];
    if (c != '\n' && c != '\r') continue;
    take(content.substr(start, i - start));
    if (c == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) take(content.substr(start));
}
// Joins lines, each followed by a line feed.
std::string JoinLines(const std::vector<std::string>& lines);

// key=value lines: the key is the text before the first "=", the value the
// rest, neither trimmed; keys compare ignoring letter case; the first line
// wins. No line with the key gives nothing.
std::string KeyOf(std::string_view line);
std::optional<std::string> FindValue(const std::vector<std::string>& lines, std::string_view key);
// The index of the first line with the key; a line without "=" has none.
std::optional<std::size_t> FindKeyLine(const std::vector<std::string>& lines, std::string_view key);

// A 32-bit signed decimal whole number, or nothing.
std::optional<std::int32_t> ParseInt32(std::string_view s);
// The same with a fallback for text that is no number.
std::int32_t ToInt32(std::string_view s, std::int32_t fallback = 0);

// "#rrggbb" in lower case, as settings.txt and the window's styles write a
// colour.
std::string ColorToText(Color c);

// "yy.mm.dd hh:mm:ss" in local time.
std::string DateStamp(const LocalTime& t);

}  // namespace zk
