// Plain fakes of the ports: they record what the core asked for and answer
// what the test scripted. With them every command runs without a display.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"

namespace zk::test {

class FakeScreen : public Screen {
 public:
  FakeScreen();

  bool visible(Component c) const override { return visible_[Index(c)]; }
  void setVisible(Component c, bool on) override;
  void bringToFront(Component c) override {
    calls.push_back(std::string("front ") + ComponentName(c));
  }
  std::string text(Component c) const override { return text_[Index(c)]; }
  void setText(Component c, const std::string& t) override { text_[Index(c)] = t; }
  bool hasFocus(Component c) const override { return focus == c; }
  void setFocus(Component c) override { focus = c; }
  void selectAll(Component c) override {
    calls.push_back(std::string("selectAll ") + ComponentName(c));
  }
  void setCaretToEnd(Component c) override {
    calls.push_back(std::string("caretEnd ") + ComponentName(c));
  }
  void setCaretToStart(Component c) override {
    calls.push_back(std::string("caretStart ") + ComponentName(c));
  }
  void setTextColor(Component c, Color color) override { textColors[Index(c)] = color; }
  void setCaretAt(Component c, int chars) override {
    calls.push_back(std::string("caretAt ") + ComponentName(c) + " " + std::to_string(chars));
  }
  int caretLine(Component c) const override { return caretLines[Index(c)]; }
  void repaint(Component c) override { ++repaints[Index(c)]; }
  void repaintButton(Btn b) override { ++buttonRepaints[Index(b)]; }
  bool buttonVisible(Btn b) const override { return buttonVisible_[Index(b)]; }
  void setButtonVisible(Btn b, bool on) override { buttonVisible_[Index(b)] = on; }
  void showHint(const std::string& text) override { hint = text; }
  void hideHint() override { hint.reset(); }
  Rect windowBounds() const override { return bounds; }
  void setWindowBounds(const Rect& r) override { bounds = r; }
  Rect workArea() const override { return work; }
  bool clearStayOnTop() override {
    const bool was = stayOnTop;
    stayOnTop = false;
    return was;
  }
  void applyLayout(const Layout&) override { ++layouts; }
  int textHeight(const std::string&, int pixels, const std::string&) const override {
    return pixels + pixels / 4;
  }
  void screenPointer(int& x, int& y, int& screenWidth) const override {
    x = pointerX;
    y = pointerY;
    screenWidth = screenW;
  }
  void setApplicationTitle(const std::string& t) override { appTitle = t; }
  void setCaption(const std::string& t) override { caption = t; }
  void present() override { ++presents; }
  void close() override { closed = true; }

  // Everything is visible until the test or the start-up sequence hides it.
  std::array<bool, kComponentCount> visible_;
  std::array<bool, kButtonCount> buttonVisible_;
  std::array<std::string, kComponentCount> text_;
  std::array<int, kComponentCount> repaints{};
  std::array<int, kButtonCount> buttonRepaints{};
  std::array<int, kComponentCount> caretLines{};
  std::array<std::optional<Color>, kComponentCount> textColors{};
  std::optional<Component> focus;
  std::optional<std::string> hint;
  std::vector<std::string> calls;  // visibility changes and other calls, in order
  Rect bounds{0, 0, 1000, 800};
  Rect work{0, 0, 1920, 1050};
  bool stayOnTop = false;
  int layouts = 0;
  int pointerX = -1;
  int pointerY = -1;
  int screenW = 1920;
  std::string appTitle;
  std::string caption;
  int presents = 0;
  bool closed = false;
};

class FakeDialogs : public Dialogs {
 public:
  std::optional<std::string> inputText(const std::string& caption, const std::string& prompt,
                                       const std::string& initial) override;
  void messageBox(const std::string& text) override { messages.push_back(text); }
  bool confirm(const std::string& question) override;
  std::optional<Color> chooseColor(Color initial) override;
  std::optional<std::string> chooseFont(const std::string& family) override;
  std::optional<std::string> chooseFolder() override;
  std::optional<std::string> chooseFolderFrom(const std::string& start) override;

  // Scripted answers, used front first; an empty queue answers Cancel / No.
  std::deque<std::optional<std::string>> inputAnswers;
  std::deque<bool> confirmAnswers;
  std::deque<std::optional<Color>> colorAnswers;
  std::deque<std::optional<std::string>> fontAnswers;
  std::deque<std::optional<std::string>> folderAnswers;
  // Where each folder chooser opened ("" for none given).
  std::vector<std::string> folderStarts;

