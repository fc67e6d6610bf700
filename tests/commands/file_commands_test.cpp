/*
 * Runs the rename, move, create, digest and delete commands on real files in a temporary folder,
 * with the dialogs, the clock, the screen and the worker faked. A test puts the explorer's state
 * as a listing would leave it, queues the answers to the questions, calls the command, and then
 * looks at the disk, the popup, the message boxes and the details line. A question without a
 * queued answer counts as Cancel or No. Work given to the worker is finished when the command
 * returns, unless holdWork is set; then it waits for runPending, and the test can look at the
 * program while a job is under way.
 */
#include "commands/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/buttons.h"
#include "explorer/file_test_support.h"
#include "support/fakes.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// lstat looks at the entry itself and does not follow a link, so a link counts as present even
// when its target is gone. The test that deletes a link depends on this.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A program over fakes whose explorer shows a real temporary folder.
class FileCommands : public ::testing::Test {
 protected:
  FileCommands() {
    // The temporary folder's path ends with "/", which is cut off here: In() adds its own, and the
    // move test compares the proposed folder with dir as it stands.
    dir = t.path().substr(0, t.path().size() - 1);
    // The commands build their messages from these language texts, so the tests set the ones they
    // compare with. "Delete" becomes the start of the question "Delete:\n\nf.txt".
    f.app.state.Lang.ErrorRenaming = "Cannot rename";
    f.app.state.Lang.Delete = "Delete";
    f.app.state.Explorer.ShownFolder = dir;
  }

  // What selecting the entry at path in its folder's listing leaves behind.
  void Select(const std::string& path) {
    // Expects a full path. The last slash parts it into folder and name: "/proc/self/mem" gives
    // the shown folder "/proc/self" and "mem" in the rename box.
    const std::size_t slash = path.rfind('/');
    f.app.state.Explorer.select(path);
    f.app.state.Explorer.ShownFolder = path.substr(0, slash);
    f.screen.setText(Component::MemoRenameFile, path.substr(slash + 1));
  }
  void Type(const std::string& name) { f.screen.setText(Component::MemoRenameFile, name); }
  // The popup's text is the caption of its button. It is empty until a command reports something,
  // so an empty result stands for "no message" in the tests.
  std::string Popup() const { return f.app.state.button(Btn::btnMessage).ButtonText; }
  std::string Details() const { return f.app.state.button(Btn::btnPanelFilesInfo).ButtonText; }
  std::string In(const std::string& name) const { return dir + "/" + name; }
  // A failed ASSERT leaves only the function it stands in, here this helper. The failure is
  // recorded, but the calling test goes on.
  void MakeFolder(const std::string& name) const {
    ASSERT_EQ(::mkdir(In(name).c_str(), 0755), 0) << name;
  }

  test::TempFolder t;
  std::string dir;  // the temporary folder, without a trailing "/"
  test::FakeApp f;
};

// --- rename ------------------------------------------------------------

struct RenameCase {
  const char* what;
  const char* typed;
  const char* popup;  // empty: renamed without a message
  const char* nowAt;  // where a.txt's content is afterwards
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing case
// shows its description instead of the bytes of the struct.
void PrintTo(const RenameCase& c, std::ostream* os) {
  *os << c.what;
}

// Joins the fixture with a parameter, so that the table tests have the same folder and helpers as
// the plain ones.
class RenameCommand : public FileCommands, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameCommand, RenamesOrSaysItCannot) {
  const RenameCase& c = GetParam();
  WriteFile(In("a.txt"), "A");
  // A different content in each file tells them apart afterwards: a rename that replaced b.txt
  // would leave "A" in it.
  WriteFile(In("b.txt"), "B");
  MakeFolder("sub");
  Select(In("a.txt"));
  Type(c.typed);
  RenameSelectedEntry(f.app);
  EXPECT_EQ(Popup(), c.popup);
  EXPECT_EQ(ReadFile(In(c.nowAt)), "A");
  EXPECT_EQ(ReadFile(In("b.txt")), "B");
}

