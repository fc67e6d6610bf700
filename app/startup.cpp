#include "app/startup.h"

#include "app/app.h"
#include "app/window_size.h"
#include "bookmarks/clipboard_watcher.h"
#include "bookmarks/link_file.h"
#include "core/file_io.h"
#include "explorer/dir_list.h"
#include "settings/language_file.h"
#include "settings/settings_file.h"

namespace zk {

void FormCreate(App& app) {
  auto& s = app.state;
  s.FavList.clear();
  s.List.clear();
  s.Explorer.FileList.clear();
  s.Explorer.Dirs.clear();
  // A big links.txt takes a second to read: the read runs while the
  // start-up sequence waits for its timer.
  ReadLinksAhead(app);
}

void TimerStartTimer(App& app) {
  using C = Component;
  auto& s = app.state;
  auto& sc = app.screen;
  app.timers.stop(Timer::TimerStart);
  sc.setVisible(C::PanelImageViewer, false);
  // A save killed between writing its temporary and the rename leaves the
  // temporary behind; the file itself is whole, old or new.
  for (DataFile f : kDataFiles) RemoveLeftoverSaves(app.state.Saves.path(f));
  LoadLanguage(app);
  LoadSettings(app);
  LoadDirList(app);
  CreateButtons(app);
  s.Explorer.scrollTo(0);
  ApplyWindowSize(app, ConfiguredWindowFraction(app));
  for (C c : AllComponents())
    if (!VisibleAtStart(c) && c != C::PanelImageViewer) sc.setVisible(c, false);
  sc.setText(C::MemoSearch, s.Lang.Search);
  if (sc.visible(C::MemoSearch)) {
    sc.setFocus(C::MemoSearch);
    // The prompt is selected, so that the first key typed replaces it.
    sc.selectAll(C::MemoSearch);
  }
  const LocalTime t = app.clock.now();
  app.random.seed(static_cast<std::uint32_t>(app.clock.monotonicMs()) ^
                  static_cast<std::uint32_t>(t.hour * 3600 + t.minute * 60 + t.second));
  // Copies made from now on count too, even before the first tick.
  StartClipboardWatch(app);
  // The window is in place and answers while a big links.txt is read; the
  // list and the clipboard watcher follow when it is.
  LoadLinks(app, [&app] {
    auto& screen = app.screen;
    // The refresh after the read empties a search line that showed the
    // prompt; what the user typed meanwhile stays.
    if (screen.text(C::MemoSearch).empty()) {
      screen.setText(C::MemoSearch, app.state.Lang.Search);
      if (screen.hasFocus(C::MemoSearch)) screen.selectAll(C::MemoSearch);
    }
    screen.repaint(C::BoxSearch);
    screen.setApplicationTitle(kProductName);
    screen.setCaption("Zelkova");
    app.timers.start(Timer::TimerClip, kClipboardPollMs);
    app.timers.start(Timer::TimerResize, kResizeCheckMs);
  });
}

void FormClose(App& app) {
  app.timers.stop(Timer::TimerClip);
  app.timers.stop(Timer::TimerResize);
  auto& s = app.state;
  s.FavList.clear();
  s.List.clear();
  s.Explorer.FileList.clear();
  s.Explorer.Dirs.clear();
}

}  // namespace zk
