#include "ui/data_file_monitor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <string_view>

#include "bookmarks/link_merge.h"
#include "core/file_writer.h"
#include "core/paths.h"
#include "core/sync_copies.h"

namespace zk {

namespace {

// One save by any program gives several events (a temporary file made,
// written, renamed); they are answered together once they stop.
constexpr int kQuietMs = 250;
// How long to wait before trying again while a dialog is open.
constexpr int kRetryMs = 1000;

}  // namespace

void DataFileMonitor::start(const std::string& programFolder, std::function<bool()> changed) {
  stop();
  changed_ = std::move(changed);
  folder_ = programFolder;
  std::set<std::string> folders = {programFolder};
  for (DataFile f : kDataFiles) {
    const std::string path = programFolder + DataFileName(f);
    names_.push_back(path);
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) && path != real) {
      names_.emplace_back(real);
      folders.insert(FolderWithSlash(real));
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
  // Copies a sync tool left while Zelkova was not running are taken in soon.
  GDir* dir = g_dir_open(programFolder.c_str(), 0, nullptr);
  bool found = false;
  while (const char* entry = dir ? g_dir_read_name(dir) : nullptr)
    found = found || besideData(programFolder + entry);
  if (dir) g_dir_close(dir);
  if (found) schedule(kQuietMs);
}

void DataFileMonitor::stop() {
  timeout_.disconnect();
  for (auto& m : monitors_) m->cancel();
  monitors_.clear();
  names_.clear();
  folder_.clear();
}

bool DataFileMonitor::watched(const Glib::RefPtr<Gio::File>& file) const {
  if (!file) return false;
  const std::string path = file->get_path();
  return std::find(names_.begin(), names_.end(), path) != names_.end() || besideData(path);
}

// A sync tool's conflict copy of a data file, or a computer's file of
// deleted bookmarks: the writer takes them in.
bool DataFileMonitor::besideData(const std::string& path) const {
  if (FolderWithSlash(path) != folder_) return false;
  const std::string entry = NameOf(path);
  if (IsDeletedLinksFile(entry)) return true;
  return std::any_of(std::begin(kDataFiles), std::end(kDataFiles),
                     [&](DataFile f) { return IsConflictCopyOf(entry, DataFileName(f)); });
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
