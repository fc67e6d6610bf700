#include "explorer/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "core/file_io.h"
#include "core/paths.h"

namespace zk {

namespace {

FileResult Done() {
  return {};
}

FileResult Fail(FileOutcome outcome, const std::string& item, int err = 0) {
  return {outcome, err ? std::strerror(err) : "", item};
}

FileResult SystemError(const std::string& item, int err) {
  return Fail(err == EEXIST || err == ENOTEMPTY ? FileOutcome::Exists : FileOutcome::Failed, item,
              err);
}

bool IsFolderNoFollow(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

FileResult RenameByLinkOrCheck(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || from == to) return Fail(FileOutcome::Invalid, to);
  if (!IsFolderNoFollow(from)) {
    if (::link(from.c_str(), to.c_str()) == 0) {
      if (::unlink(from.c_str()) == 0) return Done();
      const int err = errno;
      ::unlink(to.c_str());
      return SystemError(from, err);
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return SystemError(to, errno);
  }
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return Fail(FileOutcome::Exists, to, EEXIST);
  if (::rename(from.c_str(), to.c_str()) == 0) return Done();
  return SystemError(to, errno);
}

FileResult RenameNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty() || from == to) return Fail(FileOutcome::Invalid, to);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return Done();
  // EINVAL is also how a file system says it cannot honour the flag.
  if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
    return RenameByLinkOrCheck(from, to);
  return SystemError(errno == EEXIST ? to : from, errno);
}

std::string PathInFolder(const std::string& folder, const std::string& file) {
  const std::string name = NameOf(file);
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

FileResult MoveFileIntoFolder(const std::string& file, const std::string& folder) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return Fail(FileOutcome::Failed, file, errno);
  if (S_ISDIR(st.st_mode)) return Fail(FileOutcome::Invalid, file);
  const std::string target = PathInFolder(folder, file);
  if (::stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return Fail(FileOutcome::FolderExists, target, EEXIST);
  return RenameNoReplace(file, target);
}

FileResult CreateFolder(const std::string& path) {
  if (path.empty()) return Fail(FileOutcome::Invalid, path);
  if (::mkdir(path.c_str(), 0777) == 0) return Done();
  return SystemError(path, errno);
}

std::string NewTextFileName(const LocalTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "text-%04d.%02d.%02d - %02d-%02d-%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buf;
}

FileResult CreateNewFile(const std::string& path, const std::string& content) {
  if (path.empty()) return Fail(FileOutcome::Invalid, path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return SystemError(path, errno);
  int err = WriteAll(fd, content) ? 0 : errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return Done();
  // The file is ours, made a moment ago: a half-written one helps nobody.
  ::unlink(path.c_str());
  return Fail(FileOutcome::Failed, path, err);
}

namespace {

// Why a path that is not a plain file has no content to digest.
std::string NotAFileReason(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(mode)) return "it is a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

// What tells one state of a file's content from another.
bool SameContentStamp(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

DigestResult Md5OfFile(const std::string& path, const DigestProgress& progress,
                       const std::atomic<bool>* cancel) {
  DigestResult r;
  auto fail = [&](FileOutcome o, int err) {
    static_cast<FileResult&>(r) = Fail(o, path, err);
    return r;
  };
  auto refuse = [&](const std::string& reason) {
    fail(FileOutcome::Failed, 0);
    r.reason = reason;
    return r;
  };
  // Only a plain file has content to digest. A device or a named pipe is
  // never opened for reading: a terminal or a pipe without a writer would
  // hold the worker for ever, and opening some devices does something.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return fail(FileOutcome::Failed, errno);
  if (!S_ISREG(before.st_mode)) return refuse(NotAFileReason(before.st_mode));
  // O_NONBLOCK and O_NOCTTY in case the path became something else since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return fail(FileOutcome::Failed, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(FileOutcome::Failed, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse(NotAFileReason(st.st_mode));
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const std::uint64_t total = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  // A large piece keeps the system calls out of the way of the digest; the
  // digest does not depend on how the content is cut.
  constexpr std::size_t kPiece = 1 << 20;
  std::unique_ptr<unsigned char[]> buf(new unsigned char[kPiece]);
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_MD5),
                                                             &g_checksum_free);
  std::uint64_t done = 0;
  for (;;) {
    if (cancel && cancel->load(std::memory_order_relaxed)) {
      ::close(fd);
      return fail(FileOutcome::Cancelled, 0);
    }
    const ssize_t n = ::read(fd, buf.get(), kPiece);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(FileOutcome::Failed, err);
    }
    g_checksum_update(sum.get(), buf.get(), n);
    done += static_cast<std::uint64_t>(n);
    if (progress) progress(done, total);
  }
  // A file written to while it was read (truncated, rewritten in place,
  // grown) gives a digest of neither its old nor its new content.
  struct stat after {};
  const bool stamped = ::fstat(fd, &after) == 0;
  ::close(fd);
  if (!stamped || done != total || !SameContentStamp(st, after))
    return refuse("it changed while it was read");
  r.digest = g_checksum_get_string(sum.get());
  return r;
}

namespace {

// How often the delete reports its count: often enough for a live figure,
// rarely enough that the report costs nothing beside the unlink itself.
constexpr std::uint64_t kDeleteReportEvery = 1024;

// The file system a folder lives on. The mount id tells apart two mounts of
// one device (a bind mount), which the device number alone does not.
struct MountKey {
  std::uint64_t mount = 0;
  dev_t device = 0;
  bool hasMount = false;
  bool operator==(const MountKey& o) const {
    if (hasMount && o.hasMount) return mount == o.mount;
    return device == o.device;
  }
};

bool MountOf(int fd, MountKey& key) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_MNT_ID, &sx) == 0) {
    key.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    key.hasMount = (sx.stx_mask & STATX_MNT_ID) != 0;
    key.mount = sx.stx_mnt_id;
    return true;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  key.device = st.st_dev;
  return true;
}

// How many folders on the way down stay open at once. A deeper tree closes
// the ones nearest the top and opens each again through its child's ".."
// when the walk climbs back, so the descriptors a delete holds never depend
// on how deep the tree goes.
constexpr std::size_t kOpenFolders = 32;

// The reason for a folder that is, or holds, the root of another mount.
constexpr const char* kMountedThere = "another file system is mounted there";
// The reason when a folder met again through ".." is not the one left.
constexpr const char* kMovedAway = "the folder was moved while it was deleted";

// One folder on the way down: its handle while open, its path for messages,
// and who it is, to know it again when it is opened anew from below.
struct Level {
  DIR* dir = nullptr;
  std::string path;
  dev_t device = 0;
  ino_t inode = 0;
};

// mountinfo writes blanks, tabs, newlines and backslashes in a mount point as
// a backslash and three octal digits.
std::string UnescapeMountPoint(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
        s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7') {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
      continue;
    }
    out += s[i];
  }
  return out;
}

