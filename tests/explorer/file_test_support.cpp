/*
 * Keeps the tests' trash apart from the user's and makes files or folders refuse changes while a
 * guard object lives. A global object sets the environment before main runs. The guards try the
 * immutable flag first, then permission bits, which do not bind root, and keep in how_ which one
 * worked so that their destructors undo just that.
 */
#include "explorer/file_test_support.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace zk::test {

namespace {

// Set while the program starts, before GLib reads and keeps the value: no
// test may put anything into the real user's trash.
struct DataHome {
  DataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelkova-data-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name from here on.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern + "/";
    ::setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    // The local file system only: no desktop virtual-file-system service.
    ::setenv("GIO_USE_VFS", "local", 1);
  }
  ~DataHome() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

DataHome gDataHome;

bool SetImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // Starts from the flags just read, so the file's other attributes survive the change.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

std::string Parent(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

}  // namespace

const std::string& TestDataHome() {
  return gDataHome.path;
}

Undeletable::Undeletable(const std::string& path) : path_(path) {
  if (SetImmutable(path, true))
    how_ = How::Immutable;
  else if (::geteuid() != 0 && ::chmod(Parent(path).c_str(), 0555) == 0)
    how_ = How::ReadOnlyParent;
}

Undeletable::~Undeletable() {
  if (how_ == How::Immutable) SetImmutable(path_, false);
  // Sets 0755 whatever the mode was before, so use this on parents that had 0755.
  if (how_ == How::ReadOnlyParent) ::chmod(Parent(path_).c_str(), 0755);
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& path) : path_(path) {
  if (SetImmutable(path, true))
    how_ = How::Immutable;
  else if (::geteuid() != 0 && ::chmod(path.c_str(), 0555) == 0)
    how_ = How::NoWrite;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (how_ == How::Immutable) SetImmutable(path_, false);
  if (how_ == How::NoWrite) ::chmod(path_.c_str(), 0755);
}

// With How::None this also says "Permission denied", so the text means something only when ok() is
// true.
const char* Undeletable::reason() const {
  return how_ == How::Immutable ? "Operation not permitted" : "Permission denied";
}

}  // namespace zk::test