// The typed text is taken relative to the shown folder, so a slash in it moves the entry:
// "sub/a.txt" works because sub exists, "none/a.txt" is refused. A line feed or carriage return is
// refused wherever it stands, and is not trimmed from the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenameCommand,
    ::testing::Values(RenameCase{"new name", "c.txt", "", "c.txt"},
                      RenameCase{"same name", "a.txt", "Cannot rename", "a.txt"},
                      RenameCase{"existing file", "b.txt", "Cannot rename", "a.txt"},
                      RenameCase{"nothing typed", "", "Cannot rename", "a.txt"},
                      RenameCase{"into a folder beside it", "sub/a.txt", "", "sub/a.txt"},
                      RenameCase{"into a missing folder", "none/a.txt", "Cannot rename", "a.txt"},
                      RenameCase{"a pasted line feed", "c\n.txt", "Cannot rename", "a.txt"},
                      RenameCase{"a line feed at the end", "c.txt\n", "Cannot rename", "a.txt"},
                      RenameCase{"a carriage return", "c\r.txt", "Cannot rename", "a.txt"}));

// An empty listing selects the shown folder itself, so the rename box holds
// that folder's name and the rename applies to it.
TEST_F(FileCommands, RenameOfTheShownEmptyFolder) {
  MakeFolder("empty");
  // Set directly and not through Select(), which would make the folder above the shown one. Here
  // the selected path and the shown folder have to be the same.
  f.app.state.Explorer.select(In("empty"));
  f.app.state.Explorer.ShownFolder = In("empty");
  Type("renamed");
  RenameSelectedEntry(f.app);
  EXPECT_EQ(Popup(), "");
  // The new name belongs beside the old one, in the folder above, and not inside the folder being
  // renamed.
  EXPECT_TRUE(fs::is_directory(In("renamed")));
  EXPECT_FALSE(Exists(In("empty")));
}

// --- move --------------------------------------------------------------

TEST_F(FileCommands, MoveProposesTheFolderAboveAndSaysSuccess) {
  MakeFolder("b");
  WriteFile(In("b/f.txt"), "12345");
  Select(In("b/f.txt"));
  // The answer repeats what the question is expected to propose: the shown folder is b, so the
  // folder above it is dir.
  f.dialogs.inputAnswers.push_back(dir);
  MoveSelectedFileToFolder(f.app);
  ASSERT_EQ(f.dialogs.inputs.size(), 1u);
  EXPECT_EQ(f.dialogs.inputs[0].caption, "f.txt");
  EXPECT_EQ(f.dialogs.inputs[0].prompt, "");
  EXPECT_EQ(f.dialogs.inputs[0].initial, dir);
  EXPECT_EQ(ReadFile(In("f.txt")), "12345");
  EXPECT_FALSE(Exists(In("b/f.txt")));
  // rfind starting at position 0 can match only at the very beginning, so this tests for a prefix
  // and leaves the rest of the text open.
  EXPECT_EQ(Popup().rfind("Success: f.txt   /   ", 0), 0u) << Popup();
}

struct MoveCase {
  const char* what;
  // Appended to the temporary folder's path by the test, since that path is not known when the
  // table is made.
  const char* answer;  // relative to the folder
  const char* popup;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.what;
}

class MoveCommand : public FileCommands, public ::testing::WithParamInterface<MoveCase> {};

