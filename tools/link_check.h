// Asking web links whether they still answer: libcurl's multi interface runs
// a bounded number of requests at once on one thread, each with its own time
// limit, the whole run with another. HEAD first; a server that refuses HEAD
// is asked again with GET, whose body is not read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zk {

struct CheckLimits {
  int parallel = 8;               // requests under way at once
  int requestTimeoutMs = 15'000;  // one request, connecting included
  int totalTimeoutMs = 600'000;   // the whole check
};

struct LinkCheck {
  std::string url;
  bool checked = false;  // false: the overall limit ran out first
  bool dead = false;
  bool timedOut = false;
  bool unreachable = false;  // the name did not resolve or no connection could be made
  long status = 0;           // the last HTTP status (after redirects), 0 without an answer
  std::string error;         // why there was no answer
};

struct CheckProgress {
  std::size_t done = 0;
  std::size_t total = 0;
  std::size_t dead = 0;
};

// An answer that counts as dead: 4xx and 5xx, except the refusals of a server
// that is there but wants a login or no robots (401, 403, 407, 429).
bool IsDeadStatus(long status);

// Checks every url (each once, in any order of completion); the results are
// in the order of urls. progress runs after each finished link.
std::vector<LinkCheck> CheckLinks(const std::vector<std::string>& urls, const CheckLimits& limits,
                                  const std::function<void(const CheckProgress&)>& progress = {});

// Whether the results look like a machine without network: some link was
// checked and none of those checked could be reached at all.
bool NetworkSeemsDown(const std::vector<LinkCheck>& results);

// "404", "timed out after 15 s", "could not resolve host ...", or
// "not checked (overall time limit)".
std::string CheckResultText(const LinkCheck& c, const CheckLimits& limits);

}  // namespace zk
