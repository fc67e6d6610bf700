#include "ui/widgets.h"

#include <utility>

#include "core/text.h"
#include "ui/accessible_objects.h"
#include "ui/paint/cairo_canvas.h"

namespace zk {

namespace {

// A font family from settings.txt goes into a CSS string: keep it a string.
std::string CssFamily(const std::string& family) {
  std::string out;
  for (char ch : family)
    if (ch != '"' && ch != '\\' && ch != '\n' && ch != '\r' && ch != ';' && ch != '}') out += ch;
  return out.empty() ? "Sans" : out;
}

std::string CssFont(const FontStyle& f) {
  return "font-family: \"" + CssFamily(f.family) + "\"; font-size: " + std::to_string(f.pixels) +
         "px;";
}

// The theme's frame and padding would not fit a row that is a few pixels
// high, and the layout gives every box its exact size.
const std::string kBareEntry =
    "entry { border: none; box-shadow: none; outline: none; min-height: 0; min-width: 0;"
    " padding: 0; margin: 0; }";

}  // namespace

MouseButton ToMouseButton(guint gdkButton) {
  switch (gdkButton) {
    case 1:
      return MouseButton::Left;
    case 2:
      return MouseButton::Middle;
    case 3:
      return MouseButton::Right;
    default:
      return MouseButton::Other;
  }
}

// --- Panel -------------------------------------------------------------------

// Each of our widgets is a type of its own, so that its accessible object can
// be one of ours (ui/accessible_objects.h).
Panel::Panel() : Glib::ObjectBase("ZkPanel") {
  set_has_window(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK);
}

void Panel::setColor(Color c) {
  color_ = c;
  queue_draw();
}

void Panel::setCaption(const std::string& caption) {
  caption_ = caption;
  queue_draw();
  AccessibleChanged(*this);
}

void Panel::setCaptionStyle(const FontStyle& font, Color color, bool centred) {
  captionFont_ = font;
  captionColor_ = color;
  centred_ = centred;
  queue_draw();
}

void Panel::place(Gtk::Widget& child, const Rect& r) {
  if (child.get_parent() != this)
    put(child, r.left, r.top);
  else
    move(child, r.left, r.top);
  child.set_size_request(r.width, r.height);
}

void Panel::raise(Gtk::Widget& child) {
  if (child.get_parent() != this) return;
  int x = child_property_x(child).get_value();
  int y = child_property_y(child).get_value();
  const bool shown = child.get_visible();
  // A Fixed draws its children in the order they were put: re-adding one
  // puts it on top; its own window goes on top with it.
  remove(child);
  put(child, x, y);
  child.set_visible(shown);
  if (child.get_realized() && child.get_has_window()) child.get_window()->raise();
}

bool Panel::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const int w = get_allocated_width();
  const int h = get_allocated_height();
  CairoCanvas canvas(cr->cobj(), w, h);
  canvas.fillRect(0, 0, w, h, color_);
  if (!caption_.empty()) {
    const int tw = canvas.textWidth(caption_, captionFont_);
    const int th = canvas.textHeight(caption_, captionFont_);
    const int x = centred_ ? (w - tw) / 2 : 0;
    canvas.text(x, (h - th) / 2, caption_, captionFont_, captionColor_);
  }
  return Gtk::Fixed::on_draw(cr);
}

// --- PaintArea ---------------------------------------------------------------

PaintArea::PaintArea() : Glib::ObjectBase("ZkPaintArea") {
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::SCROLL_MASK);
}

bool PaintArea::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!paint_) return false;
  CairoCanvas canvas(cr->cobj(), get_allocated_width(), get_allocated_height());
  paint_(canvas);
  return true;
}

bool PaintArea::on_button_press_event(GdkEventButton* e) {
  if (!onPress) return false;
  if (e->type == GDK_BUTTON_PRESS)
    onPress(ToMouseButton(e->button), static_cast<int>(e->x), static_cast<int>(e->y), false);
  else if (e->type == GDK_2BUTTON_PRESS)
    onPress(ToMouseButton(e->button), static_cast<int>(e->x), static_cast<int>(e->y), true);
  return true;
}

bool PaintArea::on_scroll_event(GdkEventScroll* e) {
  if (!onWheel) return false;
  if (e->direction == GDK_SCROLL_UP)
    onWheel(120);
  else if (e->direction == GDK_SCROLL_DOWN)
    onWheel(-120);
  else if (e->direction == GDK_SCROLL_SMOOTH && e->delta_y != 0)
    onWheel(e->delta_y < 0 ? 120 : -120);
  return true;
}

