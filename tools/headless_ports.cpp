#include "tools/headless_ports.h"

namespace zk {

int SeededRandom::next(int range) {
  if (range <= 1) return 0;
  return std::uniform_int_distribution<int>(0, range - 1)(engine_);
}

void InlineWorker::run(std::function<void()> work, std::function<void()> done) {
  work();
  if (done) done();
}

HeadlessProgram::HeadlessProgram(const std::string& programFolder) {
  app_ = std::make_unique<App>(screen_, dialogs_, desktop_, notifier_, clipboard_, clock_, random_,
                               timers_, worker_);
  app_->state.ProgramFolder = programFolder;
}

}  // namespace zk
