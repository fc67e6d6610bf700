// Reading a browser's own bookmark store, beside the HTML file browsers
// export: the JSON file "Bookmarks" of the Chromium family (json-glib) and
// Firefox's places.sqlite (SQLite, a private copy read, so a running
// browser is neither blocked nor disturbed). Folders become tags as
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

// The links of a places.sqlite with what its write-ahead log
// (places.sqlite-wal) still holds, as Firefox sees them, folder by folder in
// the browser's order; each with its Firefox tags (as TAGS) and its
// innermost folder's name. Both files are copied into a private temporary
// folder and the copy is read; the browser's files are only read.
std::vector<ImportedLink> ReadFirefoxPlaces(const std::string& path,
                                            const ReadProgress& progress = {});

// A browser's bookmark store and the profile it belongs to.
struct BrowserStore {
  std::string file;     // places.sqlite or Bookmarks
  std::string profile;  // the name the browser shows for the profile, else its folder
};

// A private copy of a places.sqlite and its write-ahead log, in a new
// folder of this user's temporary folder that only this user can enter;
// removed with the object. Throws std::runtime_error when the file is not
// a regular file or cannot be copied.
class PlacesCopy {
 public:
  explicit PlacesCopy(const std::string& places);
  ~PlacesCopy();
  PlacesCopy(const PlacesCopy&) = delete;
  PlacesCopy& operator=(const PlacesCopy&) = delete;
  const std::string& database() const { return database_; }

 private:
  void Remove();
  std::string folder_;
  std::string database_;
};

// The bookmark store of a browser ("firefox", "chromium", "chrome" or
// "brave") under home, in the profile the browser itself would open:
// Firefox's installation default, else the profile marked Default=1, else
// the only one or the one most recently written that has places.sqlite,
// looking in ~/.mozilla/firefox, $XDG_CONFIG_HOME/mozilla/firefox and the
// snap and flatpak places; for the Chromium family the profile last used
// (Local State), else "Default", else the most recently written. profile,
// when given, is a profile's name or folder name, or (holding a "/") its
// folder. Throws std::runtime_error naming where it looked when there is
// none.
BrowserStore FindBrowserBookmarks(const std::string& browser, const std::string& home,
                                  const std::string& profile = {});

// Files of a profile that list its profiles (profiles.ini, Local State) are
// read up to this size.
inline constexpr std::size_t kMaxProfileFileBytes = 16u << 20;

// The browsers FindBrowserBookmarks knows, for messages.
inline constexpr const char* kKnownBrowsers = "firefox, chromium, chrome or brave";

}  // namespace zk
