#include "core/allocator.h"

#include <sys/mman.h>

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
  constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
  if (size < 4 * kLargePage) return;
  const auto from = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t start = (from + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (from + size) & ~(kLargePage - 1);
  // A refusal (no such support, a kernel set to "never") leaves the block as
  // it is: small pages, as without asking.
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace zk
