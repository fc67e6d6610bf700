// The clipboard watcher: the clipboard is read once each time it changes, and
// every TimerClip tick decides from what was read: a new link becomes a
// bookmark tagged "tag1" and is announced on the desktop, and the clipboard
// line shows what the clipboard holds.
//
// Each copy is considered once. A bookmark deleted while its link is still
// on the clipboard stays deleted: only copying the link again brings it back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "core/ports.h"

namespace zk {

struct App;

// How long the desktop shows the notification of a captured link.
inline constexpr int kCapturedLinkNoteMs = 1500;
// The longest link taken as a bookmark, in bytes. Any web page can write the
// clipboard; a longer text is shown, never stored.
inline constexpr std::size_t kMaxLinkBytes = 8192;
// The clipboard line and the notification show at most this many characters
// of a link: more than any screen is wide, so nothing visible is lost, and
// nothing longer is ever handed to the text shaper.
inline constexpr std::size_t kMaxShownLinkChars = 2000;
// Texts read but not yet considered by a tick; older ones are dropped first
// should ticks stop (a modal dialog) while something keeps copying.
inline constexpr std::size_t kMaxWaitingClips = 1000;

// The same text read again within this time is the same copy announced
// twice (some compositors hand one copy to X11 programs twice, a few
// milliseconds apart); read again later, it was copied again.
inline constexpr std::int64_t kSameCopyMs = 1000;

// A text read from the clipboard, as the watcher keeps it: a text longer than
// any link is kept only as far as the clipboard line shows it. Blanks and
// line breaks around it (a terminal copies a line with its line break) are
// not part of it.
struct ClipText {
  std::string text;       // the whole text; its first characters when cut
  std::size_t chars = 0;  // characters of the whole text
  bool cut = false;       // longer than kMaxLinkBytes: text is its beginning
  bool secret = false;    // a password manager's secret: text is empty
  bool complete = true;   // read in full
  friend bool operator==(const ClipText&, const ClipText&) = default;
};

// The watcher's own state: the watch on the clipboard runs; a tick is under
// way (no other starts meanwhile); the texts read since the last tick, in the
// order they were copied; the last text read, which a tick with nothing new
// decides the clipboard line from (HaveText once one was read) and when it
// was read.
struct ClipboardWatch {
  bool Watching = false;
  bool TickRunning = false;
  std::deque<ClipText> Arrived;
  ClipText Last;
  bool HaveText = false;
  std::int64_t LastReadMs = 0;
};

// What the clipboard port hands over on a change: kept as the last text and
// queued for the next tick, unless it repeats the text read just before it
// (within kSameCopyMs).
void ClipboardChanged(App& app, const ClipboardContent& content);

// From now on every change of the clipboard is read and kept for the ticks.
void StartClipboardWatch(App& app);

// Starts the watch if that has not happened yet, then considers every text
// that arrived since the last tick, in order; with none, the clipboard line
// shows the last text read again (whether its link is a bookmark now), and
// nothing is added.
void TimerClipTimer(App& app);

// A link the watcher takes as a bookmark: it passes IsLink, is at most
// kMaxLinkBytes long and holds no line break or other control character,
// which the line form of links.txt cannot carry.
bool IsCapturableLink(const std::string& text);

}  // namespace zk