// b/f.txt is selected; c holds a file f.txt, d a folder f.txt.
TEST_P(MoveCommand, MovesNothing) {
  MakeFolder("b");
  MakeFolder("c");
  MakeFolder("d");
  MakeFolder("d/f.txt");
  WriteFile(In("b/f.txt"), "mine");
  WriteFile(In("c/f.txt"), "theirs");
  Select(In("b/f.txt"));
  f.dialogs.inputAnswers.push_back(In(GetParam().answer));
  MoveSelectedFileToFolder(f.app);
  // Of the four cases only the one with a file in the way gives a popup. A folder of that name, or
  // a target that is missing or not a folder, ends without popup or message box, and the files
  // stay where they were.
  EXPECT_EQ(Popup(), GetParam().popup);
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_EQ(ReadFile(In("b/f.txt")), "mine");
  EXPECT_EQ(ReadFile(In("c/f.txt")), "theirs");
  EXPECT_TRUE(fs::is_directory(In("d/f.txt")));
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveCommand,
                         ::testing::Values(MoveCase{"a file of that name", "c",
                                                    "File already exists."},
                                           MoveCase{"a folder of that name", "d", ""},
                                           MoveCase{"a missing folder", "missing", ""},
                                           MoveCase{"a file as the folder", "c/f.txt", ""}));

TEST_F(FileCommands, MoveOfAFolderAsksNothing) {
  MakeFolder("b");
  Select(In("b"));
  MoveSelectedFileToFolder(f.app);
  // The fake records each question put to the user, so an empty record means the command gave up
  // before asking for a folder.
  EXPECT_TRUE(f.dialogs.inputs.empty());
  EXPECT_TRUE(fs::is_directory(In("b")));
}

TEST_F(FileCommands, MoveAcrossFileSystemsSaysErrorMovingFile) {
  struct stat a {
  }, b{};
  // The test needs a rename that crosses file systems. If /dev/shm is missing or on the same
  // device as the temporary folder, that cannot be had, and the test is skipped.
  if (::stat(dir.c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev)
    GTEST_SKIP() << "no second file system at /dev/shm";
  // /dev/shm is shared by the whole machine; the process number keeps two runs at the same time
  // from meeting each other's file.
  const std::string name = "zelkova-move-" + std::to_string(::getpid());
  WriteFile(In(name), "data");
  Select(In(name));
  f.dialogs.inputAnswers.push_back("/dev/shm");
  MoveSelectedFileToFolder(f.app);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0].rfind("Error moving file.", 0), 0u) << f.dialogs.messages[0];
  // The move is not replaced by a copy: the source keeps its content and nothing appears at the
  // target.
  EXPECT_EQ(ReadFile(In(name)), "data");
  EXPECT_FALSE(Exists("/dev/shm/" + name));
}

// --- new folder, new file ----------------------------------------------

TEST_F(FileCommands, NewFolderTwiceSaysErrorCreatingDirectory) {
  f.dialogs.inputAnswers = {"Folder1", "Folder1"};
  CreateFolderInShownFolder(f.app);
  EXPECT_TRUE(fs::is_directory(In("Folder1")));
  // Checked between the two calls, because the message of the second would hide whether the first
  // had given one.
  EXPECT_EQ(Popup(), "");
  CreateFolderInShownFolder(f.app);
  EXPECT_EQ(Popup(), "Error creating directory");
  ASSERT_EQ(f.dialogs.inputs.size(), 2u);
  EXPECT_EQ(f.dialogs.inputs[0].caption, "");
  EXPECT_EQ(f.dialogs.inputs[0].prompt, "New folder:");
  EXPECT_EQ(f.dialogs.inputs[0].initial, "Folder1");
}

TEST_F(FileCommands, NewFileAtAFixedClockThenAgainWithTheSameName) {
  f.clock.time = {2024, 5, 17, 14, 3, 59};
  // The proposed name is made from the clock: month, hour, minute and second have two digits, so
  // the 5th month and the 3rd minute appear as "05" and "03". The command adds ".txt" itself.
  const std::string name = "text-2024.05.17 - 14-03-59";
  f.dialogs.inputAnswers = {name, name};
  CreateTextFileInShownFolder(f.app);
  ASSERT_EQ(f.dialogs.inputs.size(), 1u);
  EXPECT_EQ(f.dialogs.inputs[0].prompt, "New file:");
  EXPECT_EQ(f.dialogs.inputs[0].initial, name);
  EXPECT_EQ(ReadFile(In(name + ".txt")), "123456789\n");

  // Changes the content first. Without this a second call that wrote the file again would leave
  // the same "123456789" and go unnoticed.
  WriteFile(In(name + ".txt"), "edited since");
  CreateTextFileInShownFolder(f.app);
  EXPECT_EQ(Popup(), "File already exists.");
  EXPECT_EQ(ReadFile(In(name + ".txt")), "edited since");
}

