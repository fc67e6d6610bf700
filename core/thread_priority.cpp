#include "core/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zk {

void RunBelowTheWindow() {
  thread_local bool lowered = false;
  if (lowered) return;
  lowered = true;
  // On Linux a thread's nice value is its own: this touches no other thread.
  const auto self = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, self);
  if (errno != 0) return;
  ::setpriority(PRIO_PROCESS, self, std::min(19, now + kBackgroundNiceSteps));
}

}  // namespace zk
