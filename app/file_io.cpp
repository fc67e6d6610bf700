/*
 * Reads, stamps and replaces files on disk through GLib and POSIX calls. Failures come back as an
 * empty optional or false, with the reason in error if the caller passed a pointer for it.
 * RealFiles offers the same functions through the FileStore interface, so callers can work with
 * another store instead.
 */
#include "app/file_io.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zk {

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
  gchar* data = nullptr;
  gsize len = 0;
  GError* err = nullptr;
  if (!g_file_get_contents(path.c_str(), &data, &len, &err)) {
    if (error) *error = err ? err->message : "unknown error";
    g_clear_error(&err);
    return std::nullopt;
  }
  // Built with the length, so zero bytes in the file survive; an empty file gives an empty string,
  // not nullopt.
  std::string out(data, len);
  g_free(data);
  return out;
}

namespace {

// Follows a chain of symbolic links to the path that is really written, even
// when the last target does not exist yet.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  // The limit ends a loop of links that point at each other.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(current.c_str(), buf, sizeof buf - 1);
    if (n < 0) return current;
    std::string target(buf, static_cast<std::size_t>(n));
    if (!target.empty() && target[0] != '/') {
      const auto slash = current.rfind('/');
      // A relative target counts from the link's own folder: /a/b/x pointing to ../c/y becomes
      // /a/b/../c/y.
      target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
    current = target;
  }
  return current;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error) {
  // The rename would otherwise replace the link itself and leave its target unchanged.
  const std::string target = ResolveLinks(path);
  int mode = 0644;
  struct stat st {};
  // The mask drops the file type bits, so 0100600 gives 0600; 0644 remains for a new file.
  if (::stat(target.c_str(), &st) == 0) mode = static_cast<int>(st.st_mode & 07777);
  GError* err = nullptr;
  const gboolean ok =
      g_file_set_contents_full(target.c_str(), content.data(), static_cast<gssize>(content.size()),
                               static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                  G_FILE_SET_CONTENTS_DURABLE),
                               mode, &err);
  if (!ok) {
    if (error) *error = err ? err->message : "unknown error";
    g_clear_error(&err);
    return false;
  }
  return true;
}

// Device and inode reveal a file that was replaced, size and time one changed in place.
// WriteFileAtomic puts a new inode at the path, so a stamp taken before a write no longer matches
// after it.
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
  bool write(const std::string& path, const std::string& content, std::string* error) override {
    return WriteFileAtomic(path, content, error);
  }
};

}  // namespace

FileStore& RealFileStore() {
  // Made at the first call and shared by all callers; it has no fields of its own.
  static RealFiles files;
  return files;
}

}  // namespace zk
