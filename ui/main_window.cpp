#include "ui/main_window.h"
namespace zk { int RunProgram(int, char**) { return 0; } }
