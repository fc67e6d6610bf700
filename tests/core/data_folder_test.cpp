/*
 * Checks where the program keeps its data: beside itself, or in a folder of the user's that is
 * filled from the shipped files. Most cases build a throwaway tree, call PrepareDataFolder with
 * the program's folder, a writable flag and the user's folder, then compare the returned path,
 * shipped folder and error with what lies on disk. Repeated calls on one tree stand for later
 * starts of the program. The last cases check the helpers that choose the user's folder, find the
 * shipped files and test for write access.
 */
#include "core/data_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_io.h"
#include "support/fakes.h"

namespace zk {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// A folder that cannot be opened gives an empty list, so an expectation of no names also holds for
// a missing folder. The names are sorted because readdir promises no order.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
        names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Gives -1 when stat fails, a value no permission bits can have, so a missing folder never passes
// for one with the expected mode.
int Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// A packaged install under root: programs in usr/bin, the shipped files in
// usr/share/zelkova.
struct Packaged {
  // Members are initialised in the order they are declared, so root must stay first: the three
  // paths below are built from it.
  TempFolder root;
  std::string bin = root.path() + "usr/bin/";
  std::string share = root.path() + "usr/share/zelkova/";
  std::string user = root.path() + "home/someone/.local/share/zelkova/";
  // mkdir makes one level at a time, so each parent comes before its child. Nothing below home is
  // made; the rest of the user's path is left for PrepareDataFolder to create.
  Packaged() {
    ::mkdir((root.path() + "usr").c_str(), 0755);
    ::mkdir(bin.c_str(), 0755);
    ::mkdir((root.path() + "usr/share").c_str(), 0755);
    ::mkdir(share.c_str(), 0755);
    ::mkdir((root.path() + "home").c_str(), 0755);
    WriteFile(share + "settings.txt", "window-size=70\n");
    WriteFile(share + "language.txt", "search=Search\n");
    WriteFile(share + "README.md", "# readme\n");
  }
};

TEST(DataFolder, AWritableProgramFolderKeepsTheDataBesideTheProgram) {
  TempFolder program;
  TempFolder home;
  const std::string user = home.path() + "zelkova/";
  const DataFolder d = PrepareDataFolder(program.path(), true, user);
  EXPECT_EQ(d.path, program.path());
  EXPECT_EQ(d.shipped, program.path());
  EXPECT_EQ(d.error, "");
  EXPECT_FALSE(IsFolder(user)) << "the user's folder is made only when it is used";
}

TEST(DataFolder, APackagedInstallUsesTheUserFolderWritableOrNot) {
  // Root may write into /usr/bin; the data still never goes there.
  for (bool writable : {false, true}) {
    SCOPED_TRACE(writable);
    Packaged p;
    const DataFolder d = PrepareDataFolder(p.bin, writable, p.user);
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.path, p.user);
    EXPECT_EQ(d.shipped, p.share);
    EXPECT_EQ(ReadFile(p.user + "settings.txt"), "window-size=70\n");
    EXPECT_EQ(ReadFile(p.user + "language.txt"), "search=Search\n");
    // Only the two files a user edits are copied, and no temporary is left.
    EXPECT_EQ(Names(p.user), (std::vector<std::string>{"language.txt", "settings.txt"}));
    EXPECT_EQ(Names(p.bin), std::vector<std::string>{});
    // The folders made on the way are the user's own.
    EXPECT_EQ(Mode(p.user), 0700);
    EXPECT_EQ(Mode(p.root.path() + "home/someone/.local"), 0700);
  }
}

TEST(DataFolder, AReadOnlyProgramFolderWithItsFilesBesideItIsCopiedFrom) {
  // `make install PREFIX=/usr/local` by root: the files sit in the program
  // folder itself, which the user cannot write.
  TempFolder program;
  TempFolder home;
  WriteFile(program.path() + "settings.txt", "font-size=12\n");
  // Neither data nor data/zelkova exists yet, so both levels have to be made before the copy.
  const std::string user = home.path() + "data/zelkova/";
  const DataFolder d = PrepareDataFolder(program.path(), false, user);
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(d.path, user);
  EXPECT_EQ(d.shipped, program.path());
  EXPECT_EQ(ReadFile(user + "settings.txt"), "font-size=12\n");
  EXPECT_FALSE(IsFile(user + "language.txt")) << "nothing shipped, nothing copied";
}