// --- PaintedButton -----------------------------------------------------------

PaintedButton::PaintedButton() : Glib::ObjectBase("ZkPaintedButton") {
  set_visible_window(false);
  set_app_paintable(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::ENTER_NOTIFY_MASK | Gdk::LEAVE_NOTIFY_MASK);
}

bool PaintedButton::pointerInside() const {
  return hovered_;
}

void PaintedButton::setHovered(bool on) {
  if (hovered_ == on) return;
  hovered_ = on;
  queue_draw();
}

bool PaintedButton::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!paint_) return false;
  // The panel draws all its children whenever part of it is redrawn; a
  // button paints only when its own area was asked for, as with a control
  // of its own. This keeps the hint panel for the last button really painted.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cr->get_clip_extents(x1, y1, x2, y2);
  if (x2 <= 0 || y2 <= 0 || x1 >= get_allocated_width() || y1 >= get_allocated_height())
    return false;
  CairoCanvas canvas(cr->cobj(), get_allocated_width(), get_allocated_height());
  paint_(canvas, pointerInside());
  return false;
}

bool PaintedButton::on_button_press_event(GdkEventButton* e) {
  if (e->type == GDK_BUTTON_PRESS && onPress) onPress();
  return true;
}

// The display server tells when the pointer crosses the button's edge, also
// when the button moves under a pointer that stays. Asking where the pointer
// is while painting would be a round trip, which waits for everything the
// server still has to do (a screenful of picture, say) before the frame can
// go on.
bool PaintedButton::on_enter_notify_event(GdkEventCrossing*) {
  setHovered(true);
  return false;
}

bool PaintedButton::on_leave_notify_event(GdkEventCrossing* e) {
  if (e->detail != GDK_NOTIFY_INFERIOR) setHovered(false);
  return false;
}

void PaintedButton::on_unmap() {
  // A hidden button hears no leave; shown again it hears the enter.
  hovered_ = false;
  Unsized<Gtk::EventBox>::on_unmap();
}

// --- LineBox -----------------------------------------------------------------

namespace {

// Loading a style sheet has GTK work out the style of the widget and its
// children again, and lay them out and paint them anew: a window laid out
// again (the viewer opened, a resize) keeps the looks that did not change.
void LoadLook(const Glib::RefPtr<Gtk::CssProvider>& css, std::string& loaded, std::string look) {
  if (look == loaded) return;
  css->load_from_data(look);
  loaded = std::move(look);
}

}  // namespace

LineBox::LineBox() : Glib::ObjectBase("ZkLineBox"), css_(Gtk::CssProvider::create()) {
  set_has_frame(false);
  get_style_context()->add_provider(css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  LoadLook(css_, cssLoaded_, kBareEntry);
}

void LineBox::setLook(const FontStyle& font, Color text, Color background, bool centred) {
  set_alignment(centred ? 0.5f : 0.0f);
  LoadLook(css_, cssLoaded_,
           "entry { " + CssFont(font) + " color: " + ColorToText(text) +
               "; caret-color: " + ColorToText(text) + "; background: " + ColorToText(background) +
               "; } " + kBareEntry);
}

// --- MemoBox -----------------------------------------------------------------

MemoBox::MemoBox() : css_(Gtk::CssProvider::create()) {
  add(view_);
  view_.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  view_.get_style_context()->add_provider(css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  setScrollBar(false);
  view_.show();
}

std::string MemoBox::text() const {
  return const_cast<Gtk::TextView&>(view_).get_buffer()->get_text().raw();
}

void MemoBox::setText(const std::string& text) {
  view_.get_buffer()->set_text(text);
}

int MemoBox::caretLine() const {
  auto buffer = const_cast<Gtk::TextView&>(view_).get_buffer();
  return buffer->get_insert()->get_iter().get_line();
}

void MemoBox::setLook(const FontStyle& font, Color text, Color background) {
  LoadLook(css_, cssLoaded_,
           "textview, textview text { " + CssFont(font) + " color: " + ColorToText(text) +
               "; background: " + ColorToText(background) + "; }");
}

void MemoBox::setScrollBar(bool on) {
  // A scroll bar that shows only while the pointer moves would hide how long
  // the help text is.
  set_overlay_scrolling(!on);
  set_policy(Gtk::POLICY_NEVER, on ? Gtk::POLICY_ALWAYS : Gtk::POLICY_EXTERNAL);
}

}  // namespace zk
