/*
 * Tests reading bookmarks out of browsers' own stores, from the two readers up to the whole import
 * command. Fixture stores go through ReadFirefoxPlaces or ReadChromiumBookmarks, and the links
 * they give go through AddImportedLinks into a fake app's list, where tags, dates, titles and
 * counts are checked; a Python script's reading of the same stores serves as the measure. The
 * command tests run RunBookmarksCommand in this process on temporary folders, and HomeAt points
 * HOME at a made-up home so that the search for browser profiles sees just what the test put
 * there. Several tests are sequences: a later import into the same folder counts on the links an
 * earlier one stored.
 */
#include "tools/browser_import.h"

#include <gtest/gtest.h>
#include <json-glib/json-glib.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "bookmarks/fav_record.h"
#include "core/text.h"
#include "support/fakes.h"
#include "support/program_runner.h"
#include "tools/bookmarks_command.h"
#include "tools/import_merge.h"
#include "tools/utc_zone.h"

namespace zk {
namespace {

// The path is absolute or relative just as ZELKOVA_FIXTURES is; callers put it between single
// quotes in shell commands, so a fixture's name must hold no single quote.
std::string FixturePath(const std::string& name) {
  return std::string(ZELKOVA_FIXTURES "/bookmarks/") + name;
}

std::vector<std::string> Lines(const App& app) {
  std::vector<std::string> out;
  for (const Line& l : app.state.FavList) out.push_back(l.str());
  return out;
}

// Firefox's places.sqlite as Firefox ESR made it from browser-source.html
// (scripts/make-browser-fixtures), unpacked into folder.
std::string UnpackPlaces(const std::string& folder, const std::string& name = "places.sqlite") {
  // The name is appended as it is, so folder must end with a slash, as the callers' paths do.
  const std::string db = folder + name;
  int status = -1;
  // Unpacking with -dc writes to stdout and leaves the packed fixture in place, so each test gets
  // a fresh database it may change.
  const std::string said = test::Sh(
      "gzip -dc '" + FixturePath("firefox-places.sqlite.gz") + "' > '" + db + "'", &status);
  // A failed unpacking is recorded but does not stop the test: the path is returned all the same,
  // and the caller's own checks then fail too.
  EXPECT_EQ(status, 0) << said;
  return db;
}

// One bookmark as the store holds it, read by tests/tools/read_browser_store.py
// (Python's own sqlite3 and json modules), not by the program's code.
struct StoreBookmark {
  // Fields that are missing or null in the script's JSON become empty strings here, while the two
  // dates below stay nullopt, so that "no date" is not mistaken for second 0.
  std::string url, title, folder, folderGuid, root;
  std::vector<std::string> tags;
  std::optional<std::int64_t> added, modified;
};

// Runs the script for kind ("firefox" or "chromium") and turns its JSON array into records, in the
// array's order. That order matters, because the caller pairs the records with the program's links
// by index.
std::vector<StoreBookmark> ReadStoreIndependently(const std::string& kind,
                                                  const std::string& file) {
  int status = -1;
  const std::string json = test::Sh(
      "python3 '" ZELKOVA_SOURCE "/tests/tools/read_browser_store.py' " + kind + " '" + file + "'",
      &status);
  EXPECT_EQ(status, 0) << json;
  // The parser owns the JSON tree, so strings taken from it are copied into std::string before the
  // parser is released at the end of the function.
  std::unique_ptr<JsonParser, void (*)(gpointer)> parser(json_parser_new(), g_object_unref);
  std::vector<StoreBookmark> out;
  // Output that is no JSON, such as a Python error text, fails the test with its first 500 bytes
  // and gives an empty list, which the caller's check on the size then stops at.
  if (!json_parser_load_from_data(parser.get(), json.data(), static_cast<gssize>(json.size()),
                                  nullptr)) {
    ADD_FAILURE() << json.substr(0, 500);
    return out;
  }
  JsonArray* list = json_node_get_array(json_parser_get_root(parser.get()));
  for (guint i = 0; i < json_array_get_length(list); ++i) {
    JsonObject* o = json_array_get_object_element(list, i);
    const auto text = [&](const char* name) -> std::string {
      JsonNode* n = json_object_get_member(o, name);
      return n && !json_node_is_null(n) ? json_node_get_string(n) : "";
    };
    // Keeps a missing or null date apart from a date of 0, so the comparison with the program's
    // optional seconds can tell them apart.
    const auto number = [&](const char* name) -> std::optional<std::int64_t> {
      JsonNode* n = json_object_get_member(o, name);
      if (!n || json_node_is_null(n)) return std::nullopt;
      return json_node_get_int(n);
    };
    StoreBookmark b{text("url"),         text("title"),     text("folder"),
                    text("folder_guid"), text("root"),      {},
                    number("added"),     number("modified")};
    // Unlike the fields above, tags is read without a check for absence: each object of the
    // script's output has to carry the array, empty when there are no tags.
    JsonArray* tags = json_object_get_array_member(o, "tags");
    for (guint t = 0; t < json_array_get_length(tags); ++t)
      b.tags.push_back(json_array_get_string_element(tags, t));
    out.push_back(std::move(b));
  }
  return out;
}

// The folder name an import gives a link of a store: Firefox's roots by the
// names Firefox shows, the menu as the top; other folders as stored.
std::string ShownFolder(const StoreBookmark& b) {
  // Firefox's roots are told by their fixed guids, not by title, so a user's folder that happens
  // to be called like a root keeps its stored name.
  if (b.folderGuid == "menu________") return "";
  if (b.folderGuid == "toolbar_____") return "Bookmarks Toolbar";
  if (b.folderGuid == "unfiled_____") return "Other Bookmarks";
  if (b.folderGuid == "mobile______") return "Mobile Bookmarks";
  return b.folder;
}

struct Outcome {
  int status;
  std::string out, err;
};

// Runs the command inside the test process with folder as its data folder and both streams
// captured. Calls given the same folder build on each other, since the links stored by one are
// found by the next.
Outcome Command(std::vector<std::string> args, const std::string& folder) {
  std::ostringstream out, err;
  CommandContext context;
  context.programFolder = folder;
  const int status = RunBookmarksCommand(args, context, out, err);
  return {status, out.str(), err.str()};
}

// HOME for the life of a test, put back after.
class HomeAt {
 public:
  // The old values are copied into strings before anything is set, because the pointer getenv
  // gives may not outlive a change of the environment. XDG_CONFIG_HOME is cleared because a value
  // from the real session would lead the search out of the made-up home.
  explicit HomeAt(const std::string& home) {
    for (auto& [name, old] : saved_) {
      if (const char* v = std::getenv(name)) old = v;
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  // A variable that was not set before is removed, not set to an empty string. This also undoes an
  // XDG_CONFIG_HOME that a test sets itself while the object lives.
  ~HomeAt() {
    for (auto& [name, old] : saved_) {
      if (old)
        ::setenv(name, old->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }

 private:
  // Filled before the constructor's body runs, with nullopt standing for "was not set"; the
  // constructor replaces it just for variables it finds.
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"HOME", {}},
                                                                  {"XDG_CONFIG_HOME", {}}};
};

class BrowserImport : public ::testing::Test {
 protected:
  test::UtcZone utc;
  test::FakeApp f;
  const std::string now = "24.05.05 09:03:07";
};

// Chromium's own store (scripts/make-browser-fixtures) with one date spoilt:
// Chromium itself never writes a date it cannot read back.
TEST_F(BrowserImport, ChromiumJsonGivesEveryLinkWithItsInnermostFolderTitleAndDate) {
  std::string json = test::ReadFile(FixturePath("chromium-Bookmarks"));
  // The quotes are part of the search, so it finds this whole address and not a longer one that
  // begins alike.
  const auto url = json.find("\"https://untitled.example/\"");
  ASSERT_NE(url, std::string::npos);
  const std::string key = "\"date_added\": \"";
  // Searching backwards from the address finds the nearest date_added before it, which is this
  // link's own because Chromium writes that key ahead of url in the same object. Adding the key's
  // length moves to the first digit.
  const auto date = json.rfind(key, url) + key.size();
  // Replaces the digits up to the closing quote with "x": the JSON stays well formed and just this
  // one date cannot be read.
  json.replace(date, json.find('"', date) - date, "x");
  const auto links = ReadChromiumBookmarks(json);
  const ImportSummary s = AddImportedLinks(f.app.state.FavList, f.app.clock.now(), links);
  std::map<std::string, std::string> lines;
  // Keys each line by its address, the text before the first '^', so the checks below do not
  // depend on the order of the list.
  for (const std::string& l : Lines(f.app)) lines.emplace(l.substr(0, l.find('^')), l);
  // The dates are those of the source Chromium imported, in UTC.
  EXPECT_EQ(lines["https://toolbar.example/b/0"],
            "https://toolbar.example/b/0^Bookmarks bar^0^01.11.23 17:57:29^01.11.23 17:57:29^"
            "Toolbar page 1");
  // This date is Unix second 1700000000, which is 2023-11-14 22:13:20 in UTC and so is stored as
  // 23.11.14 22:13:20.
  EXPECT_EQ(lines["https://last.example/"],
            "https://last.example/^Imported^0^23.11.14 22:13:20^23.11.14 22:13:20^"
            "The last bookmark");
  // The tag is the innermost folder alone, "Deepest", without the folders around it.
  EXPECT_EQ(lines["https://recipesdeep.example/c/0"],
            "https://recipesdeep.example/c/0^Deepest^0^12.09.01 15:51:24^12.09.01 15:51:24^"
            "Recipesdeep page 1");
  // The spoilt date makes both stamps fall back to the clock's time. With no title the line ends
  // after the second date, without a trailing '^'.
  EXPECT_EQ(lines["https://untitled.example/"],
            "https://untitled.example/^Imported^0^" + now + "^" + now);
  // 291 added and 1 already there account for 292 links; the link with the spoilt date is among
  // those added, not dropped.
  EXPECT_EQ(s.added, 291u);
  EXPECT_EQ(s.alreadyThere, 1u);  // the same page in two folders
  EXPECT_EQ(s.unreadableDates, 1u);
}

TEST_F(BrowserImport, JsonThatIsNoChromiumBookmarkFileIsRefusedSayingWhatWasExpected) {
  // In turn: an object without roots, roots that is no object, JSON cut off in the middle, and an
  // array at the top. Each has to give the same kind of message, whether the parser or the check
  // of the structure turns it down.
  for (const char* json : {"{\"a\": 1}", "{\"roots\": 3}", "{\"roots\": {", "[1, 2]"}) {
    try {
      ReadChromiumBookmarks(json);
      ADD_FAILURE() << json;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("Chromium-family"), std::string::npos) << e.what();
    }
  }
  // Nesting that would make the parser recurse for ever is refused before.
  std::string deep(200000, '[');
  EXPECT_THROW(ReadChromiumBookmarks("{\"roots\": " + deep), std::runtime_error);
}

// The stores Firefox ESR and Chromium made themselves, each link compared
// field by field with the independent reading: address, title, tag (Firefox's
// tags joined by blanks, else the innermost folder), folder, both dates, and
// the line the import adds for it.
TEST_F(BrowserImport, ABrowsersOwnStoreGivesEveryLinkWithEveryFieldAsTheBrowserHoldsIt) {
  test::TempFolder dir;
  struct Case {
    std::string kind, file;
  } cases[] = {{"firefox", UnpackPlaces(dir.path())},
               {"chromium", FixturePath("chromium-Bookmarks")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::vector<StoreBookmark> store = ReadStoreIndependently(c.kind, c.file);
    // The Firefox reader takes a path, since SQLite has to open the database, while the Chromium
    // reader takes the text of the file.
    const std::vector<ImportedLink> links = c.kind == "firefox"
                                                ? ReadFirefoxPlaces(c.file)
                                                : ReadChromiumBookmarks(test::ReadFile(c.file));
    // Without a lower bound an empty store would pass, as the loop would compare nothing. The
    // equal sizes, asserted next, make it valid to index links by the store's positions.
    ASSERT_GT(store.size(), 250u);
    ASSERT_EQ(links.size(), store.size());
    std::size_t tagged = 0, titled = 0;
    for (std::size_t i = 0; i < store.size(); ++i) {
      const StoreBookmark& b = store[i];
      const ImportedLink& l = links[i];
      SCOPED_TRACE(b.url);
      EXPECT_EQ(l.href, b.url);
      // The expected title passes through the program's own FieldText and its limit, so this test
      // checks which title is taken, not how FieldText cleans or cuts it.
      const std::string title = FieldText(b.title, kMaxTitleBytes);
      // A title that merely repeats the address counts as no title.
      EXPECT_EQ(l.title, title == b.url ? "" : title);
      titled += !l.title.empty();
      EXPECT_EQ(l.folderName(), ShownFolder(b));
      std::string tag;
      for (const std::string& t : b.tags) tag += (tag.empty() ? "" : " ") + t;
      if (!tag.empty()) ++tagged;
      // Tags win over the folder: tags "a" and "b" give "a b", and a link without tags gets its
      // folder's name, cut to the limit for folder names.
      EXPECT_EQ(TagForLink(l), tag.empty() ? FieldText(ShownFolder(b), kMaxFolderNameBytes) : tag);
      // Both sides are optional, so a date missing in the store must be missing in the link as
      // well, not replaced by 0 or by the present time.
      EXPECT_EQ(l.addDate.seconds, b.added);
      EXPECT_EQ(l.lastModified.seconds, b.modified);
    }
    // Makes sure the branch for tags was really taken for many links; the bound is asked of the
    // Firefox store alone.
    if (c.kind == "firefox") {
      EXPECT_GT(tagged, 100u);
    }
    EXPECT_GT(titled, 250u);

    // The lines added: one per address not seen before, every field right.
    test::FakeApp app;
    // Each store is imported into a fresh app, since links left from the first store would make
    // the second one's count as already there.
    const ImportSummary s = AddImportedLinks(app.app.state.FavList, app.app.clock.now(), links);
    // Works out from the independent records what the merge should do: for each address the first
    // bookmark met, how many repeat one, and how many are no web links.
    std::map<std::string, const StoreBookmark*> first;
    std::size_t repeated = 0, skipped = 0;
    for (const StoreBookmark& b : store) {
      const bool web = b.url.starts_with("https://") || b.url.starts_with("http://");
      if (!web) {
        ++skipped;
        continue;
      }
      // Addresses are compared in upper case, so two that differ just in case count as one.
      // emplace keeps the earlier bookmark, whose tag, dates and title the added line must then
      // carry.
      if (!first.emplace(UpperCase(b.url), &b).second) ++repeated;
    }
    EXPECT_EQ(s.alreadyThere, repeated);
    EXPECT_EQ(s.scriptOrData + s.notWebLink, skipped);
    ASSERT_EQ(s.added, first.size());
    for (const Line& line : app.app.state.FavList) {
      const FavRecord r = ParseFav(line);
      const auto it = first.find(UpperCase(r.path));
      // Stops here if the line's address is not among the expected ones, because the iterator is
      // dereferenced next.
      ASSERT_NE(it, first.end()) << line.str();
      const StoreBookmark& b = *it->second;
      std::string tag;
      for (const std::string& t : b.tags) tag += (tag.empty() ? "" : " ") + t;
      EXPECT_EQ(r.tag, tag.empty() ? FieldText(ShownFolder(b), kMaxFolderNameBytes) : tag);
      // Reads the date without a check, so the first bookmark of each web address in the fixtures
      // must have one. The "?" makes a date that cannot be turned into a stamp fail the
      // comparison.
      EXPECT_EQ(r.datea, StampFromUnixTime(*b.added).value_or("?")) << line.str();
      // A bookmark that holds no date of change is expected to take the date it was added for both
      // stamps.
      EXPECT_EQ(r.datem, StampFromUnixTime(b.modified.value_or(*b.added)).value_or("?"));
      const std::string title = FieldText(b.title, kMaxTitleBytes);
      const std::string_view extra = ExtraFields(line.view());
      // The extra part begins with its own '^', so a title "T" is expected as "^T", and no title,
      // or one equal to the address, as nothing at all.
      EXPECT_EQ(std::string(extra), title.empty() || title == b.url ? "" : "^" + title);
    }
  }
}

// A browser that holds its database open for writing, with a bookmark it
// added still only in the write-ahead log (no checkpoint yet) and a write
// under way: the import sees the committed bookmark, the browser's files
// stay byte for byte as they were, and nothing is left beside them or in
// the temporary folder.
TEST_F(BrowserImport, PlacesIsReadWithItsLogWhileTheBrowserWritesAndIsLeftAsItWas) {
  // dir holds the browser's database, tmp is the command's temporary folder and data its
  // bookmarks, kept apart so that anything left behind shows where it came from.
  test::TempFolder dir, tmp, data;
  const std::string db = UnpackPlaces(dir.path());
  const std::size_t before = ReadFirefoxPlaces(db).size();
  sqlite3* browser = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &browser), SQLITE_OK);
  // With automatic checkpoints off, the two inserts commit one by one but stay in the log. BEGIN
  // IMMEDIATE then takes the write lock, and the UPDATE is left uncommitted while the import
  // reads. Parent 3 is the toolbar folder, and 1700000000000000 is Unix second 1700000000 in the
  // microseconds Firefox uses.
  ASSERT_EQ(sqlite3_exec(browser,
                         "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                         "INSERT INTO moz_places (url, title, guid) VALUES "
                         "('https://in-the-log.example/', 'In the log', 'logplace0001');"
                         "INSERT INTO moz_bookmarks (type, fk, parent, position, title, "
                         "dateAdded, lastModified, guid) SELECT 1, id, 3, 999, 'In the log', "
                         "1700000000000000, 1700000000000000, 'logbookmark1' FROM moz_places "
                         "WHERE url = 'https://in-the-log.example/';"
                         "BEGIN IMMEDIATE; UPDATE moz_places SET visit_count = 7;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(browser);
  // The database file alone does not hold it: it is only in the log.
  int status = -1;
  // With immutable=1 SQLite takes the file as unchanging and ignores the log, so a count of 0
  // shows that a reader of the database file alone would miss the bookmark.
  EXPECT_EQ(test::Sh("sqlite3 'file:" + db +
                         "?immutable=1' \"SELECT count(*) FROM moz_places WHERE url LIKE "
                         "'https://in-the-log%'\"",
                     &status),
            "0\n");
  const std::string dbBefore = test::ReadFile(db), walBefore = test::ReadFile(db + "-wal");
  // The shared-memory file is compared too, because a reader that joins the live database may put
  // its own read mark there.
  const std::string shmBefore = test::ReadFile(db + "-shm");
  const auto links = ReadFirefoxPlaces(db);
  // Exactly one more than before: the committed bookmark is seen, and the open UPDATE changes no
  // link.
  ASSERT_EQ(links.size(), before + 1);
  const auto added = std::find_if(links.begin(), links.end(), [](const ImportedLink& l) {
    return l.href == "https://in-the-log.example/";
  });
  ASSERT_NE(added, links.end());
  EXPECT_EQ(added->title, "In the log");
  EXPECT_EQ(added->folderName(), "Bookmarks Toolbar");
  EXPECT_EQ(test::ReadFile(db), dbBefore);
  EXPECT_EQ(test::ReadFile(db + "-wal"), walBefore);
  EXPECT_EQ(test::ReadFile(db + "-shm"), shmBefore);
  // The browser goes on: its write commits.
  EXPECT_EQ(sqlite3_exec(browser, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
  // Closing the last connection writes the log back into the database and deletes the -wal and
  // -shm files, so the folder must hold places.sqlite alone; another name would be something the
  // import left.
  sqlite3_close(browser);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"places.sqlite"});
  // The command, its temporary folder elsewhere: the copy is gone after.
  const std::string said =
      test::Sh("TMPDIR='" + tmp.path() + "' '" ZELKOVA_BINARY_FOLDER "/zelkova-bookmarks' --dir '" +
                   data.path() + "' import '" + db + "' 2>&1",
               &status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_NE(said.find("added"), std::string::npos) << said;
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

TEST_F(BrowserImport, AnSqliteFileWithoutFirefoxsTablesIsRefused) {
  test::TempFolder dir;
  int status = -1;
  // A real SQLite database with an unrelated table, so it is refused for its missing tables and
  // not for its header.
  test::Sh("sqlite3 '" + dir.path() + "other.db' 'CREATE TABLE t (x);'", &status);
  ASSERT_EQ(status, 0);
  try {
    ReadFirefoxPlaces(dir.path() + "other.db");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("moz_bookmarks"), std::string::npos) << e.what();
  }
}

TEST_F(BrowserImport, TheKindOfAFileIsToldByItsFirstBytes) {
  // The length is given because the text holds NUL bytes: a plain literal would end after the 15
  // characters of "SQLite format 3". The 19 bytes are the 18 written and the closing NUL.
  EXPECT_EQ(KindOfBookmarkFile(std::string_view("SQLite format 3\0\x10\0", 19)),
            BookmarkFileKind::FirefoxPlaces);
  // A byte order mark, line breaks and blanks before the opening brace do not hide that it is
  // JSON.
  EXPECT_EQ(KindOfBookmarkFile("\xEF\xBB\xBF\n  {\"checksum\""), BookmarkFileKind::ChromiumJson);
  EXPECT_EQ(KindOfBookmarkFile("<!DOCTYPE NETSCAPE-Bookmark-file-1>"), BookmarkFileKind::Html);
  // HTML is also the answer for anything not recognised, so plain text is turned down later, when
  // no link is found in it.
  EXPECT_EQ(KindOfBookmarkFile("plain text"), BookmarkFileKind::Html);
}

TEST(BookmarksCommand, ImportReadsEachKindOfFileAndRefusesWhatHoldsNoLink) {
  test::UtcZone utc;
  test::TempFolder dir, files;
  const std::string places = UnpackPlaces(files.path());
  struct Case {
    std::string file;
    int status;
    const char* says;  // in stdout for 0, in stderr for 1
  } cases[] = {
      {places, 0, "added 291, already there 1, skipped 2"},
      // Chromium's store, made from the same source: every link is there.
      {FixturePath("chromium-Bookmarks"), 0, "added 0, already there 292, skipped 1"},
      {FixturePath("notes.txt"), 1, "holds no link; expected a bookmark file"},
      {FixturePath("firefox-places.sqlite.gz"), 1, "holds no link"},
      {files.path(), 1, "is a folder"},
  };
  // The cases share one data folder and their order matters: the first stores 291 links, and the
  // second then finds its 292 (291 addresses and one repeat) already there.
  for (const Case& c : cases) {
    const Outcome r = Command({"import", c.file}, dir.path());
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.err;
    EXPECT_NE((c.status ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
    if (c.status) {
      // A refusal names the files that would be accepted and stays on one line, counted by its
      // single line break.
      EXPECT_NE(r.err.find("Firefox's places.sqlite"), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  // The repeated link, the second import and the refused files must not have added a line.
  EXPECT_EQ(SplitLines(test::ReadFile(dir.path() + "links.txt")).size(), 291u);
}

TEST(BookmarksCommand, ImportFromABrowserFindsTheDefaultProfilesFile) {
  test::UtcZone utc;
  test::TempFolder home, dir;
  HomeAt at(home.path());
  // Firefox: the installation's default profile wins over the one marked
  // Default=1, which is the old way.
  const std::string ff = home.path() + ".mozilla/firefox/";
  std::filesystem::create_directories(ff + "abcd.default-release");
  std::filesystem::create_directories(ff + "efgh.old");
  test::WriteFile(ff + "profiles.ini",
                  "[Install4F96D1932A9F858E]\nDefault=abcd.default-release\nLocked=1\n\n"
                  "[Profile1]\nName=old\nIsRelative=1\nPath=efgh.old\nDefault=1\n\n"
                  "[Profile0]\nName=default-release\nIsRelative=1\nPath=abcd.default-release\n\n"
                  "[General]\nStartWithLastProfile=1\nVersion=2\n");
  UnpackPlaces(ff + "abcd.default-release/");
  UnpackPlaces(ff + "efgh.old/");
  // Chromium-family browsers: the profile "Default" under their own folder.
  const std::string brave = home.path() + ".config/BraveSoftware/Brave-Browser/Default/";
  std::filesystem::create_directories(brave);
  std::filesystem::copy_file(FixturePath("chromium-Bookmarks"), brave + "Bookmarks");

  EXPECT_EQ(FindBrowserBookmarks("firefox", home.path()).file,
            ff + "abcd.default-release/places.sqlite");
  EXPECT_EQ(FindBrowserBookmarks("brave", home.path()).file, brave + "Bookmarks");
  Outcome r = Command({"import", "--from", "firefox"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // The two skipped links are broken down by reason, 1 and 1. The text is compared whole because
  // stdout holds just this summary; the profile being read is told on stderr.
  EXPECT_EQ(r.out,
            "added 291, already there 1, skipped 2 (1 javascript: or data: links, 1 not http, "
            "https or ftp links)\n");
  EXPECT_EQ(r.err, "reading firefox profile \"default-release\" (" + ff +
                       "abcd.default-release/places.sqlite)\n");
  // Brave's store holds the links Firefox's did, all there already.
  r = Command({"import", "--from", "brave"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("added 0, already there 292"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find(brave + "Bookmarks"), std::string::npos) << r.err;

  r = Command({"import", "--from", "chromium"}, dir.path());
  EXPECT_EQ(r.status, 1);
  // No chromium folder was made in this home, so the message has to name the path that was tried.
  EXPECT_NE(r.err.find("no chromium profile with bookmarks found (looked for " + home.path() +
                       ".config/chromium/Default/Bookmarks"),
            std::string::npos)
      << r.err;
  r = Command({"import", "--from", "netscape"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--from wants firefox, chromium, chrome or brave"), std::string::npos);
  // Naming a browser and a file together is refused instead of one being chosen silently.
  r = Command({"import", "--from", "firefox", "x.html"}, dir.path());
  EXPECT_EQ(r.status, 1);
}

TEST(BookmarksCommand, ChromiumsLastUsedProfileIsTakenWhenThereIsNoDefault) {
  test::TempFolder home;
  HomeAt at(home.path());
  const std::string base = home.path() + ".config/google-chrome/";
  std::filesystem::create_directories(base + "Profile 2");
  test::WriteFile(base + "Local State", "{\"profile\": {\"last_used\": \"Profile 2\"}}");
  // An empty object is enough, as FindBrowserBookmarks is asked here for the path and the links
  // are not read.
  test::WriteFile(base + "Profile 2/Bookmarks", "{}");
  EXPECT_EQ(FindBrowserBookmarks("chrome", home.path()).file, base + "Profile 2/Bookmarks");
  // A last_used that leads out of the browser's folder is not followed.
  test::WriteFile(base + "Local State", "{\"profile\": {\"last_used\": \"../../x\"}}");
  // There is no Default folder to fall back on, so the search fails, although Profile 2 still
  // holds a Bookmarks file.
  EXPECT_THROW(FindBrowserBookmarks("chrome", home.path()), std::runtime_error);
}

// Where a new Firefox keeps its profiles, and how a profile is chosen among
// several: as Firefox would, or as --profile says.
TEST(BookmarksCommand, FirefoxsProfileIsChosenAsFirefoxWouldOrAsAsked) {
  test::TempFolder home;
  HomeAt at(home.path());
  const std::string ff = home.path() + ".config/mozilla/firefox/";
  for (const char* p : {"aaaa.work", "bbbb.home", "cccc.empty"})
    std::filesystem::create_directories(ff + p);
  UnpackPlaces(ff + "aaaa.work/");
  UnpackPlaces(ff + "bbbb.home/");
  // Sets the times of the two databases outright, so which one is newer does not hang on how fast
  // they were unpacked: home, 10 seconds old, is newer than work at 100.
  const auto age = [&](const char* profile, int secondsAgo) {
    const auto t = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(secondsAgo);
    std::filesystem::last_write_time(ff + profile + "/places.sqlite", t);
  };
  age("aaaa.work", 100);
  age("bbbb.home", 10);
  const std::string profiles =
      "[Profile0]\nName=work\nIsRelative=1\nPath=aaaa.work\n\n"
      "[Profile1]\nName=home\nIsRelative=1\nPath=bbbb.home\n\n"
      "[Profile2]\nName=empty\nIsRelative=1\nPath=cccc.empty\n\n";
  // An asked profile may be given by its name, its folder's name or its full path; by path, the
  // profile is reported as that path without the closing slash. In the second case two sections
  // share one folder, and the name reported is that of the section marked Default=1.
  struct Case {
    std::string ini, asked;
    std::string file;  // "" when none is found
    std::string profile;
  } cases[] = {
      // As -CreateProfile writes it, no Default=1: the one written last.
      {profiles, "", ff + "bbbb.home/places.sqlite", "home"},
      {profiles + "[Profile3]\nName=x\nIsRelative=1\nPath=aaaa.work\nDefault=1\n", "",
       ff + "aaaa.work/places.sqlite", "x"},
      {"[InstallABC]\nDefault=aaaa.work\n\n" + profiles, "", ff + "aaaa.work/places.sqlite",
       "work"},
      // An installation's default without bookmarks is passed over.
      {"[InstallABC]\nDefault=cccc.empty\n\n" + profiles, "", ff + "bbbb.home/places.sqlite",
       "home"},
      {profiles, "work", ff + "aaaa.work/places.sqlite", "work"},
      {profiles, "aaaa.work", ff + "aaaa.work/places.sqlite", "work"},
      {profiles, ff + "aaaa.work/", ff + "aaaa.work/places.sqlite", ff + "aaaa.work"},
      {profiles, "empty", "", ""},
      {profiles, "nobody", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini + " / " + c.asked);
    test::WriteFile(ff + "profiles.ini", c.ini);
    // Both a profile without bookmarks and an unknown name end in an error that lists profiles to
    // choose from, so the user can correct the request.
    if (c.file.empty()) {
      try {
        FindBrowserBookmarks("firefox", home.path(), c.asked);
        ADD_FAILURE();
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("there are: work, home"), std::string::npos)
            << e.what();
      }
      continue;
    }
    const BrowserStore store = FindBrowserBookmarks("firefox", home.path(), c.asked);
    EXPECT_EQ(store.file, c.file);
    EXPECT_EQ(store.profile, c.profile);
  }
  // Also under $XDG_CONFIG_HOME when it is set.
  const std::string xdg = home.path() + "elsewhere";
  // Moving the whole folder leaves nothing under .config, so a hit can come only through
  // XDG_CONFIG_HOME. The files keep their times through the rename, so home is still the newest.
  std::filesystem::rename(home.path() + ".config", xdg);
  ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  test::WriteFile(xdg + "/mozilla/firefox/profiles.ini", profiles);
  EXPECT_EQ(FindBrowserBookmarks("firefox", home.path()).file,
            xdg + "/mozilla/firefox/bbbb.home/places.sqlite");
}

TEST(BookmarksCommand, ChromiumsProfileIsTheLastUsedElseDefaultOrAsAsked) {
  test::TempFolder home;
  HomeAt at(home.path());
  const std::string base = home.path() + ".config/chromium/";
  for (const char* p : {"Default", "Profile 1", "Profile 2"}) {
    std::filesystem::create_directories(base + p);
    std::filesystem::copy_file(FixturePath("chromium-Bookmarks"), base + p + "/Bookmarks");
  }
  // Left open by two braces, those of profile and of the whole object, so that each case can add
  // last_used or not and then close them with "}}".
  const std::string state =
      "{\"profile\": {\"info_cache\": {\"Default\": {\"name\": \"Person 1\"}, "
      "\"Profile 1\": {\"name\": \"Work\"}, \"Profile 2\": {\"name\": \"Play\"}}";
  // The folder and the name shown differ: folder "Profile 1" is called "Work". A request may use
  // either and wins over last_used; without both, the folder Default is taken.
  struct Case {
    std::string state, asked, folder, profile;
  } cases[] = {
      {state + ", \"last_used\": \"Profile 2\"}}", "", "Profile 2", "Play"},
      {state + "}}", "", "Default", "Person 1"},
      {state + ", \"last_used\": \"Profile 2\"}}", "Work", "Profile 1", "Work"},
      {state + ", \"last_used\": \"Profile 2\"}}", "Default", "Default", "Person 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state + " / " + c.asked);
    test::WriteFile(base + "Local State", c.state);
    const BrowserStore store = FindBrowserBookmarks("chromium", home.path(), c.asked);
    EXPECT_EQ(store.file, base + c.folder + "/Bookmarks");
    EXPECT_EQ(store.profile, c.profile);
  }
}

// A named pipe where a profile list or a store should be is refused at
// once with a message, instead of waiting for a writer that never comes.
TEST(BookmarksCommand, ANamedPipeInPlaceOfAProfilesFileIsRefusedWithoutWaiting) {
  test::TempFolder home, dir;
  HomeAt at(home.path());
  const std::string ff = home.path() + ".config/mozilla/firefox/";
  std::filesystem::create_directories(ff + "p");
  // Opening a pipe for reading waits until someone writes, so a reader that did not look at the
  // kind of file first would hang the test here.
  ASSERT_EQ(::mkfifo((ff + "profiles.ini").c_str(), 0600), 0);
  Outcome r = Command({"import", "--from", "firefox"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(ff + "profiles.ini is not a regular file"), std::string::npos) << r.err;
  ::unlink((ff + "profiles.ini").c_str());
  // The pipe is removed before this write, since opening it for writing would in turn wait for a
  // reader. The real profile list then leads to a second pipe, in the store's place.
  test::WriteFile(ff + "profiles.ini", "[Profile0]\nName=p\nPath=p\n");
  ASSERT_EQ(::mkfifo((ff + "p/places.sqlite").c_str(), 0600), 0);
  EXPECT_THROW(ReadFirefoxPlaces(ff + "p/places.sqlite"), std::runtime_error);
}

TEST_F(BrowserImport, AChromiumFileWithALatin1ByteIsReadWithThatByteAsLatin1) {
  std::string json = test::ReadFile(FixturePath("chromium-Bookmarks"));
  const auto at = json.find("\"Caf\xC3\xA9\"");
  ASSERT_NE(at, std::string::npos);
  // The 7 bytes replaced are the two quotes, "Caf" and the two bytes of the UTF-8 letter. The lone
  // E9 put in their place is that letter in Latin-1 and is not valid UTF-8, while the rest of the
  // file stays as it was.
  json.replace(at, 7, "\"Caf\xE9\"");
  const auto links = ReadChromiumBookmarks(json);
  // One bad byte must not cost a link: the count has to match that of the untouched file.
  EXPECT_EQ(links.size(),
            ReadChromiumBookmarks(test::ReadFile(FixturePath("chromium-Bookmarks"))).size());
  std::size_t cafe = 0;
  // The folder's name has to come out as proper UTF-8 again, C3 A9, for the links in that folder
  // to be counted.
  for (const ImportedLink& l : links) cafe += l.folderName() == "Caf\xC3\xA9";
  EXPECT_GT(cafe, 10u);
}

}  // namespace
}  // namespace zk
