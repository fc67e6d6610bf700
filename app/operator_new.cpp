// The program's own operator new: every block of kLargeBlock and more that
// C++ code asks for (the rows and positions a search finds, the scratch of a
// sort, a picture's pixels) asks for large pages before it is first written.
// On a virtual machine a fresh page can cost ten microseconds and more, so a
// search through a million bookmarks that finds most of them would otherwise
// spend tens of milliseconds of the window's time in page faults.
//
// The address sanitizer brings its own operator new, which finds mismatched
// new and delete: a sanitized build keeps it.
#include <cstdlib>
#include <new>

#include "core/allocator.h"

#if !defined(__SANITIZE_ADDRESS__)

void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* p = std::malloc(size)) {
      zk::AskForLargePages(p, size);
      return p;
    }
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](std::size_t size) {
  return ::operator new(size);
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete[](void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

#endif
