// Adding the links of a bookmark file or a browser's store to the
// bookmarks: which are taken, with what tag and dates, and the summary the
// command prints.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/netscape_import.h"

namespace zk {

class Bookmarks;
struct LocalTime;

// The bookmark tag for a link: the TAGS words (comma-separated in a
// browser's file) joined by blanks when there are any, else the folder
// name; from a file of ours, the folder's name as it stands. "^" and control characters,
// which would break the line form, become blanks.
std::string TagForLink(const ImportedLink& link);

struct ImportSummary {
  std::size_t added = 0;
  std::size_t alreadyThere = 0;     // same path as a bookmark, any letter case
  std::size_t scriptOrData = 0;     // javascript: and data: links
  std::size_t notWebLink = 0;       // anything but http, https and ftp
  std::size_t unstorable = 0;       // "^" or a line break in the address
  std::size_t refused = 0;          // what a copied link would not become either:
                                    // other control characters, or too long
  std::size_t unreadableDates = 0;  // links added with the time of import for a
                                    // date the file gives but that cannot be read
};

// Appends to favs, in file order, every link that is not a bookmark yet,
// as path^tag^0^added^changed, with the title as a sixth field when there is
// one; a link without a date is added as of now. Nothing is saved here. progress, when given, runs
// now and then with the number of links looked at.
ImportSummary AddImportedLinks(Bookmarks& favs, const LocalTime& now,
                               const std::vector<ImportedLink>& links,
                               const ReadProgress& progress = {});

// "added 3, already there 1, skipped 2 (...)" for the command's output.
std::string ImportSummaryText(const ImportSummary& s);

}  // namespace zk