TEST(DataFolder, NeverReplacesWhatTheUserFolderHolds) {
  Packaged p;
  // This first call fills the user's folder, the changes after it imitate use, and the second call
  // is the next start, which must leave them alone.
  ASSERT_EQ(PrepareDataFolder(p.bin, false, p.user).error, "");
  WriteFile(p.user + "settings.txt", "window-size=40\n");
  WriteFile(p.user + "links.txt", "a^tag1^0^24.01.01 00:00:00^x\n");
  ::unlink((p.user + "language.txt").c_str());
  // A link of the user's, even one that leads nowhere, stays as it is.
  ASSERT_EQ(::symlink("elsewhere/language.txt", (p.user + "language.txt").c_str()), 0);

  const DataFolder d = PrepareDataFolder(p.bin, false, p.user);
  EXPECT_EQ(d.error, "");
  EXPECT_EQ(ReadFile(p.user + "settings.txt"), "window-size=40\n");
  EXPECT_EQ(ReadFile(p.user + "links.txt"), "a^tag1^0^24.01.01 00:00:00^x\n");
  char target[64] = {};
  // readlink adds no terminating zero. The buffer starts zeroed and its last byte is kept out of
  // the call, so the comparison below reads a proper string.
  ASSERT_GT(::readlink((p.user + "language.txt").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "elsewhere/language.txt");
}

TEST(DataFolder, AFileDeletedByTheUserComesBackOnTheNextStart) {
  Packaged p;
  ASSERT_EQ(PrepareDataFolder(p.bin, false, p.user).error, "");
  ::unlink((p.user + "language.txt").c_str());
  WriteFile(p.user + "settings.txt", "mine=1\n");
  ASSERT_EQ(PrepareDataFolder(p.bin, false, p.user).error, "");
  EXPECT_EQ(ReadFile(p.user + "language.txt"), "search=Search\n");
  EXPECT_EQ(ReadFile(p.user + "settings.txt"), "mine=1\n");
}

TEST(DataFolder, AFolderThatCannotBeMadeIsAnError) {
  Packaged p;
  // A file stands where a folder on the way should be.
  WriteFile(p.root.path() + "home/someone", "not a folder\n");
  const DataFolder d = PrepareDataFolder(p.bin, false, p.user);
  EXPECT_NE(d.error, "");
  EXPECT_NE(d.error.find("home/someone"), std::string::npos) << d.error;

  // An empty user folder is what UserDataFolder gives when neither variable holds an absolute
  // path. It has to end in an error with an empty path.
  const DataFolder noHome = PrepareDataFolder(p.bin, false, "");
  EXPECT_NE(noHome.error, "");
  EXPECT_EQ(noHome.path, "") << "never the program's own folder";
}

TEST(DataFolder, TheUserFolderFollowsXdgDataHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  // A null pointer stands for an unset variable. An absolute XDG_DATA_HOME wins over HOME, and a
  // slash at the end of either makes no difference: "/data" and "/data/" both give
  // "/data/zelkova/".
  const Case cases[] = {
      {"/data", "/home/a", "/data/zelkova/"},
      {"/data/", "/home/a", "/data/zelkova/"},
      {nullptr, "/home/a", "/home/a/.local/share/zelkova/"},
      {"", "/home/a/", "/home/a/.local/share/zelkova/"},
      // A relative XDG_DATA_HOME is not valid and is ignored.
      {"data", "/home/a", "/home/a/.local/share/zelkova/"},
      {nullptr, nullptr, ""},
      {nullptr, "home", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(UserDataFolder(c.xdg, c.home), c.folder);
  }
}

TEST(DataFolder, TheShippedFilesAreFoundBesideTheBinFolder) {
  Packaged p;
  EXPECT_EQ(ShippedFolderOf(p.bin), p.share);
  // The bin folder is recognised with or without its closing slash.
  EXPECT_EQ(ShippedFolderOf(p.root.path() + "usr/bin"), p.share);
  // A folder of the README alone is no installation's data.
  ::unlink((p.share + "settings.txt").c_str());
  ::unlink((p.share + "language.txt").c_str());
  // With both data files gone the share folder no longer counts, and the answer falls back to the
  // folder that was passed in.
  EXPECT_EQ(ShippedFolderOf(p.bin), p.bin);
}

TEST(DataFolder, WritableMeansThisProcessMayWriteThere) {
  TempFolder t;
  EXPECT_TRUE(FolderWritable(t.path()));
  EXPECT_FALSE(FolderWritable(t.path() + "missing/"));
  // The skip leaves the test here, after the two checks that hold for root as well; permission
  // bits do not stop root, so the next one would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  ::chmod(t.path().c_str(), 0555);
  // EXPECT and not ASSERT, so that a failure still reaches the line that makes the folder writable
  // again.
  EXPECT_FALSE(FolderWritable(t.path()));
  ::chmod(t.path().c_str(), 0755);
}

}  // namespace
}  // namespace zk
