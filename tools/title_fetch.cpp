#include "tools/title_fetch.h"

#include <curl/curl.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "core/text.h"
#include "tools/netscape_import.h"

namespace zk {

namespace {

struct Transfer {
  std::size_t index = 0;
  CURL* easy = nullptr;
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
  auto* t = static_cast<Transfer*>(user);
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
  auto* t = static_cast<Transfer*>(user);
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

void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Prepare(Transfer& t, const std::string& url, const CheckLimits& limits) {
  CURL* e = t.easy;
  curl_easy_reset(e);
  t.body.clear();
  t.html = true;
  t.charset.clear();
  t.error[0] = '\0';
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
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

bool Unreachable(CURLcode code, bool connected) {
  if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
      code == CURLE_COULDNT_CONNECT)
    return true;
  return code == CURLE_OPERATION_TIMEDOUT && !connected;
}

void Finish(TitleFetch& f, Transfer& t, CURLcode code, long status, bool connected) {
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
  if (urls.empty()) return results;
  EnsureCurl();

  const auto start = std::chrono::steady_clock::now();
  const auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
  };

  CURLM* multi = curl_multi_init();
  const std::size_t slots = static_cast<std::size_t>(std::max(1, limits.parallel));
  std::vector<Transfer> transfers(std::min(slots, urls.size()));
  std::vector<Transfer*> idle;
  for (Transfer& t : transfers) {
    t.easy = curl_easy_init();
    idle.push_back(&t);
  }

  TitleProgress p;
  p.total = urls.size();
  std::size_t next = 0;
  int running = 0;
  while (true) {
    while (!idle.empty() && next < urls.size()) {
      Transfer* t = idle.back();
      idle.pop_back();
      t->index = next++;
      Prepare(*t, urls[t->index], limits);
      curl_multi_add_handle(multi, t->easy);
    }
    if (idle.size() == transfers.size()) break;
    if (elapsedMs() >= limits.totalTimeoutMs) break;

    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
      const CURLcode code = msg->data.result;
      long status = 0;
      curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      curl_off_t connectTime = 0;
      curl_easy_getinfo(t->easy, CURLINFO_CONNECT_TIME_T, &connectTime);
      curl_multi_remove_handle(multi, t->easy);
      TitleFetch& f = results[t->index];
      Finish(f, *t, code, status, connectTime > 0);
      t->body.clear();
      t->body.shrink_to_fit();
      idle.push_back(t);
      ++p.done;
      if (!f.title.empty()) ++p.found;
      if (progress) progress(p);
    }
    const auto left = limits.totalTimeoutMs - elapsedMs();
    if (left > 0)
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(left, 200)), nullptr);
  }

  for (Transfer& t : transfers) {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
  }
  curl_multi_cleanup(multi);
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
