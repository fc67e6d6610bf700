#include "ui/paint/message_paint.h"

#include <algorithm>
#include <string_view>

#include "core/geometry.h"
#include "core/text.h"

namespace zk {

namespace {

// A message longer than this is not read in a popup; what lies beyond it is
// not measured.
constexpr std::size_t kMaxMessageChars = 4000;

constexpr const char* kMore = "\u2026";

// The longest start of word, in whole characters, that fits width; at least
// one character. A "/" inside that start is the better place to break.
std::size_t FittingPrefix(std::string_view word, int width, const FontStyle& font, Canvas& canvas) {
  std::size_t lo = 1, hi = CharCount(word);
  // The byte length of the first n characters.
  auto bytes = [&](std::size_t n) { return CutChars(word, n).size(); };
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (canvas.textWidth(std::string(word.substr(0, bytes(mid))), font) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  const std::size_t cut = bytes(lo);
  const std::size_t slash = word.substr(0, cut).rfind('/');
  if (slash != std::string_view::npos && slash > 0 && slash + 1 < cut) return slash + 1;
  return cut;
}

void WrapParagraph(std::string_view para, int width, const FontStyle& font, Canvas& canvas,
                   std::vector<std::string>& out) {
  std::string line;
  auto fits = [&](const std::string& s) { return canvas.textWidth(s, font) <= width; };
  std::size_t at = 0;
  while (at < para.size()) {
    // The blanks before a word stay as they were, unless the word starts a
    // line.
    const std::size_t wordAt = std::min(para.find_first_not_of(' ', at), para.size());
    if (wordAt >= para.size()) break;
    const std::size_t end = std::min(para.find(' ', wordAt), para.size());
    const std::string_view blanks = para.substr(at, wordAt - at);
    std::string_view word = para.substr(wordAt, end - wordAt);
    at = end;
    if (!line.empty()) {
      std::string joined = line;
      joined += blanks;
      joined += word;
      if (fits(joined)) {
        line = std::move(joined);
        continue;
      }
      out.push_back(std::move(line));
      line.clear();
    }
    while (!fits(std::string(word))) {
      const std::size_t cut = FittingPrefix(word, width, font, canvas);
      if (cut >= word.size()) break;
      out.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
    line = std::string(word);
  }
  out.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(const std::string& text, int width, const FontStyle& font,
                                  Canvas& canvas) {
  std::vector<std::string> lines;
  const std::string_view all = CutChars(text, kMaxMessageChars);
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = std::min(all.find('\n', at), all.size());
    std::string_view para = all.substr(at, end - at);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    WrapParagraph(para, std::max(width, 1), font, canvas, lines);
    if (end >= all.size()) break;
    at = end + 1;
  }
  return lines;
}

HintAction PaintMessage(const MyButton& button, const SettingsRecord& settings,
                        const FontStyle& font, Color fontColor, bool hovered, Canvas& canvas) {
  // The frame, hover and hint exactly as for any button; only the text differs.
  MyButton bare = button;
  bare.ButtonText.clear();
  const HintAction action = PaintButton(bare, settings, font, fontColor, hovered, canvas);
  if (button.IsLine > 0 || button.ButtonText.empty()) return action;

  const int margin = std::max(4, font.pixels / 2) + settings.LineHeight;
  const int width = canvas.width() - 2 * margin;
  std::vector<std::string> lines = WrapText(button.ButtonText, width, font, canvas);
  const int lineHeight = std::max(1, canvas.textHeight("Ag", font));
  const int room = std::max(1, (canvas.height() - 2 * margin) / lineHeight);
  if (static_cast<int>(lines.size()) > room) {
    lines.resize(static_cast<std::size_t>(room));
    std::string& last = lines.back();
    while (!last.empty() && canvas.textWidth(last + kMore, font) > width)
      last.resize(CutChars(last, CharCount(last) - 1).size());
    last += kMore;
  }
  const int total = static_cast<int>(lines.size()) * lineHeight;
  int y = Rnd((canvas.height() - total) * 0.5);
  for (const std::string& line : lines) {
    if (line.empty()) {
      y += lineHeight;
      continue;
    }
    const int x = Rnd((canvas.width() - canvas.textWidth(line, font)) * 0.5);
    canvas.text(x, y, line, font, fontColor);
    y += lineHeight;
  }
  return action;
}

}  // namespace zk
