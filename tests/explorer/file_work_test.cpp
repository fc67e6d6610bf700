// The digest and the deletion of a tree: the long operations, which run on
// the worker, can be cancelled and meet files that change or vanish.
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

#include "explorer/file_ops.h"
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

// --- MD5 ---------------------------------------------------------------

std::string Md5In1024BytePieces(const std::string& content) {
  GChecksum* sum = g_checksum_new(G_CHECKSUM_MD5);
  for (std::size_t at = 0; at < content.size(); at += 1024)
    g_checksum_update(sum, reinterpret_cast<const guchar*>(content.data() + at),
                      static_cast<gssize>(std::min<std::size_t>(1024, content.size() - at)));
  std::string hex = g_checksum_get_string(sum);
  g_checksum_free(sum);
  return hex;
}

TEST(Md5, KnownDigests) {
  TempFolder t;
  WriteFile(t.path() + "fox", "The quick brown fox jumps over the lazy dog");
  WriteFile(t.path() + "empty", "");
  EXPECT_EQ(Md5OfFile(t.path() + "fox").digest, "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Md5OfFile(t.path() + "empty").digest, "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, LargeFileSameAsIn1024BytePiecesWithProgressToTheEnd) {
  std::string content(3 * 1024 * 1024 + 517, '\0');
  std::mt19937 rng(7);
  for (auto& c : content) c = static_cast<char>(rng());
  TempFolder t;
  WriteFile(t.path() + "big", content);
  std::vector<std::uint64_t> seen;
  const DigestResult r = Md5OfFile(t.path() + "big", [&](std::uint64_t done, std::uint64_t total) {
    EXPECT_EQ(total, content.size());
    seen.push_back(done);
  });
  ASSERT_TRUE(r.ok()) << r.reason;
  EXPECT_EQ(r.digest, Md5In1024BytePieces(content));
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.back(), content.size());
}

TEST(Md5, CancelledGivesNoDigest) {
  TempFolder t;
  WriteFile(t.path() + "f", std::string(3 << 20, 'x'));
  std::atomic<bool> cancel{false};
  const DigestResult r = Md5OfFile(
      t.path() + "f", [&](std::uint64_t, std::uint64_t) { cancel = true; }, &cancel);
  EXPECT_EQ(r.outcome, FileOutcome::Cancelled);
  EXPECT_EQ(r.digest, "");
}

struct UnreadableCase {
  const char* what;
  std::string path;
  const char* reason;
};

void PrintTo(const UnreadableCase& c, std::ostream* os) {
  *os << c.what;
}

class Md5Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

// Root reads everything chmod forbids, so the failures here are ones the
// system gives to root too: a folder opens but cannot be read as a file, and
// the start of a process's own memory is not mapped.
TEST(Md5, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
  TempFolder t;
  ASSERT_EQ(::mkfifo((t.path() + "pipe").c_str(), 0600), 0);
  const DigestResult r = Md5OfFile(t.path() + "pipe");
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  EXPECT_EQ(r.reason, "it is a named pipe");
  EXPECT_EQ(r.digest, "");
}

TEST_P(Md5Unreadable, GivesTheReasonAndNoDigest) {
  const DigestResult r = Md5OfFile(GetParam().path);
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  EXPECT_EQ(r.reason, GetParam().reason);
  EXPECT_EQ(r.digest, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Md5Unreadable,
                         ::testing::Values(UnreadableCase{"missing", "/nonexistent/zelkova",
                                                          "No such file or directory"},
                                           UnreadableCase{"folder", "/", "Is a directory"},
                                           UnreadableCase{"process memory", "/proc/self/mem",
                                                          "Input/output error"}));

// Another program writes to the file while its digest is read: whatever it
// did, the answer is no digest (the bytes read belong to neither version).
struct ChangedCase {
  const char* what;
  void (*change)(const std::string& path);
};

void PrintTo(const ChangedCase& c, std::ostream* os) {
  *os << c.what;
}

class Md5Changed : public ::testing::TestWithParam<ChangedCase> {};

TEST_P(Md5Changed, WhileReadGivesNoDigest) {
  TempFolder t;
  const std::string path = t.path() + "f";
  WriteFile(path, std::string(3 << 20, 'x'));
  bool changed = false;
  const DigestResult r = Md5OfFile(path, [&](std::uint64_t, std::uint64_t) {
    if (!changed) GetParam().change(path);
    changed = true;
  });
  ASSERT_TRUE(changed);
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  EXPECT_EQ(r.reason, "it changed while it was read");
  EXPECT_EQ(r.digest, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Md5Changed,
                         ::testing::Values(ChangedCase{"truncated",
                                                       [](const std::string& p) {
                                                         ASSERT_EQ(::truncate(p.c_str(), 10), 0);
                                                       }},
                                           ChangedCase{"rewritten in place, same size",
                                                       [](const std::string& p) {
                                                         const int fd = ::open(p.c_str(), O_WRONLY);
                                                         ASSERT_GE(fd, 0);
                                                         // The part not read yet: the size stays,
                                                         // the content does not.
                                                         ASSERT_EQ(
                                                             ::pwrite(fd, "yyyy", 4, (3 << 20) - 4),
                                                             4);
                                                         ::close(fd);
                                                       }},
                                           ChangedCase{"grown",
                                                       [](const std::string& p) {
                                                         const int fd =
                                                             ::open(p.c_str(), O_WRONLY | O_APPEND);
                                                         ASSERT_GE(fd, 0);
                                                         ASSERT_EQ(::write(fd, "more", 4), 4);
                                                         ::close(fd);
                                                       }}),
                         [](const auto& c) { return std::to_string(c.index); });

// A terminal is no file to digest: the answer comes at once, without a read
// that would wait for someone to type.
TEST(Md5, ATerminalIsRefusedWithoutWaitingForInput) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
    GTEST_SKIP() << "no pseudo-terminal here";
  const std::string terminal = ::ptsname(master);
  auto digest = std::async(std::launch::async, [&] { return Md5OfFile(terminal); });
  if (digest.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Let the read that hangs end, so the test can.
    const std::string input = "x\n";
    ::write(master, input.data(), input.size());
    ::close(master);
    FAIL() << "the digest waited for the terminal";
  }
  const DigestResult r = digest.get();
  ::close(master);
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  EXPECT_EQ(r.reason, "it is a device");
  EXPECT_EQ(r.digest, "");
}

// --- delete ------------------------------------------------------------

std::size_t CountEntries(const std::string& folder) {
  std::size_t n = 0;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator();
       ++it)
    ++n;
  return n;
}

