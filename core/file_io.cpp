#include "core/file_io.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/paths.h"
#include "core/text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zk {

namespace {

// The index of the first '\n' or '\r' in data from i on, or data's size.
std::size_t NextLineEnd(std::string_view data, std::size_t i) {
  const std::size_t n = data.size();
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.data() + i));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
    if (mask) return i + static_cast<std::size_t>(__builtin_ctz(mask));
  }
#endif
  for (; i < n; ++i)
    if (data[i] == '\n' || data[i] == '\r') return i;
  return n;
}

constexpr std::size_t kBlock = std::size_t{1} << 20;
// A block holds less than 4 GiB.
constexpr std::size_t kLargestBlock = std::size_t{0xFFFFFFFFu} - 1;

// Where a line starts and how long it is, inside a block.
struct LineSpan {
  std::uint32_t offset;
  std::uint32_t size;
};

// Cuts the lines of base[from, to), which starts a line, into spans, making
// each line's end its '\0'; a last line without an end gets base[to].
void CutSpans(char* base, std::size_t from, std::size_t to, std::vector<LineSpan>& spans) {
  const std::string_view part(base + from, to - from);
  const std::size_t n = part.size();
  std::size_t start = 0;
  auto take = [&](std::size_t end) {
    spans.push_back(
        {static_cast<std::uint32_t>(from + start), static_cast<std::uint32_t>(end - start)});
    base[from + end] = '\0';
  };
  for (std::size_t i = 0; (i = NextLineEnd(part, i)) < n; ++i) {
    const char c = part[i];
    take(i);
    if (c == '\r' && i + 1 < n && part[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) take(n);
}

// The lines of the first size bytes of block, cut in two halves, one by
// each part: the halves meet just after the first line feed past the
// middle, so that no line, and no CR LF pair, is split between them. Each
// part writes only its own half and spans; the handles are made here
// afterwards. The block has room for one byte more than size.
std::vector<Line> CutBlock(const LineBlock& block, char* base, std::size_t size,
                           const RunParts& runParts) {
  const std::string_view data(base, size);
  const std::size_t begin = data.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const std::size_t feed = data.find('\n', begin + (size - begin) / 2);
  const std::size_t split = feed == std::string_view::npos ? size : feed + 1;
  std::vector<LineSpan> spans[2];
  runParts([&](int p) {
    if (p == 0)
      CutSpans(base, begin, split, spans[0]);
    else
      CutSpans(base, split, size, spans[1]);
  });
  std::vector<Line> lines;
  lines.reserve(spans[0].size() + spans[1].size());
  for (const auto& part : spans)
    for (const LineSpan& s : part) lines.push_back(block.line(s.offset, s.size));
  return lines;
}

// The whole file (of size bytes when it was opened) read into one block and
// cut by the two parts.
std::optional<std::vector<Line>> ReadAndCutInTwo(int fd, std::size_t size, std::string* error,
                                                 const RunParts& runParts) {
  LineBlock block(size + 1);
  char* const base = block.data();
  std::size_t got = 0;
  while (got < size) {
    const ssize_t r = ::read(fd, base + got, size - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (error) *error = g_strerror(errno);
      return std::nullopt;
    }
    if (r == 0) break;  // shorter than it was: a change that a check finds later
    got += static_cast<std::size_t>(r);
  }
  return CutBlock(block, base, got, runParts);
}

}  // namespace

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Opens a data file for reading: without blocking, and only when it is a
// regular file no larger than kMaxDataFileBytes. -1 with *error set else.
int OpenDataFile(const std::string& path, bool followLinks, struct stat& st, std::string* error) {
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    const int err = errno;
    if (error) *error = err == ELOOP ? "it is a symbolic link" : g_strerror(err);
    return -1;
  }
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = g_strerror(errno);
  else if (!S_ISREG(st.st_mode))
    why = "it is not a regular file";
  else if (st.st_size > kMaxDataFileBytes)
    why = "it is larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";
  if (!why.empty()) {
    ::close(fd);
    if (error) *error = why;
    return -1;
  }
  return fd;
}

