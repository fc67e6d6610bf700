// How the program asks the C library to manage its heap.
#pragma once

#include <cstddef>

namespace zk {

// Blocks of a megabyte and more (the scratch arrays of a sort or a search
// over a large bookmark list) are taken from and given back to the system
// directly. Left to itself the allocator raises that limit after the first
// large frees and keeps tens of megabytes of freed scratch resident for good.
// Called once, first thing at start-up.
void ReturnLargeBlocksToTheSystem();

// Asks the system to back the block [data, data + size) with large pages
// where it can (transparent huge pages, in the system's "madvise" mode): a
// block of megabytes written from start to end (links.txt as read, the rows
// a search finds among a million bookmarks) then takes a fault per 2 MiB
// instead of per 4 KiB. Only the 2 MiB stretches wholly within the block's
// own mapping get them: a block of a megabyte and more has a mapping of its
// own (see ReturnLargeBlocksToTheSystem), which starts in the block's first
// page. Does nothing for blocks below kLargeBlock, or where the system says
// no.
inline constexpr std::size_t kLargeBlock = std::size_t{2} << 20;
void AskForLargePages(void* data, std::size_t size);

}  // namespace zk
