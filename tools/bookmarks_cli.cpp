// zelkova-bookmarks: the companion command. Everything it does is in
// tools/bookmarks_command.*; this only finds its own folder.
#include <unistd.h>

#include <climits>
#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "tools/bookmarks_command.h"

namespace {

// The folder of the real program file, ending with "/": an installed command
// is reached through a link, and acts on the folder the link points into.
std::string OwnFolder() {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  const std::string exe(buf, static_cast<std::size_t>(n));
  return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  // Letter case is compared by the user's locale, as in the window.
  std::setlocale(LC_ALL, "");
  // The command turns its own failures into one line; this catches what
  // could fail before it starts.
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    zk::CommandContext context;
    context.programFolder = OwnFolder();
    context.progressOnTerminal = ::isatty(STDERR_FILENO) == 1;
    return zk::RunBookmarksCommand(args, context, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "zelkova-bookmarks: " << e.what() << '\n';
    return 1;
  }
}
