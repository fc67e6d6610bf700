#include "core/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/file_io.h"

namespace zk {

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Makes folder and the parents it lacks; the new ones only for this user,
// as the user's data folders should be.
bool MakeFolders(const std::string& folder, std::string* error) {
  std::size_t at = 1;
  while (at <= folder.size()) {
    std::size_t slash = folder.find('/', at);
    if (slash == std::string::npos) slash = folder.size();
    const std::string part = folder.substr(0, slash);
    at = slash + 1;
    if (part.empty() || part.back() == '/') continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "could not create " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!IsFolder(folder)) {
    *error = folder + " is not a folder";
    return false;
  }
  return true;
}

// Copies from to to unless to exists. The copy is written to a temporary
// file first and then linked to its name, which fails when the name is
// taken: a file created meanwhile by someone else stays, and a copy cut short
// never appears under the name.
void CopyIfMissing(const std::string& from, const std::string& to, const std::string& tempBase) {
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return;
  std::string error;
  const auto content = ReadWholeFile(from, &error);
  if (!content) return;
  std::vector<char> temp(tempBase.begin(), tempBase.end());
  for (char c : std::string(".zelkova-first-XXXXXX")) temp.push_back(c);
  temp.push_back('\0');
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return;
  const bool written = WriteAll(fd, *content) && ::fsync(fd) == 0;
  ::close(fd);
  if (written && ::link(temp.data(), to.c_str()) != 0 && errno != EEXIST) {
    // A file system without hard links: create the name only if it is free.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out >= 0) {
      const bool ok = WriteAll(out, *content);
      ::close(out);
      if (!ok) ::unlink(to.c_str());
    }
  }
  ::unlink(temp.data());
}

}  // namespace

std::string OwnProgramFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  const std::string exe(buf, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

std::string ShippedFolderOf(const std::string& programFolder) {
  const std::string folder = WithSlash(programFolder);
  // The parent of ".../bin/": cut the last name.
  const auto end = folder.find_last_not_of('/');
  if (end != std::string::npos) {
    const auto slash = folder.rfind('/', end);
    if (slash != std::string::npos) {
      const std::string shipped = folder.substr(0, slash + 1) + "share/zelkova/";
      if (IsFile(shipped + "settings.txt") || IsFile(shipped + "language.txt")) return shipped;
    }
  }
  return folder;
}

std::string UserDataFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return WithSlash(xdgDataHome) + "zelkova/";
  if (home && home[0] == '/') return WithSlash(home) + ".local/share/zelkova/";
  return {};
}

bool FolderWritable(const std::string& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

DataFolder PrepareDataFolder(const std::string& programFolder, bool programFolderWritable,
                             const std::string& userFolder) {
  DataFolder d;
  d.shipped = ShippedFolderOf(programFolder);
  if (programFolderWritable && d.shipped == WithSlash(programFolder)) {
    d.path = d.shipped;
    return d;
  }
  if (userFolder.empty() || userFolder[0] != '/') {
    d.error = "no home folder is known for the data files";
    return d;
  }
  d.path = WithSlash(userFolder);
  if (!MakeFolders(d.path, &d.error)) return d;
  for (const char* name : {"settings.txt", "language.txt"})
    CopyIfMissing(d.shipped + name, d.path + name, d.path + "." + name);
  return d;
}

DataFolder FindDataFolder() {
  const std::string program = OwnProgramFolder();
  const char* home = std::getenv("HOME");
  std::string homeFromPasswd;
  if (!home || home[0] != '/') {
    // A session without HOME: the home folder the system knows for this user.
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir)
      homeFromPasswd = found->pw_dir;
    home = homeFromPasswd.c_str();
  }
  return PrepareDataFolder(program, FolderWritable(program),
                           UserDataFolder(std::getenv("XDG_DATA_HOME"), home));
}

}  // namespace zk
