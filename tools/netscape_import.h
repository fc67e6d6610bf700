// Reading a Netscape bookmark file (the HTML every browser exports and
// imports) and adding its links to the bookmarks. Reading is libxml2's
// forgiving HTML parser: a malformed file gives whatever links it holds,
// never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct App;

// One <A HREF> of the file, with what the file says about it.
struct NetscapeLink {
  std::string href;                          // as written, surrounding blanks removed
  std::optional<std::string> tags;           // the TAGS attribute, when present
  std::string folder;                        // the innermost folder's name; empty at the top
  std::optional<std::int64_t> addDate;       // ADD_DATE, seconds since 1970
  std::optional<std::int64_t> lastModified;  // LAST_MODIFIED, seconds since 1970
};

// Files larger than this are refused before parsing: a browser's export of
// 100,000 bookmarks is about 20 MB.
inline constexpr std::size_t kMaxBookmarkFileBytes = 256u << 20;

// Every link of the file in document order. Bytes that are not UTF-8 (an
// old exporter's Latin-1 titles) are read as Latin-1 instead of making the
// parser give up on the rest of the file.
std::vector<NetscapeLink> ReadNetscapeBookmarks(std::string_view html);

// The bookmark tag for a link: the TAGS words (comma-separated in the file)
// joined by blanks when there are any, else the folder name. "^" and line
// breaks, which would break the line form, become blanks.
std::string TagForLink(const NetscapeLink& link);

struct ImportSummary {
  std::size_t added = 0;
  std::size_t alreadyThere = 0;  // same path as a bookmark, any letter case
  std::size_t scriptOrData = 0;  // javascript: and data: links
  std::size_t notWebLink = 0;    // anything but http, https and ftp
  std::size_t unstorable = 0;    // "^" or a line break in the address
};

// Appends to FavList, in file order, every link that is not a bookmark yet,
// as path^tag^0^added^changed. Nothing is saved here.
ImportSummary AddImportedLinks(App& app, const std::vector<NetscapeLink>& links);

// "added 3, already there 1, skipped 2 (...)" for the command's output.
std::string ImportSummaryText(const ImportSummary& s);

// A date stamp "yy.mm.dd hh:mm:ss" in local time for seconds since 1970, and
// back. The stamp has two-digit years, read as 1970..2069; nothing for a time
// outside them or a text that is no stamp.
std::optional<std::string> StampFromUnixTime(std::int64_t seconds);
std::optional<std::int64_t> UnixTimeFromStamp(std::string_view stamp);

}  // namespace zk