std::optional<std::string> ReadOpened(const std::string& path, bool followLinks,
                                      std::string* error) {
  struct stat st {};
  const int fd = OpenDataFile(path, followLinks, st, error);
  if (fd < 0) return std::nullopt;
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (error) *error = g_strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    // A file that grows while it is read stops at the limit.
    if (static_cast<std::int64_t>(out.size()) + got > kMaxDataFileBytes) {
      if (error) *error = "it is larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";
      ::close(fd);
      return std::nullopt;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return out;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
  return ReadOpened(path, true, error);
}

std::optional<std::string> ReadFileBeside(const std::string& path, std::string* error) {
  return ReadOpened(path, false, error);
}

std::optional<std::vector<Line>> ReadFileAsLines(const std::string& path, std::string* error,
                                                 const RunParts& runParts) {
  struct stat st {};
  const int fd = OpenDataFile(path, true, st, error);
  if (fd < 0) return std::nullopt;
  // A file too large for one block is read a MiB at a time.
  if (runParts && static_cast<std::size_t>(st.st_size) >= kBlock &&
      static_cast<std::size_t>(st.st_size) < kLargestBlock) {
    std::optional<std::vector<Line>> lines;
    try {
      lines = ReadAndCutInTwo(fd, static_cast<std::size_t>(st.st_size), error, runParts);
    } catch (...) {
      ::close(fd);
      throw;
    }
    ::close(fd);
    return lines;
  }
  std::vector<Line> lines;
  std::string carry;     // the start of a line that goes on in the next block
  bool first = true;     // a byte-order mark is looked for at the very start
  bool afterCr = false;  // a CR ended the last block: a LF opening this one is its pair
  bool ok = true;
  std::int64_t total = 0;
  for (;;) {
    // The lines cut from a block keep it; this handle lets go of it when
    // the next block is read.
    LineBlock block(kBlock);
    char* const base = block.data();
    const ssize_t got = ::read(fd, base, kBlock);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (error) *error = g_strerror(errno);
      ok = false;
      break;
    }
    if (got == 0) break;
    total += got;
    if (total > kMaxDataFileBytes) {
      if (error) *error = "it is larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB";
      ok = false;
      break;
    }
    std::string_view data(base, static_cast<std::size_t>(got));
    if (first) {
      // A mark cut by the block's end is too rare a file to care for: the
      // first block is a whole MiB unless the file is shorter than that.
      if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
      first = false;
    }
    if (afterCr && !data.empty() && data[0] == '\n') data.remove_prefix(1);
    afterCr = false;
    std::size_t start = 0;
    const std::size_t n = data.size();
    for (std::size_t i = 0; (i = NextLineEnd(data, i)) < n; ++i) {
      const char c = data[i];
      if (carry.empty()) {
        // Its line end, in the block, becomes its '\0'.
        const auto offset = static_cast<std::size_t>(data.data() + start - base);
        base[offset + i - start] = '\0';
        lines.push_back(block.line(offset, i - start));
      } else {
        carry.append(data.substr(start, i - start));
        lines.emplace_back(carry);
        carry.clear();
      }
      if (c == '\r') {
        if (i + 1 < n && data[i + 1] == '\n')
          ++i;
        else if (i + 1 == n)
          afterCr = true;
      }
      start = i + 1;
    }
    carry.append(data.substr(start));
  }
  ::close(fd);
  if (!ok) return std::nullopt;
  if (!carry.empty()) lines.emplace_back(carry);
  return lines;
}

std::vector<Line> LinesOfContent(std::string_view content) {
  if (content.size() >= kLargestBlock) {
    std::vector<Line> lines;
    ForEachLine(content, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
  }
  LineBlock block(content.size() + 1);
  std::memcpy(block.data(), content.data(), content.size());
  return CutBlock(block, block.data(), content.size(), [](const std::function<void(int)>& part) {
    part(0);
    part(1);
  });
}

namespace {

// Follows a chain of symbolic links to the path that is really written, even
// when the last target does not exist yet.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), buf, sizeof buf - 1);
    if (n < 0) return current;
    std::string target(buf, static_cast<std::size_t>(n));
    if (!target.empty() && target[0] != '/') target = std::string(FolderPart(current)) + target;
    current = target;
  }
  return current;
}

}  // namespace

