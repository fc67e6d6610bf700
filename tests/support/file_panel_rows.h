// The file panel of a running program as the screen shows it: every row
// drawn ends in a one-pixel line across the panel, the selected row's in the
// line colour, the others' in the row-line colour. A test waits on it for a
// listing that arrives from the worker.
#pragma once

#include "support/program_runner.h"

namespace zk::test {

struct FilePanelRows {
  int rows = 0;       // rows drawn
  int selected = -1;  // counted from the first row drawn; -1: none
  bool operator==(const FilePanelRows&) const = default;
};

// The rows of the file panel now; nothing (0 rows) while it is hidden or
// what is drawn there is no evenly spaced run of row lines.
FilePanelRows ReadFilePanelRows(const RunningProgram& p);

// Waits until the file panel shows rows rows (any number above 0 for -1)
// with the row at selected selected; false when it did not within the time.
bool WaitForFilePanel(const RunningProgram& p, int rows, int selected, int timeoutMs = 20000);

}  // namespace zk::test