TEST_F(FileCommands, CancelledQuestionsCreateNothing) {
  CreateFolderInShownFolder(f.app);
  CreateTextFileInShownFolder(f.app);
  // A directory iterator made without a path is the end iterator, so the two are equal exactly
  // when the folder has no entries.
  EXPECT_EQ(fs::directory_iterator(dir), fs::directory_iterator());
}

// --- MD5 ---------------------------------------------------------------

TEST_F(FileCommands, DigestInAMessageBoxAndTheDetailsLineBackAfterwards) {
  WriteFile(In("fox"), "The quick brown fox jumps over the lazy dog");
  Select(In("fox"));
  // The digest uses this same line for its progress, so it gets a known text beforehand to show
  // that the text is put back.
  SetButtonCaption(f.app, Btn::btnPanelFilesInfo, "details");
  ShowDigestOfSelected(f.app);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0], In("fox") + "\n\nMD5: 9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Details(), "details");
  EXPECT_FALSE(FileWorkRunning(f.app));
}

// The start of a process's own memory is unmapped: reading it fails even for
// root, which chmod cannot stop.
TEST_F(FileCommands, UnreadableFileSaysWhyAndShowsNoDigest) {
  Select("/proc/self/mem");
  ShowDigestOfSelected(f.app);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  // The part after the colon is the system's own text for the error that the read returned.
  EXPECT_EQ(f.dialogs.messages[0], "/proc/self/mem\n\ncould not be read: Input/output error");
}

TEST_F(FileCommands, DigestOfAFolderDoesNothing) {
  Select(dir);
  ShowDigestOfSelected(f.app);
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(FileCommands, DigestShowsProgressAndEscapeDropsTheResult) {
  WriteFile(In("big"), std::string(3 << 20, 'x'));
  Select(In("big"));
  // The job stays queued from here on, so the progress line and the refusal of a second digest can
  // be seen before a byte is read.
  f.worker.holdWork = true;
  ShowDigestOfSelected(f.app);
  EXPECT_EQ(Details(), "   MD5: 0 %");
  EXPECT_TRUE(FileWorkRunning(f.app));
  ShowDigestOfSelected(f.app);
  EXPECT_EQ(f.worker.pending.size(), 1u) << "one job at a time";
  // Cancelling reports true while there is a job to stop. The job still runs below, but its result
  // must not be shown, and the second call reports false because nothing is left to cancel.
  EXPECT_TRUE(CancelFileWork(f.app));
  f.worker.runPending();
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_FALSE(CancelFileWork(f.app));
}

// Delete (F8 or the button) and another digest while one runs: the user is
// told why nothing happens, and nothing is asked or removed.
TEST_F(FileCommands, DeleteOrDigestWhileADigestRunsSaysSo) {
  WriteFile(In("big"), std::string(3 << 20, 'x'));
  WriteFile(In("f.txt"), "x");
  Select(In("big"));
  f.worker.holdWork = true;
  ShowDigestOfSelected(f.app);
  Select(In("f.txt"));
  // Queued for the delete at the end of the test. The refused delete in between must ask nothing,
  // which the empty list of questions shows, and so leaves this answer unused.
  f.dialogs.confirmAnswers = {true};
  DeleteSelectedEntry(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelPopup));
  EXPECT_EQ(Popup(), "The MD5 digest is still running. Escape stops it.");
  EXPECT_TRUE(f.dialogs.questions.empty());
  EXPECT_TRUE(Exists(In("f.txt")));

  // Hidden by hand, because the popup is still open from the refused delete; only then does the
  // next check show that the digest opens it again.
  f.screen.setVisible(Component::PanelPopup, false);
  ShowDigestOfSelected(f.app);
  EXPECT_TRUE(f.screen.visible(Component::PanelPopup));
  EXPECT_EQ(f.worker.pending.size(), 1u) << "one job at a time";

  f.worker.runPending();
  ASSERT_FALSE(FileWorkRunning(f.app));
  DeleteSelectedEntry(f.app);
  EXPECT_FALSE(Exists(In("f.txt")));
}

