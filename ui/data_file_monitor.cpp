#include "ui/data_file_monitor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>

namespace zk {

namespace {

// One save by any program gives several events (a temporary file made,
// written, renamed); they are answered together once they stop.
constexpr int kQuietMs = 250;
// How long to wait before trying again while a dialog is open.
constexpr int kRetryMs = 1000;

constexpr const char* kDataFiles[] = {"links.txt", "dirs.txt", "settings.txt"};

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

void DataFileMonitor::start(const std::string& programFolder, std::function<bool()> changed) {
  stop();
  changed_ = std::move(changed);
  std::set<std::string> folders = {programFolder};
  for (const char* name : kDataFiles) {
    const std::string path = programFolder + name;
    names_.push_back(path);
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) && path != real) {
      names_.emplace_back(real);
      folders.insert(FolderOf(real));
    }
  }
  for (const auto& folder : folders) {
    try {
      auto monitor =
          Gio::File::create_for_path(folder)->monitor_directory(Gio::FILE_MONITOR_WATCH_MOVES);
      monitor->signal_changed().connect([this](const Glib::RefPtr<Gio::File>& file,
                                               const Glib::RefPtr<Gio::File>& other,
                                               Gio::FileMonitorEvent) { onEvent(file, other); });
      monitors_.push_back(monitor);
    } catch (const Glib::Error& e) {
      // Without a monitor the program still never writes over another
      // program's change: every save looks at the file first.
      g_warning("zelkova: cannot watch %s: %s", folder.c_str(), e.what().c_str());
    }
  }
}

void DataFileMonitor::stop() {
  timeout_.disconnect();
  for (auto& m : monitors_) m->cancel();
  monitors_.clear();
  names_.clear();
}

bool DataFileMonitor::watched(const Glib::RefPtr<Gio::File>& file) const {
  if (!file) return false;
  const std::string path = file->get_path();
  return std::find(names_.begin(), names_.end(), path) != names_.end();
}

void DataFileMonitor::onEvent(const Glib::RefPtr<Gio::File>& file,
                              const Glib::RefPtr<Gio::File>& other) {
  if (watched(file) || watched(other)) schedule(kQuietMs);
}

void DataFileMonitor::schedule(int delayMs) {
  timeout_.disconnect();
  timeout_ = Glib::signal_timeout().connect(
      [this] {
        if (changed_ && !changed_()) schedule(kRetryMs);
        return false;
      },
      delayMs);
}

}  // namespace zk