namespace {

std::string ErrnoText(const char* what, const std::string& path, int err) {
  return std::string(what) + " " + path + ": " + g_strerror(err);
}

// Whether name is target's save temporary: its name, the infix and six
// letters or digits.
bool IsSaveTemporaryOf(const std::string& name, const std::string& targetName) {
  const std::string prefix = targetName + kSaveTemporaryInfix;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (!g_ascii_isalnum(name[i])) return false;
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  return ReplaceFile(path, content, nullptr, error) == WriteOutcome::Written;
}

WriteOutcome ReplaceFile(const std::string& path, const std::string& content,
                         const std::optional<DiskStamp>* expected, std::string* error) {
  const std::string target = ResolveLinks(path);
  int mode = 0644;
  struct stat st {};
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed) mode = static_cast<int>(st.st_mode & 07777);
  std::string temporary = target + kSaveTemporaryInfix + "XXXXXX";
  const int fd = g_mkstemp_full(temporary.data(), O_RDWR | O_CLOEXEC, mode);
  if (fd < 0) {
    if (error) *error = ErrnoText("could not create a file beside", target, errno);
    return WriteOutcome::Failed;
  }
  // Held until the rename: a start-up that finds this file sees it is live.
  ::flock(fd, LOCK_EX);
  // The creation mode passed through the umask; the old file's mode is kept
  // as it was.
  if (existed) ::fchmod(fd, static_cast<mode_t>(mode));
  // Run by root (sudo) on a user's file, the file stays the user's: else the
  // user could no longer write it. Anyone else cannot give a file away and
  // makes their own.
  if (existed && ::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0) &&
      ::fchown(fd, st.st_uid, st.st_gid) == 0 && (mode & 06000))
    ::fchmod(fd, static_cast<mode_t>(mode));
  const char* failed = nullptr;
  bool changed = false;
  if (!WriteAll(fd, content))
    failed = "could not write";
  else if (::fsync(fd) != 0)
    failed = "could not flush";
  // The last look before the rename: an editor that began writing the file
  // in place since it was read would write into the file the rename drops.
  else if (expected && StampDataFile(path) != *expected)
    changed = true;
  else if (::rename(temporary.c_str(), target.c_str()) != 0)
    failed = "could not replace";
  const int err = errno;
  if (failed || changed) ::unlink(temporary.c_str());
  ::close(fd);
  if (changed) return WriteOutcome::ChangedMeanwhile;
  if (failed) {
    if (error) *error = ErrnoText(failed, target, err ? err : EIO);
    return WriteOutcome::Failed;
  }
  return WriteOutcome::Written;
}

namespace {

class LockFileHold : public FileLockHold {
 public:
  explicit LockFileHold(int fd) : fd_(fd) {}
  ~LockFileHold() override { ::close(fd_); }  // closing lets go of the lock

  // The stamp as one line of the lock file: "device inode size sec nsec".
  void noteWritten(const DiskStamp& s) override {
    const std::string line = std::to_string(s.device) + " " + std::to_string(s.inode) + " " +
                             std::to_string(s.size) + " " + std::to_string(s.mtimeSec) + " " +
                             std::to_string(s.mtimeNsec) + "\n";
    if (::ftruncate(fd_, 0) == 0) (void)!::pwrite(fd_, line.data(), line.size(), 0);
  }
  std::optional<DiskStamp> lastWritten() const override {
    char buffer[128] = {};
    const ssize_t got = ::pread(fd_, buffer, sizeof buffer - 1, 0);
    if (got <= 0) return std::nullopt;
    unsigned long long device = 0, inode = 0;
    long long size = 0, sec = 0, nsec = 0;
    if (std::sscanf(buffer, "%llu %llu %lld %lld %lld", &device, &inode, &size, &sec, &nsec) != 5)
      return std::nullopt;
    return DiskStamp{device, inode, size, sec, nsec};
  }

 private:
  int fd_;
};

}  // namespace

std::string LockFileOf(const std::string& path) {
  const std::string target = ResolveLinks(path);
  return std::string(FolderPart(target)) + "." + std::string(NamePart(target)) + kLockFileSuffix;
}

std::unique_ptr<FileLockHold> LockDataFile(const std::string& path) {
  const std::string lockPath = LockFileOf(path);
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return nullptr;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<LockFileHold>(fd);
}