TEST_F(FileCommands, DigestWhileAFolderIsDeletedSaysSo) {
  MakeFolder("tree");
  WriteFile(In("tree/f"), "");
  WriteFile(In("g.txt"), "g");
  Select(In("tree"));
  f.dialogs.confirmAnswers = {true};
  f.worker.holdWork = true;
  DeleteSelectedEntry(f.app);
  // The selection moves to a file outside the tree: the digest is refused because of the running
  // job, not because its file is being deleted. The message names the kind of work under way.
  Select(In("g.txt"));
  ShowDigestOfSelected(f.app);
  EXPECT_EQ(Popup(), "A folder is still being deleted. Escape stops it.");
  EXPECT_EQ(f.worker.pending.size(), 1u);
}

// --- delete ------------------------------------------------------------

TEST_F(FileCommands, DeleteAsksWithTheNameAndNoKeepsTheFile) {
  WriteFile(In("f.txt"), "x");
  Select(In("f.txt"));
  // No answer is queued yet, so this first question counts as No. The second call then deletes the
  // same, still selected file.
  DeleteSelectedEntry(f.app);
  ASSERT_EQ(f.dialogs.questions.size(), 1u);
  EXPECT_EQ(f.dialogs.questions[0], "Delete:\n\nf.txt");
  EXPECT_TRUE(Exists(In("f.txt")));
  f.dialogs.confirmAnswers = {true};
  DeleteSelectedEntry(f.app);
  EXPECT_FALSE(Exists(In("f.txt")));
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(FileCommands, DeleteOfAFolderKeepsWhatALinkInsideItPointsTo) {
  MakeFolder("outside");
  WriteFile(In("outside/keep"), "1");
  MakeFolder("tree");
  MakeFolder("tree/sub");
  WriteFile(In("tree/sub/gone"), "2");
  // The link stands two levels down, so the removal meets it while walking the tree. It has to
  // remove the link as an entry and not walk into the folder it points to.
  ASSERT_EQ(::symlink(In("outside").c_str(), In("tree/sub/link").c_str()), 0);
  Select(In("tree"));
  f.dialogs.confirmAnswers = {true};
  DeleteSelectedEntry(f.app);
  EXPECT_FALSE(Exists(In("tree")));
  EXPECT_EQ(ReadFile(In("outside/keep")), "1");
  EXPECT_TRUE(f.dialogs.messages.empty());
}

TEST_F(FileCommands, DeleteOfALinkToAFolderRemovesTheLinkOnly) {
  MakeFolder("outside");
  WriteFile(In("outside/keep"), "1");
  // stat would follow this link and report a folder. Deleting must go by the link itself, or the
  // content of outside would go with it.
  ASSERT_EQ(::symlink(In("outside").c_str(), In("link").c_str()), 0);
  Select(In("link"));
  f.dialogs.confirmAnswers = {true};
  DeleteSelectedEntry(f.app);
  EXPECT_FALSE(Exists(In("link")));
  EXPECT_EQ(ReadFile(In("outside/keep")), "1");
}

TEST_F(FileCommands, FolderDeleteFailingPartWayNamesTheItem) {
  MakeFolder("tree");
  MakeFolder("tree/locked");
  WriteFile(In("tree/a"), "x");
  WriteFile(In("tree/locked/stuck"), "x");
  const test::Undeletable stuck(In("tree/locked/stuck"));
  if (!stuck.ok()) GTEST_SKIP() << "no way here to make a file that root cannot remove";
  Select(In("tree"));
  f.dialogs.confirmAnswers = {true};
  DeleteSelectedEntry(f.app);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  // The message names the item that could not be removed, deep in the tree, and not the folder the
  // user selected; the reason follows after the colon.
  EXPECT_EQ(f.dialogs.messages[0],
            "Error deleting directory\n\n" + In("tree/locked/stuck") + ": " + stuck.reason());
  EXPECT_TRUE(Exists(In("tree/locked/stuck")));
  EXPECT_FALSE(FileWorkRunning(f.app));
}

TEST_F(FileCommands, FileDeleteFailingSaysErrorDeletingFile) {
  MakeFolder("locked");
  WriteFile(In("locked/stuck"), "x");
  // Makes the file one that cannot be removed, even by root where the system allows that; ok()
  // tells whether it worked, and reason() is the error text to expect.
  const test::Undeletable stuck(In("locked/stuck"));
  if (!stuck.ok()) GTEST_SKIP() << "no way here to make a file that root cannot remove";
  Select(In("locked/stuck"));
  f.dialogs.confirmAnswers = {true};
  DeleteSelectedEntry(f.app);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0],
            "Error deleting file\n\n" + In("locked/stuck") + ": " + stuck.reason());
}

