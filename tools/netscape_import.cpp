#include "tools/netscape_import.h"

#include <glib.h>
#include <libxml/HTMLparser.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "bookmarks/clipboard_watcher.h"
#include "core/text.h"

namespace zk {

namespace {

// A tag as our export wrote it in a heading: kept as it is, blanks around
// included, but "^" and control characters (which would break the line
// form) become blanks, and it is cut to kMaxFolderNameBytes on a character
// boundary.
std::string StoredTag(std::string_view text) {
  std::string tag(text.substr(0, kMaxFolderNameBytes + 4));
  for (char& c : tag) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '^' || u < 0x20 || u == 0x7f) c = ' ';
  }
  if (tag.size() > kMaxFolderNameBytes) {
    std::size_t cut = kMaxFolderNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(tag[cut]) & 0xC0) == 0x80) --cut;
    tag.resize(cut);
  }
  return tag;
}

// Whether the parser takes a numeric character reference of this value as a
// character. It cuts an attribute short at one it does not (&#0;, &#27;), so
// that a hostile address would be stored cut instead of refused.
bool ParserTakes(std::uint32_t v) {
  if (v == 0x9 || v == 0xA || v == 0xD) return true;
  if (v < 0x20) return false;
  if (v >= 0xD800 && v <= 0xDFFF) return false;
  return v <= 0x10FFFF;
}

// The file with each numeric character reference the parser would not take
// replaced by the control character U+0001, which no bookmark can hold: the
// address that carried it is then refused and counted, and text gets a
// blank. Nothing when there is none.
std::optional<std::string> ReplaceBadCharRefs(std::string_view in) {
  std::optional<std::string> out;
  std::size_t copied = 0;
  for (std::size_t at = in.find("&#"); at != std::string_view::npos; at = in.find("&#", at + 1)) {
    std::size_t j = at + 2;
    const bool hex = j < in.size() && (in[j] == 'x' || in[j] == 'X');
    if (hex) ++j;
    const std::size_t digitsFrom = j;
    std::uint64_t v = 0;
    while (j < in.size()) {
      const char c = in[j];
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      v = std::min<std::uint64_t>(v * (hex ? 16 : 10) + static_cast<std::uint64_t>(d), 1u << 30);
      ++j;
    }
    if (j == digitsFrom || ParserTakes(static_cast<std::uint32_t>(v))) continue;
    if (j < in.size() && in[j] == ';') ++j;
    if (!out) {
      out.emplace();
      out->reserve(in.size());
    }
    out->append(in.substr(copied, at - copied)).append("\x01");
    copied = j;
  }
  if (out) out->append(in.substr(copied));
  return out;
}

const char* Text(const xmlChar* s) {
  return reinterpret_cast<const char*>(s);
}

// Collects the links as the parser reports elements (SAX): no tree is built,
// so neither the nesting a browser's file has (libxml2 nests every unclosed
// <DT> in the one before) nor a hostile file's nesting runs into a depth
// limit, and memory stays with the links. A folder is an <H3> followed by a
// <DL>: the heading names the next list that opens. A list without a
// heading, and every link in it, shares the name of the list around it.
class LinkCollector {
 public:
  explicit LinkCollector(const ReadProgress& progress) : progress_(progress) {}

  static void Start(void* self, const xmlChar* name, const xmlChar** atts) {
    static_cast<LinkCollector*>(self)->start(Text(name), atts);
  }
  static void End(void* self, const xmlChar* name) {
    static_cast<LinkCollector*>(self)->end(Text(name));
  }
  static void Characters(void* self, const xmlChar* text, int len) {
    auto* c = static_cast<LinkCollector*>(self);
    const std::string_view piece(Text(text), static_cast<std::size_t>(len));
    // Kept a little past the limit, so that the cut lands on a character.
    if (c->inHeading_) KeepUpTo(c->pending_, piece, kMaxFolderNameBytes + 4);
    if (c->inLink_ && !c->links.empty()) KeepUpTo(c->title_, piece, kMaxTitleBytes + 4);
  }

  std::vector<ImportedLink> links;

 private:
  static void KeepUpTo(std::string& to, std::string_view piece, std::size_t most) {
    if (to.size() < most) to.append(piece.substr(0, most - to.size()));
  }

  void start(std::string_view name, const xmlChar** atts) {
    if (name == "h3") {
      pending_.clear();
      inHeading_ = true;
      hasPending_ = true;
    } else if (name == "dl") {
      openList();
    } else if (name == "a") {
      endLink();
      hasPending_ = false;
      addLink(atts);
    } else if (name == "meta") {
      noteGenerator(atts);
    }
  }

