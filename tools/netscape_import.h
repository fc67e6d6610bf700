// Reading a Netscape bookmark file (the HTML every browser exports and
// imports) and adding its links to the bookmarks. Reading is libxml2's
// forgiving HTML parser: a malformed file gives whatever links it holds,
// never a crash. The links of a browser's own store (tools/browser_import.h)
// come in the same form and are added the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct App;

// A date as a bookmark file gives it.
struct FileDate {
  std::optional<std::int64_t> seconds;  // since 1970; nothing when absent or unreadable
  bool unreadable = false;              // present, but no date the stamp can hold
};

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

// The bookmark tag for a link: the TAGS words (comma-separated in a
// browser's file) joined by blanks when there are any, else the folder
// name; from a file of ours, the folder's name as it stands. "^" and control characters,
// which would break the line form, become blanks.
std::string TagForLink(const ImportedLink& link);

// Text from a bookmark file made fit for a field of the line form: "^" and
// control characters become blanks, blanks around are removed, and the text
// is cut to at most maxBytes on a character boundary.
std::string FieldText(std::string_view text, std::size_t maxBytes);

// A date number of a bookmark file: seconds, milliseconds or microseconds
// since 1970, told apart by size. Empty or "0" is no date.
FileDate DateFromNumber(std::string_view digits);

// A date's whole number: only the digits 0-9, at most 10^20; false for
// anything else.
bool ReadDateDigits(std::string_view digits, std::int64_t& value);

struct ImportSummary {
  std::size_t added = 0;
  std::size_t alreadyThere = 0;     // same path as a bookmark, any letter case
  std::size_t scriptOrData = 0;     // javascript: and data: links
  std::size_t notWebLink = 0;       // anything but http, https and ftp
  std::size_t unstorable = 0;       // "^" or a line break in the address
  std::size_t refused = 0;          // what a copied link would not become either:
                                    // other control characters, or too long
  std::size_t unreadableDates = 0;  // links added with the time of import for a
                                    // date the file gives but that cannot be read
};

// Appends to FavList, in file order, every link that is not a bookmark yet,
// as path^tag^0^added^changed, with the title as a sixth field when there is
// one. Nothing is saved here. progress, when given, runs now and then with
// the number of links looked at.
ImportSummary AddImportedLinks(App& app, const std::vector<ImportedLink>& links,
                               const ReadProgress& progress = {});

// "added 3, already there 1, skipped 2 (...)" for the command's output.
std::string ImportSummaryText(const ImportSummary& s);

// A date stamp "yy.mm.dd hh:mm:ss" in local time for seconds since 1970, and
// back. The stamp has two-digit years, read as 1970..2069; nothing for a time
// outside them or a text that is no stamp. The time zone is read once per
// process, not per call.
std::optional<std::string> StampFromUnixTime(std::int64_t seconds);
std::optional<std::int64_t> UnixTimeFromStamp(std::string_view stamp);

}  // namespace zk