// The first mount point strictly below the folder open at fd, as a path
// relative to it ("sub/mnt"); empty when there is none, or when the system
// does not tell.
std::string MountBelow(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(link, buf, sizeof buf);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf || buf[0] != '/') return {};
  std::string root(buf, static_cast<std::size_t>(n));
  if (root.back() != '/') root += '/';
  FILE* info = std::fopen("/proc/self/mountinfo", "re");
  if (!info) return {};
  std::string found;
  char* line = nullptr;
  std::size_t cap = 0;
  while (found.empty() && ::getline(&line, &cap, info) > 0) {
    // Fields: mount id, parent id, major:minor, root, mount point, ...
    std::string_view l(line);
    std::size_t at = 0;
    for (int field = 0; field < 4 && at != std::string_view::npos; ++field) {
      at = l.find(' ', at);
      if (at != std::string_view::npos) ++at;
    }
    if (at == std::string_view::npos) continue;
    const std::size_t end = l.find(' ', at);
    const std::string point = UnescapeMountPoint(l.substr(at, end == l.npos ? l.npos : end - at));
    if (point.size() > root.size() && point.compare(0, root.size(), root) == 0)
      found = point.substr(root.size());
  }
  std::free(line);
  std::fclose(info);
  return found;
}

// Whether the folder open at fd is itself the root of a mount.
bool IsMountRoot(int fd, const MountKey& key) {
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) == 0 &&
      (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
    return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (up < 0) return false;
  MountKey parent;
  const bool known = MountOf(up, parent);
  ::close(up);
  return known && !(parent == key);
}

class TreeDeleter {
 public:
  TreeDeleter(const DeleteProgress& progress, const std::atomic<bool>* cancel)
      : progress_(progress), cancel_(cancel) {}
  ~TreeDeleter() {
    for (auto& l : stack_)
      if (l.dir) ::closedir(l.dir);
  }

