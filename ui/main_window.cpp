#include "ui/main_window.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "app/chrome.h"
#include "app/layout.h"
#include "app/startup.h"
#include "app/window.h"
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
#include "ui/guard.h"
#include "ui/key_translation.h"
#include "ui/program.h"
#include "ui/views.h"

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

TForm1::TForm1(const std::string& programFolder)
    : dialogs_(*this),
      app_(*this, dialogs_, desktop_, notifier_, clipboard_, clock_, random_, timers_, worker_) {
  app_.state.ProgramFolder = programFolder;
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
        runGuarded([this] { ReloadChangedFiles(app_); });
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

// --- the Screen port over the widgets -----------------------------------------

Gtk::Widget& TForm1::widget(Component c) const {
  return *components_[Index(c)];
}
Panel& TForm1::panel(Component c) const {
  return static_cast<Panel&>(widget(c));
}
LineBox& TForm1::lineBox(Component c) const {
  return static_cast<LineBox&>(widget(c));
}
MemoBox& TForm1::memoBox(Component c) const {
  return static_cast<MemoBox&>(widget(c));
}
PaintArea& TForm1::paintArea(Component c) const {
  return static_cast<PaintArea&>(widget(c));
}

Panel& TForm1::container(Component c) {
  const C parent = ParentOf(c);
  return parent == C::Window ? root_ : panel(parent);
}

bool TForm1::visible(Component c) const {
  return widget(c).get_visible();
}

void TForm1::setVisible(Component c, bool on) {
  widget(c).set_visible(on);
}

void TForm1::bringToFront(Component c) {
  container(c).raise(widget(c));
}

std::string TForm1::text(Component c) const {
  switch (KindOf(c)) {
    case ComponentKind::Panel:
      return panel(c).caption();
    case ComponentKind::Line:
      return lineBox(c).get_text().raw();
    case ComponentKind::Memo:
      return memoBox(c).text();
    default:
      return {};
  }
}

void TForm1::setText(Component c, const std::string& raw) {
  // GTK's text boxes take only UTF-8 and show nothing at all for other bytes:
  // each such byte shows as a replacement character instead, so a line keeps
  // its place (a click still maps to the right line of settings.txt). The
  // bytes themselves stay as they were in the program's own copy.
  const std::string t = g_utf8_validate(raw.data(), static_cast<gssize>(raw.size()), nullptr)
                            ? raw
                            : Glib::convert_return_gchar_ptr_to_stdstring(
                                  g_utf8_make_valid(raw.data(), static_cast<gssize>(raw.size())));
  switch (KindOf(c)) {
    case ComponentKind::Panel:
      panel(c).setCaption(t);
      break;
    case ComponentKind::Line: {
      auto& line = lineBox(c);
      if (line.get_text().raw() != t) line.set_text(t);
      break;
    }
    case ComponentKind::Memo:
      memoBox(c).setText(t);
      break;
    default:
      break;
  }
}

bool TForm1::hasFocus(Component c) const {
  if (KindOf(c) == ComponentKind::Memo) return memoBox(c).view().is_focus();
  return widget(c).is_focus();
}

void TForm1::setFocus(Component c) {
  if (KindOf(c) == ComponentKind::Memo)
    memoBox(c).view().grab_focus();
  else
    widget(c).grab_focus();
}

void TForm1::selectAll(Component c) {
  if (KindOf(c) == ComponentKind::Line) lineBox(c).select_region(0, -1);
}

void TForm1::setCaretToEnd(Component c) {
  if (KindOf(c) == ComponentKind::Line) {
    lineBox(c).set_position(-1);
  } else if (KindOf(c) == ComponentKind::Memo) {
    auto buffer = memoBox(c).view().get_buffer();
    buffer->place_cursor(buffer->end());
  }
}

void TForm1::setCaretToStart(Component c) {
  if (KindOf(c) == ComponentKind::Line) {
    lineBox(c).set_position(0);
  } else if (KindOf(c) == ComponentKind::Memo) {
    auto& memo = memoBox(c);
    auto buffer = memo.view().get_buffer();
    buffer->place_cursor(buffer->begin());
    memo.get_vadjustment()->set_value(0);
  }
}

void TForm1::setCaretAt(Component c, int chars) {
  if (KindOf(c) == ComponentKind::Line) {
    lineBox(c).set_position(chars);
  } else if (KindOf(c) == ComponentKind::Memo) {
    auto buffer = memoBox(c).view().get_buffer();
    buffer->place_cursor(buffer->get_iter_at_offset(chars));
  }
}

void TForm1::setTextColor(Component c, Color color) {
  if (KindOf(c) == ComponentKind::Line)
    lineBox(c).setLook(WindowFont(app_), color, app_.state.Settings.ColorMain, true);
}

int TForm1::caretLine(Component c) const {
  if (KindOf(c) != ComponentKind::Memo) return 0;
  return memoBox(c).caretLine();
}

void TForm1::repaint(Component c) {
  widget(c).queue_draw();
}
void TForm1::repaintButton(Btn b) {
  buttons_[Index(b)].queue_draw();
}
bool TForm1::buttonVisible(Btn b) const {
  return buttons_[Index(b)].get_visible();
}
void TForm1::setButtonVisible(Btn b, bool on) {
  buttons_[Index(b)].set_visible(on);
}

// Buttons ask for the hint while they paint; the panel changes right after
// the paint, since showing a widget in the middle of drawing is not seen.
void TForm1::showHint(const std::string& caption) {
  hintWanted_ = caption;
  scheduleHint();
}

void TForm1::hideHint() {
  hintWanted_.reset();
  scheduleHint();
}

void TForm1::scheduleHint() {
  if (hintPending_) return;
  hintPending_ = true;
  Glib::signal_idle().connect_once([this] {
    hintPending_ = false;
    auto& hint = panel(C::PanelHint);
    if (hintWanted_ && hint.caption() != *hintWanted_) hint.setCaption(*hintWanted_);
    if (hint.get_child_visible() != hintWanted_.has_value())
      hint.set_child_visible(hintWanted_.has_value());
  });
}

Rect TForm1::windowBounds() const {
  return bounds_;
}

// A window whose smallest and largest sizes agree is left floating at its
// own size by tiling window managers (sway, i3 and others), and the others
// give it that size anyway: the window has no frame to resize it by.
void TForm1::askForSize(int width, int height) {
  asked_ = {0, 0, width, height};
  Gdk::Geometry g{};
  g.min_width = g.max_width = width;
  g.min_height = g.max_height = height;
  set_geometry_hints(*this, g, Gdk::HINT_MIN_SIZE | Gdk::HINT_MAX_SIZE);
}

void TForm1::setWindowBounds(const Rect& r) {
  // A window tiled or maximised by the desktop keeps its size; asking for
  // another one would only hold its drawing until an answer that never
  // comes.
  auto window = get_window();
  const auto kHeld =
      Gdk::WINDOW_STATE_MAXIMIZED | Gdk::WINDOW_STATE_FULLSCREEN | Gdk::WINDOW_STATE_TILED;
  if (window && (window->get_state() & kHeld)) {
    scheduleFit();
    return;
  }
  if (r.width != asked_.width || r.height != asked_.height) askForSize(r.width, r.height);
  bounds_ = r;
  move(r.left, r.top);
  resize(r.width, r.height);
}

bool TForm1::on_configure_event(GdkEventConfigure* e) {
  bounds_ = {e->x, e->y, e->width, e->height};
  scheduleFit();
  return Gtk::Window::on_configure_event(e);
}

bool TForm1::on_window_state_event(GdkEventWindowState* e) {
  scheduleFit();
  return Gtk::Window::on_window_state_event(e);
}

// Whatever size the window is given, everything is laid out and painted for
// that size: never cut off, never a bare area beside the layout.
void TForm1::scheduleFit() {
  if (fitPending_) return;
  fitPending_ = true;
  Glib::signal_idle().connect_once([this] {
    fitPending_ = false;
    const int w = bounds_.width;
    const int h = bounds_.height;
    if (closed_ || w <= 1 || h <= 1) return;
    const Layout& m = app_.state.Metrics;
    if (m.W == 0) {
      // Still loading: the "Loading" panel covers all of it.
      root_.place(panel(C::PanelImageViewer), {0, 0, w, h});
      return;
    }
    if (m.W != w || m.H != h) runGuarded([this, w, h] { LayOutWindow(app_, w, h); });
  });
}

Rect TForm1::workArea() const {
  auto monitor = get_display()->get_monitor(0);
  if (!monitor) return {0, 0, 1024, 768};
  Gdk::Rectangle area;
  monitor->get_workarea(area);
  return {area.get_x(), area.get_y(), area.get_width(), area.get_height()};
}

void TForm1::applyLayout(const Layout& layout) {
  const auto& s = app_.state.Settings;
  for (C c : AllComponents()) container(c).place(widget(c), layout.component[Index(c)]);
  for (std::size_t i = 0; i < kButtonCount; ++i) {
    const Btn b = static_cast<Btn>(i);
    panel(ButtonParent(b)).place(buttons_[i], layout.button[i]);
    buttons_[i].queue_draw();
  }

  const FontStyle font = WindowFont(app_);
  for (C c : AllComponents()) {
    if (KindOf(c) != ComponentKind::Panel) continue;
    auto& p = panel(c);
    p.setColor(s.ColorMain);
    p.setCaptionStyle(font, s.ColorTextTop, c != C::PanelHint);
  }
  FontStyle searchFont = font;
  searchFont.pixels = layout.FontPixels + 2;
  lineBox(C::MemoSearch).setLook(searchFont, s.ColorBright, s.ColorMain, false);
  lineBox(C::MemoTag).setLook(font, s.ColorColumnSelected, s.ColorMain, true);
  lineBox(C::MemoPath).setLook(font, s.ColorBright, s.ColorMain, true);
  lineBox(C::MemoRenameFile).setLook(font, s.ColorBright, s.ColorMain, true);
  auto& message = memoBox(C::MemoMessage);
  message.setLook(font, s.ColorTextTop, s.ColorMain);
  // The scroll bar needs room of its own: it comes once the box has a size.
  message.setScrollBar(true);
  memoBox(C::MemoSettings).setLook(font, s.ColorTextTop, s.ColorMain);
  auto& popular = memoBox(C::MemoPopular);
  popular.setLook(font, s.ColorTextMain, MakeColor(0, 0, 0));
  if (auto w = popular.view().get_window(Gtk::TEXT_WINDOW_TEXT))
    w->set_cursor(Gdk::Cursor::create(get_display(), Gdk::HAND2));
  queue_draw();
}

bool TForm1::clearStayOnTop() {
  auto window = get_window();
  if (!window || !(window->get_state() & Gdk::WINDOW_STATE_ABOVE)) return false;
  set_keep_above(false);
  return true;
}

int TForm1::textHeight(const std::string& family, int pixels, const std::string& text) const {
  auto layout = const_cast<TForm1*>(this)->create_pango_layout(text);
  Pango::FontDescription desc;
  desc.set_family(family.empty() ? "Sans" : family);
  desc.set_absolute_size(pixels * PANGO_SCALE);
  layout->set_font_description(desc);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return h;
}

void TForm1::screenPointer(int& x, int& y, int& screenWidth) const {
  x = y = -1;
  screenWidth = 0;
  auto display = get_display();
  auto seat = display->get_default_seat();
  auto monitor = display->get_monitor(0);
  if (!seat || !monitor) return;
  Gdk::Rectangle geometry;
  monitor->get_geometry(geometry);
  int px = 0, py = 0;
  seat->get_pointer()->get_position(px, py);
  x = px - geometry.get_x();
  y = py - geometry.get_y();
  screenWidth = geometry.get_width();
}

void TForm1::setApplicationTitle(const std::string& title) {
  Glib::set_application_name(title);
}
void TForm1::setCaption(const std::string& caption) {
  set_title(caption);
}

void TForm1::present() {
  deiconify();
  Gtk::Window::present();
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
  FinishSaves(app_);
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
