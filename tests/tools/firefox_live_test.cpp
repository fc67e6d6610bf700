// The real Firefox ESR, headless, in a profile of its own under a temporary
// HOME, driven through Marionette (scripts/firefox-control.py): bookmarks
// made in a running Firefox are imported, Firefox is not disturbed, and our
// export gives Firefox one tag per word.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "bookmarks/fav_record.h"
#include "core/text.h"
#include "support/fakes.h"
#include "support/program_runner.h"

namespace zk {
namespace {

const std::string kControl = ZELKOVA_SOURCE "/scripts/firefox-control.py";
const std::string kBookmarks = ZELKOVA_BINARY_FOLDER "/zelkova-bookmarks";

std::string Quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A Firefox with a profile made by its own -CreateProfile under home, as a
// new user has it (profiles.ini under ~/.config/mozilla/firefox, no
// Default=1). Ended when the object goes.
class LiveFirefox {
 public:
  explicit LiveFirefox(const std::string& name) {
    // A Firefox that crashes exits: its crash reporter would keep our end of
    // the pipe open, and the test would wait for it for ever.
    env_ = "HOME=" + Quoted(home_.path()) + " XDG_CONFIG_HOME= MOZ_CRASHREPORTER_DISABLE=1 ";
    // Firefox itself now and then crashes while making a profile on a busy
    // machine; it is asked again then.
    std::string said;
    for (int attempt = 0; attempt < 3 && profile_.empty(); ++attempt) {
      // What a crashed attempt left would stand in the next one's way.
      std::filesystem::remove_all(home_.path() + ".config/mozilla");
      std::filesystem::remove_all(home_.path() + ".mozilla");
      int status = -1;
      said += test::Sh(env_ + "firefox-esr --headless -CreateProfile " + Quoted(name) + " 2>&1",
                       &status);
      const std::string base = home_.path() + ".config/mozilla/firefox/";
      std::error_code missing;
      for (const auto& e : std::filesystem::directory_iterator(base, missing))
        if (status == 0 && e.is_directory() && e.path().filename().string().ends_with("." + name))
          profile_ = e.path().string();
    }
    EXPECT_FALSE(profile_.empty()) << said;
  }
  ~LiveFirefox() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  LiveFirefox(const LiveFirefox&) = delete;
  LiveFirefox& operator=(const LiveFirefox&) = delete;

