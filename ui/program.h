// The program entry: one running instance per program folder, then the
// window.
#pragma once

namespace zk {

// Returns the exit status.
int RunProgram(int argc, char** argv);

}  // namespace zk