std::string LockFileProblem(const std::string& path) {
  const std::string lockPath = LockFileOf(path);
  struct stat st {};
  if (::lstat(lockPath.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return "its lock file " + lockPath +
         (S_ISDIR(st.st_mode)   ? " is a folder"
          : S_ISLNK(st.st_mode) ? " is a symbolic link"
                                : " is not a regular file") +
         "; remove it, and Zelkova makes a new one";
}

long LockHolder(const std::string& path) {
  return FlockHolder(LockFileOf(path));
}

long FlockHolder(const std::string& path) {
  struct stat lockFile {};
  if (::stat(path.c_str(), &lockFile) != 0) return 0;
  std::FILE* locks = std::fopen("/proc/locks", "re");
  if (!locks) return 0;
  long holder = 0;
  char line[512];
  // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiting lock is
  // marked "->" and is no holder.
  while (holder == 0 && std::fgets(line, sizeof line, locks)) {
    char kind[32], advisory[32], access[32];
    long pid = 0;
    unsigned devMajor = 0, devMinor = 0;
    unsigned long inode = 0;
    if (std::strstr(line, "->") ||
        std::sscanf(line, "%*[^:]: %31s %31s %31s %ld %x:%x:%lu", kind, advisory, access, &pid,
                    &devMajor, &devMinor, &inode) != 7)
      continue;
    if (std::strcmp(kind, "FLOCK") == 0 && inode == lockFile.st_ino &&
        devMajor == major(lockFile.st_dev) && devMinor == minor(lockFile.st_dev) &&
        pid != ::getpid())
      holder = pid;
  }
  std::fclose(locks);
  return holder;
}

int RemoveLeftoverSaves(const std::string& path) {
  const std::string target = ResolveLinks(path);
  const std::string folder = FolderWithSlash(target);
  const std::string name = NameOf(target);
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return 0;
  int removed = 0;
  while (const char* entry = g_dir_read_name(dir)) {
    if (!IsSaveTemporaryOf(entry, name)) continue;
    const std::string leftover = folder + entry;
    struct stat ls {};
    if (::lstat(leftover.c_str(), &ls) != 0 || !S_ISREG(ls.st_mode)) continue;
    const int fd = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    // A save in progress (another instance sharing the file) holds the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(leftover.c_str()) == 0) ++removed;
    ::close(fd);
  }
  g_dir_close(dir);
  return removed;
}

std::optional<DiskStamp> StampDataFile(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  DiskStamp f;
  f.device = static_cast<std::uint64_t>(st.st_dev);
  f.inode = static_cast<std::uint64_t>(st.st_ino);
  f.size = static_cast<std::int64_t>(st.st_size);
  f.mtimeSec = static_cast<std::int64_t>(st.st_mtim.tv_sec);
  f.mtimeNsec = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
  return f;
}

namespace {

class RealFiles : public FileStore {
 public:
  std::optional<DiskStamp> stamp(const std::string& path) override { return StampDataFile(path); }
  std::optional<std::string> read(const std::string& path, std::string* error) override {
    return ReadWholeFile(path, error);
  }
  WriteOutcome write(const std::string& path, const std::string& content,
                     const std::optional<DiskStamp>& expected, std::string* error) override {
    return ReplaceFile(path, content, &expected, error);
  }
  std::unique_ptr<FileLockHold> lock(const std::string& path) override {
    return LockDataFile(path);
  }
  std::int64_t wallClockNs() override { return g_get_real_time() * 1000; }
  void pause(int ms) override { g_usleep(static_cast<gulong>(ms) * 1000); }
};

}  // namespace

std::vector<std::string> FileStore::list(const std::string& folder) {
  std::vector<std::string> names;
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  if (!dir) return names;
  while (const char* entry = g_dir_read_name(dir)) names.emplace_back(entry);
  g_dir_close(dir);
  return names;
}

std::optional<std::string> FileStore::readBeside(const std::string& path, std::string* error) {
  return ReadFileBeside(path, error);
}

bool FileStore::remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

FileStore& RealFileStore() {
  static RealFiles files;
  return files;
}

}  // namespace zk
