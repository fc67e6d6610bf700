#include "ui/main_window.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/chrome.h"
#include "app/layout.h"
#include "app/startup.h"
#include "app/window_size.h"
#include "bookmarks/clipboard_watcher.h"
#include "bookmarks/list_mouse.h"
#include "bookmarks/search.h"
#include "bookmarks/tags.h"
#include "commands/button_dispatcher.h"
#include "commands/explorer_commands.h"
#include "commands/file_commands.h"
#include "commands/key_dispatcher.h"
#include "commands/search_line.h"
#include "explorer/file_mouse.h"
#include "settings/settings_panel.h"
#include "ui/accessible_objects.h"
#include "ui/guard.h"
#include "ui/key_translation.h"
#include "ui/program.h"
#include "ui/views.h"
#include "ui/x11_frame_sync.h"

namespace zk {

using C = Component;

namespace {

// The window's size until the start-up sequence sizes it.
constexpr int kFirstWidth = 800;
constexpr int kFirstHeight = 600;

// The painted areas' mouse: a press (with the area's size), a double click
// (none: ignored) and the wheel.
struct AreaRow {
  Component area;
  void (*press)(App&, MouseButton, int x, int y, int width, int height);
  void (*doubleClick)(App&);
  void (*wheel)(App&, int delta);
};

const AreaRow kAreaRows[] = {
    {C::BoxSearch, BoxSearchMouseDown, BoxSearchDblClick, BoxSearchMouseWheel},
    {C::PaintBox1, PaintBox1MouseDown, PaintBox1DblClick, PaintBox1MouseWheel},
    {C::PaintBoxDirs,
     [](App& app, MouseButton b, int, int y, int, int) { PaintBoxDirsMouseDown(app, b, y); },
     PaintBoxDirsDblClick, nullptr},
    {C::ImageViewer,
     [](App& app, MouseButton b, int x, int y, int, int) {
       if (b == MouseButton::Other) return;
       ImageViewerMouseDown(app,
                            b == MouseButton::Left     ? 1
                            : b == MouseButton::Middle ? 2
                                                       : 3,
                            x, y);
     },
     nullptr, ImageViewerWheel},
};

// The text boxes' own events: a key released in the box, the pointer coming
// over it, a mouse button released in it.
enum class TextBoxEvent { KeyUp, PointerEnters, ButtonUp };
struct TextBoxRow {
  Component box;
  TextBoxEvent event;
  void (*run)(App&, Component box, const KeyPress& key);  // key: for KeyUp only
};

const TextBoxRow kTextBoxRows[] = {
    {C::MemoSearch, TextBoxEvent::KeyUp,
     [](App& app, Component, const KeyPress& k) { MemoSearchKeyUp(app, k); }},
    {C::MemoSearch, TextBoxEvent::ButtonUp,
     [](App& app, Component, const KeyPress&) { MemoSearchMouseUp(app); }},
    {C::MemoSearch, TextBoxEvent::PointerEnters,
     [](App& app, Component c, const KeyPress&) { MemoHoverEnter(app, c); }},
    {C::MemoTag, TextBoxEvent::PointerEnters,
     [](App& app, Component c, const KeyPress&) { MemoHoverEnter(app, c); }},
    {C::MemoRenameFile, TextBoxEvent::KeyUp,
     [](App& app, Component, const KeyPress&) { MemoRenameFileKeyUp(app); }},
    {C::MemoPopular, TextBoxEvent::ButtonUp,
     [](App& app, Component, const KeyPress&) { MemoPopularClick(app); }},
    {C::MemoSettings, TextBoxEvent::ButtonUp,
     [](App& app, Component, const KeyPress&) { MemoSettingsMouseUp(app); }},
};

}  // namespace

TForm1::TForm1(const std::string& programFolder, std::shared_ptr<EarlyLinksRead> early)
    : dialogs_(*this),
      app_(*this, dialogs_, desktop_, notifier_, clipboard_, clock_, random_, timers_, worker_) {
  app_.state.ProgramFolder = programFolder;
  app_.state.LinksAhead.early = std::move(early);
  SyncFramesOnlyForAWindowManager(*this);
  set_decorated(false);
  set_position(Gtk::WIN_POS_CENTER);
  set_default_size(kFirstWidth, kFirstHeight);
  askForSize(kFirstWidth, kFirstHeight);
  add(root_);
  buildComponents();
  connectEvents();
  FormCreate(app_);

  timers_.setHandler(Timer::TimerStart, [this] {
    // A settings or language file that exists but cannot be read, or a
    // setting GTK refuses: the user is told, then the program ends.
    auto fail = [this](const std::string& why) {
      timers_.stop(Timer::TimerStart);
      dialogs_.messageBox("Zelkova could not start: " + why);
      EndFailedStart();
    };
    try {
      TimerStartTimer(app_);
      // Files changed by another program are loaded again, never while a
      // dialog's nested main loop runs a command.
      dataFiles_.start(app_.state.ProgramFolder, [this] {
        if (dialogs_.modal()) return false;
        runGuarded([this] { app_.state.Saves.reloadChanged(); });
        return true;
      });
      if (std::getenv("ZELKOVA_QUIT_AFTER_FIRST_PAINT")) quitAfterNextPaint();
    } catch (const Glib::Error& e) {
      fail(std::string(e.what()));
    } catch (const std::exception& e) {
      fail(e.what());
    }
  });
  timers_.setHandler(Timer::TimerClip, [this] {
    // A modal dialog runs a nested main loop; the watcher waits until it is
    // closed so that a command never sees the list change under it.
    if (!dialogs_.modal()) runGuarded([this] { TimerClipTimer(app_); });
  });
  timers_.setHandler(Timer::TimerResize, [this] { TimerResizeTimer(app_); });
  timers_.start(Timer::TimerStart, kStartDelayMs);
  // Until the start-up sequence lays everything out, the "Loading" panel
  // covers the window (at the size it is given, once it is known), so the
  // window never shows bare.
  root_.place(panel(C::PanelImageViewer), {0, 0, kFirstWidth, kFirstHeight});
  show_all();
  // Until the start-up sequence has run, only the "Loading" panel shows: the
  // image viewer's panel, which covers the whole window.
  for (C c : AllComponents())
    if (!VisibleAtStart(c) && c != C::PanelImageViewer) widget(c).hide();
  buttonTheme_.hide();
}

TForm1::~TForm1() = default;

void TForm1::buildComponents() {
  for (C c : AllComponents()) {
    switch (KindOf(c)) {
      case ComponentKind::Panel:
        components_[Index(c)] = std::make_unique<Panel>();
        break;
      case ComponentKind::Line:
        components_[Index(c)] = std::make_unique<LineBox>();
        break;
      case ComponentKind::Memo:
        components_[Index(c)] = std::make_unique<MemoBox>();
        break;
      case ComponentKind::PaintArea: {
        auto area = std::make_unique<PaintArea>();
        area->setPainter([this, c](Canvas& canvas) { paintArea(c, canvas); });
        components_[Index(c)] = std::move(area);
        break;
      }
    }
  }
  // Within each panel the paint areas come first, then the painted buttons,
  // then the panels and text boxes, which so lie above them.
  auto drawnOnParent = [](C c) { return KindOf(c) == ComponentKind::PaintArea; };
  for (C c : AllComponents())
    if (drawnOnParent(c)) container(c).place(widget(c), {});
  for (std::size_t i = 0; i < kButtonCount; ++i)
    panel(ButtonParent(static_cast<Btn>(i))).place(buttons_[i], {});
  for (C c : AllComponents())
    if (!drawnOnParent(c)) container(c).place(widget(c), {});
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const Btn b = static_cast<Btn>(i);
    buttons_[i].setPainter(
        [this, b](Canvas& canvas, bool hovered) { paintButton(b, canvas, hovered); });
    buttons_[i].onPress = [this, b] {
      if (app_.state.ButtonsCreated) runGuarded([this, b] { ButtonClick(app_, b); });
    };
  }
  // What a screen reader asks of a part is read from the program.
  for (C c : AllComponents()) AttachAccessible(widget(c), app_, c);
  for (std::size_t i = 0; i < kButtonCount; ++i)
    AttachAccessible(buttons_[i], app_, static_cast<Btn>(i));
  panel(C::PanelImageViewer).setCaption("Loading");
  // The hint panel keeps its place and is only mapped or unmapped, so that
  // showing it costs no new layout.
  panel(C::PanelHint).set_child_visible(false);
  root_.place(buttonTheme_, {0, 0, 1, 1});
  buttonTheme_.signal_clicked().connect(
      [this] { ApplyWindowSize(app_, ConfiguredWindowFraction(app_)); });
  lineBox(C::MemoSearch).set_activates_default(false);
  auto& settingsMemo = memoBox(C::MemoSettings);
  settingsMemo.view().set_editable(false);
  settingsMemo.view().set_cursor_visible(true);
  auto& popular = memoBox(C::MemoPopular);
  popular.view().set_editable(false);
  popular.view().set_wrap_mode(Gtk::WRAP_NONE);
  auto& message = memoBox(C::MemoMessage);
  message.view().set_editable(false);
}

