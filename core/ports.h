// Everything the core needs from the desktop. The gtkmm shell (ui/) implements
// these with real widgets and services; tests implement them with fakes that
// record calls and answer scripted values (tests/support/fakes.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/components.h"
#include "core/geometry.h"

namespace zk {

struct Layout;

// The window and its named components.
class Screen {
 public:
  virtual ~Screen() = default;

  virtual bool visible(Component c) const = 0;
  virtual void setVisible(Component c, bool on) = 0;
  // Puts a panel above its siblings.
  virtual void bringToFront(Component c) = 0;

  // The text of a text box (lines joined by "\n") or the caption of a panel.
  virtual std::string text(Component c) const = 0;
  virtual void setText(Component c, const std::string& text) = 0;

  virtual bool hasFocus(Component c) const = 0;
  virtual void setFocus(Component c) = 0;
  virtual void selectAll(Component c) = 0;
  virtual void setCaretToEnd(Component c) = 0;
  virtual void setCaretToStart(Component c) = 0;
  // Puts the caret before the character at index chars of a one-line box.
  virtual void setCaretAt(Component c, int chars) = 0;
  // The colour of a one-line text box's text.
  virtual void setTextColor(Component c, Color color) = 0;
  // Index of the line that holds the caret in a multi-line text box.
  virtual int caretLine(Component c) const = 0;

  // Repaint requests; the shell draws later, from the state.
  virtual void repaint(Component c) = 0;
  virtual void repaintButton(Btn b) = 0;
  virtual bool buttonVisible(Btn b) const = 0;
  virtual void setButtonVisible(Btn b, bool on) = 0;
  // The hint panel of the painted buttons (caption shown while visible).
  virtual void showHint(const std::string& caption) = 0;
  virtual void hideHint() = 0;

  virtual Rect windowBounds() const = 0;
  // Asks for these bounds. A desktop that holds the window at a size of its
  // own (tiled, maximised) may refuse; windowBounds() then answers the bounds
  // the window keeps.
  virtual void setWindowBounds(const Rect& r) = 0;
  // The work area of the first monitor: the screen minus the desktop's panels.
  virtual Rect workArea() const = 0;
  // Clears the stay-on-top style; reports whether it was set.
  virtual bool clearStayOnTop() = 0;
  // Places, sizes and colours every component from a computed layout.
  virtual void applyLayout(const Layout& layout) = 0;
  // Height in pixels of a text drawn in the window font (family, pixel size).
  virtual int textHeight(const std::string& family, int pixels, const std::string& text) const = 0;
  // Pointer position on the screen, and the screen's width.
  virtual void screenPointer(int& x, int& y, int& screenWidth) const = 0;

  virtual void setApplicationTitle(const std::string& title) = 0;
  virtual void setCaption(const std::string& caption) = 0;
  // Brings the window back: de-iconified, raised, focused.
  virtual void present() = 0;
  // Closes the main window, which ends the program.
  virtual void close() = 0;
};

// Modal dialogs. Every chooser answers nothing (std::nullopt) on Cancel.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual std::optional<std::string> inputText(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& initial) = 0;
  virtual void messageBox(const std::string& text) = 0;
  virtual bool confirm(const std::string& question) = 0;
  virtual std::optional<Color> chooseColor(Color initial) = 0;
  // Answers the chosen font's family name.
  virtual std::optional<std::string> chooseFont(const std::string& family) = 0;
  virtual std::optional<std::string> chooseFolder() = 0;
  // The folder chooser opened at start (an existing folder): what the
  // explorer shows is where a person looks first, and a typed path is
  // taken at once.
  virtual std::optional<std::string> chooseFolderFrom(const std::string& start) {
    (void)start;
    return chooseFolder();
  }
};

// The desktop's default handlers. Nothing goes through a shell.
class Desktop {
 public:
  virtual ~Desktop() = default;
  virtual bool openUrl(const std::string& url) = 0;
  // A folder or file with its default application (a folder: the file manager).
  virtual bool openPath(const std::string& path) = 0;
};

// Desktop notifications; without a notification service nothing shows.
class Notifier {
 public:
  virtual ~Notifier() = default;
  virtual void notify(const std::string& title, const std::string& body, int timeoutMs) = 0;
};

// What the clipboard holds, as far as the program cares.
struct ClipboardContent {
  std::string text;     // empty when it holds no text or cannot be read
  bool secret = false;  // a password manager marked it as a secret
  // False when the text may be cut short: the read timed out, or (data
  // control) the transfer broke off. Never stored.
  bool complete = true;
};

// How long a read of the clipboard may take; a read still waiting then is
// dropped, so an owner that hangs or died mid-transfer blocks nothing.
inline constexpr int kClipboardReadTimeoutMs = 2000;

