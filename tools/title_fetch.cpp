#include "tools/title_fetch.h"

#include <curl/curl.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <memory>

#include "core/text.h"
#include "tools/netscape_import.h"
#include "tools/transfers.h"

namespace zk {

namespace {

// The page one slot is reading.
struct Page {
  std::string body;
  bool html = true;  // the answer's type is HTML (or not given)
  std::string charset;
  char error[CURL_ERROR_SIZE] = {};
};

bool HasHeadEnd(const std::string& body, std::size_t from) {
  // "</head" in any letter case, looked for in what came since the last look.
  from = from > 6 ? from - 6 : 0;
  for (std::size_t at = body.find('<', from); at != std::string::npos; at = body.find('<', at + 1))
    if (AsciiUpper(std::string_view(body).substr(at, 6)) == "</HEAD") return true;
  return false;
}

// Keeps the page up to its head's end or kMaxTitlePageBytes; answering
// less than was given ends the transfer (the page is not needed further).
size_t KeepPage(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Page*>(user);
  if (!t->html) return 0;
  const std::size_t given = size * n;
  const std::size_t before = t->body.size();
  const std::size_t room = kMaxTitlePageBytes - before;
  t->body.append(data, std::min(given, room));
  if (given > room || HasHeadEnd(t->body, before)) return 0;
  return given;
}

// The answer's type, from its header line, before the body comes: a page
// that is no HTML is not read.
size_t NoteHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Page*>(user);
  const std::string_view line(data, size * n);
  if (AsciiUpper(line.substr(0, 13)) == "CONTENT-TYPE:") {
    const std::string value = AsciiUpper(line.substr(13));
    t->html = value.find("HTML") != std::string::npos;
    if (const auto at = value.find("CHARSET="); at != std::string::npos) {
      std::string cs(line.substr(13 + at + 8));
      cs = cs.substr(0, cs.find_first_of("; \t\r\n"));
      if (cs.size() >= 2 && cs.front() == '"' && cs.back() == '"') cs = cs.substr(1, cs.size() - 2);
      t->charset = cs;
    }
  } else if (line.starts_with("HTTP/")) {
    // A redirect's header came first; the next answer says anew.
    t->html = true;
    t->charset.clear();
  }
  return size * n;
}

void Prepare(CURL* e, Page& t, const std::string& url, const CheckLimits& limits) {
  curl_easy_reset(e);
  t.body.clear();
  t.html = true;
  t.charset.clear();
  t.error[0] = '\0';
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxTitleRedirects);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.requestTimeoutMs));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.requestTimeoutMs));
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; zelkova-bookmarks)");
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, KeepPage);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, NoteHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
}

void Finish(TitleFetch& f, Page& t, CURLcode code, long status, bool connected) {
  f.fetched = true;
  f.status = status;
  // A page cut on purpose (its head read, or the size limit) was answered.
  const bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && status > 0);
  if (!answered) {
    f.status = 0;
    f.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    f.unreachable = Unreachable(code, connected);
    f.error = t.error[0] ? t.error : curl_easy_strerror(code);
    return;
  }
  if (status >= 200 && status < 300 && t.html) f.title = PageTitle(t.body, t.charset);
}

struct DocFree {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

std::string Text(const xmlChar* s) {
  return s ? reinterpret_cast<const char*>(s) : "";
}

// The text directly in an element (a parser that met a second <title>
// may have put it inside the first).
std::string NodeText(xmlNode* n) {
  std::string out;
  for (xmlNode* c = n->children; c; c = c->next)
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) out += Text(c->content);
  return out;
}

// The first <title> and og:title under node, depth first.
void FindTitles(xmlNode* node, std::string& title, std::string& ogTitle, bool& hasTitle) {
  for (xmlNode* n = node; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    const std::string name = AsciiUpper(Text(n->name));
    if (name == "TITLE" && !hasTitle) {
      hasTitle = true;
      title = NodeText(n);
    } else if (name == "META" && ogTitle.empty()) {
      xmlChar* property = xmlGetProp(n, reinterpret_cast<const xmlChar*>("property"));
      if (!property) property = xmlGetProp(n, reinterpret_cast<const xmlChar*>("name"));
      if (property && AsciiUpper(Text(property)) == "OG:TITLE") {
        xmlChar* content = xmlGetProp(n, reinterpret_cast<const xmlChar*>("content"));
        ogTitle = Text(content);
        xmlFree(content);
      }
      xmlFree(property);
    } else if (name == "SVG") {
      continue;  // an <svg>'s <title> names a drawing, not the page
    }
    FindTitles(n->children, title, ogTitle, hasTitle);
  }
}

std::string Folded(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace

std::string PageTitle(std::string_view html, const std::string& charset) {
  if (html.empty()) return {};
  // libxml2 takes the page's own <meta charset> when the server named none.
  const char* encoding = charset.empty() ? nullptr : charset.c_str();
  std::unique_ptr<xmlDoc, DocFree> doc(
      htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, encoding,
                     HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                         HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED));
  if (!doc && encoding)
    doc.reset(htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, nullptr,
                             HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                                 HTML_PARSE_NONET | HTML_PARSE_NOIMPLIED));
  if (!doc) return {};
  std::string title, ogTitle;
  bool hasTitle = false;
  FindTitles(xmlDocGetRootElement(doc.get()), title, ogTitle, hasTitle);
  // Siblings of the root (a page without <html>) are looked at too.
  for (xmlNode* n = doc->children; n && !hasTitle; n = n->next)
    if (n != xmlDocGetRootElement(doc.get())) FindTitles(n, title, ogTitle, hasTitle);
  // Not UTF-8 after all (a wrong charset): read as Latin-1 rather than
  // lost. "^" and control characters become blanks, then every run of
  // blanks one blank.
  const auto clean = [](const std::string& text) {
    return Folded(FieldText(RepairUtf8(text), kMaxTitleBytes * 4));
  };
  std::string chosen = clean(title);
  if (chosen.empty()) chosen = clean(ogTitle);
  return FieldText(chosen, kMaxTitleBytes);
}

std::vector<TitleFetch> FetchTitles(const std::vector<std::string>& urls, const CheckLimits& limits,
                                    const std::function<void(const TitleProgress&)>& progress) {
  std::vector<TitleFetch> results(urls.size());
  for (std::size_t i = 0; i < urls.size(); ++i) results[i].url = urls[i];
  std::vector<Page> pages(static_cast<std::size_t>(std::max(1, limits.parallel)));
  TitleProgress p;
  p.total = urls.size();
  RunTransfers(
      urls.size(), limits,
      [&](std::size_t slot, std::size_t index, CURL* easy) {
        Prepare(easy, pages[slot], urls[index], limits);
      },
      [&](const TransferEnd& end) {
        Page& page = pages[end.slot];
        TitleFetch& f = results[end.index];
        Finish(f, page, end.code, end.status, end.connected);
        page.body.clear();
        page.body.shrink_to_fit();
        ++p.done;
        if (!f.title.empty()) ++p.found;
        if (progress) progress(p);
        return true;
      });
  return results;
}

bool NoServerReached(const std::vector<TitleFetch>& results) {
  bool any = false;
  for (const TitleFetch& f : results) {
    if (!f.fetched) continue;
    if (!f.unreachable) return false;
    any = true;
  }
  return any;
}

}  // namespace zk
