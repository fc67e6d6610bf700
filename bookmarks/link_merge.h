// links.txt when two computers share it through a sync tool.
//
// A sync tool that sees links.txt changed on both computers keeps one
// version and sets the other aside as a conflict copy. Zelkova takes every
// such copy in: a bookmark any version holds is kept, and where versions
// differ on a bookmark (the same address) the latest change wins, by the
// date changed and then by the line's bytes, so that both computers come to
// the same list. A bookmark deleted on one computer would come back from
// the other's version; so each computer notes the lines it deletes (or
// moves to another address) in a file of its own beside links.txt,
// links.deleted-HOST.txt, which only that computer writes and so never
// conflicts. A bookmark is gone for good when a computer deleted it as it
// was or later; a version changed after the line that was deleted stays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/line.h"
#include "core/ports.h"
#include "core/sync_copies.h"

namespace zk {

// This computer's file of deleted lines, and whether entry names any
// computer's.
std::string DeletedLinksName();
bool IsDeletedLinksFile(std::string_view entry);
// How many deleted lines one computer's file keeps (the newest).
inline constexpr std::size_t kDeletedLinesKept = 5000;

// The date a line was last changed ("yy.mm.dd hh:mm:ss"): the date changed,
// or where that is empty the date added.
std::string_view ChangedAt(std::string_view line);

// A date of links.txt ("yy.mm.dd hh:mm:ss") as seconds of the local wall
// clock since 1970, for comparing: two-digit years 70 to 99 are 1970 to
// 1999, 00 to 69 are 2000 to 2069. A date more than a day ahead of now
// (another computer's wrong clock) counts as now; a text that is no date
// counts as older than any date.
std::int64_t DateSeconds(std::string_view date, const LocalTime& now);

// Merges mine (links.txt as it is here) with other versions and the lines
// deleted on any computer. The result keeps mine's order, each address once
// (at its first place), then the addresses only the others hold in their
// order; a line that is not a bookmark (no "^") is kept from mine as it is.
// A deletion takes away the bookmark it noted (the same address and date
// added) as it was or changed earlier; a bookmark added anew later has
// another date added and stays. removed, when given, counts the bookmarks
// that deletions took away.
std::vector<Line> MergeLinkVersions(const std::vector<Line>& mine,
                                    const std::vector<const std::vector<Line>*>& others,
                                    const std::vector<Line>& deleted, const LocalTime& now,
                                    std::size_t* removed = nullptr);

// A merge whose deletions would take away more than half of the bookmarks,
// and at least this many, keeps them all and says so: a note that lists
// every bookmark is a mistake, never a wish.
inline constexpr std::size_t kMostRemovedLeastCount = 20;

// The writer's merge rule for links.txt (DataFileHooks::reconcile).
bool ReconcileLinks(Reconcile& r, std::vector<Line>& lines);

}  // namespace zk
