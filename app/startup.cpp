#include "app/startup.h"

#include "app/app.h"
#include "app/file_io.h"
#include "bookmarks/clipboard_watcher.h"
#include "bookmarks/link_file.h"
#include "commands/window_commands.h"
#include "explorer/dir_list.h"
#include "settings/language_file.h"
#include "settings/settings_file.h"

namespace zk {

void FormCreate(App& app) {
  auto& s = app.state;
  s.FavList.clear();
  s.ViewList.clear();
  s.FileList.clear();
  s.Dirs.clear();
}

void TimerStartTimer(App& app) {
  using C = Component;
  auto& s = app.state;
  auto& sc = app.screen;
  app.timers.stop(Timer::TimerStart);
  sc.setVisible(C::PanelImageViewer, false);
  // A save killed between writing its temporary and the rename leaves the
  // temporary behind; the file itself is whole, old or new.
  for (const char* name : {"links.txt", "settings.txt", "dirs.txt"})
    RemoveLeftoverSaves(s.ProgramFolder + name);
  LoadLanguage(app);
  LoadSettings(app);
  LoadDirList(app);
  CreateButtons(app);
  s.TopRow = 0;
  LoadLinks(app);
  ApplyWindowSize(app, ConfiguredWindowFraction(app));
  sc.repaint(C::BoxSearch);
  if (sc.visible(C::MemoSearch)) {
    sc.setFocus(C::MemoSearch);
    sc.selectAll(C::MemoSearch);
  }
  sc.setApplicationTitle(kProductName);
  sc.setCaption("Zelkova");
  // Copies made before the first tick count too.
  StartClipboardWatch(app);
  app.timers.start(Timer::TimerClip, kClipboardPollMs);
  app.timers.start(Timer::TimerResize, kResizeCheckMs);
  for (C c : AllComponents())
    if (!VisibleAtStart(c) && c != C::PanelImageViewer) sc.setVisible(c, false);
  sc.setText(C::MemoSearch, s.Lang.Search);
  // The prompt is selected, so that the first key typed replaces it.
  if (sc.hasFocus(C::MemoSearch)) sc.selectAll(C::MemoSearch);
  const LocalTime t = app.clock.now();
  app.random.seed(static_cast<std::uint32_t>(app.clock.monotonicMs()) ^
                  static_cast<std::uint32_t>(t.hour * 3600 + t.minute * 60 + t.second));
}

void FormClose(App& app) {
  app.timers.stop(Timer::TimerClip);
  app.timers.stop(Timer::TimerResize);
  auto& s = app.state;
  s.FavList.clear();
  s.ViewList.clear();
  s.FileList.clear();
  s.Dirs.clear();
}

}  // namespace zk
