// Reading a Netscape bookmark file (the HTML every browser exports and
// imports). Reading is libxml2's forgiving HTML parser: a malformed file gives
// whatever links it holds, never a crash. The links of a browser's own store
// (tools/browser_import.h) come in the same form; tools/import_merge.h adds
// them to the bookmarks, tools/import_dates.h reads their dates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import_dates.h"

namespace zk {

// One link of a bookmark file, with what the file says about it.
struct ImportedLink {
  std::string href;                 // as written, surrounding blanks removed; an address
                                    // longer than any bookmark is cut just past that limit
  std::optional<std::string> tags;  // the TAGS attribute, when present
  // The folder the link is in; lists without a heading of their own and
  // their links share the name of the folder around them.
  std::shared_ptr<const std::string> folder;
  std::string title;  // the link text, cleaned for the line form; may be empty
  FileDate addDate;
  FileDate lastModified;
  // A file this program wrote: the folder's name is the tag exactly as
  // stored, TAGS only its words for a browser.
  bool tagAsStored = false;

  const std::string& folderName() const;
};

// Files larger than this are refused before parsing: a browser's export of
// 100,000 bookmarks is about 20 MB.
inline constexpr std::size_t kMaxBookmarkFileBytes = 256u << 20;
// A folder name is cut to this many bytes, a title likewise, and lists
// nested deeper than kMaxFolderDepth stay in the folder at that depth: no
// file, however made, costs more than its size in names.
inline constexpr std::size_t kMaxFolderNameBytes = 1024;
inline constexpr std::size_t kMaxTitleBytes = 1024;
inline constexpr std::size_t kMaxFolderDepth = 100;

// The marker this program's export writes into the file's head: a file that
// carries it keeps each tag in TAGS exactly as stored.
inline constexpr std::string_view kGeneratorName = "zelkova-bookmarks";

// Called now and then with the number of links read so far.
using ReadProgress = std::function<void(std::size_t links)>;

// Every link of the file in document order. Bytes that are not UTF-8 (an
// old exporter's Latin-1 titles) are read as Latin-1 instead of making the
// parser give up on the rest of the file.
std::vector<ImportedLink> ReadNetscapeBookmarks(std::string_view html,
                                                const ReadProgress& progress = {});

// Text as valid UTF-8: each byte that is not part of a valid character is
// taken as the Latin-1 character of that value (a NUL byte as a blank).
std::string RepairUtf8(std::string_view in);

// Text without the blanks around it (space, tab, line ends, form feed).
std::string_view TrimBlanks(std::string_view s);

// Text from a bookmark file made fit for a field of the line form: "^" and
// control characters become blanks, blanks around are removed, and the text
// is cut to at most maxBytes on a character boundary.
std::string FieldText(std::string_view text, std::size_t maxBytes);

}  // namespace zk
