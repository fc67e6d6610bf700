// The clipboard watcher: every TimerClip tick reads the clipboard; a new link
// becomes a bookmark tagged "tag1" and is announced on the desktop, and the
// clipboard line shows what the clipboard holds.
#pragma once

#include <string>

#include "app/ports.h"

namespace zk {

struct App;

// How long the desktop shows the notification of a captured link.
inline constexpr int kCapturedLinkNoteMs = 1500;

// Asks the clipboard for its text; the answer arrives later. A tick while an
// answer is still awaited does nothing, so reads never pile up.
void TimerClipTimer(App& app);

// What a tick does with the clipboard's answer.
void ClipboardArrived(App& app, const ClipboardContent& content);

// A link the watcher takes as a bookmark: it passes IsLink and holds no line
// break or other control character, which the line form of links.txt cannot
// carry.
bool IsCapturableLink(const std::string& text);

}  // namespace zk
