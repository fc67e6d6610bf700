// Many web requests through libcurl's multi interface on the calling thread:
// at most limits.parallel under way at once, each on one of as many reused
// handles (slots), the whole run ended once limits.totalTimeoutMs has passed.
// What a request asks and what its answer means is the caller's: start sets
// a slot's handle up for a request, finished hears how it ended.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <functional>

#include "tools/link_check.h"

namespace zk {

// How a request ended on its slot's handle.
struct TransferEnd {
  std::size_t slot = 0;   // below limits.parallel (at least 1)
  std::size_t index = 0;  // the request, 0..count-1
  CURL* easy = nullptr;
  CURLcode code = CURLE_OK;
  long status = 0;         // the last HTTP status, 0 without an answer
  bool connected = false;  // a connection was made
};

// No answer because the name did not resolve or no connection was made:
// what every request gives on a machine without network.
bool Unreachable(CURLcode code, bool connected);

// start(slot, index, easy): easy (reset by the caller as it likes) is to ask
// for request index. finished(end): true when the request is done; false
// when finished set the handle up again for another try, which then runs.
// Requests still under way when the time is up, and those never started,
// reach neither.
void RunTransfers(std::size_t count, const CheckLimits& limits,
                  const std::function<void(std::size_t slot, std::size_t index, CURL* easy)>& start,
                  const std::function<bool(const TransferEnd&)>& finished);

}  // namespace zk
