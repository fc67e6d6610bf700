// Notices when another program changes links.txt, dirs.txt or settings.txt:
// an editor saving in place, a sync tool renaming a new file over the old
// one. The folder is watched rather than the files, since an atomic replace
// puts a new file (a new inode) under the old name. A data file that is a
// symbolic link has the folder of its target watched as well.
#pragma once

#include <giomm.h>

#include <functional>
#include <string>
#include <vector>

namespace zk {

class DataFileMonitor {
 public:
  // changed runs on the main loop once things are quiet; when it answers
  // false (not now: a dialog is open) it runs again a little later.
  void start(const std::string& programFolder, std::function<bool()> changed);
  void stop();

 private:
  void onEvent(const Glib::RefPtr<Gio::File>& file, const Glib::RefPtr<Gio::File>& other);
  void schedule(int delayMs);
  bool watched(const Glib::RefPtr<Gio::File>& file) const;
  bool besideData(const std::string& path) const;

  std::vector<Glib::RefPtr<Gio::FileMonitor>> monitors_;
  std::vector<std::string> names_;  // the paths that count, targets included
  std::string folder_;              // the program folder, ending with '/'
  std::function<bool()> changed_;
  sigc::connection timeout_;
};

}  // namespace zk
