// Program entry: the window and everything else live in ui/.
#include "ui/main_window.h"

int main(int argc, char** argv) { return zk::RunProgram(argc, argv); }
