// Program entry: the window and everything else live in ui/.
#include "app/allocator.h"
#include "ui/program.h"

int main(int argc, char** argv) {
  zk::ReturnLargeBlocksToTheSystem();
  return zk::RunProgram(argc, argv);
}
