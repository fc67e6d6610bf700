#include "core/allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zk {

void ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
  // A fixed threshold also switches off the allocator's own adjusting of it.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

}  // namespace zk
