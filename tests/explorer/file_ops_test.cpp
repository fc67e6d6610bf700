// Renaming, moving, making, trashing: the quick operations on one entry.
#include "explorer/file_ops.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <random>

#include "explorer/file_test_support.h"
#include "support/fakes.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::Exists;
using test::MakeFolder;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// --- rename and move ---------------------------------------------------

struct RenameCase {
  // Names the case in the test output, through PrintTo.
  const char* what;
  const char* to;  // relative to the folder
  FileOutcome outcome;
  const char* nowAt;  // where a.txt's content is afterwards
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of RenameCase.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const RenameCase& c, std::ostream* os) {
  *os << c.what;
}

class Rename : public ::testing::TestWithParam<RenameCase> {
 protected:
  // A member, so that it can call GetParam, and void, because the ASSERT macros return from the
  // function they stand in.
  void RenameIn(FileResult (&rename)(const std::string&, const std::string&));
};

// The folder holds a.txt ("A"), b.txt ("B"), the folder sub, an empty folder
// empty and a link to a.txt. Both ways of renaming behave alike: the one
// file systems without the no-replace flag get is tested here too.
TEST_P(Rename, NeverReplacesAnything) {
  for (auto rename : {&RenameNoReplace, &RenameByLinkOrCheck}) {
    // Both ways run through the same checks, so a failure needs this note to tell which one it
    // came from.
    SCOPED_TRACE(rename == &RenameNoReplace ? "no-replace flag" : "link or check");
    RenameIn(*rename);
  }
}

void Rename::RenameIn(FileResult (&rename)(const std::string&, const std::string&)) {
  const RenameCase& c = GetParam();
  // A new folder for each call: the first way of renaming may already have moved a.txt.
  TempFolder t;
  const std::string p = t.path();
  WriteFile(p + "a.txt", "A");
  WriteFile(p + "b.txt", "B");
  MakeFolder(p + "sub");
  MakeFolder(p + "empty");
  ASSERT_EQ(::symlink("a.txt", (p + "link").c_str()), 0);

  const FileResult r = rename(p + "a.txt", p + c.to);
  EXPECT_EQ(r.outcome, c.outcome) << r.reason;
  // Reading the content, and not just the outcome, shows that a refused rename left a.txt whole
  // and that a successful one carried it along.
  EXPECT_EQ(ReadFile(p + c.nowAt), "A");
  EXPECT_EQ(ReadFile(p + "b.txt"), "B");
  EXPECT_TRUE(fs::is_directory(p + "sub") && fs::is_directory(p + "empty"));
  // After a successful rename the link points to nothing. is_symlink looks at the link itself, so
  // this holds in that case too.
  EXPECT_TRUE(fs::is_symlink(p + "link"));
}

// A plain rename would silently replace b.txt or the link, so these cases must end in Exists with
// "A" still in a.txt. The same name is Invalid and not Exists, although a file of that name is
// there. "sub/../d.txt" is resolved by the system and ends up next to a.txt.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rename,
    ::testing::Values(RenameCase{"a new name", "c.txt", FileOutcome::Done, "c.txt"},
                      RenameCase{"the same name", "a.txt", FileOutcome::Invalid, "a.txt"},
                      RenameCase{"an existing file", "b.txt", FileOutcome::Exists, "a.txt"},
                      RenameCase{"an existing link", "link", FileOutcome::Exists, "a.txt"},
                      RenameCase{"an existing empty folder", "empty", FileOutcome::Exists, "a.txt"},
                      RenameCase{"into a subfolder", "sub/a2.txt", FileOutcome::Done, "sub/a2.txt"},
                      RenameCase{"up and back down", "sub/../d.txt", FileOutcome::Done, "d.txt"},
                      RenameCase{"into a missing folder", "none/a.txt", FileOutcome::Failed,
                                 "a.txt"}));

// The system's plain rename lets a folder take the place of an empty one, so this needs a check of
// its own. Folders cannot be hard-linked on Linux either, so a rename resting on links alone would
// fail the last step.
TEST(Rename, AFolderOntoAnEmptyFolderLeavesBoth) {
  for (auto rename : {&RenameNoReplace, &RenameByLinkOrCheck}) {
    TempFolder t;
    const std::string p = t.path();
    MakeFolder(p + "full");
    WriteFile(p + "full/x", "x");
    MakeFolder(p + "empty");
    EXPECT_EQ(rename(p + "full", p + "empty").outcome, FileOutcome::Exists);
    EXPECT_EQ(ReadFile(p + "full/x"), "x");
    EXPECT_TRUE(fs::is_directory(p + "empty"));
    EXPECT_TRUE(rename(p + "full", p + "renamed").ok());
    EXPECT_EQ(ReadFile(p + "renamed/x"), "x");
  }
}

