// The Screen port over the window's widgets: visibility, text, focus and
// caret of the named components, repaints, hints, and the window's own size
// and place on the desktop.
#include <algorithm>
#include <cstdio>

#include "app/layout.h"
#include "app/window_size.h"
#include "ui/accessible_objects.h"
#include "ui/main_window.h"

namespace zk {

using C = Component;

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
  AccessibleChanged(widget(c));
}
void TForm1::repaintButton(Btn b) {
  buttons_[Index(b)].queue_draw();
  AccessibleChanged(buttons_[Index(b)]);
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
  if (!pointerWatch_)
    pointerWatch_ = X11PointerWatch::For(const_cast<GdkDisplay*>(display->gobj()));
  if (pointerWatch_ && !pointerWatch_->failed()) {
    // The X server counts device pixels, GDK the window's scaled ones.
    if (!pointerWatch_->where(px, py)) return;
    const int scale = std::max(1, monitor->get_scale_factor());
    px /= scale;
    py /= scale;
  } else {
    seat->get_pointer()->get_position(px, py);
  }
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

}  // namespace zk