TEST_F(FileCommands, FolderDeleteRunsOnTheWorkerWithItsCount) {
  MakeFolder("tree");
  for (int i = 0; i < 2100; ++i) WriteFile(In("tree/f" + std::to_string(i)), "");
  Select(In("tree"));
  SetButtonCaption(f.app, Btn::btnPanelFilesInfo, "details");
  f.dialogs.confirmAnswers = {true};
  // Holding the work separates the two stages: the question is answered and the count is on show,
  // but the folder is untouched until runPending.
  f.worker.holdWork = true;
  DeleteSelectedEntry(f.app);
  EXPECT_TRUE(Exists(In("tree"))) << "nothing is removed on the user-interface thread";
  EXPECT_EQ(Details(), "   Deleting: 0 removed");
  f.worker.runPending();
  EXPECT_FALSE(Exists(In("tree")));
  EXPECT_EQ(Details(), "details");
  EXPECT_FALSE(FileWorkRunning(f.app));
}

// --- trash -------------------------------------------------------------

TEST_F(FileCommands, TrashSettingMovesTheEntryToTheTrashAfterOneQuestion) {
  f.app.state.Settings.DeleteToTrash = 1;
  // The trash lies outside the temporary folder and can keep entries from another run. A name
  // already taken there would have to be stored under a different one, and the fixed paths below
  // would miss it.
  const std::string name = "trashed-" + std::to_string(::getpid());
  MakeFolder(name);
  WriteFile(In(name + "/inside"), "x");
  Select(In(name));
  f.dialogs.confirmAnswers = {true};
  DeleteSelectedEntry(f.app);
  EXPECT_EQ(f.dialogs.questions.size(), 1u);
  EXPECT_FALSE(Exists(In(name)));
  // The trash layout of the freedesktop.org specification: the entry itself goes under files, and
  // a .trashinfo file of the same name under info.
  const std::string trash = test::TestDataHome() + "Trash/";
  EXPECT_EQ(ReadFile(trash + "files/" + name + "/inside"), "x");
  EXPECT_TRUE(Exists(trash + "info/" + name + ".trashinfo"));
}

struct TrashRefusedCase {
  const char* what;
  bool deletePermanently;
};

void PrintTo(const TrashRefusedCase& c, std::ostream* os) {
  *os << "delete permanently: " << c.what;
}

class TrashRefused : public FileCommands, public ::testing::WithParamInterface<TrashRefusedCase> {};

