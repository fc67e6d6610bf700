#include "tools/netscape_import.h"

#include <glib.h>
#include <libxml/HTMLparser.h>
#include <time.h>

#include <cstring>
#include <memory>
#include <unordered_set>

#include "app/app.h"
#include "app/text.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"

namespace zk {

namespace {

// The file as valid UTF-8: each byte that is not part of a valid character
// is taken as the Latin-1 character of that value.
std::string RepairUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 8);
  const char* p = in.data();
  const char* end = p + in.size();
  while (p < end) {
    const char* bad = nullptr;
    g_utf8_validate(p, end - p, &bad);
    out.append(p, bad);
    if (bad == end) break;
    if (*bad == '\0') {
      out += ' ';
    } else {
      const auto byte = static_cast<unsigned char>(*bad);
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    p = bad + 1;
  }
  return out;
}

std::string_view TrimBlanks(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

std::optional<std::int64_t> Seconds(const char* text) {
  if (!text) return std::nullopt;
  const std::string_view digits = TrimBlanks(text);
  if (digits.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || v > 1'000'000'000'000) return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

const char* Text(const xmlChar* s) {
  return reinterpret_cast<const char*>(s);
}

// Collects the links as the parser reports elements (SAX): no tree is built,
// so neither the nesting a browser's file has (libxml2 nests every unclosed
// <DT> in the one before) nor a hostile file's nesting runs into a depth
// limit, and memory stays with the links. A folder is an <H3> followed by a
// <DL>: the heading names the next list that opens.
class LinkCollector {
 public:
  static void Start(void* self, const xmlChar* name, const xmlChar** atts) {
    static_cast<LinkCollector*>(self)->start(Text(name), atts);
  }
  static void End(void* self, const xmlChar* name) {
    static_cast<LinkCollector*>(self)->end(Text(name));
  }
  static void Characters(void* self, const xmlChar* text, int len) {
    auto* c = static_cast<LinkCollector*>(self);
    if (c->inHeading_) c->pending_.append(Text(text), static_cast<std::size_t>(len));
  }

  std::vector<NetscapeLink> links;

 private:
  void start(std::string_view name, const xmlChar** atts) {
    if (name == "h3") {
      pending_.clear();
      inHeading_ = true;
      hasPending_ = true;
    } else if (name == "dl") {
      // A list without a heading (the outermost one) stays in the folder it is in.
      folders_.push_back(hasPending_ ? std::string(TrimBlanks(pending_))
                                     : (folders_.empty() ? "" : folders_.back()));
      hasPending_ = false;
    } else if (name == "a") {
      hasPending_ = false;
      addLink(atts);
    }
  }

  void end(std::string_view name) {
    if (name == "h3") inHeading_ = false;
    if (name == "dl" && !folders_.empty()) folders_.pop_back();
  }

  void addLink(const xmlChar** atts) {
    NetscapeLink link;
    bool hasHref = false;
    for (; atts && atts[0]; atts += 2) {
      const std::string_view key = Text(atts[0]);
      const char* value = atts[1] ? Text(atts[1]) : "";
      if (key == "href") {
        hasHref = true;
        link.href = std::string(TrimBlanks(value));
      } else if (key == "tags") {
        link.tags = value;
      } else if (key == "add_date") {
        link.addDate = Seconds(value);
      } else if (key == "last_modified") {
        link.lastModified = Seconds(value);
      }
    }
    if (!hasHref) return;
    link.folder = folders_.empty() ? "" : folders_.back();
    links.push_back(std::move(link));
  }

  std::vector<std::string> folders_;
  std::string pending_;
  bool hasPending_ = false;
  bool inHeading_ = false;
};

struct ContextFree {
  void operator()(htmlParserCtxt* c) const { htmlFreeParserCtxt(c); }
};

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AsciiUpper(s.substr(0, prefix.size())) == prefix;
}

// The path part of an upper-cased bookmark line, as FindFavByPath compares it.
std::string_view UpperPath(std::string_view upperLine) {
  return upperLine.substr(0, upperLine.find('^'));
}

}  // namespace

std::vector<NetscapeLink> ReadNetscapeBookmarks(std::string_view html) {
  const std::size_t n = html.size();
  if (n == 0 || n > kMaxBookmarkFileBytes) return {};
  std::string repaired;
  if (!g_utf8_validate(html.data(), static_cast<gssize>(n), nullptr) ||
      html.find('\0') != std::string_view::npos) {
    repaired = RepairUtf8(html);
    html = repaired;
  }
  xmlInitParser();
  std::unique_ptr<htmlParserCtxt, ContextFree> context(htmlNewParserCtxt());
  if (!context) return {};
  LinkCollector collector;
  // Only our callbacks: the parser builds no document.
  xmlSAXHandler* sax = context->sax;
  std::memset(sax, 0, sizeof *sax);
  sax->startElement = LinkCollector::Start;
  sax->endElement = LinkCollector::End;
  sax->characters = LinkCollector::Characters;
  sax->ignorableWhitespace = LinkCollector::Characters;
  context->userData = &collector;
  htmlDocPtr doc = htmlCtxtReadMemory(
      context.get(), html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
      HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
  if (doc) xmlFreeDoc(doc);
  return std::move(collector.links);
}

std::string TagForLink(const NetscapeLink& link) {
  std::string tag;
  if (link.tags) {
    std::string_view rest = *link.tags;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      const std::string_view word = TrimBlanks(rest.substr(0, comma));
      if (!word.empty()) {
        if (!tag.empty()) tag += ' ';
        tag += word;
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  if (tag.empty()) tag = link.folder;
  for (char& c : tag)
    if (c == '^' || c == '\n' || c == '\r') c = ' ';
  return tag;
}

ImportSummary AddImportedLinks(App& app, const std::vector<NetscapeLink>& links) {
  ImportSummary summary;
  auto& favs = app.state.FavList;
  // The same-path rule of FindFavByPath, kept in a set: one look-up per link
  // instead of a pass over every bookmark.
  std::unordered_set<std::string> known;
  known.reserve(favs.size() + links.size());
  for (std::size_t i = 0; i < favs.size(); ++i) known.emplace(UpperPath(favs.upper(i)));

  const std::string now = DateStamp(app.clock.now());
  for (const NetscapeLink& link : links) {
    const std::string& href = link.href;
    if (StartsWithIgnoringCase(href, "JAVASCRIPT:") || StartsWithIgnoringCase(href, "DATA:")) {
      ++summary.scriptOrData;
    } else if (href.find_first_of("^\r\n") != std::string::npos) {
      ++summary.unstorable;
    } else if (!IsLink(href)) {
      ++summary.notWebLink;
    } else if (!known.emplace(UpperCase(href)).second) {
      ++summary.alreadyThere;
    } else {
      const std::string added = link.addDate ? StampFromUnixTime(*link.addDate).value_or(now) : now;
      const std::string changed =
          link.lastModified ? StampFromUnixTime(*link.lastModified).value_or(added) : added;
      favs.append(JoinFav({href, TagForLink(link), "0", added, changed}));
      ++summary.added;
    }
  }
  return summary;
}

std::string ImportSummaryText(const ImportSummary& s) {
  const std::size_t skipped = s.scriptOrData + s.notWebLink + s.unstorable;
  std::string text = "added " + std::to_string(s.added) + ", already there " +
                     std::to_string(s.alreadyThere) + ", skipped " + std::to_string(skipped);
  std::vector<std::string> why;
  if (s.scriptOrData) why.push_back(std::to_string(s.scriptOrData) + " javascript: or data: links");
  if (s.notWebLink) why.push_back(std::to_string(s.notWebLink) + " not http, https or ftp links");
  if (s.unstorable) why.push_back(std::to_string(s.unstorable) + " holding ^ or a line break");
  if (!why.empty()) {
    text += " (";
    for (std::size_t i = 0; i < why.size(); ++i) text += (i ? ", " : "") + why[i];
    text += ")";
  }
  return text;
}

std::optional<std::string> StampFromUnixTime(std::int64_t seconds) {
  // Two-digit years: 70..99 are read back as 19xx, 00..69 as 20xx.
  constexpr std::int64_t kYear2070 = 3155760000;
  if (seconds <= 0 || seconds >= kYear2070) return std::nullopt;
  const time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  if (!::localtime_r(&t, &tm)) return std::nullopt;
  return DateStamp(
      {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec});
}

std::optional<std::int64_t> UnixTimeFromStamp(std::string_view stamp) {
  // "yy.mm.dd hh:mm:ss": digits at fixed places.
  if (stamp.size() != 17) return std::nullopt;
  int v[6];
  for (int k = 0; k < 6; ++k) {
    const char a = stamp[k * 3], b = stamp[k * 3 + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    if (k < 5 && stamp[k * 3 + 2] != (k < 2 ? '.' : k == 2 ? ' ' : ':')) return std::nullopt;
    v[k] = (a - '0') * 10 + (b - '0');
  }
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 60)
    return std::nullopt;
  struct tm tm {};
  tm.tm_year = v[0] < 70 ? 100 + v[0] : v[0];
  tm.tm_mon = v[1] - 1;
  tm.tm_mday = v[2];
  tm.tm_hour = v[3];
  tm.tm_min = v[4];
  tm.tm_sec = v[5];
  tm.tm_isdst = -1;
  const time_t t = ::mktime(&tm);
  if (t == static_cast<time_t>(-1)) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

}  // namespace zk
