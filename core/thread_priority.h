// Background threads (the writer and the worker's work, the second sort
// thread) run below the window's thread: on a busy machine the cores serve
// the window first, and the background work takes what is left.
#pragma once

namespace zk {

// How much lower than the thread that starts it (in nice steps).
inline constexpr int kBackgroundNiceSteps = 5;

// Lowers the calling thread's priority by kBackgroundNiceSteps, once; a
// system that refuses leaves it as it was.
void RunBelowTheWindow();

}  // namespace zk