void TForm1::connectEvents() {
  signal_key_press_event().connect(sigc::mem_fun(*this, &TForm1::onKeyPress), false);

  auto& top = panel(C::PanelTop);
  // Only the bare surface of the top panel drags the window or opens the
  // program folder: a press on the clipboard line or the bottom strip (panels
  // of their own) reaches this handler too, from their own windows.
  top.signal_button_press_event().connect([this, &top](GdkEventButton* e) {
    if (e->window != top.get_window()->gobj()) return false;
    if (e->type != GDK_BUTTON_PRESS) return true;
    const MouseButton b = ToMouseButton(e->button);
    runGuarded([&] { PanelTopMouseDown(app_, b, static_cast<int>(e->x), static_cast<int>(e->y)); });
    return true;
  });
  top.signal_motion_notify_event().connect([this](GdkEventMotion* e) {
    runGuarded([&] { PanelTopMouseMove(app_, static_cast<int>(e->x), static_cast<int>(e->y)); });
    return true;
  });
  top.signal_button_release_event().connect([this](GdkEventButton*) {
    PanelTopMouseUp(app_);
    return true;
  });

  for (const AreaRow& row : kAreaRows) {
    auto& area = paintArea(row.area);
    area.onPress = [this, &area, row](MouseButton b, int x, int y, bool doubleClick) {
      if (doubleClick && !row.doubleClick) return;
      runGuarded([&] {
        if (doubleClick)
          row.doubleClick(app_);
        else
          row.press(app_, b, x, y, area.get_allocated_width(), area.get_allocated_height());
      });
    };
    if (row.wheel)
      area.onWheel = [this, row](int delta) { runGuarded([&] { row.wheel(app_, delta); }); };
  }
  for (const TextBoxRow& row : kTextBoxRows) {
    Gtk::Widget& box = row.box == C::MemoPopular || row.box == C::MemoSettings
                           ? static_cast<Gtk::Widget&>(memoBox(row.box).view())
                           : widget(row.box);
    auto run = [this, row](const KeyPress& k) {
      runGuarded([this, row, k] { row.run(app_, row.box, k); });
    };
    switch (row.event) {
      case TextBoxEvent::KeyUp:
        box.add_events(Gdk::KEY_RELEASE_MASK);
        box.signal_key_release_event().connect(
            [run](GdkEventKey* e) {
              run(ToKeyPress(e));
              return false;
            },
            false);
        break;
      case TextBoxEvent::PointerEnters:
        box.add_events(Gdk::ENTER_NOTIFY_MASK);
        box.signal_enter_notify_event().connect(
            [run](GdkEventCrossing*) {
              run({});
              return false;
            },
            false);
        break;
      case TextBoxEvent::ButtonUp:
        box.signal_button_release_event().connect(
            [run](GdkEventButton*) {
              run({});
              return false;
            },
            true);
        break;
    }
  }

  auto& settings = memoBox(C::MemoSettings);
  // The settings text box has no context menu: a right press does nothing
  // there, and its release acts on the line that holds the caret.
  settings.view().signal_button_press_event().connect(
      [](GdkEventButton* e) { return e->button == 3; }, false);
  settings.view().signal_popup_menu().connect([] { return true; }, false);
}