// The clipboard is read asynchronously: no nested main loop runs while the
// owner of the clipboard answers.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Reads the text once.
  virtual void requestText(std::function<void(const ClipboardContent&)> done) = 0;
  // From now on, changed runs with the text read once for what the
  // clipboard holds now and then once per change of the clipboard's owner
  // (every copy is one). A read that times out answers the empty text,
  // marked incomplete, and its late answer is dropped.
  virtual void watch(std::function<void(const ClipboardContent&)> changed) = 0;
  virtual void setText(const std::string& text) = 0;
};

struct LocalTime {
  int year = 2000;  // full year
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() const = 0;
  virtual std::int64_t monotonicMs() const = 0;
};

// The pseudo-random source: seeded once at start-up.
class Random {
 public:
  virtual ~Random() = default;
  virtual void seed(std::uint32_t seed) = 0;
  // A uniform whole number from 0 to range - 1.
  virtual int next(int range) = 0;
};

// The window's three event-loop timers. Their handlers never overlap.
enum class Timer { TimerStart, TimerClip, TimerResize };

class Timers {
 public:
  virtual ~Timers() = default;
  virtual void start(Timer t, int intervalMs) = 0;
  virtual void stop(Timer t) = 0;
};

// Long work off the user-interface thread: a digest, a recursive delete or
// total, a picture decoded ahead or written at maximum compression. The work
// is a plain function on plain data; it must not touch the program state.
// done then runs on the user-interface thread. The shell runs work on a
// thread of its own; tests may run both at once, in order.
class Worker {
 public:
  virtual ~Worker() = default;
  virtual void run(std::function<void()> work, std::function<void()> done) = 0;
  // Runs fn on the user-interface thread soon; callable from any thread (a
  // progress report from inside work).
  virtual void post(std::function<void()> fn) = 0;
  // post() as a value for the work to keep: it stays callable after the
  // worker is gone (the window closed), and then drops what it is given.
  using Poster = std::function<void(std::function<void()>)>;
  virtual Poster poster() {
    return [this](std::function<void()> fn) { post(std::move(fn)); };
  }
};

// When a data file was last changed: enough to tell that another program
// wrote it since Zelkova read it. An atomic replace gives a new inode, an
// append a new size and a new modification time.
struct DiskStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSec = 0;
  std::int64_t mtimeNsec = 0;
  friend bool operator==(const DiskStamp&, const DiskStamp&) = default;
};

// What a replace of a data file came to.
enum class WriteOutcome {
  Written,
  Failed,  // *error says why; the old file is intact
  // The file was no longer the one the caller read (another program wrote
  // it meanwhile): nothing was written, and the caller merges again.
  ChangedMeanwhile,
};

// Held while it lives: Zelkova's own lock on one data file (see
// FileStore::lock).
class FileLockHold {
 public:
  virtual ~FileLockHold() = default;
  // A Zelkova process that replaced the file under the lock notes the new
  // file's stamp with the lock, so that the next Zelkova process to take
  // the lock knows the file is whole and need not wait for it to stand
  // still (as it must for an editor's write).
  virtual void noteWritten(const DiskStamp& /*stamp*/) {}
  virtual std::optional<DiskStamp> lastWritten() const { return std::nullopt; }
};

// The data files (links.txt, dirs.txt, settings.txt) as the writer reaches
// them. Called from the writer's thread: an implementation keeps no state
// shared with the program. The program uses the real files; a test may put
// a store in between that fails on purpose, or that runs the clock of the
// writer's waits itself.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // Nothing when there is no file at path (symbolic links are followed).
  virtual std::optional<DiskStamp> stamp(const std::string& path) = 0;
  virtual std::optional<std::string> read(const std::string& path, std::string* error) = 0;
  // Replaces the whole file atomically, but only while its stamp is still
  // expected (nothing: there is still no file).
  virtual WriteOutcome write(const std::string& path, const std::string& content,
                             const std::optional<DiskStamp>& expected, std::string* error) = 0;
  // Zelkova's own lock on the file, taken by every Zelkova process (a second
  // window sharing the file, zelkova-bookmarks) for a whole read, merge and
  // replace, so that they never lose each other's lines. Waits while another
  // holds it; nothing when no lock could be had (a folder that cannot be
  // written, where no replace can succeed either).
  virtual std::unique_ptr<FileLockHold> lock(const std::string& path) = 0;
  // The wall clock in nanoseconds since 1970, as file modification times
  // count, and a wait: the writer lets a file another program is still
  // writing settle before it reads it.
  virtual std::int64_t wallClockNs() = 0;
  virtual void pause(int ms) = 0;
  // The names in a folder (path ends with '/'), and the removal of a file:
  // the copies a sync tool sets aside beside a data file are found and, once
  // merged, removed through these. The real folder unless overridden.
  virtual std::vector<std::string> list(const std::string& folder);
  virtual bool remove(const std::string& path);
  // A file beside the data file (a copy, a note), read only when it is a
  // regular file of its own there: nothing when it is not, with *error
  // saying why.
  virtual std::optional<std::string> readBeside(const std::string& path, std::string* error);
};

}  // namespace zk
