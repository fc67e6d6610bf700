#include "bookmarks/open.h"

#include <glib.h>

#include <algorithm>
#include <vector>

#include "app/app.h"
#include "bookmarks/edit.h"
#include "bookmarks/fav_record.h"
#include "core/file_io.h"
#include "core/text.h"

namespace zk {

namespace {

// One character of a text (or one byte that is not valid UTF-8) with its
// upper-cased form, which may be longer than the character itself.
struct Piece {
  std::size_t from, to;
  std::string upper;
};

std::vector<Piece> UpperPieces(std::string_view s) {
  std::vector<Piece> pieces;
  std::size_t p = 0;
  while (p < s.size()) {
    // A character is at most 4 bytes: validating those tells whether the
    // one at p is whole.
    const gchar* stop = nullptr;
    g_utf8_validate_len(s.data() + p, std::min<std::size_t>(4, s.size() - p), &stop);
    std::size_t next = p + 1;
    if (stop > s.data() + p)
      next = static_cast<std::size_t>(g_utf8_next_char(s.data() + p) - s.data());
    pieces.push_back({p, next, UpperCase(s.substr(p, next - p))});
    p = next;
  }
  return pieces;
}

}  // namespace

bool IsLink(std::string_view text) {
  const std::string up = UpperCase(text);
  if (up.find('^') != std::string::npos) return false;
  return up.starts_with("HTTP://") || up.starts_with("HTTPS://") || up.starts_with("FTP://");
}

std::string ApplyRedirect(const std::string& path, const std::string& from, const std::string& to) {
  if (from.empty()) return path;
  const std::string want = UpperCase(from);
  const auto pieces = UpperPieces(path);
  std::string out;
  std::size_t k = 0;
  while (k < pieces.size()) {
    // Whole characters from k whose upper-cased forms spell want exactly.
    std::string seen;
    std::size_t e = k;
    while (e < pieces.size() && seen.size() < want.size()) seen += pieces[e++].upper;
    if (seen == want) {
      out += to;
      k = e;
    } else {
      out.append(path, pieces[k].from, pieces[k].to - pieces[k].from);
      ++k;
    }
  }
  return out;
}

void OpenPath(App& app, const std::string& path) {
  // Opening never reports anything: whatever fails ends the step quietly.
  try {
    if (path.size() <= 1) return;
    const int i = FindFavByPath(app, path);
    const auto& set = app.state.Settings;
    if (IsLink(path)) {
      std::string url = path;
      if (!set.Redirect1From.empty() && !set.Redirect1To.empty())
        url = ApplyRedirect(url, set.Redirect1From, set.Redirect1To);
      if (!set.Redirect2From.empty() && !set.Redirect2To.empty())
        url = ApplyRedirect(url, set.Redirect2From, set.Redirect2To);
      app.desktop.openUrl(url);
    } else if (IsFolder(path) || IsFile(path)) {
      app.desktop.openPath(path);
    } else {
      return;
    }
    if (i >= 0) CountVisit(app, app.state.List.SelIndex);
  } catch (...) {
  }
}

}  // namespace zk