void TForm1::paintArea(Component c, Canvas& canvas) {
  PaintView(app_, c, canvas);
}

void TForm1::paintButton(Btn b, Canvas& canvas, bool hovered) {
  if (!app_.state.ButtonsCreated) return;
  PaintButtonView(app_, b, canvas, hovered, hintFollower_);
}

void TForm1::callUp(bool toggle) {
  if (toggle && is_active()) {
    iconify();
    return;
  }
  present();
}

void TForm1::close() {
  closeOnce();
  hide();
}

bool TForm1::on_delete_event(GdkEventAny*) {
  closeOnce();
  return false;
}

void TForm1::closeOnce() {
  if (closed_) return;
  closed_ = true;
  timers_.stop(Timer::TimerStart);
  dataFiles_.stop();
  // Every change made is on disk before the lists are emptied.
  app_.state.Saves.finish();
  FormClose(app_);
}

// For the start-up benchmark only: once the list has been painted after
// start-up and links.txt has been read, report the peak and the current resident memory and end.
void TForm1::quitAfterNextPaint() {
  auto& list = paintArea(C::BoxSearch);
  list.signal_draw().connect(
      [this](const Cairo::RefPtr<Cairo::Context>&) {
        // The list counts once it is read, not while it shows "Loading".
        if (app_.state.Saves[DataFile::Links].loading) return false;
        Glib::signal_idle().connect_once([this] {
          std::ifstream status("/proc/self/status");
          for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0 || line.rfind("VmRSS:", 0) == 0)
              std::fprintf(stderr, "%s\n", line.c_str());
          close();
        });
        return false;
      },
      false);
  list.queue_draw();
}

void TForm1::runGuarded(const std::function<void()>& fn) {
  if (!closed_) RunGuarded(fn);
}

bool TForm1::onKeyPress(GdkEventKey* e) {
  const KeyPress k = ToKeyPress(e);
  runGuarded([this, k] { FormKeyDown(app_, k); });
  // Up and Down in a one-line text box only do what the dispatcher made of
  // them: GTK would move the focus to the next box, and Enter would then save
  // the other box of the edit panel, dropping what was just typed.
  if ((k.key == Key::Up || k.key == Key::Down) && dynamic_cast<Gtk::Entry*>(get_focus()))
    return true;
  return false;
}

}  // namespace zk
