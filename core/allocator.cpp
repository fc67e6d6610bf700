#include "core/allocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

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

void AskForLargePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  if (size < kLargeBlock) return;
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto from = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = from & ~(page - 1);
  // A refusal (no such support, a kernel set to "never") leaves the block as
  // it is: small pages, as without asking.
  ::madvise(reinterpret_cast<void*>(start), from + size - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace zk
