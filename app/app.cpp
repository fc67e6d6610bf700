/*
 * Joins the program's ports to its state and readies the save queue for use. The constructor
 * stores the references it is given, fills a WriterPorts with their addresses and one set of hooks
 * for each data file, then hands it to state.Saves.
 */
#include "app/app.h"

#include "app/popup.h"
#include "bookmarks/link_file.h"
#include "explorer/dir_list.h"
#include "settings/settings_file.h"

namespace zk {

namespace {

// How each data file meets the program, beside its reader: one row each.
constexpr struct {
  DataFile file;
  DataFileHooks (*hooks)(App& app);
} kDataFileHooks[] = {
    {DataFile::Links, LinksFileHooks},
    {DataFile::Dirs, DirsFileHooks},
    {DataFile::Settings, SettingsFileHooks},
};
static_assert(std::size(kDataFileHooks) == kDataFileCount, "every data file has its hooks");

}  // namespace

App::App(Screen& s, Dialogs& d, Desktop& dt, Notifier& n, Clipboard& c, Clock& k, Random& r,
         Timers& t, Worker& w)
    : screen(s),
      dialogs(d),
      desktop(dt),
      notifier(n),
      clipboard(c),
      clock(k),
      random(r),
      timers(t),
      worker(w) {
  WriterPorts ports;
  ports.worker = &worker;
  ports.clock = &clock;
  ports.dialogs = &dialogs;
  // This address and the captured this below point into the App itself, so they hold only while it
  // stays in place.
  ports.folder = &state.ProgramFolder;
  ports.notice = [this](const std::string& text) { ShowPopupMessage(*this, text); };
  for (const auto& row : kDataFileHooks) ports.hooks[IndexOf(row.file)] = row.hooks(*this);
  state.Saves.attach(std::move(ports));
}

}  // namespace zk
