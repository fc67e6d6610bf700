// The program's life: window creation, the start-up sequence 600 ms later,
// and shutdown.
#pragma once

namespace zk {

struct App;

inline constexpr int kStartDelayMs = 600;     // lets the window appear before any file is read
inline constexpr int kClipboardPollMs = 800;  // how soon a copied link becomes a bookmark
inline constexpr int kResizeCheckMs = 100;    // search underline and window style

// Window creation: the lists start empty; no file is read.
void FormCreate(App& app);
// The start-up sequence, run once by the first tick of TimerStart.
void TimerStartTimer(App& app);
// Window close: stops the timers and releases the lists; nothing is written.
void FormClose(App& app);

}  // namespace zk
