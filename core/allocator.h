// How the program asks the C library to manage its heap.
#pragma once

namespace zk {

// Blocks of a megabyte and more (the scratch arrays of a sort or a search
// over a large bookmark list) are taken from and given back to the system
// directly. Left to itself the allocator raises that limit after the first
// large frees and keeps tens of megabytes of freed scratch resident for good.
// Called once, first thing at start-up.
void ReturnLargeBlocksToTheSystem();

}  // namespace zk