TEST_P(TrashRefused, AsksAgainBeforeDeletingForGood) {
  f.app.state.Settings.DeleteToTrash = 1;
  WriteFile(In("f.txt"), "x");
  Select(In("f.txt"));
  // The first answer agrees to the delete, the second answers the question whether to delete for
  // good.
  f.dialogs.confirmAnswers = {true, GetParam().deletePermanently};
  int tries = 0;
  // Stands in for the move to the trash and reports that the place has none. The count shows that
  // the command tries once and does not repeat it after the second question.
  DeleteSelectedEntry(f.app, [&](const std::string&) {
    ++tries;
    return FileResult{FileOutcome::NotSupported,
                      "Trashing on system internal mounts is not supported", In("f.txt")};
  });
  EXPECT_EQ(tries, 1);
  ASSERT_EQ(f.dialogs.questions.size(), 2u);
  EXPECT_EQ(f.dialogs.questions[1], "f.txt cannot be moved to the trash: delete permanently?");
  EXPECT_EQ(Exists(In("f.txt")), !GetParam().deletePermanently);
}

// The last argument makes the test names from the descriptions. That works here because "yes" and
// "no" are plain letters; GoogleTest does not accept names with blanks, such as the descriptions
// in the rename and move tables.
INSTANTIATE_TEST_SUITE_P(Cases, TrashRefused,
                         ::testing::Values(TrashRefusedCase{"yes", true},
                                           TrashRefusedCase{"no", false}),
                         [](const auto& c) { return std::string(c.param.what); });

// A read-only data folder has no trash: the question to delete for good
// comes, as it does where the file system has no trash.
TEST_F(FileCommands, AReadOnlyTrashAsksToDeletePermanently) {
  const std::string trash = test::TestDataHome() + "Trash/";
  // Made here because the folders must exist before they can be made read-only, and no other test
  // is sure to have run and created them.
  fs::create_directories(trash + "files");
  fs::create_directories(trash + "info");
  const test::ReadOnlyFolder files(trash + "files"), info(trash + "info");
  if (!files.ok() || !info.ok()) GTEST_SKIP() << "no way here to make a folder read-only";
  f.app.state.Settings.DeleteToTrash = 1;
  WriteFile(In("f.txt"), "x");
  Select(In("f.txt"));
  // Two answers, as the real move to the trash runs here and its refusal has to lead to the second
  // question. The file's own folder stays writable, so deleting for good succeeds.
  f.dialogs.confirmAnswers = {true, true};
  DeleteSelectedEntry(f.app);
  ASSERT_EQ(f.dialogs.questions.size(), 2u)
      << (f.dialogs.messages.empty() ? "" : f.dialogs.messages[0]);
  EXPECT_EQ(f.dialogs.questions[1], "f.txt cannot be moved to the trash: delete permanently?");
  EXPECT_TRUE(f.dialogs.messages.empty());
  EXPECT_FALSE(Exists(In("f.txt")));
}

TEST_F(FileCommands, TrashFailingOtherwiseDeletesNothing) {
  f.app.state.Settings.DeleteToTrash = 1;
  WriteFile(In("f.txt"), "x");
  Select(In("f.txt"));
  // The second answer must stay unused. If the command asked whether to delete for good after this
  // kind of failure, the answer would be yes and the file would be gone.
  f.dialogs.confirmAnswers = {true, true};
  DeleteSelectedEntry(f.app, [&](const std::string& p) {
    // Failed, unlike NotSupported, does not mean that there is no trash here, so the error is
    // reported and the file is kept.
    return FileResult{FileOutcome::Failed, "No space left on device", p};
  });
  EXPECT_EQ(f.dialogs.questions.size(), 1u);
  ASSERT_EQ(f.dialogs.messages.size(), 1u);
  EXPECT_EQ(f.dialogs.messages[0],
            "Error deleting file\n\n" + In("f.txt") + ": No space left on device");
  EXPECT_TRUE(Exists(In("f.txt")));
}

}  // namespace
}  // namespace zk
