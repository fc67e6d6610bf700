// Program entry: the window and everything else live in ui/.
#include <cstdio>
#include <cstring>

#include "core/allocator.h"
#include "ui/gtk_ports.h"
#include "ui/program.h"

namespace {

constexpr const char* kUsage =
    "Usage: zelkova [--toggle]\n"
    "Keeps the links you copy as bookmarks and finds them again as you type.\n"
    "\n"
    "  --toggle   bring the running window to the front, or minimise it when it\n"
    "             has the focus; with none running, start one\n"
    "  -h, --help print this and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // The window hands a link to the desktop through a new process of its own.
  if (argc == 3 && std::strcmp(argv[1], "--open-uri") == 0) return zk::OpenUriAndExit(argv[2]);
  zk::ReturnLargeBlocksToTheSystem();
  return zk::RunProgram(argc, argv);
}