TEST(Rename, FailureCarriesTheSystemsReason) {
  TempFolder t;
  const FileResult r = RenameNoReplace(t.path() + "missing", t.path() + "x");
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  // The C library's untranslated text for ENOENT.
  EXPECT_EQ(r.reason, "No such file or directory");
}

TEST(MoveFile, IntoAFolderUnderItsOwnName) {
  TempFolder t;
  const std::string p = t.path();
  MakeFolder(p + "b");
  WriteFile(p + "b/f.txt", "data");
  // The folder may come with or without its final slash; both spellings must give one slash before
  // the file name.
  EXPECT_EQ(PathInFolder(p.substr(0, p.size() - 1), p + "b/f.txt"), p + "f.txt");
  EXPECT_EQ(PathInFolder(p, p + "b/f.txt"), p + "f.txt");
  ASSERT_TRUE(MoveFileIntoFolder(p + "b/f.txt", p.substr(0, p.size() - 1)).ok());
  EXPECT_EQ(ReadFile(p + "f.txt"), "data");
  EXPECT_FALSE(Exists(p + "b/f.txt"));
}

TEST(MoveFile, RefusesWithoutTouchingAnything) {
  TempFolder t;
  const std::string p = t.path();
  MakeFolder(p + "b");
  MakeFolder(p + "c");
  MakeFolder(p + "d");
  // A folder bearing the file's name, to tell FolderExists in d from the plain Exists in c.
  MakeFolder(p + "d/f.txt");
  WriteFile(p + "b/f.txt", "mine");
  WriteFile(p + "c/f.txt", "theirs");

  EXPECT_EQ(MoveFileIntoFolder(p + "b/f.txt", p + "c").outcome, FileOutcome::Exists);
  EXPECT_EQ(MoveFileIntoFolder(p + "b/f.txt", p + "d").outcome, FileOutcome::FolderExists);
  // Nothing called b exists in c, so the refusal is due to the source being a folder and not to a
  // name already taken.
  EXPECT_EQ(MoveFileIntoFolder(p + "b", p + "c").outcome, FileOutcome::Invalid)
      << "folders are not moved";
  EXPECT_EQ(MoveFileIntoFolder(p + "b/f.txt", p + "missing").outcome, FileOutcome::Failed);
  EXPECT_EQ(ReadFile(p + "b/f.txt"), "mine");
  EXPECT_EQ(ReadFile(p + "c/f.txt"), "theirs");
  EXPECT_TRUE(fs::is_directory(p + "d/f.txt"));
}

// A rename cannot cross file systems. The move reports that instead of copying and deleting, so
// the file stays where it was.
TEST(MoveFile, AcrossFileSystemsFailsAndKeepsTheFile) {
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  struct stat a {
  }, b{};
  TempFolder t;
  ::stat(t.path().c_str(), &a);
  ::stat("/dev/shm", &b);
  // With equal device numbers the move would simply succeed and the test would prove nothing.
  if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system here";
  WriteFile(t.path() + "f.txt", "data");
  const FileResult r = MoveFileIntoFolder(t.path() + "f.txt", "/dev/shm");
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  EXPECT_EQ(r.reason, "Invalid cross-device link");
  EXPECT_EQ(ReadFile(t.path() + "f.txt"), "data");
  // Compares the content as well, since a file of this name in the shared folder may belong to
  // somebody else.
  EXPECT_FALSE(Exists("/dev/shm/f.txt") && ReadFile("/dev/shm/f.txt") == "data");
}

// --- new folder, new file ----------------------------------------------

TEST(CreateFolder, OnceThenExists) {
  TempFolder t;
  EXPECT_TRUE(CreateFolder(t.path() + "Folder1").ok());
  EXPECT_EQ(CreateFolder(t.path() + "Folder1").outcome, FileOutcome::Exists);
  // Only the last folder of a path is made; the missing parent "no" is not created along the way.
  EXPECT_EQ(CreateFolder(t.path() + "no/Folder1").outcome, FileOutcome::Failed);
  EXPECT_TRUE(fs::is_directory(t.path() + "Folder1"));
}

