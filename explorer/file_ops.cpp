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
#include <cstring>
#include <memory>
#include <vector>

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
  const std::size_t slash = file.rfind('/');
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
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
  std::size_t written = 0;
  int err = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0) return Done();
  // The file is ours, made a moment ago: a half-written one helps nobody.
  ::unlink(path.c_str());
  return Fail(FileOutcome::Failed, path, err);
}

DigestResult Md5OfFile(const std::string& path, const DigestProgress& progress,
                       const std::atomic<bool>* cancel) {
  DigestResult r;
  auto fail = [&](FileOutcome o, int err) {
    static_cast<FileResult&>(r) = Fail(o, path, err);
    return r;
  };
  // Without O_NONBLOCK a named pipe with no writer would hold the open, and
  // with it the worker, for ever; a pipe has no content to digest anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(FileOutcome::Failed, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return fail(FileOutcome::Failed, err);
  }
  if (S_ISFIFO(st.st_mode)) {
    ::close(fd);
    fail(FileOutcome::Failed, 0);
    r.reason = "it is a named pipe";
    return r;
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
  ::close(fd);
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

// One open folder on the way down: its handle, and its path for messages.
struct OpenFolder {
  DIR* dir;
  std::string path;
};

class TreeDeleter {
 public:
  TreeDeleter(const DeleteProgress& progress, const std::atomic<bool>* cancel)
      : progress_(progress), cancel_(cancel) {}
  ~TreeDeleter() {
    for (auto& f : stack_) ::closedir(f.dir);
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
    if (!push(fd, path)) return result_;
    if (!empty()) return result_;
    if (::rmdir(path.c_str()) != 0) return fail(path, errno);
    ++result_.removed;
    report();
    return result_;
  }

 private:
  bool push(int fd, const std::string& path) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      const int err = errno;
      ::close(fd);
      return stop(path, err);
    }
    stack_.push_back({dir, path});
    return true;
  }

  // Empties the folders on the stack, depth first, removing each emptied
  // subfolder from its parent when done with it.
  bool empty() {
    while (!stack_.empty()) {
      OpenFolder& top = stack_.back();
      errno = 0;
      const dirent* e = ::readdir(top.dir);
      if (!e) {
        if (errno != 0) return stop(top.path, errno);
        const std::string done = top.path;
        ::closedir(top.dir);
        stack_.pop_back();
        if (stack_.empty()) return true;
        // The finished folder is an entry of the one below it on the stack.
        const std::string name = done.substr(done.rfind('/') + 1);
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
        return stop(child, EXDEV);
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

  DeleteResult fail(const std::string& item, int err) {
    result_.outcome = FileOutcome::Failed;
    // A mount point inside the tree is not ours to empty.
    result_.reason = err == EXDEV ? "another file system is mounted there" : std::strerror(err);
    result_.item = item;
    report();
    return result_;
  }

  const DeleteProgress& progress_;
  const std::atomic<bool>* cancel_;
  MountKey root_;
  std::vector<OpenFolder> stack_;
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

FileResult MoveToTrash(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const gboolean ok = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (ok) return Done();
  FileResult r;
  r.outcome = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED)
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
