// The program entry: one running instance per data folder, then the
// window.
#pragma once

namespace zk {

// Returns the exit status.
int RunProgram(int argc, char** argv);

// Ends the program after a start-up error the user has been told about:
// RunProgram then returns a non-zero status. A window left without its files
// and clipboard watcher would hold the one-instance lock for nothing.
void EndFailedStart();

}  // namespace zk
