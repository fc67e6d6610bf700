// Our small component layer over gtkmm: panels with a colour and a caption,
// one- and multi-line text boxes, paint areas that hand out a Canvas, and the
// windowless painted buttons.
#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "core/geometry.h"
#include "core/keys.h"
#include "ui/paint/canvas.h"

namespace zk {

MouseButton ToMouseButton(guint gdkButton);

// A widget that asks for no size of its own: the layout gives every
// component its exact place and size, and nothing may push the window wider.
template <typename Base>
class Unsized : public Base {
 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
  }
  void get_preferred_height_vfunc(int& minimum, int& natural) const override {
    minimum = natural = 0;
  }
};

// A panel: a container with its own window, a background colour and an
// optional caption. Children are placed at explicit positions.
class Panel : public Unsized<Gtk::Fixed> {
 public:
  Panel();
  void setColor(Color c);
  void setCaption(const std::string& caption);
  const std::string& caption() const { return caption_; }
  void setCaptionStyle(const FontStyle& font, Color color, bool centred);
  // Places a child at (x, y) with the given size.
  void place(Gtk::Widget& child, const Rect& r);
  // Puts a child above its siblings.
  void raise(Gtk::Widget& child);

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  Color color_ = 0;
  std::string caption_;
  FontStyle captionFont_;
  Color captionColor_ = 0xffffff;
  bool centred_ = true;
};

// A paint area: drawn by a callback on a Canvas, from the program state.
class PaintArea : public Unsized<Gtk::DrawingArea> {
 public:
  using PaintFn = std::function<void(Canvas&)>;
  PaintArea();
  void setPainter(PaintFn fn) { paint_ = std::move(fn); }

  std::function<void(MouseButton, int x, int y, bool doubleClick)> onPress;
  std::function<void(int delta)> onWheel;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* e) override;
  bool on_scroll_event(GdkEventScroll* e) override;

 private:
  PaintFn paint_;
};

// A painted button: no window of its own to draw in, so it draws on its
// panel's surface; an input-only window catches the pointer. A press of any
// mouse button runs the command at once.
class PaintedButton : public Unsized<Gtk::EventBox> {
 public:
  using PaintFn = std::function<void(Canvas&, bool hovered)>;
  PaintedButton();
  void setPainter(PaintFn fn) { paint_ = std::move(fn); }
  std::function<void()> onPress;
  // Whether the pointer lies inside the button, as its crossings told.
  bool pointerInside() const;

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
  bool on_button_press_event(GdkEventButton* e) override;
  bool on_enter_notify_event(GdkEventCrossing* e) override;
  bool on_leave_notify_event(GdkEventCrossing* e) override;
  void on_unmap() override;

 private:
  void setHovered(bool on);
  PaintFn paint_;
  bool hovered_ = false;
};

// A one-line text box without a frame.
class LineBox : public Unsized<Gtk::Entry> {
 public:
  LineBox();
  void setLook(const FontStyle& font, Color text, Color background, bool centred);

 protected:
 private:
  Glib::RefPtr<Gtk::CssProvider> css_;
  std::string cssLoaded_;  // what css_ holds, so that the same look is not loaded again
};

// A multi-line text box, optionally with a vertical scroll bar.
class MemoBox : public Unsized<Gtk::ScrolledWindow> {
 public:
  MemoBox();
  Gtk::TextView& view() { return view_; }
  const Gtk::TextView& view() const { return view_; }
  std::string text() const;
  void setText(const std::string& text);
  int caretLine() const;
  void setLook(const FontStyle& font, Color text, Color background);
  void setScrollBar(bool on);

 protected:
 private:
  Gtk::TextView view_;
  Glib::RefPtr<Gtk::CssProvider> css_;
  std::string cssLoaded_;  // what css_ holds, so that the same look is not loaded again
};

}  // namespace zk
