#include "core/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include "core/text.h"
#include "support/fakes.h"

namespace zk {
namespace {

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

TEST(AtomicWrite, LeavesOnlyTheFileBehind) {
  test::TempFolder t;
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(t.path() + "links.txt", "a\n", &error)) << error;
  ASSERT_TRUE(WriteFileAtomic(t.path() + "links.txt", "b\n", &error)) << error;
  EXPECT_EQ(Names(t.path()), std::set<std::string>{"links.txt"});
  EXPECT_EQ(test::ReadFile(t.path() + "links.txt"), "b\n");
}

// Only the temporaries of the file asked about, of exactly the save pattern,
// and not held by a save in progress.
TEST(LeftoverSaves, RemovesOnlyTheSavesOwnTemporaries) {
  test::TempFolder t;
  const std::string p = t.path();
  const std::set<std::string> kept = {
      "links.txt",
      "links.txt.backup",                  // the user's own
      "links.txt.zelkova-save-",           // no random part
      "links.txt.zelkova-save-a1B2c",      // five characters
      "links.txt.zelkova-save-a1B2c3d",    // seven
      "links.txt.zelkova-save-a1-2c3",     // not a letter or digit
      "settings.txt.zelkova-save-a1B2c3",  // another file's
      "xlinks.txt.zelkova-save-a1B2c3",
      "links.txt.zelkova-save-Folder",  // a folder, below
      "links.txt.zelkova-save-LIVE01",  // locked by a save in progress, below
  };
  for (const auto& name : kept)
    if (name != "links.txt.zelkova-save-Folder") test::WriteFile(p + name, "x\n");
  std::filesystem::remove(p + "links.txt.zelkova-save-Folder");
  ::mkdir((p + "links.txt.zelkova-save-Folder").c_str(), 0755);
  test::WriteFile(p + "links.txt.zelkova-save-a1B2c3", "half a fil");
  test::WriteFile(p + "links.txt.zelkova-save-ZZZZZZ", "");

  const int live = ::open((p + "links.txt.zelkova-save-LIVE01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  EXPECT_EQ(RemoveLeftoverSaves(p + "links.txt"), 2);
  ::close(live);
  EXPECT_EQ(Names(p), kept);
}

TEST(LeftoverSaves, AreLookedForBesideTheTargetOfALink) {
  test::TempFolder t;
  const std::string p = t.path();
  std::filesystem::create_directory(p + "sync");
  test::WriteFile(p + "sync/real.txt", "a\n");
  test::WriteFile(p + "sync/real.txt.zelkova-save-q9W8e7", "a");
  test::WriteFile(p + "links.txt.zelkova-save-q9W8e7", "a");  // not the link's target's
  ASSERT_EQ(::symlink("sync/real.txt", (p + "links.txt").c_str()), 0);
  EXPECT_EQ(RemoveLeftoverSaves(p + "links.txt"), 1);
  EXPECT_EQ(Names(p + "sync"), std::set<std::string>{"real.txt"});
  EXPECT_TRUE(std::filesystem::exists(p + "links.txt.zelkova-save-q9W8e7"));
}

// The file is read a MiB at a time, or a large one whole and cut in two
// halves on two threads, and content in memory is cut the same way; every
// way a line or its end can meet a block's end or the middle must split as
// the whole content does.
TEST(ReadFileAsLines, SplitsAsTheWholeContentIsSplitAcrossBlockEnds) {
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  auto filler = [](std::size_t n) { return std::string(n, 'x'); };
  const std::string cases[] = {
      "", "\xEF\xBB\xBFone\r\ntwo\rthree\n\nlast without a feed",
      filler(kBlock - 1) + "\r\nnext\n",      // CR last in a block, LF first in the next
      filler(kBlock - 1) + "\r" + "\rnext",   // a lone CR at the end, another opening the next
      filler(kBlock - 2) + "\n" + "\nafter",  // a feed last, an empty line opening the next
      "a\n" + filler(3 * kBlock) + "\nz",     // one line over several blocks
      filler(kBlock) + filler(kBlock),        // one line of exactly two blocks, no feed
      // Around the middle of a file cut in two halves:
      filler(kBlock) + "\r\n" + filler(kBlock) + "\n",          // CR LF at the middle
      "\xEF\xBB\xBF" + filler(kBlock) + "\r" + filler(kBlock),  // only a CR past it
      filler(kBlock) + "\n\n\n" + filler(kBlock) + "\r\n",      // empty lines at it
      "a\n" + filler(2 * kBlock) + "\nb\r\n\r\nc",              // the middle in a long line
  };
  // The second half on a thread of its own, as the load does.
  const RunParts inTwo = [](const std::function<void(int)>& part) {
    std::thread second([&] { part(1); });
    part(0);
    second.join();
  };
  test::TempFolder folder;
  for (const std::string& content : cases) {
    const std::string path = folder.path() + "lines.txt";
    test::WriteFile(path, content);
    std::vector<std::string> want;
    ForEachLine(content, [&](std::string_view l) { want.emplace_back(l); });
    for (const RunParts& runParts : {RunParts(), inTwo}) {
      std::string error;
      auto lines = ReadFileAsLines(path, &error, runParts);
      ASSERT_TRUE(lines) << error;
      EXPECT_EQ(ToStrings(*lines), want) << content.size() << " bytes, in two: " << !!runParts;
      for (const Line& l : *lines) EXPECT_EQ(l.data()[l.size()], '\0');
    }
    // The same content already in memory (a file the writer read again).
    const std::vector<Line> fromContent = LinesOfContent(content);
    EXPECT_EQ(ToStrings(fromContent), want) << content.size() << " bytes in memory";
    for (const Line& l : fromContent) EXPECT_EQ(l.data()[l.size()], '\0');
  }
  std::string error;
  EXPECT_FALSE(ReadFileAsLines(folder.path() + "missing.txt", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Only regular files of a sane size are read: a named pipe would hold the
// reader for ever, a link to a device would fill the memory, and a link
// beside a data file would bring in a file from outside its folder.
TEST(ReadDataFiles, OnlyRegularFilesOfASaneSizeAndBesideThemNoLinks) {
  test::TempFolder t;
  const std::string plain = t.path() + "plain.txt";
  test::WriteFile(plain, "a\nb\n");
  ASSERT_EQ(::mkfifo((t.path() + "pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink(plain.c_str(), (t.path() + "link").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/zero", (t.path() + "zero").c_str()), 0);
  {
    const int fd = ::open((t.path() + "huge").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kMaxDataFileBytes + 1), 0);  // sparse: no disk used
    ::close(fd);
  }
  struct {
    const char* name;
    bool whole, beside;  // read by ReadWholeFile (and ReadFileAsLines), by ReadFileBeside
  } const cases[] = {
      {"plain.txt", true, true}, {"pipe", false, false}, {"link", true, false},
      {"zero", false, false},    {"huge", false, false},
  };
  for (const auto& c : cases) {
    const std::string path = t.path() + c.name;
    std::string error;
    EXPECT_EQ(ReadWholeFile(path, &error).has_value(), c.whole) << c.name;
    EXPECT_EQ(ReadFileAsLines(path, &error).has_value(), c.whole) << c.name;
    error.clear();
    EXPECT_EQ(ReadFileBeside(path, &error).has_value(), c.beside) << c.name;
    if (!c.beside) {
      EXPECT_FALSE(error.empty()) << c.name;
    }
  }
  EXPECT_EQ(*ReadFileBeside(plain, nullptr), "a\nb\n");
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Run by root (sudo zelkova-bookmarks import in the user's folder), a save
// leaves the file the user's, or the user could no longer write it.
TEST(AtomicWrite, RunByRootKeepsTheOwnerAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  test::TempFolder t;
  const std::string path = t.path() + "links.txt";
  test::WriteFile(path, "old\n");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(path, "new\n", &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(test::ReadFile(path), "new\n");
}

}  // namespace
}  // namespace zk
