#include "tools/link_check.h"

#include <curl/curl.h>

#include <algorithm>

#include "tools/transfers.h"

namespace zk {

namespace {

// A GET is only to see the status: the first bytes of the body end it.
size_t StopAtBody(char*, size_t, size_t, void*) {
  return 0;
}

enum class Phase { Head, Get };

// What one slot's request is at.
struct Request {
  Phase phase = Phase::Head;
  char error[CURL_ERROR_SIZE] = {};
};

void Prepare(CURL* e, Request& t, const std::string& url, const CheckLimits& limits) {
  curl_easy_reset(e);
  t.error[0] = '\0';
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.requestTimeoutMs));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.requestTimeoutMs));
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Mozilla/5.0 (compatible; zelkova-bookmarks)");
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, StopAtBody);
  if (t.phase == Phase::Head) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
}

// A HEAD that a server answered with an error, or dropped without a word, is
// asked again as a GET: many servers handle HEAD badly.
bool WorthAGet(CURLcode code, long status) {
  if (code == CURLE_OK) return status >= 400;
  return code == CURLE_GOT_NOTHING || code == CURLE_RECV_ERROR ||
         code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_HTTP2 || code == CURLE_PARTIAL_FILE;
}

void Finish(LinkCheck& c, CURLcode code, long status, const char* error, bool connected) {
  c.checked = true;
  c.status = status;
  // The GET was cut at the first bytes of the body on purpose.
  const bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && status > 0);
  if (answered) {
    c.dead = IsDeadStatus(status);
    return;
  }
  c.dead = true;
  c.status = 0;
  c.timedOut = code == CURLE_OPERATION_TIMEDOUT;
  c.unreachable = Unreachable(code, connected);
  c.error = error && *error ? error : curl_easy_strerror(code);
}

}  // namespace

bool IsDeadStatus(long status) {
  if (status < 400) return false;
  return status != 401 && status != 403 && status != 407 && status != 429;
}

std::vector<LinkCheck> CheckLinks(const std::vector<std::string>& urls, const CheckLimits& limits,
                                  const std::function<void(const CheckProgress&)>& progress) {
  std::vector<LinkCheck> results(urls.size());
  for (std::size_t i = 0; i < urls.size(); ++i) results[i].url = urls[i];
  std::vector<Request> requests(static_cast<std::size_t>(std::max(1, limits.parallel)));
  CheckProgress p;
  p.total = urls.size();
  RunTransfers(
      urls.size(), limits,
      [&](std::size_t slot, std::size_t index, CURL* easy) {
        requests[slot].phase = Phase::Head;
        Prepare(easy, requests[slot], urls[index], limits);
      },
      [&](const TransferEnd& end) {
        Request& r = requests[end.slot];
        if (r.phase == Phase::Head && WorthAGet(end.code, end.status)) {
          r.phase = Phase::Get;
          Prepare(end.easy, r, urls[end.index], limits);
          return false;
        }
        LinkCheck& c = results[end.index];
        Finish(c, end.code, end.status, r.error, end.connected);
        ++p.done;
        if (c.dead) ++p.dead;
        if (progress) progress(p);
        return true;
      });
  // Whatever was still under way when the overall limit ran out stays
  // unchecked, as do the links never started.
  return results;
}

bool NetworkSeemsDown(const std::vector<LinkCheck>& results) {
  bool any = false;
  for (const LinkCheck& c : results) {
    if (!c.checked) continue;
    if (!c.unreachable) return false;
    any = true;
  }
  return any;
}

std::string CheckResultText(const LinkCheck& c, const CheckLimits& limits) {
  if (!c.checked) return "not checked (overall time limit)";
  if (c.timedOut) {
    const int s = (limits.requestTimeoutMs + 999) / 1000;
    return "timed out after " + std::to_string(s) + " s";
  }
  if (!c.error.empty()) return c.error;
  return std::to_string(c.status);
}

}  // namespace zk