  // Starts it with the profile, networking to a closed local port only.
  // extraPrefs are more user.js lines. False when there is no profile.
  bool start(const std::string& extraPrefs = "") {
    if (profile_.empty()) return false;
    test::WriteFile(profile_ + "/user.js",
                    "user_pref(\"marionette.port\", 0);\n"
                    "user_pref(\"app.update.enabled\", false);\n"
                    "user_pref(\"app.normandy.enabled\", false);\n"
                    "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                    "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                    "user_pref(\"toolkit.telemetry.enabled\", false);\n"
                    "user_pref(\"network.captive-portal-service.enabled\", false);\n"
                    "user_pref(\"network.connectivity-service.enabled\", false);\n"
                    "user_pref(\"services.settings.server\", \"http://127.0.0.1:9/\");\n"
                    "user_pref(\"network.proxy.type\", 1);\n"
                    "user_pref(\"network.proxy.http\", \"127.0.0.1\");\n"
                    "user_pref(\"network.proxy.http_port\", 9);\n"
                    "user_pref(\"network.proxy.ssl\", \"127.0.0.1\");\n"
                    "user_pref(\"network.proxy.ssl_port\", 9);\n" +
                        extraPrefs);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setenv("HOME", home_.path().c_str(), 1);
      ::setenv("MOZ_CRASHREPORTER_DISABLE", "1", 1);
      ::unsetenv("XDG_CONFIG_HOME");
      ::execlp("firefox-esr", "firefox-esr", "--headless", "--marionette",
               "-remote-allow-system-access", "--no-remote", "--profile", profile_.c_str(),
               "about:blank", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid_ > 0;
  }

  // Runs privileged JavaScript (the body of an async function) in Firefox
  // and answers what it printed (its value as JSON); the first call waits
  // until Firefox answers.
  std::string run(const std::string& body) const {
    int status = -1;
    const std::string out = test::Sh("python3 " + Quoted(kControl) + " " + Quoted(profile_) +
                                         " run " + Quoted(kPlaces + body) + " 2>&1",
                                     &status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  // Ends Firefox the ordinary way and waits until it is gone.
  bool quit() {
    test::Sh("python3 " + Quoted(kControl) + " " + Quoted(profile_) + " quit 2>&1");
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended;
  }

  // zelkova-bookmarks with this HOME.
  std::string bookmarks(const std::string& args, int* status) const {
    return test::Sh(env_ + Quoted(kBookmarks) + " " + args + " 2>&1", status);
  }

  const std::string& profile() const { return profile_; }
  const std::string& env() const { return env_; }

 private:
  static constexpr const char* kPlaces =
      "const {PlacesUtils} = ChromeUtils.importESModule("
      "\"resource://gre/modules/PlacesUtils.sys.mjs\");";
  test::TempFolder home_;
  std::string env_;
  std::string profile_;
  pid_t pid_ = -1;
};

// Made in a running Firefox, the bookmark is still only in places.sqlite-wal
// (the database alone does not hold it yet); the import sees it with its
// tags, and Firefox goes on saving bookmarks; after it ends, its database
// is whole.
TEST(LiveFirefox, ABookmarkMadeAMomentAgoIsImportedAndFirefoxIsNotDisturbed) {
  test::TempFolder dir;
  LiveFirefox firefox("zelkova-live");
  ASSERT_TRUE(firefox.start());
  const std::string places = firefox.profile() + "/places.sqlite";
  // Firefox moves its log into the database now and then (when the log has
  // grown past a size): bookmarks are made one by one until one is only in
  // the log, which the database file alone does not know.
  std::string url;
  for (int i = 0; i < 20 && url.empty(); ++i) {
    const std::string candidate = "https://live.example/new" + std::to_string(i);
    firefox.run("const url = '" + candidate +
                "';"
                "await PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.toolbarGuid,"
                " url, title: 'Made just now'});"
                "await PlacesUtils.tagging.tagURI(Services.io.newURI(url), ['fresh', 'wal']);"
                // Written: the bookmark and its two tag entries are in the database.
                "const db = await PlacesUtils.promiseDBConnection();"
                "for (let i = 0; i < 600; ++i) {"
                "  const rows = await db.execute('SELECT count(*) AS n FROM moz_bookmarks b JOIN"
                " moz_places p ON p.id = b.fk WHERE p.url = :u', {u: url});"
                "  if (rows[0].getResultByName('n') == 3) return true;"
                "  await new Promise(r => setTimeout(r, 100)); }"
                "throw new Error('not written');");
    int status = -1;
    const std::string inFile =
        test::Sh("sqlite3 " + Quoted("file:" + places + "?immutable=1") +
                     " \"SELECT count(*) FROM moz_places WHERE url = '" + candidate + "'\" 2>&1",
                 &status);
    if (inFile == "0\n") url = candidate;
  }
  ASSERT_FALSE(url.empty()) << "every bookmark went into the database file at once";
  EXPECT_GT(std::filesystem::file_size(places + "-wal"), 0u);
  int status = -1;
  const std::string said =
      firefox.bookmarks("--dir " + Quoted(dir.path()) + " import --from firefox", &status);
  EXPECT_EQ(status, 0) << said;
  EXPECT_NE(said.find("reading firefox profile \"zelkova-live\" (" + places + ")"),
            std::string::npos)
      << said;
  const std::string links = test::ReadFile(dir.path() + "links.txt");
  EXPECT_NE(links.find(url + "^fresh wal^0^"), std::string::npos) << links;
  EXPECT_NE(links.find("^Made just now\n"), std::string::npos) << links;

  // Firefox saves the next bookmark as ever, and its database is whole.
  EXPECT_NE(firefox.run("return !!(await PlacesUtils.bookmarks.insert({parentGuid:"
                        " PlacesUtils.bookmarks.unfiledGuid, url: 'https://live.example/after',"
                        " title: 'After'})).guid;"),
            "");
  ASSERT_TRUE(firefox.quit());
  EXPECT_EQ(test::Sh("sqlite3 " + Quoted(places) + " 'PRAGMA integrity_check' 2>&1"), "ok\n");
  EXPECT_EQ(
      test::Sh("sqlite3 " + Quoted(places) +
               " \"SELECT count(*) FROM moz_places WHERE url = 'https://live.example/after'\""),
      "1\n");
}

// Our export, imported by Firefox itself on a first start: the tag
// "linux gtk" gives the two tags linux and gtk, in the folder "linux gtk".
TEST(LiveFirefox, AnExportGivesFirefoxOneTagPerWordInAFolderNamedByTheTag) {
  test::TempFolder dir;
  test::WriteFile(dir.path() + "links.txt",
                  "https://a.example/^linux gtk^0^23.11.14 22:13:20^23.11.14 22:15:00^A page\n"
                  "https://b.example/^Books, Films^0^23.11.14 22:13:20^23.11.14 22:13:20\n"
                  "https://c.example/^^0^23.11.14 22:13:20^23.11.14 22:13:20^Untagged\n");
  LiveFirefox firefox("zelkova-export");
  int status = -1;
  const std::string said = firefox.bookmarks(
      "--dir " + Quoted(dir.path()) + " export " + Quoted(firefox.profile() + "/bookmarks.html"),
      &status);
  ASSERT_EQ(status, 0) << said;
  ASSERT_TRUE(firefox.start("user_pref(\"browser.places.importBookmarksHTML\", true);\n"));
  const std::string tree = firefox.run(
      "for (let i = 0; i < 600; ++i) {"
      "  if (await PlacesUtils.bookmarks.fetch({url: 'https://c.example/'})) break;"
      "  await new Promise(r => setTimeout(r, 100)); }"
      "const out = [];"
      "for (const u of ['https://a.example/', 'https://b.example/', 'https://c.example/']) {"
      "  const b = await PlacesUtils.bookmarks.fetch({url: u});"
      "  const f = await PlacesUtils.bookmarks.fetch(b.parentGuid);"
      "  const tags = PlacesUtils.tagging.getTagsForURI(Services.io.newURI(u)).sort();"
      "  out.push(u + ' | ' + f.title + ' | ' + tags.join(';') + ' | ' + b.title); }"
      "return out.join('\\n');");
  EXPECT_EQ(tree,
            "\"https://a.example/ | linux gtk | gtk;linux | A page\\n"
            "https://b.example/ | Books, Films | Books;Films | https://b.example/\\n"
            "https://c.example/ | menu |  | Untagged\"\n");
  ASSERT_TRUE(firefox.quit());
}

}  // namespace
}  // namespace zk