  void end(std::string_view name) {
    if (name == "h3") inHeading_ = false;
    if (name == "a") endLink();
    if (name == "dl") closeList();
  }

  void openList() {
    if (folders_.size() >= kMaxFolderDepth) {
      ++tooDeep_;
    } else if (hasPending_) {
      // In a file of ours the heading is the tag exactly as stored.
      folders_.push_back(std::make_shared<const std::string>(
          ownFile_ ? StoredTag(pending_) : FieldText(pending_, kMaxFolderNameBytes)));
    } else {
      // The outermost list, or one without a heading: the folder it is in.
      folders_.push_back(folders_.empty() ? top_ : folders_.back());
    }
    hasPending_ = false;
  }

  void closeList() {
    if (tooDeep_ > 0)
      --tooDeep_;
    else if (!folders_.empty())
      folders_.pop_back();
  }

  // <META NAME="generator" CONTENT="zelkova-bookmarks">: our own export.
  void noteGenerator(const xmlChar** atts) {
    bool generator = false, ours = false;
    for (; atts && atts[0]; atts += 2) {
      const std::string_view key = Text(atts[0]);
      const std::string_view value = atts[1] ? Text(atts[1]) : "";
      if (key == "name" && AsciiUpper(value) == "GENERATOR") generator = true;
      if (key == "content" && value == kGeneratorName) ours = true;
    }
    if (generator && ours) ownFile_ = true;
  }

  void addLink(const xmlChar** atts) {
    ImportedLink link;
    bool hasHref = false;
    for (; atts && atts[0]; atts += 2) {
      const std::string_view key = Text(atts[0]);
      const char* value = atts[1] ? Text(atts[1]) : "";
      if (key == "href") {
        hasHref = true;
        // Longer than any bookmark: kept just long enough to be refused.
        link.href = std::string(TrimBlanks(value).substr(0, kMaxLinkBytes + 1));
      } else if (key == "tags") {
        link.tags = std::string(std::string_view(value).substr(0, kMaxFolderNameBytes * 4));
      } else if (key == "add_date") {
        link.addDate = DateFromNumber(value);
      } else if (key == "last_modified") {
        link.lastModified = DateFromNumber(value);
      }
    }
    if (!hasHref) return;
    link.folder = folders_.empty() ? top_ : folders_.back();
    link.tagAsStored = ownFile_;
    links.push_back(std::move(link));
    inLink_ = true;
    title_.clear();
    if (progress_ && links.size() % 4096 == 0) progress_(links.size());
  }

  void endLink() {
    if (!inLink_) return;
    inLink_ = false;
    std::string title = FieldText(title_, kMaxTitleBytes);
    if (title != links.back().href) links.back().title = std::move(title);
  }

  const ReadProgress& progress_;
  const std::shared_ptr<const std::string> top_ = std::make_shared<const std::string>();
  std::vector<std::shared_ptr<const std::string>> folders_;
  std::size_t tooDeep_ = 0;  // lists open below kMaxFolderDepth
  std::string pending_;
  std::string title_;
  bool hasPending_ = false;
  bool inHeading_ = false;
  bool inLink_ = false;
  bool ownFile_ = false;
};

struct ContextFree {
  void operator()(htmlParserCtxt* c) const { htmlFreeParserCtxt(c); }
};

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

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

const std::string& ImportedLink::folderName() const {
  static const std::string kNone;
  return folder ? *folder : kNone;
}

std::vector<ImportedLink> ReadNetscapeBookmarks(std::string_view html,
                                                const ReadProgress& progress) {
  const std::size_t n = html.size();
  if (n == 0 || n > kMaxBookmarkFileBytes) return {};
  std::string repaired;
  if (!g_utf8_validate(html.data(), static_cast<gssize>(n), nullptr) ||
      html.find('\0') != std::string_view::npos) {
    repaired = RepairUtf8(html);
    html = repaired;
  }
  std::string replaced;
  if (auto r = ReplaceBadCharRefs(html)) {
    replaced = std::move(*r);
    html = replaced;
  }
  xmlInitParser();
  std::unique_ptr<htmlParserCtxt, ContextFree> context(htmlNewParserCtxt());
  if (!context) return {};
  LinkCollector collector(progress);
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

std::string FieldText(std::string_view text, std::size_t maxBytes) {
  std::string out(TrimBlanks(text));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '^' || u < 0x20 || u == 0x7f) c = ' ';
  }
  out = std::string(TrimBlanks(out));
  if (out.size() > maxBytes) {
    std::size_t cut = maxBytes;
    // Back to the start of a character.
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
    out = std::string(TrimBlanks(out));
  }
  return out;
}

}  // namespace zk
