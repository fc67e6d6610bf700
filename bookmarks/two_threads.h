// Work on a large list split between the calling thread and one thread of
// its own, for the loads and sorts of a long bookmark list on a machine with
// two cores or more.
//
// The thread rule of lines (core/line.h) holds inside a part: a part may read
// the bytes of lines, never copy or drop a Line handle, since the counts are
// not atomic. What a part makes is plain data (offsets, keys, hashes, bytes),
// which the caller turns into handles afterwards on its own thread.
#pragma once

#include <cstddef>
#include <functional>

namespace zk {

// Whether n items are enough for a second thread to pay for itself (starting
// one costs about as much as sorting a few thousand keys), and the machine
// has a second core.
bool WorthTwoThreads(std::size_t n);
// Whether the machine has a second core at all, for work already known to
// be large.
bool HaveTwoCores();

// Runs part(0) and part(1), at the same time when twoThreads: the calling
// thread and a helper thread kept for this take the parts in turn, so that
// when the helper is busy or slow to start the caller does both. Returns when
// both are done. An exception thrown by a part is thrown again here, after
// both ended.
void RunInTwoParts(bool twoThreads, const std::function<void(int part)>& part);

// The first index of part p of n items split in two: 0, n / 2 or n.
inline std::size_t PartStart(std::size_t n, int p) {
  return p <= 0 ? 0 : (p == 1 ? n / 2 : n);
}

}  // namespace zk