TEST(CreateNewFile, NameFromTheClockAndNeverOverwrites) {
  // Every part is padded with zeros, the year to four digits, so 987 becomes 0987. The name comes
  // without an extension.
  EXPECT_EQ(NewTextFileName({2024, 5, 17, 14, 3, 59}), "text-2024.05.17 - 14-03-59");
  EXPECT_EQ(NewTextFileName({987, 1, 2, 0, 0, 0}), "text-0987.01.02 - 00-00-00");
  TempFolder t;
  const std::string path = t.path() + "x.txt";
  ASSERT_TRUE(CreateNewFile(path, kNewTextFileContent).ok());
  EXPECT_EQ(ReadFile(path), "123456789\n");
  WriteFile(path, "the user's words");
  // The second call finds the file there and must leave the user's words alone.
  EXPECT_EQ(CreateNewFile(path, kNewTextFileContent).outcome, FileOutcome::Exists);
  EXPECT_EQ(ReadFile(path), "the user's words");
  // A link to nowhere is not followed to create its target.
  ASSERT_EQ(::symlink("target", (t.path() + "dangling").c_str()), 0);
  // The link itself takes the name. A check that followed it would find nothing there and go on to
  // create "target".
  EXPECT_EQ(CreateNewFile(t.path() + "dangling", "x").outcome, FileOutcome::Exists);
  EXPECT_FALSE(Exists(t.path() + "target"));
}

// --- trash -------------------------------------------------------------

TEST(MoveToTrash, PutsTheFileIntoTheTrashWithItsInfo) {
  // An ASSERT, so that the test stops before anything is trashed. GLib gives the folder without a
  // final slash, hence the one added here.
  ASSERT_EQ(std::string(g_get_user_data_dir()) + "/", test::TestDataHome())
      << "the tests must never use the real trash";
  TempFolder t;
  // The trash folder is shared between tests and may hold files from before. GLib gives a file
  // whose name is taken a different one, and the checks below would then look at the wrong file;
  // the process id keeps the name apart.
  const std::string name = "trash-me-" + std::to_string(::getpid()) + ".txt";
  WriteFile(t.path() + name, "content");
  const FileResult r = MoveToTrash(t.path() + name);
  ASSERT_TRUE(r.ok()) << r.reason;
  const std::string trash = test::TestDataHome() + "Trash/";
  EXPECT_FALSE(Exists(t.path() + name));
  EXPECT_EQ(ReadFile(trash + "files/" + name), "content");
  // The trash keeps two parts per file: the content under files and, under info, a note of the
  // same name that records the original path.
  const std::string info = ReadFile(trash + "info/" + name + ".trashinfo");
  EXPECT_NE(info.find("[Trash Info]"), std::string::npos) << info;
  EXPECT_NE(info.find("Path="), std::string::npos) << info;
}

// A data folder that cannot be written has no trash: that is "not possible
// here", for the command to offer deleting for good, not a failure.
TEST(MoveToTrash, AReadOnlyTrashIsNotPossibleThere) {
  const std::string trash = test::TestDataHome() + "Trash/";
  // Both folders have to exist before they can be made read-only, as no earlier test is sure to
  // have created them.
  fs::create_directories(trash + "files");
  fs::create_directories(trash + "info");
  // Named objects, so that both guards last until the end of the test and cover the call to
  // MoveToTrash.
  const test::ReadOnlyFolder files(trash + "files"), info(trash + "info");
  if (!files.ok() || !info.ok()) GTEST_SKIP() << "no way here to make a folder read-only";
  TempFolder t;
  WriteFile(t.path() + "f", "x");
  const FileResult r = MoveToTrash(t.path() + "f");
  EXPECT_EQ(r.outcome, FileOutcome::NotSupported) << r.reason;
  // The file must survive, because deleting it for good is left to a separate decision.
  EXPECT_EQ(ReadFile(t.path() + "f"), "x");
}

TEST(MoveToTrash, MissingFileFails) {
  TempFolder t;
  const FileResult r = MoveToTrash(t.path() + "missing");
  // Failed and not NotSupported, which would lead to an offer to delete a file that is not there.
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  EXPECT_FALSE(r.reason.empty());
}

// --- the selection afterwards ------------------------------------------

TEST(EntryToSelectAfterDelete, TheOneAboveWrappingToTheLast) {
  struct Case {
    int deleted, count, want;
  };
  // Count and result both refer to the list before the deletion. Deleting 2 of 5 selects 1;
  // deleting 0 of 5 wraps to 4, the last entry in the old numbering. Deleting the only entry, or
  // having an empty list, gives -1 for no selection. With nothing selected, -1 of 3, the last
  // entry, 2, is chosen.
  for (const Case c : {Case{2, 5, 1}, Case{0, 5, 4}, Case{4, 5, 3}, Case{1, 2, 0}, Case{0, 2, 1},
                       Case{0, 1, -1}, Case{-1, 3, 2}, Case{0, 0, -1}})
    EXPECT_EQ(EntryToSelectAfterDelete(c.deleted, c.count), c.want)
        << "deleted " << c.deleted << " of " << c.count;
}

}  // namespace
}  // namespace zk