TEST(DeleteTree, RemovesEverythingBelowAndCountsIt) {
  TempFolder t;
  const std::string root = t.path() + "tree";
  MakeFolder(root);
  MakeFolder(root + "/a");
  MakeFolder(root + "/a/b");
  MakeFolder(root + "/.hidden");
  WriteFile(root + "/f", "1");
  WriteFile(root + "/a/g", "2");
  WriteFile(root + "/a/b/h", "3");
  WriteFile(root + "/.hidden/.i", "4");
  ASSERT_EQ(::symlink("nowhere", (root + "/a/dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "/a/b/pipe").c_str(), 0600), 0);
  std::uint64_t reported = 0;
  const DeleteResult r = DeleteTree(root + "/", [&](std::uint64_t n) { reported = n; });
  ASSERT_TRUE(r.ok()) << r.item << ": " << r.reason;
  EXPECT_FALSE(Exists(root));
  EXPECT_EQ(r.removed, 10u);
  EXPECT_EQ(reported, 10u);
}

// A link to a folder outside the tree, and a link to a folder given as the
// thing to delete: only the links go.
TEST(DeleteTree, NeverFollowsALinkToAFolder) {
  TempFolder t;
  const std::string p = t.path();
  MakeFolder(p + "outside");
  MakeFolder(p + "outside/inner");
  WriteFile(p + "outside/keep1", "1");
  WriteFile(p + "outside/inner/keep2", "2");
  MakeFolder(p + "tree");
  MakeFolder(p + "tree/sub");
  ASSERT_EQ(::symlink((p + "outside").c_str(), (p + "tree/link").c_str()), 0);
  ASSERT_EQ(::symlink("../../outside", (p + "tree/sub/relative").c_str()), 0);
  ASSERT_EQ(::symlink((p + "outside").c_str(), (p + "top-link").c_str()), 0);

  ASSERT_TRUE(DeleteTree(p + "tree").ok());
  const DeleteResult top = DeleteTree(p + "top-link");
  ASSERT_TRUE(top.ok());
  EXPECT_EQ(top.removed, 1u);

  EXPECT_FALSE(Exists(p + "tree"));
  EXPECT_FALSE(Exists(p + "top-link"));
  EXPECT_EQ(ReadFile(p + "outside/keep1"), "1");
  EXPECT_EQ(ReadFile(p + "outside/inner/keep2"), "2");
  EXPECT_EQ(CountEntries(p + "outside"), 3u);
}

TEST(DeleteTree, AFileIsOneItem) {
  TempFolder t;
  WriteFile(t.path() + "f", "x");
  const DeleteResult r = DeleteTree(t.path() + "f");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.removed, 1u);
  EXPECT_FALSE(Exists(t.path() + "f"));
  EXPECT_EQ(DeleteTree(t.path() + "f").outcome, FileOutcome::Failed);
}

TEST(DeleteTree, StopsAtTheFirstItemItCannotRemoveAndNamesIt) {
  TempFolder t;
  const std::string root = t.path() + "tree";
  MakeFolder(root);
  MakeFolder(root + "/locked");
  for (int i = 0; i < 20; ++i) WriteFile(root + "/f" + std::to_string(i), "x");
  WriteFile(root + "/locked/stuck", "x");
  const test::Undeletable stuck(root + "/locked/stuck");
  if (!stuck.ok()) GTEST_SKIP() << "no way here to make a file that root cannot remove";

  const DeleteResult r = DeleteTree(root);
  EXPECT_EQ(r.outcome, FileOutcome::Failed);
  EXPECT_EQ(r.item, root + "/locked/stuck");
  EXPECT_EQ(r.reason, stuck.reason());
  EXPECT_EQ(ReadFile(root + "/locked/stuck"), "x");
  // What was removed before the stop stays removed, and is counted.
  EXPECT_EQ(CountEntries(root) + r.removed, 22u);
}

// Far deeper than a process may hold open folders: the limit is lowered for
// the test so the tree is several times deeper than it, whatever the
// machine allows.
TEST(DeleteTree, ATreeDeeperThanTheOpenFileLimit) {
  constexpr int kDepth = 1500;
  TempFolder t;
  const std::string root = t.path() + "deep";
  MakeFolder(root);
  int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  // Paths this deep are longer than the system takes whole: each level is
  // made relative to the one above.
  for (int i = 0; i < kDepth; ++i) {
    const int file = ::openat(fd, "f", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ::close(file);
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0) << "level " << i;
    const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  ::close(fd);

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = std::min<rlim_t>(before.rlim_cur, 256);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const DeleteResult r = DeleteTree(root);
  ::setrlimit(RLIMIT_NOFILE, &before);

  ASSERT_TRUE(r.ok()) << r.item.substr(0, 80) << "...: " << r.reason;
  EXPECT_FALSE(Exists(root));
  EXPECT_EQ(r.removed, 2u * kDepth + 1);
}

TEST(DeleteTree, CancelStopsWithWhatIsLeft) {
  TempFolder t;
  const std::string root = t.path() + "tree";
  MakeFolder(root);
  for (int i = 0; i < 3000; ++i) WriteFile(root + "/f" + std::to_string(i), "");
  std::atomic<bool> cancel{false};
  const DeleteResult r = DeleteTree(
      root, [&](std::uint64_t) { cancel = true; }, &cancel);
  EXPECT_EQ(r.outcome, FileOutcome::Cancelled);
  EXPECT_TRUE(Exists(root));
  EXPECT_EQ(CountEntries(root) + r.removed, 3000u);
}

// A folder of the same disk mounted inside the tree (a bind mount shares the
// device number, so only the mount tells it apart): the delete stops there
// and the mounted folder's files stay. Mounting needs a private mount
// namespace, made in a child process where the system allows it.
TEST(DeleteTree, NeverEntersAnotherMount) {
  TempFolder t;
  const std::string p = t.path();
  MakeFolder(p + "outside");
  WriteFile(p + "outside/keep", "1");
  MakeFolder(p + "tree");
  MakeFolder(p + "tree/bind");
  WriteFile(p + "tree/mine", "x");

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
    if (::mount("none", "/", "", MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    if (::mount((p + "outside").c_str(), (p + "tree/bind").c_str(), "", MS_BIND, nullptr) != 0)
      ::_exit(77);
    const DeleteResult r = DeleteTree(p + "tree");
    const bool stopped = r.outcome == FileOutcome::Failed && r.item == p + "tree/bind" &&
                         r.reason == "another file system is mounted there" && r.removed == 0;
    ::_exit(stopped ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the delete did not refuse the mount at once";
  EXPECT_EQ(ReadFile(p + "outside/keep"), "1");
  EXPECT_TRUE(fs::is_directory(p + "tree/bind"));
  EXPECT_EQ(ReadFile(p + "tree/mine"), "x") << "nothing is removed from a tree holding a mount";
}

// A folder that is itself the root of a mount (a small memory file system
// here): refused before anything of it is removed. A child with a private
// mount namespace mounts it, where the system allows.
TEST(DeleteTree, RefusesAMountPointAtOnce) {
  TempFolder t;
  const std::string p = t.path();
  MakeFolder(p + "mnt");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(77);
    if (::mount("none", "/", "", MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(77);
    if (::mount("zelkova-test", (p + "mnt").c_str(), "tmpfs", 0, "size=1m") != 0) ::_exit(77);
    ::mkdir((p + "mnt/sub").c_str(), 0755);
    WriteFile(p + "mnt/a", "1");
    WriteFile(p + "mnt/sub/b", "2");
    const DeleteResult r = DeleteTree(p + "mnt");
    const bool refused = r.outcome == FileOutcome::Failed && r.item == p + "mnt" &&
                         r.reason == "another file system is mounted there" && r.removed == 0;
    const bool kept = ReadFile(p + "mnt/a") == "1" && ReadFile(p + "mnt/sub/b") == "2";
    ::_exit(!refused ? 1 : !kept ? 2 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "mounting is not permitted here";
  EXPECT_NE(WEXITSTATUS(status), 1) << "the delete did not refuse the mount point";
  EXPECT_NE(WEXITSTATUS(status), 2) << "files of the mounted file system were removed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::is_directory(p + "mnt"));
}

}  // namespace
}  // namespace zk
