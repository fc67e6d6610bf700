// Fetching the titles of web pages for bookmarks that have none, with the
// care of the link check (tools/link_check.h): libcurl's multi interface, a
// few requests at once on one thread, a time limit per request and one for
// the whole run, only http and https, GET only, redirects bounded, and at
// most the first kMaxTitlePageBytes of a page read (the head, where the
// title is, ends the read early).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/link_check.h"

namespace zk {

inline constexpr std::size_t kMaxTitlePageBytes = 512u << 10;
inline constexpr long kMaxTitleRedirects = 5;

struct TitleFetch {
  std::string url;
  bool fetched = false;      // false: the overall limit ran out first
  bool unreachable = false;  // the name did not resolve or no connection could be made
  bool timedOut = false;
  long status = 0;    // the last HTTP status (after redirects), 0 without an answer
  std::string title;  // the page's title made fit for the line form; empty when none
  std::string error;  // why there was no page
};

struct TitleProgress {
  std::size_t done = 0;
  std::size_t total = 0;
  std::size_t found = 0;
};

// Fetches every url (each once); the results are in the order of urls.
// progress runs after each finished one.
std::vector<TitleFetch> FetchTitles(const std::vector<std::string>& urls, const CheckLimits& limits,
                                    const std::function<void(const TitleProgress&)>& progress = {});

// The title of an HTML page: the text of its <title> with character
// references decoded and runs of white space folded into one blank, else
// its og:title; made fit for the line form ("^" and control characters
// become blanks, cut to a bookmark title's length). charset is the one the
// server named, if any. Empty when the page has neither.
std::string PageTitle(std::string_view html, const std::string& charset = {});

// Whether every fetch that was tried found no server at all: a machine
// without network.
bool NoServerReached(const std::vector<TitleFetch>& results);

}  // namespace zk
