/*
 * Finishes both calls before run returns; a throwing work skips done.
 */
#include "tools/headless_ports.h"

namespace zk {

void InlineWorker::run(std::function<void()> work, std::function<void()> done) {
  work();
  if (done) done();
}

}  // namespace zk
