/*
 * Turns imported links into bookmark lines and words the outcome. AddImportedLinks first gathers
 * the upper-cased paths already in favs, then puts each link through a chain of tests. The first
 * test that matches counts the link in one field of ImportSummary; a link that passes them all
 * gets its tag from TagForLink and is appended. ImportSummaryText then turns the counts into one
 * line of text.
 */
#include "tools/import_merge.h"

#include <unordered_set>

#include "bookmarks/bookmarks.h"
#include "bookmarks/clipboard_watcher.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"
#include "core/text.h"

namespace zk {

namespace {

// prefix must already be in capitals, since only s is folded.
bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AsciiUpper(s.substr(0, prefix.size())) == prefix;
}

// The path part of an upper-cased bookmark line, as FindFavByPath compares it.
std::string_view UpperPath(std::string_view upperLine) {
  return upperLine.substr(0, upperLine.find('^'));
}

}  // namespace

std::string TagForLink(const ImportedLink& link) {
  if (link.tagAsStored) return link.folderName();
  std::string tag;
  if (link.tags) {
    std::string_view rest = *link.tags;
    while (!rest.empty()) {
      const auto comma = rest.find(',');
      // The length limit is applied to each word, not to the joined tag. An empty word adds no
      // blank, so "a,,b" gives "a b".
      const std::string word = FieldText(rest.substr(0, comma), kMaxFolderNameBytes);
      if (!word.empty()) {
        if (!tag.empty()) tag += ' ';
        tag += word;
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  // Also reached when TAGS is present but yields no word, as with a lone comma.
  if (tag.empty()) tag = FieldText(link.folderName(), kMaxFolderNameBytes);
  return tag;
}

ImportSummary AddImportedLinks(Bookmarks& favs, const LocalTime& today,
                               const std::vector<ImportedLink>& links,
                               const ReadProgress& progress) {
  ImportSummary summary;
  // The same-path rule of FindFavByPath, kept in a set: one look-up per link
  // instead of a pass over every bookmark.
  std::unordered_set<std::string> known;
  known.reserve(favs.size() + links.size());
  // The set holds its own copies of the paths, so appending to favs below cannot leave it with
  // dangling views.
  for (std::size_t i = 0; i < favs.size(); ++i) known.emplace(UpperPath(favs.upper(i)));

  const std::string now = DateStamp(today);
  std::size_t looked = 0;
  for (const ImportedLink& link : links) {
    if (progress && ++looked % 4096 == 0) progress(looked);
    const std::string& href = link.href;
    // The order of the tests decides the count: a javascript: link that holds ^ lands in
    // scriptOrData, not in unstorable.
    if (StartsWithIgnoringCase(href, "JAVASCRIPT:") || StartsWithIgnoringCase(href, "DATA:")) {
      ++summary.scriptOrData;
    } else if (href.find_first_of("^\r\n") != std::string::npos) {
      ++summary.unstorable;
    } else if (!IsLink(href)) {
      ++summary.notWebLink;
    } else if (!IsCapturableLink(href)) {
      // emplace looks up and records in one step, so a link repeated within the import counts as
      // already there. As the last test, it records only links that are then added.
      ++summary.refused;
    } else if (!known.emplace(UpperCase(href)).second) {
      ++summary.alreadyThere;
    } else {
      const auto added =
          link.addDate.seconds ? StampFromUnixTime(*link.addDate.seconds) : std::nullopt;
      const auto changed =
          link.lastModified.seconds ? StampFromUnixTime(*link.lastModified.seconds) : std::nullopt;
      if (link.addDate.unreadable || link.lastModified.unreadable) ++summary.unreadableDates;
      // With no usable add date but a change date in 2020, the line says added now and changed in
      // 2020.
      const std::string& addedText = added ? *added : now;
      std::string line =
          JoinFav({href, TagForLink(link), "0", addedText, changed ? *changed : addedText});
      if (!link.title.empty()) line.append("^").append(link.title);
      favs.append(Line(std::move(line)));
      ++summary.added;
    }
  }
  return summary;
}

std::string ImportSummaryText(const ImportSummary& s) {
  // Links already there are not part of skipped: 2 scripts, 1 refused and 5 known give "already
  // there 5, skipped 3".
  const std::size_t skipped = s.scriptOrData + s.notWebLink + s.unstorable + s.refused;
  std::string text = "added " + std::to_string(s.added) + ", already there " +
                     std::to_string(s.alreadyThere) + ", skipped " + std::to_string(skipped);
  std::vector<std::string> why;
  if (s.scriptOrData) why.push_back(std::to_string(s.scriptOrData) + " javascript: or data: links");
  if (s.notWebLink) why.push_back(std::to_string(s.notWebLink) + " not http, https or ftp links");
  if (s.unstorable) why.push_back(std::to_string(s.unstorable) + " holding ^ or a line break");
  if (s.refused)
    why.push_back(std::to_string(s.refused) + " holding control characters or longer than " +
                  std::to_string(kMaxLinkBytes) + " bytes");
  if (!why.empty()) {
    text += " (";
    for (std::size_t i = 0; i < why.size(); ++i) text += (i ? ", " : "") + why[i];
    text += ")";
  }
  if (s.unreadableDates)
    text += "; " + std::to_string(s.unreadableDates) +
            (s.unreadableDates == 1 ? " link had" : " links had") +
            " a date that could not be read (the time of import or the date added was used)";
  return text;
}

}  // namespace zk
