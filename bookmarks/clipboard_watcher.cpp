#include "bookmarks/clipboard_watcher.h"

#include <deque>
#include <string_view>
#include <utility>

#include "app/app.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"
#include "core/file_writer.h"
#include "core/text.h"

namespace zk {

namespace {

// Longer texts are shown shortened to their first kShownChars characters.
constexpr std::size_t kLongText = 100;
constexpr std::size_t kShownChars = 30;
constexpr const char* kSecretMask = "••••••";

bool HasControlChar(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

std::string PlainCaption(const LanguageRecord& lang, const ClipText& clip) {
  const std::size_t n = clip.chars;
  if (n == 0) return lang.ClipboardText + " " + lang.Empty;
  if (n < kLongText) return lang.ClipboardText + " " + clip.text;
  return lang.ClipboardText + " " + FirstChars(clip.text, kShownChars) + " + " +
         std::to_string(n - kShownChars) + " characters";
}

std::string ShownLink(const std::string& link) {
  if (CharCount(link) <= kMaxShownLinkChars) return link;
  return FirstChars(link, kMaxShownLinkChars) + "…";
}

void ShowCaption(App& app, const std::string& caption) {
  app.screen.setText(Component::PanelClipboard, caption);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text without the blanks and line breaks around it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

ClipText Kept(const ClipboardContent& content) {
  ClipText clip;
  clip.complete = content.complete;
  clip.secret = content.secret;
  if (clip.secret) {
    clip.chars = CharCount(content.text);
    return clip;
  }
  const std::string_view text = Trimmed(content.text);
  clip.chars = CharCount(text);
  clip.cut = text.size() > kMaxLinkBytes;
  clip.text = clip.cut ? std::string(CutChars(text, kShownChars)) : std::string(text);
  return clip;
}

// What a tick does with one text: a copy just read may become a bookmark;
// the last one read again (nothing copied since) only sets the line.
void Consider(App& app, const ClipText& clip, bool copiedNow) {
  auto& s = app.state;
  const std::string& text = clip.text;
  // A password manager's secret is neither shown nor kept.
  if (clip.secret && clip.chars > 0) {
    ShowCaption(app, s.Lang.ClipboardText + " " + kSecretMask);
    return;
  }
  if (clip.cut || !clip.complete || !IsCapturableLink(text)) {
    ShowCaption(app, PlainCaption(s.Lang, clip));
    return;
  }
  if (FindFavByPath(app, text) >= 0) {
    ShowCaption(app, s.Lang.Exists + s.Lang.ClipboardText + " " + ShownLink(text));
    return;
  }
  // Deleted since it was copied, or its save failed: it stays as it is
  // until copied again.
  if (!copiedNow) {
    ShowCaption(app, PlainCaption(s.Lang, clip));
    return;
  }
  // The caption stays as it was; the next tick finds the bookmark and says
  // that it exists.
  if (AddFav(app, text, "tag1")) app.notifier.notify("", ShownLink(text), kCapturedLinkNoteMs);
}

// Captures that cannot reach the disk because another process holds the
// lock of links.txt are said on the clipboard line, instead of waiting in
// silence.
void ShowSaveHeldUp(App& app) {
  if (auto held = app.state.Saves.heldUp()) ShowCaption(app, *held);
}

}  // namespace

bool IsCapturableLink(const std::string& text) {
  return text.size() <= kMaxLinkBytes && IsLink(text) && !HasControlChar(text);
}

void ClipboardChanged(App& app, const ClipboardContent& content) {
  auto& s = app.state;
  ClipText clip = Kept(content);
  const std::int64_t now = app.clock.monotonicMs();
  const bool repeated =
      s.Clip.HaveText && clip == s.Clip.Last && now - s.Clip.LastReadMs < kSameCopyMs;
  s.Clip.Last = clip;
  s.Clip.HaveText = true;
  s.Clip.LastReadMs = now;
  if (repeated) return;
  if (s.Clip.Arrived.size() >= kMaxWaitingClips) s.Clip.Arrived.pop_front();
  s.Clip.Arrived.push_back(std::move(clip));
}

void StartClipboardWatch(App& app) {
  if (app.state.Clip.Watching) return;
  app.state.Clip.Watching = true;
  app.clipboard.watch([&app](const ClipboardContent& content) {
    try {
      ClipboardChanged(app, content);
    } catch (...) {
      // Runs from the event loop: a text that cannot be kept is skipped.
    }
  });
}

void TimerClipTimer(App& app) {
  auto& s = app.state;
  // A modal message shown while a text is handled runs a nested main loop,
  // in which the next tick must not start.
  if (s.Clip.TickRunning) return;
  s.Clip.TickRunning = true;
  struct Done {
    bool& running;
    ~Done() { running = false; }
  } done{s.Clip.TickRunning};

  StartClipboardWatch(app);
  std::deque<ClipText> arrived = std::move(s.Clip.Arrived);
  s.Clip.Arrived.clear();
  try {
    if (arrived.empty()) {
      // Nothing read yet: the first read is still on its way.
      if (s.Clip.HaveText) Consider(app, s.Clip.Last, false);
      ShowSaveHeldUp(app);
      return;
    }
  } catch (...) {
    return;
  }
  for (const ClipText& clip : arrived) {
    try {
      Consider(app, clip, true);
    } catch (...) {
      // A failed text ends silently; the next tick shows the last one again.
    }
  }
  ShowSaveHeldUp(app);
}

}  // namespace zk
