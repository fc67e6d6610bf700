#include "explorer/explorer_state.h"

#include "explorer/panel_windows.h"

namespace zk {

int ExplorerState::topRow() const {
  // The listing may have changed since the row was stored.
  return FileRows(static_cast<int>(FileList.size()), topRow_).clampedTop();
}

void ExplorerState::scrollTo(int row) {
  topRow_ = FileRows(static_cast<int>(FileList.size()), row).clampedTop();
}

}  // namespace zk
