#include "tools/browser_import.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/text.h"
#include "bookmarks/fav_record.h"
#include "support/fakes.h"
#include "support/program_runner.h"
#include "tools/bookmarks_command.h"
#include "tools/utc_zone.h"

namespace zk {
namespace {

std::string FixturePath(const std::string& name) {
  return std::string(ZELKOVA_FIXTURES "/bookmarks/") + name;
}

std::vector<std::string> Lines(const App& app) {
  std::vector<std::string> out;
  for (const Line& l : app.state.FavList) out.push_back(l.str());
  return out;
}

// A places.sqlite made from the fixture's SQL with the sqlite3 tool, as a
// browser's profile holds it.
std::string MakePlaces(const std::string& folder) {
  const std::string db = folder + "places.sqlite";
  int status = -1;
  const std::string said =
      test::Sh("sqlite3 '" + db + "' < '" + FixturePath("places.sql") + "'", &status);
  EXPECT_EQ(status, 0) << said;
  return db;
}

struct Outcome {
  int status;
  std::string out, err;
};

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
  explicit HomeAt(const std::string& home) {
    for (auto& [name, old] : saved_) {
      if (const char* v = std::getenv(name)) old = v;
    }
    ::setenv("HOME", home.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  ~HomeAt() {
    for (auto& [name, old] : saved_) {
      if (old)
        ::setenv(name, old->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }

 private:
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"HOME", {}},
                                                                  {"XDG_CONFIG_HOME", {}}};
};

class BrowserImport : public ::testing::Test {
 protected:
  test::UtcZone utc;
  test::FakeApp f;
  const std::string now = "24.05.05 09:03:07";
};

TEST_F(BrowserImport, ChromiumJsonGivesEveryLinkWithItsInnermostFolderTitleAndDate) {
  const auto links = ReadChromiumBookmarks(test::ReadFile(FixturePath("chromium-bookmarks.json")));
  const ImportSummary s = AddImportedLinks(f.app, links);
  EXPECT_EQ(Lines(f.app),
            (std::vector<std::string>{
                "https://bar.example/^Bookmarks bar^0^23.11.28 21:01:41^23.11.28 21:01:41^"
                "Example page",
                "https://deep.example/^Inner^0^22.06.18 04:26:40^22.06.18 04:26:40^Deep",
                "https://mid.example/^Outer^0^22.06.18 04:26:40^22.06.18 04:26:40^Mid link",
                "https://other.example/^Other bookmarks^0^" + now + "^" + now + "^O",
            }));
  EXPECT_EQ(s.added, 4u);
  EXPECT_EQ(s.unreadableDates, 1u);  // "x" as date_added
}

TEST_F(BrowserImport, JsonThatIsNoChromiumBookmarkFileIsRefusedSayingWhatWasExpected) {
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

TEST_F(BrowserImport, PlacesGivesFoldersTagsTitlesAndDatesInTheBrowsersOrder) {
  test::TempFolder dir;
  const auto links = ReadFirefoxPlaces(MakePlaces(dir.path()));
  const ImportSummary s = AddImportedLinks(f.app, links);
  EXPECT_EQ(Lines(f.app),
            (std::vector<std::string>{
                "https://nested.example/^Soups^0^20.09.13 12:26:40^20.09.13 12:26:40^Nested page",
                "https://menu.example/^^0^20.09.13 12:26:40^20.09.13 12:26:40^Menu page",
                "https://toolbar.example/^webcomic daily^0^23.11.14 22:13:20^23.11.14 22:15:00^"
                "Toolbar page",
                "https://other.example/^Other Bookmarks^0^20.09.13 12:26:40^20.09.13 12:26:40^"
                "Other page",
            }));
  EXPECT_EQ(s.notWebLink, 1u);  // the smart bookmark (place:)
}

// Opened read-only and immutable: a browser holding the database locked
// does not stop the import, and the import leaves no trace beside it.
TEST_F(BrowserImport, PlacesIsReadWhileTheBrowserHoldsItLockedAndIsLeftAsItWas) {
  test::TempFolder dir;
  const std::string db = MakePlaces(dir.path());
  sqlite3* browser = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &browser), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(browser, "BEGIN EXCLUSIVE; UPDATE moz_places SET visit_count = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  const std::string before = test::ReadFile(db);
  EXPECT_EQ(ReadFirefoxPlaces(db).size(), 5u);
  EXPECT_EQ(test::ReadFile(db), before);
  sqlite3_exec(browser, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(browser);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"places.sqlite"});
}

TEST_F(BrowserImport, AnSqliteFileWithoutFirefoxsTablesIsRefused) {
  test::TempFolder dir;
  int status = -1;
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
  EXPECT_EQ(KindOfBookmarkFile(std::string_view("SQLite format 3\0\x10\0", 19)),
            BookmarkFileKind::FirefoxPlaces);
  EXPECT_EQ(KindOfBookmarkFile("\xEF\xBB\xBF\n  {\"checksum\""), BookmarkFileKind::ChromiumJson);
  EXPECT_EQ(KindOfBookmarkFile("<!DOCTYPE NETSCAPE-Bookmark-file-1>"), BookmarkFileKind::Html);
  EXPECT_EQ(KindOfBookmarkFile("plain text"), BookmarkFileKind::Html);
}

TEST(BookmarksCommand, ImportReadsEachKindOfFileAndRefusesWhatHoldsNoLink) {
  test::UtcZone utc;
  test::TempFolder dir, files;
  const std::string places = MakePlaces(files.path());
  struct Case {
    std::string file;
    int status;
    const char* says;  // in stdout for 0, in stderr for 1
  } cases[] = {
      {FixturePath("chromium-bookmarks.json"), 0, "added 4,"},
      {places, 0, "added 3, already there 1, skipped 1"},
      {FixturePath("notes.txt"), 1, "holds no link; expected a bookmark file"},
      {FixturePath("places.sql"), 1, "holds no link"},
      {files.path(), 1, "is a folder"},
  };
  for (const Case& c : cases) {
    const Outcome r = Command({"import", c.file}, dir.path());
    EXPECT_EQ(r.status, c.status) << c.file << "\n" << r.err;
    EXPECT_NE((c.status ? r.err : r.out).find(c.says), std::string::npos) << r.out << r.err;
    if (c.status) {
      EXPECT_NE(r.err.find("Firefox's places.sqlite"), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  EXPECT_EQ(SplitLines(test::ReadFile(dir.path() + "links.txt")).size(), 7u);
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
  MakePlaces(ff + "abcd.default-release/");
  // Chromium-family browsers: the profile "Default" under their own folder.
  const std::string brave = home.path() + ".config/BraveSoftware/Brave-Browser/Default/";
  std::filesystem::create_directories(brave);
  std::filesystem::copy_file(FixturePath("chromium-bookmarks.json"), brave + "Bookmarks");

  EXPECT_EQ(FindBrowserBookmarks("firefox", home.path()),
            ff + "abcd.default-release/places.sqlite");
  EXPECT_EQ(FindBrowserBookmarks("brave", home.path()), brave + "Bookmarks");
  Outcome r = Command({"import", "--from", "firefox"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "added 4, already there 0, skipped 1 (1 not http, https or ftp links)\n");
  r = Command({"import", "--from", "brave"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("added 3, already there 1"), std::string::npos) << r.out;

  r = Command({"import", "--from", "chromium"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no chromium profile with bookmarks found (looked for " + home.path() +
                       ".config/chromium/Default/Bookmarks"),
            std::string::npos)
      << r.err;
  r = Command({"import", "--from", "netscape"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--from wants firefox, chromium, chrome or brave"), std::string::npos);
  r = Command({"import", "--from", "firefox", "x.html"}, dir.path());
  EXPECT_EQ(r.status, 1);
}

TEST(BookmarksCommand, ChromiumsLastUsedProfileIsTakenWhenThereIsNoDefault) {
  test::TempFolder home;
  HomeAt at(home.path());
  const std::string base = home.path() + ".config/google-chrome/";
  std::filesystem::create_directories(base + "Profile 2");
  test::WriteFile(base + "Local State", "{\"profile\": {\"last_used\": \"Profile 2\"}}");
  test::WriteFile(base + "Profile 2/Bookmarks", "{}");
  EXPECT_EQ(FindBrowserBookmarks("chrome", home.path()), base + "Profile 2/Bookmarks");
  // A last_used that leads out of the browser's folder is not followed.
  test::WriteFile(base + "Local State", "{\"profile\": {\"last_used\": \"../../x\"}}");
  EXPECT_THROW(FindBrowserBookmarks("chrome", home.path()), std::runtime_error);
}

}  // namespace
}  // namespace zk