  DeleteResult run(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      // Not a folder (a file, or a link to anything): only the name goes.
      if (errno != ENOTDIR && errno != ELOOP) return fail(path, errno);
      if (::unlink(path.c_str()) != 0) return fail(path, errno);
      ++result_.removed;
      report();
      return result_;
    }
    if (!MountOf(fd, root_)) {
      const int err = errno;
      ::close(fd);
      return fail(path, err);
    }
    // A mount point, or a folder holding one, is refused before anything is
    // removed: emptying it would empty another file system.
    if (IsMountRoot(fd, root_)) {
      ::close(fd);
      return fail(path, kMountedThere);
    }
    if (const std::string below = MountBelow(fd); !below.empty()) {
      ::close(fd);
      return fail(path + "/" + below, kMountedThere);
    }
    if (!push(fd, path)) return result_;
    if (!empty()) return result_;
    if (::rmdir(path.c_str()) != 0) return fail(path, errno);
    ++result_.removed;
    report();
    return result_;
  }

 private:
  bool push(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      const int err = errno;
      ::close(fd);
      return stop(path, err);
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      const int err = errno;
      ::close(fd);
      return stop(path, err);
    }
    stack_.push_back({dir, path, st.st_dev, st.st_ino});
    if (stack_.size() - firstOpen_ > kOpenFolders) {
      ::closedir(stack_[firstOpen_].dir);
      stack_[firstOpen_].dir = nullptr;
      ++firstOpen_;
    }
    return true;
  }

  // Opens the folder above the top of the stack again through "..", making
  // sure it is still the one the walk came down from.
  bool reopenParent() {
    Level& parent = stack_[stack_.size() - 2];
    const int fd = ::openat(::dirfd(stack_.back().dir), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return stop(parent.path, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != parent.device || st.st_ino != parent.inode) {
      ::close(fd);
      fail(parent.path, kMovedAway);
      return false;
    }
    parent.dir = ::fdopendir(fd);
    if (!parent.dir) {
      const int err = errno;
      ::close(fd);
      return stop(parent.path, err);
    }
    firstOpen_ = stack_.size() - 2;
    return true;
  }

  // Empties the folders on the stack, depth first, removing each emptied
  // subfolder from its parent when done with it.
  bool empty() {
    while (!stack_.empty()) {
      Level& top = stack_.back();
      errno = 0;
      const dirent* e = ::readdir(top.dir);
      if (!e) {
        if (errno != 0) return stop(top.path, errno);
        if (stack_.size() == 1) {
          ::closedir(top.dir);
          stack_.pop_back();
          return true;
        }
        if (!stack_[stack_.size() - 2].dir && !reopenParent()) return false;
        const std::string done = stack_.back().path;
        ::closedir(stack_.back().dir);
        stack_.pop_back();
        // The finished folder is an entry of the one below it on the stack.
        const std::string name = NameOf(done);
        if (!removeEntry(::dirfd(stack_.back().dir), name, done, AT_REMOVEDIR)) return false;
        continue;
      }
      const char* name = e->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      if (cancel_ && cancel_->load(std::memory_order_relaxed)) {
        result_.outcome = FileOutcome::Cancelled;
        return false;
      }
      const int parent = ::dirfd(top.dir);
      std::string child = top.path + "/" + name;
      if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN) {
        if (!removeEntry(parent, name, child, 0)) return false;
        continue;
      }
      // O_NOFOLLOW: if the entry became a link since readdir, it is not
      // opened but unlinked below like any other non-folder.
      const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        if (errno != ENOTDIR && errno != ELOOP) return stop(child, errno);
        if (!removeEntry(parent, name, child, 0)) return false;
        continue;
      }
      MountKey key;
      if (!MountOf(fd, key) || !(key == root_)) {
        ::close(fd);
        fail(child, kMountedThere);
        return false;
      }
      if (!push(fd, child)) return false;
    }
    return true;
  }

  bool removeEntry(int parent, const std::string& name, const std::string& path, int flags) {
    if (::unlinkat(parent, name.c_str(), flags) != 0) return stop(path, errno);
    if (++result_.removed % kDeleteReportEvery == 0) report();
    return true;
  }

  void report() {
    if (progress_) progress_(result_.removed);
  }

  bool stop(const std::string& item, int err) {
    fail(item, err);
    return false;
  }

  DeleteResult fail(const std::string& item, int err) { return fail(item, std::strerror(err)); }

  DeleteResult fail(const std::string& item, const char* reason) {
    result_.outcome = FileOutcome::Failed;
    result_.reason = reason;
    result_.item = item;
    report();
    return result_;
  }

  const DeleteProgress& progress_;
  const std::atomic<bool>* cancel_;
  MountKey root_;
  std::vector<Level> stack_;
  std::size_t firstOpen_ = 0;  // the first level of stack_ whose folder is open
  DeleteResult result_;
};

}  // namespace

DeleteResult DeleteTree(const std::string& path, const DeleteProgress& progress,
                        const std::atomic<bool>* cancel) {
  if (path.empty()) {
    DeleteResult r;
    r.outcome = FileOutcome::Invalid;
    return r;
  }
  // A trailing "/" would make the system follow a link to a folder.
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return TreeDeleter(progress, cancel).run(p);
}

namespace {

// Whether the user's own trash can take an entry: its two folders can be
// written, or made below the nearest folder above them that exists. A
// read-only data folder has no trash, which GLib reports only as a refusal.
bool HomeTrashWritable() {
  const std::string trash = std::string(g_get_user_data_dir()) + "/Trash";
  for (const std::string& wanted : {trash + "/files", trash + "/info"}) {
    std::string at = wanted;
    struct stat st {};
    while (::stat(at.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      std::string up = FolderOf(at);
      if (up.empty()) return false;
      at = std::move(up);
    }
    if (!S_ISDIR(st.st_mode) || ::access(at.c_str(), W_OK | X_OK) != 0) return false;
  }
  return true;
}

}  // namespace

FileResult MoveToTrash(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const gboolean ok = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (ok) return Done();
  FileResult r;
  r.outcome = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED) || !HomeTrashWritable()
                  ? FileOutcome::NotSupported
                  : FileOutcome::Failed;
  r.reason = error ? error->message : "";
  r.item = path;
  g_clear_error(&error);
  return r;
}

int EntryToSelectAfterDelete(int deleted, int count) {
  if (count <= 0) return -1;
  int i = deleted - 1;
  if (i < 0) i = count - 1;
  if (i >= count) i = 0;
  return i == deleted ? -1 : i;
}

}  // namespace zk
