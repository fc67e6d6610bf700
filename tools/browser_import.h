// Reading a browser's own bookmark store, beside the HTML file browsers
// export: the JSON file "Bookmarks" of the Chromium family (json-glib) and
// Firefox's places.sqlite (SQLite, opened read-only and as immutable, so a
// running browser is neither blocked nor disturbed). Folders become tags as
// in the HTML import. Each reader throws std::runtime_error, with a text that
// says what it expected, for a file it cannot take.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/netscape_import.h"

namespace zk {

enum class BookmarkFileKind { Html, ChromiumJson, FirefoxPlaces };

// What a file holds, from its first bytes: the SQLite header, a JSON object,
// or else HTML (or anything else, which then gives no links).
BookmarkFileKind KindOfBookmarkFile(std::string_view firstBytes);

// The links of a Chromium-family "Bookmarks" file, folder by folder in the
// browser's order; the tag of each is its innermost folder's name.
std::vector<ImportedLink> ReadChromiumBookmarks(std::string_view json,
                                                const ReadProgress& progress = {});

// The links of a places.sqlite, folder by folder in the browser's order;
// each with its Firefox tags (as TAGS) and its innermost folder's name.
std::vector<ImportedLink> ReadFirefoxPlaces(const std::string& path,
                                            const ReadProgress& progress = {});

// The bookmark store of the default profile of a browser ("firefox",
// "chromium", "chrome" or "brave") under home. Throws std::runtime_error
// naming where it looked when there is none.
std::string FindBrowserBookmarks(const std::string& browser, const std::string& home);

// The browsers FindBrowserBookmarks knows, for messages.
inline constexpr const char* kKnownBrowsers = "firefox, chromium, chrome or brave";

}  // namespace zk
