#include "bookmarks/two_threads.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/thread_priority.h"

namespace zk {

namespace {

// Below this many lines the whole job takes a few milliseconds at most.
constexpr std::size_t kTwoThreadsFrom = 16384;

// One call's two parts. Whichever thread comes first takes the next part not
// yet taken, so that on a busy machine, where the helper may not run for a
// while, the caller does both and goes on without waiting for it.
struct TwoPartRun {
  const std::function<void(int)>* part = nullptr;
  std::atomic<int> next{0};
  std::mutex m;
  std::condition_variable finished;
  int done = 0;
  std::exception_ptr failed[2];

  // Runs parts while there are any to take.
  void work() {
    for (int p; (p = next.fetch_add(1)) < 2;) {
      try {
        (*part)(p);
      } catch (...) {
        failed[p] = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(m);
      if (++done == 2) finished.notify_all();
    }
  }
};

// The one thread that helps, started on first use and kept for the life of
// the program. It holds a job only while a caller waits for it or the
// caller has done both parts (then the job has nothing left for it).
class Helper {
 public:
  // Hands job to the helper; false when it has one waiting already or no
  // thread can be had.
  bool offer(std::shared_ptr<TwoPartRun> job) {
    std::lock_guard<std::mutex> lock(m_);
    if (waiting_) return false;
    if (!started_) {
      try {
        std::thread([this] {
          RunBelowTheWindow();
          loop();
        }).detach();
      } catch (const std::system_error&) {
        return false;
      }
      started_ = true;
    }
    waiting_ = std::move(job);
    wake_.notify_one();
    return true;
  }

 private:
  void loop() {
    for (;;) {
      std::shared_ptr<TwoPartRun> job;
      {
        std::unique_lock<std::mutex> lock(m_);
        wake_.wait(lock, [this] { return waiting_ != nullptr; });
        job = std::move(waiting_);
      }
      job->work();
    }
  }

  std::mutex m_;
  std::condition_variable wake_;
  std::shared_ptr<TwoPartRun> waiting_;
  bool started_ = false;
};

Helper& TheHelper() {
  // Never destroyed: the thread may still wait on it while the program ends.
  static Helper* helper = new Helper;
  return *helper;
}

}  // namespace

bool HaveTwoCores() {
  static const bool twoCores = std::thread::hardware_concurrency() > 1;
  return twoCores;
}

bool WorthTwoThreads(std::size_t n) {
  return HaveTwoCores() && n >= kTwoThreadsFrom;
}

void RunInTwoParts(bool twoThreads, const std::function<void(int part)>& part) {
  if (!twoThreads) {
    part(0);
    part(1);
    return;
  }
  auto job = std::make_shared<TwoPartRun>();
  job->part = &part;
  TheHelper().offer(job);
  job->work();
  {
    std::unique_lock<std::mutex> lock(job->m);
    job->finished.wait(lock, [&] { return job->done == 2; });
  }
  for (const auto& failed : job->failed)
    if (failed) std::rethrow_exception(failed);
}

}  // namespace zk
