#include "explorer/folder_totals.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>
#include <vector>

namespace zk {

FolderTotalsResult FolderTotals(const std::string& folder, const std::atomic<bool>* cancel) {
  FolderTotalsResult r;
  std::set<std::pair<dev_t, ino_t>> walked;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return r;
  walked.emplace(st.st_dev, st.st_ino);

  // Depth first with a stack of paths, so only one folder is open at a time
  // however deep the tree goes.
  std::vector<std::string> todo{folder};
  while (!todo.empty()) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return r;
    std::string path = std::move(todo.back());
    todo.pop_back();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      continue;
    }
    if (path.back() != '/') path += '/';
    while (const dirent* d = ::readdir(dir)) {
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      // A link counts as the small file it is: what it leads to is not in
      // the folder, and deleting the folder removes only the link.
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (!S_ISDIR(st.st_mode)) {
        r.bytes += st.st_size;
        ++r.files;
        continue;
      }
      ++r.folders;
      if (walked.emplace(st.st_dev, st.st_ino).second) todo.push_back(path + name);
    }
    ::closedir(dir);
  }
  return r;
}

}  // namespace zk