  struct Input {
    std::string caption, prompt, initial;
  };
  std::vector<Input> inputs;  // what each text input showed
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  std::vector<Color> colorsOffered;
  std::vector<std::string> fontsOffered;
};

class FakeDesktop : public Desktop {
 public:
  bool openUrl(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  bool openPath(const std::string& path) override {
    paths.push_back(path);
    return true;
  }
  std::vector<std::string> urls;
  std::vector<std::string> paths;
};

class FakeNotifier : public Notifier {
 public:
  struct Note {
    std::string title, body;
    int timeoutMs;
  };
  void notify(const std::string& title, const std::string& body, int timeoutMs) override {
    notes.push_back({title, body, timeoutMs});
  }
  std::vector<Note> notes;
};

class FakeClipboard : public Clipboard {
 public:
  // Answers at once unless holdAnswers is set; then answerPending() does.
  void requestText(std::function<void(const ClipboardContent&)> done) override;
  // Reads at once what the clipboard holds, and then after each copy().
  void watch(std::function<void(const ClipboardContent&)> changed) override;
  void setText(const std::string& text) override { copy(text); }
  // Another program copies text: the watch reads it.
  void copy(const std::string& text, bool secret = false);
  void answerPending();

  ClipboardContent content;
  bool holdAnswers = false;
  std::vector<std::function<void(const ClipboardContent&)>> pending;
  std::function<void(const ClipboardContent&)> watcher;
  int requests = 0;
};

class FakeClock : public Clock {
 public:
  LocalTime now() const override { return time; }
  std::int64_t monotonicMs() const override { return ms; }
  LocalTime time{2024, 5, 5, 9, 3, 7};
  std::int64_t ms = 1000;
};

class FakeRandom : public Random {
 public:
  void seed(std::uint32_t s) override { seeds.push_back(s); }
  // Scripted values first, then a counter.
  int next(int range) override;
  std::deque<int> values;
  std::vector<std::uint32_t> seeds;
  std::vector<int> ranges;
  int counter = 0;
};

class FakeTimers : public Timers {
 public:
  void start(Timer t, int intervalMs) override;
  void stop(Timer t) override;
  std::map<Timer, int> running;  // timer -> interval
  std::vector<std::string> calls;
};

// Runs work at once, or holds it until runPending() when holdWork is set;
// posted calls wait for runPosted().
class FakeWorker : public Worker {
 public:
  void run(std::function<void()> work, std::function<void()> done) override;
  void post(std::function<void()> fn) override { posted.push_back(std::move(fn)); }
  void runPending();
  void runPosted();

  bool holdWork = false;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> pending;
  std::vector<std::function<void()>> posted;
};

// The real data files with faults on demand: a write fails with failWrites
// as its error while that is set. Every write asked for is recorded. The
// writer's waits pass at once on a clock of the store's own, which starts
// at the real time; duringPause runs at each, as another program writing
// meanwhile would.
class FakeFileStore : public FileStore {
 public:
  std::optional<DiskStamp> stamp(const std::string& path) override;
  std::optional<std::string> read(const std::string& path, std::string* error) override;
  WriteOutcome write(const std::string& path, const std::string& content,
                     const std::optional<DiskStamp>& expected, std::string* error) override;
  std::unique_ptr<FileLockHold> lock(const std::string& path) override;
  std::int64_t wallClockNs() override;
  void pause(int ms) override;

  std::string failWrites;
  struct Write {
    std::string path, content;
  };
  std::vector<Write> writes;
  std::function<void()> duringPause;
  std::int64_t pausedMs = 0;  // all waits so far
  // Runs just before the check that precedes a rename, once per write.
  std::function<void()> beforeWrite;
};

// A program over fakes, with its program folder in a fresh temporary folder.
struct FakeApp {
  FakeApp();
  ~FakeApp();
  FakeApp(const FakeApp&) = delete;
  FakeApp& operator=(const FakeApp&) = delete;

  // Writes a file into the program folder.
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  std::string path(const std::string& name) const { return folder + name; }
  // Fills FavList (and its search index) with lines and sets up a
  // 1000 x 800 layout.
  void setBookmarks(const std::vector<std::string>& lines);

  std::string folder;  // ends with "/"
  FakeScreen screen;
  FakeDialogs dialogs;
  FakeDesktop desktop;
  FakeNotifier notifier;
  FakeClipboard clipboard;
  FakeClock clock;
  FakeRandom random;
  FakeTimers timers;
  FakeWorker worker;
  // The writer's waits pass at once (see FakeFileStore).
  FakeFileStore files;
  App app;
};

// A fresh temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }  // ends with "/"

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

}  // namespace zk::test
