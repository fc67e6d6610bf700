#include "tools/netscape_export.h"

#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>

#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"
#include "tools/import_dates.h"
#include "tools/netscape_import.h"

namespace zk {

namespace {

// Text for an attribute value or element content: the runs between the
// characters that need an entity are copied whole.
std::string Escape(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 16);
  std::size_t from = 0;
  while (true) {
    const std::size_t at = s.find_first_of("&<>\"", from);
    out.append(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    switch (s[at]) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += "&quot;";
    }
    from = at + 1;
  }
  return out;
}

std::string ValidText(std::string_view s) {
  gchar* valid = g_utf8_make_valid(s.data(), static_cast<gssize>(s.size()));
  std::string out(valid);
  g_free(valid);
  return out;
}

// An address with every byte that is not part of valid UTF-8 written %XX.
std::string ValidAddress(std::string_view s) {
  std::string out;
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const char* bad = nullptr;
    g_utf8_validate(p, end - p, &bad);
    out.append(p, bad);
    if (bad == end) break;
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(*bad));
    out += hex;
    p = bad + 1;
  }
  return out;
}

void DateAttribute(std::string& out, const char* name, std::string_view stamp) {
  if (const auto t = UnixTimeFromStamp(stamp))
    out.append(" ").append(name).append("=\"").append(std::to_string(*t)).append("\"");
}

// The words of a tag, separated by commas: blanks and commas part them.
std::string TagWords(std::string_view tag) {
  std::string words;
  std::size_t at = 0;
  while (at < tag.size()) {
    const std::size_t start = tag.find_first_not_of(" ,", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(tag.find_first_of(" ,", start), tag.size());
    if (!words.empty()) words += ',';
    words.append(tag.substr(start, end - start));
    at = end;
  }
  return words;
}

void WriteLink(std::string& out, const Line& line, const char* indent) {
  const FavRecord r = ParseFav(line);
  const std::string_view title = TitleOf(line);
  const std::string href = Escape(ValidAddress(r.path));
  out.append(indent).append("<DT><A HREF=\"").append(href).append("\"");
  DateAttribute(out, "ADD_DATE", r.datea);
  DateAttribute(out, "LAST_MODIFIED", r.datem);
  // A browser takes the comma-separated parts of TAGS as its tags: one per
  // word of the tag (a comma inside a word parts it too, as a browser's
  // tag list could not keep it). Our import (which knows the file by its
  // generator line) takes the tag back whole from the folder's name.
  if (const std::string words = TagWords(r.tag); !words.empty())
    out.append(" TAGS=\"").append(Escape(ValidText(words))).append("\"");
  // Without a title the address is the best name.
  out.append(">").append(title.empty() ? href : Escape(ValidText(title))).append("</A>\n");
}

}  // namespace

NetscapeExport NetscapeFileContent(const std::vector<Line>& favs) {
  NetscapeExport result;
  // Group by tag, keeping first appearance order; the groups hold positions
  // in favs, each line is read again when it is written.
  std::vector<std::string> tags;
  std::vector<std::vector<std::uint32_t>> groups;
  std::unordered_map<std::string, std::size_t> groupOf;
  std::vector<std::uint32_t> untagged;
  for (std::size_t i = 0; i < favs.size(); ++i) {
    const FavRecord r = ParseFav(favs[i]);
    if (!IsLink(r.path)) {
      ++result.leftOut;
      continue;
    }
    ++result.links;
    const auto at = static_cast<std::uint32_t>(i);
    if (r.tag.empty()) {
      untagged.push_back(at);
      continue;
    }
    const auto [it, isNew] = groupOf.emplace(r.tag, tags.size());
    if (isNew) {
      tags.push_back(r.tag);
      groups.emplace_back();
    }
    groups[it->second].push_back(at);
  }

  std::string& out = result.html;
  out =
      "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
      "<!-- This is an automatically generated file.\n"
      "     It will be read and overwritten.\n"
      "     DO NOT EDIT! -->\n"
      "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
      "<META NAME=\"generator\" CONTENT=\"" +
      std::string(kGeneratorName) +
      "\">\n"
      "<TITLE>Bookmarks</TITLE>\n"
      "<H1>Bookmarks</H1>\n"
      "<DL><p>\n";
  for (std::uint32_t i : untagged) WriteLink(out, favs[i], "    ");
  for (std::size_t g = 0; g < tags.size(); ++g) {
    out.append("    <DT><H3>").append(Escape(ValidText(tags[g]))).append("</H3>\n");
    out.append("    <DL><p>\n");
    for (std::uint32_t i : groups[g]) WriteLink(out, favs[i], "        ");
    out.append("    </DL><p>\n");
  }
  out.append("</DL><p>\n");
  return result;
}

}  // namespace zk
