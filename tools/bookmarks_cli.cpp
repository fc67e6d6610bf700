// zelkova-bookmarks: the companion command. Everything it does is in
// tools/bookmarks_command.*; this only finds the data folder, by the same rule
// as the window (core/data_folder.h).
#include <unistd.h>

#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "core/data_folder.h"
#include "tools/bookmarks_command.h"

int main(int argc, char** argv) {
  // The user's locale, as GTK sets it for the window: the system's error
  // texts come in the user's language.
  std::setlocale(LC_ALL, "");
  // The command turns its own failures into one line; this catches what
  // could fail before it starts.
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    zk::CommandContext context;
    const zk::DataFolder data = zk::FindDataFolder();
    context.programFolder = data.path;
    if (!data.error.empty()) {
      // Only a command on the data folder needs it; --dir names another.
      bool needed = true;
      for (const std::string& a : args)
        if (a == "--dir" || a == "--help" || a == "-h" || a == "help") needed = false;
      if (needed) {
        std::cerr << "zelkova-bookmarks: " << data.error << '\n';
        return 1;
      }
    }
    context.progressOnTerminal = ::isatty(STDERR_FILENO) == 1;
    return zk::RunBookmarksCommand(args, context, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "zelkova-bookmarks: " << e.what() << '\n';
    return 1;
  }
}
