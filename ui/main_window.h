// The main window, Form1 of class TForm1: owns every component and the
// program, turns GTK events into plain values for the core, and implements
// the Screen port over its widgets.
#pragma once

#include <gtkmm.h>

#include <array>
#include <memory>
#include <optional>

#include "app/app.h"
#include "ui/data_file_monitor.h"
#include "ui/gtk_ports.h"
#include "ui/views.h"
#include "ui/widgets.h"
#include "ui/x11_pointer_watch.h"

namespace zk {

class TForm1 : public Gtk::Window, public Screen {
 public:
  // early: links.txt as the program began reading it before the window, or
  // null.
  TForm1(const std::string& programFolder, std::shared_ptr<EarlyLinksRead> early);
  ~TForm1() override;

  App& app() { return app_; }
  // Another start asked for the window: it is raised and focused as far as
  // the desktop lets a program do that; with toggle, a window that has the
  // focus already is minimised instead.
  void callUp(bool toggle);

  // Screen.
  bool visible(Component c) const override;
  void setVisible(Component c, bool on) override;
  void bringToFront(Component c) override;
  std::string text(Component c) const override;
  void setText(Component c, const std::string& text) override;
  bool hasFocus(Component c) const override;
  void setFocus(Component c) override;
  void selectAll(Component c) override;
  void setCaretToEnd(Component c) override;
  void setCaretToStart(Component c) override;
  void setCaretAt(Component c, int chars) override;
  void setTextColor(Component c, Color color) override;
  int caretLine(Component c) const override;
  void repaint(Component c) override;
  void repaintButton(Btn b) override;
  bool buttonVisible(Btn b) const override;
  void setButtonVisible(Btn b, bool on) override;
  void showHint(const std::string& caption) override;
  void hideHint() override;
  Rect windowBounds() const override;
  void setWindowBounds(const Rect& r) override;
  Rect workArea() const override;
  bool clearStayOnTop() override;
  void applyLayout(const Layout& layout) override;
  int textHeight(const std::string& family, int pixels, const std::string& text) const override;
  void screenPointer(int& x, int& y, int& screenWidth) const override;
  void setApplicationTitle(const std::string& title) override;
  void setCaption(const std::string& caption) override;
  void present() override;
  void close() override;

 protected:
  bool on_delete_event(GdkEventAny* e) override;
  bool on_configure_event(GdkEventConfigure* e) override;
  bool on_window_state_event(GdkEventWindowState* e) override;

 private:
  Gtk::Widget& widget(Component c) const;
  // The widget of a component, as the kind its row in the component table
  // says it is.
  Panel& panel(Component c) const;
  LineBox& lineBox(Component c) const;
  MemoBox& memoBox(Component c) const;
  PaintArea& paintArea(Component c) const;
  // The panel a component sits in (the client area for the window's own).
  Panel& container(Component c);
  void buildComponents();
  void connectEvents();
  void paintButton(Btn b, Canvas& canvas, bool hovered);
  void paintArea(Component c, Canvas& canvas);
  bool onKeyPress(GdkEventKey* e);
  void runGuarded(const std::function<void()>& fn);
  void quitAfterNextPaint();
  void closeOnce();
  void scheduleHint();
  void askForSize(int width, int height);
  void scheduleFit();

  GtkDialogs dialogs_;
  GioDesktop desktop_;
  DbusNotifier notifier_;
  GtkClipboardPort clipboard_;
  SystemClock clock_;
  StdRandom random_;
  GlibTimers timers_;
  ThreadWorker worker_;
  App app_;
  DataFileMonitor dataFiles_;

  Panel root_;  // the client area that holds the window's own panels
  std::array<std::unique_ptr<Gtk::Widget>, kComponentCount> components_;
  std::array<PaintedButton, kButtonCount> buttons_;
  Gtk::Button buttonTheme_;  // never shown
  Rect bounds_;
  Rect asked_;  // the size the window asks the desktop for
  bool fitPending_ = false;
  bool closed_ = false;
  std::optional<std::string> hintWanted_;
  bool hintPending_ = false;
  HintFollower hintFollower_;
  mutable std::unique_ptr<X11PointerWatch> pointerWatch_;  // made on the first look
};

}  // namespace zk
