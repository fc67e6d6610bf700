#include "bookmarks/clipboard_watcher.h"

#include "app/app.h"
#include "app/text.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"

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

std::string PlainCaption(const LanguageRecord& lang, const std::string& text) {
  const std::size_t n = CharCount(text);
  if (n == 0) return lang.ClipboardText + " " + lang.Empty;
  if (n < kLongText) return lang.ClipboardText + " " + text;
  return lang.ClipboardText + " " + FirstChars(text, kShownChars) + " + " +
         std::to_string(n - kShownChars) + " characters";
}

void ShowCaption(App& app, const std::string& caption) {
  app.screen.setText(Component::PanelClipboard, caption);
}

}  // namespace

bool IsCapturableLink(const std::string& text) {
  return IsLink(text) && !HasControlChar(text);
}

void TimerClipTimer(App& app) {
  auto& s = app.state;
  if (s.ClipReadPending) return;
  s.ClipReadPending = true;
  try {
    app.clipboard.requestText([&app](const ClipboardContent& content) {
      try {
        ClipboardArrived(app, content);
      } catch (...) {
        // A failed tick ends silently; the next one tries again.
      }
      // Cleared only now: a modal message shown while handling the answer
      // runs a nested main loop, in which the next tick must not start a read.
      app.state.ClipReadPending = false;
    });
  } catch (...) {
    s.ClipReadPending = false;
  }
}

void ClipboardArrived(App& app, const ClipboardContent& content) {
  auto& s = app.state;
  const std::string& text = content.text;
  if (text != s.ClipLinkNotSaved) s.ClipLinkNotSaved.clear();

  // A password manager's secret is neither shown nor kept.
  if (content.secret && !text.empty()) {
    ShowCaption(app, s.Lang.ClipboardText + " " + kSecretMask);
    return;
  }
  if (!IsCapturableLink(text)) {
    ShowCaption(app, PlainCaption(s.Lang, text));
    return;
  }
  if (FindFavByPath(app, text) >= 0) {
    ShowCaption(app, s.Lang.Exists + s.Lang.ClipboardText + " " + text);
    return;
  }
  if (text == s.ClipLinkNotSaved) {
    ShowCaption(app, PlainCaption(s.Lang, text));
    return;
  }
  // The caption stays as it was; the next tick finds the bookmark and says
  // that it exists.
  if (AddFav(app, text, "tag1")) {
    app.notifier.notify("", text, kCapturedLinkNoteMs);
  } else {
    s.ClipLinkNotSaved = text;
  }
}

}  // namespace zk
