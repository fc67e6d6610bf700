// The parts the commands of zelkova-bookmarks share: how a command fails,
// the options it was given, loading and saving links.txt as the window does,
// the progress line, and the bookmarks that are web links.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_writer.h"
#include "tools/bookmarks_command.h"
#include "tools/link_check.h"
#include "tools/links_on_disk.h"

namespace zk::cli {

// A failed command: the reason, for one line on stderr.
struct Failure {
  std::string why;
};

struct Options {
  std::string dir;
  std::string command;
  std::vector<std::string> operands;
  bool force = false;
  std::optional<std::string> tag;
  std::optional<std::string> from;
  std::optional<std::string> profile;
  CheckLimits limits;
  bool parallelGiven = false;
  bool help = false;
};

// Text for a terminal: control characters (C0, DEL and C1) and bytes that
// are not UTF-8 are written %XX, so that no address can move the cursor or
// change the terminal.
std::string TerminalSafe(std::string_view s);

// Loads links.txt fresh: the window may have saved since we last looked.
void Load(LinksOnDisk& program);
// Saves as line edits, like the window: a links.txt changed since it was
// loaded (a running Zelkova saving meanwhile) gets these edits and keeps its
// own lines, and a running Zelkova picks the change up from the file.
void Save(LinksOnDisk& program, std::vector<LineEdit> edits);

// A progress line on a terminal: counts, rewritten in place at most five
// times a second; ended with a line break once anything was shown.
class ProgressLine {
 public:
  ProgressLine(const CommandContext& context, std::ostream& err)
      : on_(context.progressOnTerminal), intervalMs_(context.progressIntervalMs), err_(err) {}
  ~ProgressLine() { finish(); }

  void show(const std::string& text, bool last = false);
  void finish();

 private:
  using Clock = std::chrono::steady_clock;
  bool on_;
  int intervalMs_;
  std::ostream& err_;
  Clock::time_point started_ = Clock::now();
  Clock::time_point lastShown_;
  bool shown_ = false;
  std::size_t shownLength_ = 0;
};

// An http or https address.
bool IsWebLink(std::string_view path);
// The addresses of the web bookmarks in links.txt as it is now, each once, in
// list order; leaveOut, when given, passes over the lines it holds.
std::vector<std::string> WebLinks(LinksOnDisk& program,
                                  const std::function<bool(const Line&)>& leaveOut = {});
// None of count addresses (what: "links", "pages") could be reached: no news
// about the bookmarks, so nothing is changed.
Failure NetworkDown(std::size_t count, const char* what);

// check: which web bookmarks still answer (--tag marks the dead ones).
void Check(const Options& o, const std::string& folder, const CommandContext& context,
           std::ostream& out, std::ostream& err);
// titles: the page titles of the web bookmarks without one.
void Titles(const Options& o, const std::string& folder, const CommandContext& context,
            std::ostream& out, std::ostream& err);

}  // namespace zk::cli
