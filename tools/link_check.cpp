#include "tools/link_check.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace zk {

namespace {

// A GET is only to see the status: the first bytes of the body end it.
size_t StopAtBody(char*, size_t, size_t, void*) {
  return 0;
}

enum class Phase { Head, Get };

struct Transfer {
  std::size_t index = 0;
  Phase phase = Phase::Head;
  CURL* easy = nullptr;
  char error[CURL_ERROR_SIZE] = {};
};

void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void Prepare(Transfer& t, const std::string& url, const CheckLimits& limits) {
  CURL* e = t.easy;
  curl_easy_reset(e);
  t.error[0] = '\0';
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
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

// No answer because the name did not resolve or no connection was made:
// what every link gives on a machine without network.
bool Unreachable(CURLcode code, bool connected) {
  if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
      code == CURLE_COULDNT_CONNECT)
    return true;
  return code == CURLE_OPERATION_TIMEDOUT && !connected;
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

  CheckProgress p;
  p.total = urls.size();
  std::size_t next = 0;
  int running = 0;
  while (true) {
    while (!idle.empty() && next < urls.size()) {
      Transfer* t = idle.back();
      idle.pop_back();
      t->index = next++;
      t->phase = Phase::Head;
      Prepare(*t, urls[t->index], limits);
      curl_multi_add_handle(multi, t->easy);
    }
    if (idle.size() == transfers.size()) break;  // nothing under way, nothing left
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
      if (t->phase == Phase::Head && WorthAGet(code, status)) {
        t->phase = Phase::Get;
        Prepare(*t, urls[t->index], limits);
        curl_multi_add_handle(multi, t->easy);
        continue;
      }
      LinkCheck& c = results[t->index];
      Finish(c, code, status, t->error, connectTime > 0);
      idle.push_back(t);
      ++p.done;
      if (c.dead) ++p.dead;
      if (progress) progress(p);
    }
    const auto left = limits.totalTimeoutMs - elapsedMs();
    if (left > 0)
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(left, 200)), nullptr);
  }

  // Whatever is still under way when the overall limit runs out stays
  // unchecked, as do the links never started.
  for (Transfer& t : transfers) {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
  }
  curl_multi_cleanup(multi);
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
