// The ports for running the core without a window: the command-line tools
// load and save links.txt through the same functions as the window, and those
// functions reach the desktop only through these. A message meant for a
// dialog is kept for the command to print as its reason for failing.
#pragma once

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "core/system_clock.h"

namespace zk {

// A window that is never shown: it keeps the texts the core puts into its
// boxes (the search line stays empty, so a refresh shows every bookmark) and
// ignores everything else.
class HeadlessScreen : public Screen {
 public:
  bool visible(Component) const override { return false; }
  void setVisible(Component, bool) override {}
  void bringToFront(Component) override {}
  std::string text(Component c) const override { return text_[Index(c)]; }
  void setText(Component c, const std::string& t) override { text_[Index(c)] = t; }
  bool hasFocus(Component) const override { return false; }
  void setFocus(Component) override {}
  void selectAll(Component) override {}
  void setCaretToEnd(Component) override {}
  void setCaretToStart(Component) override {}
  void setCaretAt(Component, int) override {}
  void setTextColor(Component, Color) override {}
  int caretLine(Component) const override { return 0; }
  void repaint(Component) override {}
  void repaintButton(Btn) override {}
  bool buttonVisible(Btn) const override { return false; }
  void setButtonVisible(Btn, bool) override {}
  void showHint(const std::string&) override {}
  void hideHint() override {}
  Rect windowBounds() const override { return {}; }
  void setWindowBounds(const Rect&) override {}
  Rect workArea() const override { return {}; }
  bool clearStayOnTop() override { return false; }
  void applyLayout(const Layout&) override {}
  int textHeight(const std::string&, int pixels, const std::string&) const override {
    return pixels;
  }
  void screenPointer(int& x, int& y, int& screenWidth) const override { x = y = screenWidth = 0; }
  void setApplicationTitle(const std::string&) override {}
  void setCaption(const std::string&) override {}
  void present() override {}
  void close() override {}

 private:
  std::array<std::string, kComponentCount> text_;
};

// Message boxes are kept, so that a command can end with the reason a load
// or save failed. Every question is answered No: a command line has nobody
// to ask.
class HeadlessDialogs : public Dialogs {
 public:
  std::optional<std::string> inputText(const std::string&, const std::string&,
                                       const std::string&) override {
    return std::nullopt;
  }
  void messageBox(const std::string& text) override { messages.push_back(text); }
  bool confirm(const std::string&) override { return false; }
  std::optional<Color> chooseColor(Color) override { return std::nullopt; }
  std::optional<std::string> chooseFont(const std::string&) override { return std::nullopt; }
  std::optional<std::string> chooseFolder() override { return std::nullopt; }

  std::vector<std::string> messages;
};

class HeadlessDesktop : public Desktop {
 public:
  bool openUrl(const std::string&) override { return false; }
  bool openPath(const std::string&) override { return false; }
};

class HeadlessNotifier : public Notifier {
 public:
  void notify(const std::string&, const std::string&, int) override {}
};

class HeadlessClipboard : public Clipboard {
 public:
  void requestText(std::function<void(const ClipboardContent&)> done) override { done({}); }
  // There is no clipboard to watch on the command line.
  void watch(std::function<void(const ClipboardContent&)>) override {}
  void setText(const std::string&) override {}
};

class SeededRandom : public Random {
 public:
  void seed(std::uint32_t s) override { engine_.seed(s); }
  int next(int range) override;

 private:
  std::mt19937 engine_{std::random_device{}()};
};

class HeadlessTimers : public Timers {
 public:
  void start(Timer, int) override {}
  void stop(Timer) override {}
};

// Work runs at once, on the calling thread.
class InlineWorker : public Worker {
 public:
  void run(std::function<void()> work, std::function<void()> done) override;
  void post(std::function<void()> fn) override { fn(); }
};

// Every port above and the App built on them, for the program folder given
// (ending with "/").
class HeadlessProgram {
 public:
  explicit HeadlessProgram(const std::string& programFolder);
  App& app() { return *app_; }
  // What the core reported through a message box, in order.
  const std::vector<std::string>& messages() const { return dialogs_.messages; }

 private:
  HeadlessScreen screen_;
  HeadlessDialogs dialogs_;
  HeadlessDesktop desktop_;
  HeadlessNotifier notifier_;
  HeadlessClipboard clipboard_;
  SystemClock clock_;
  SeededRandom random_;
  HeadlessTimers timers_;
  InlineWorker worker_;
  std::unique_ptr<App> app_;
};

}  // namespace zk
