// Shared ground of the file-operation tests: a trash that is not the user's,
// and an entry that even root cannot remove.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace zk::test {

// Whether anything (a link included, followed or not) is at path.
inline bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

inline void MakeFolder(const std::string& path) {
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

// The data folder GLib takes as the user's for this test program (its
// XDG_DATA_HOME, a temporary folder set before anything asks for it), ending
// with "/". Its Trash/ is where MoveToTrash puts things here.
const std::string& TestDataHome();

// Makes a file impossible to remove while it lives: the immutable flag where
// the file system and our privileges allow it, else (not root) a read-only
// parent folder. ok() is false when neither works here.
class Undeletable {
 public:
  explicit Undeletable(const std::string& path);
  ~Undeletable();
  Undeletable(const Undeletable&) = delete;
  Undeletable& operator=(const Undeletable&) = delete;
  bool ok() const { return how_ != How::None; }
  // The reason the system gives when the removal is refused.
  const char* reason() const;

 private:
  enum class How { None, Immutable, ReadOnlyParent };
  std::string path_;
  How how_ = How::None;
};

// Makes a folder refuse new entries while it lives: the immutable flag where
// allowed, else (not root) no write permission. ok() is false when neither
// works here.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool ok() const { return how_ != How::None; }

 private:
  enum class How { None, Immutable, NoWrite };
  std::string path_;
  How how_ = How::None;
};

}  // namespace zk::test
