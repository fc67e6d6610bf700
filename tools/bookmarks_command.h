// zelkova-bookmarks: import, export and check the bookmarks of a program
// folder from the command line, through the same load and save as the window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zk {

struct CommandContext {
  std::string programFolder;        // used when no --dir is given; ends with "/"
  bool progressOnTerminal = false;  // stderr is a terminal: a live progress line
  int progressIntervalMs = 200;     // the line shows first after this, then at most this often
};

// Runs one command line (without the program name). Output goes to out,
// messages and progress to err. Answers the exit status: 0 done, 1 failed
// (with one line on err saying why).
int RunBookmarksCommand(const std::vector<std::string>& args, const CommandContext& context,
                        std::ostream& out, std::ostream& err);

// The text of --help.
std::string BookmarksHelp();

}  // namespace zk
