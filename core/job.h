// Work on the worker whose result may come back after the user has moved on.
// A Job is one kind of such work (a folder's totals, a digest, the next
// picture): starting a run makes the one before it stale, and a stale run's
// result is dropped on arrival. Work that checks its token stops early.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace zk {

class Job {
 public:
  // Handed to the work: it is cancelled once the run is stale.
  using Token = std::shared_ptr<std::atomic<bool>>;

  // Starts a run described by what (words for a user who asks for another
  // meanwhile); the run under way, if any, is cancelled and becomes stale.
  Token begin(std::string what = {}) {
    cancel();
    token_ = std::make_shared<std::atomic<bool>>(false);
    what_ = std::move(what);
    return token_;
  }
  // Stops the run under way and drops what was to follow it; false when none
  // ran.
  bool cancel() {
    next_ = nullptr;
    if (!token_) return false;
    token_->store(true);
    token_.reset();
    return true;
  }
  // Whether t is the run this job waits for.
  bool current(const Token& t) const { return t && t == token_ && !t->load(); }
  bool pending() const { return token_ != nullptr; }
  const std::string& what() const { return what_; }
  // The result of t came back: answers whether it counts (t was current);
  // the job then waits for nothing.
  bool finish(const Token& t) {
    if (!current(t)) return false;
    token_.reset();
    return true;
  }
  // Runs next once the run under way has finished (never when it is
  // cancelled); at once when none is under way.
  void afterwards(std::function<void()> next) {
    if (pending())
      next_ = std::move(next);
    else
      next();
  }
  // What afterwards() left for the run just finished.
  std::function<void()> takeAfterwards() { return std::exchange(next_, nullptr); }

 private:
  Token token_;
  std::string what_;
  std::function<void()> next_;
};

}  // namespace zk
