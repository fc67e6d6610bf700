#include "commands/web_search.h"

#include "app/app.h"
#include "bookmarks/open.h"

namespace zk {

namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string PercentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string WebSearchUrl(const std::string& templ, const std::string& text) {
  const auto at = templ.find("%s");
  if (at == std::string::npos) return templ;
  return templ.substr(0, at) + PercentEncode(text) + templ.substr(at + 2);
}

void WebSearch(App& app, const std::string& templ, const std::string& text) {
  const std::string url = WebSearchUrl(templ, text);
  if (IsLink(url)) app.desktop.openUrl(url);
}

void WebSearchClipboard(App& app, const std::string& templ) {
  app.clipboard.requestText([&app, templ](const ClipboardContent& content) {
    // A password on the clipboard is never sent to a search engine, where it
    // would end up in the address, the browser's history and the site's logs.
    if (content.secret) return;
    try {
      WebSearch(app, templ, content.text);
    } catch (...) {
      // Runs from the event loop: a failure ends the search silently.
    }
  });
}

}  // namespace zk
