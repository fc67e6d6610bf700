// Program entry: the window and everything else live in ui/.
#include <cstring>

#include "app/allocator.h"
#include "ui/gtk_ports.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  // The window hands a link to the desktop through a new process of its own.
  if (argc == 3 && std::strcmp(argv[1], "--open-uri") == 0) return zk::OpenUriAndExit(argv[2]);
  zk::ReturnLargeBlocksToTheSystem();
  return zk::RunProgram(argc, argv);
}
