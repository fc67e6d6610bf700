/*
 * Each request takes an idle slot, is set up by start, runs in the multi handle and ends in
 * finished, after which the slot is idle again or runs once more. Both callbacks are called from
 * the loop here, on the caller's thread, so a slow one holds up the other transfers. Reaching the
 * time limit drops whatever is still running.
 */
#include "tools/transfers.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zk {

namespace {

void EnsureCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Slot {
  std::size_t number = 0;
  std::size_t index = 0;
  CURL* easy = nullptr;
};

}  // namespace

bool Unreachable(CURLcode code, bool connected) {
  if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
      code == CURLE_COULDNT_CONNECT)
    return true;
  // A timeout counts only when no connection was made: a server that accepted the connection and
  // then answered too slowly was reached.
  return code == CURLE_OPERATION_TIMEDOUT && !connected;
}

void RunTransfers(std::size_t count, const CheckLimits& limits,
                  const std::function<void(std::size_t slot, std::size_t index, CURL* easy)>& start,
                  const std::function<bool(const TransferEnd&)>& finished) {
  if (count == 0) return;
  EnsureCurl();
  const auto begun = std::chrono::steady_clock::now();
  const auto elapsedMs = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 begun)
        .count();
  };

  CURLM* multi = curl_multi_init();
  const std::size_t parallel = static_cast<std::size_t>(std::max(1, limits.parallel));
  // Eight in parallel for three requests makes three slots. The vector must not be resized after
  // this, because idle and the handles' private pointers hold addresses of its elements.
  std::vector<Slot> slots(std::min(parallel, count));
  std::vector<Slot*> idle;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    slots[i].number = i;
    slots[i].easy = curl_easy_init();
    idle.push_back(&slots[i]);
  }
  // The caller's start may reset the handle: the slot is found again through
  // its private pointer, set after start.
  const auto add = [&](Slot& s) {
    curl_easy_setopt(s.easy, CURLOPT_PRIVATE, &s);
    curl_multi_add_handle(multi, s.easy);
  };

  std::size_t next = 0;
  int running = 0;
  while (true) {
    while (!idle.empty() && next < count) {
      Slot* s = idle.back();
      idle.pop_back();
      s->index = next++;
      start(s->number, s->index, s->easy);
      add(*s);
    }
    if (idle.size() == slots.size()) break;  // nothing under way, nothing left
    if (elapsedMs() >= limits.totalTimeoutMs) break;

    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Slot* s = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
      TransferEnd end;
      end.slot = s->number;
      end.index = s->index;
      end.easy = s->easy;
      end.code = msg->data.result;
      curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &end.status);
      curl_off_t connectTime = 0;
      curl_easy_getinfo(s->easy, CURLINFO_CONNECT_TIME_T, &connectTime);
      end.connected = connectTime > 0;
      // The result is already copied into end, since msg is not valid once the handle is removed.
      // Removal comes before finished so that the caller may set the handle up again and add can
      // put it back.
      curl_multi_remove_handle(multi, s->easy);
      if (finished(end))
        idle.push_back(s);
      else
        add(*s);
    }
    const auto left = limits.totalTimeoutMs - elapsedMs();
    // Waits for network activity for at most 200 ms, or 50 ms when only 50 are left, so the time
    // limit is noticed soon after it passes.
    if (left > 0)
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<long long>(left, 200)), nullptr);
  }

  for (Slot& s : slots) {
    curl_multi_remove_handle(multi, s.easy);
    curl_easy_cleanup(s.easy);
  }
  curl_multi_cleanup(multi);
}

}  // namespace zk
