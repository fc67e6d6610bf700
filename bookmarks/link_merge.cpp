/*
 * Brings the bookmark list together with conflict copies and with files of deleted lines.
 * ReconcileLinks drives it: it first has NoteDeletions write this computer's deletions to its own
 * file, then reads the deletion files it finds, and hands everything to MergeLinkVersions, which
 * works on the given lines alone and touches no file. The Reconcile object carries the state
 * between checks, above all the note of the other computers' files in seen. Addresses decide which
 * lines are the same bookmark, and DateSeconds makes their dates comparable.
 */
#include "bookmarks/link_merge.h"

#include <glib.h>

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <unordered_set>

#include "core/file_writer.h"
#include "core/local_time.h"
#include "core/text.h"

namespace zk {

namespace {

// DeletedLinksName builds names from these two and IsDeletedLinksFile tests for them, so both must
// change together.
constexpr std::string_view kDeletedStart = "links.deleted-";
constexpr std::string_view kDeletedEnd = ".txt";

// The field before the first "^"; without one, find gives npos and the whole line comes back. The
// result is a view into line and lives no longer than its text.
std::string_view AddressPart(std::string_view line) {
  return line.substr(0, line.find('^'));
}

bool IsBookmark(std::string_view line) {
  return line.find('^') != std::string_view::npos;
}

// Field n (from 0) of a line, empty when missing.
std::string_view Field(std::string_view line, int n) {
  // Each round cuts one field off the front: for "a^b^c" and n = 1, "a^" goes and "b" is returned.
  for (int i = 0; i < n; ++i) {
    const auto at = line.find('^');
    if (at == std::string_view::npos) return {};
    line.remove_prefix(at + 1);
  }
  return line.substr(0, line.find('^'));
}

// Whether a is the later change of the same bookmark than b.
bool Later(std::string_view a, std::string_view b, const LocalTime& now) {
  // Equal dates fall back to comparing bytes, so the winner does not depend on which version is
  // offered first. Two identical lines give false, and the one already held stays.
  const std::int64_t ta = DateSeconds(ChangedAt(a), now), tb = DateSeconds(ChangedAt(b), now);
  if (ta != tb) return ta > tb;
  return a > b;
}

// Counts wall-clock time with no time zone, so the result is only good for comparing with other
// values made here.
std::int64_t Seconds(const LocalTime& t) {
  return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

std::int64_t DateSeconds(std::string_view date, const LocalTime& now) {
  constexpr std::int64_t kNoDate = INT64_MIN;
  // "yy.mm.dd hh:mm:ss": digits at every place but 2, 5, 8, 11, 14.
  if (date.size() != 17) return kNoDate;
  int part[6];
  for (int i = 0; i < 6; ++i) {
    // Each two-digit part starts three places after the last: the hour, i = 3, is read from places
    // 9 and 10.
    const char hi = date[i * 3], lo = date[i * 3 + 1];
    if (hi < '0' || hi > '9' || lo < '0' || lo > '9') return kNoDate;
    part[i] = (hi - '0') * 10 + (lo - '0');
  }
  LocalTime t;
  t.year = part[0] >= 70 ? 1900 + part[0] : 2000 + part[0];
  t.month = part[1];
  t.day = part[2];
  t.hour = part[3];
  t.minute = part[4];
  t.second = part[5];
  const std::int64_t at = Seconds(t), current = Seconds(now);
  // A date 12 hours ahead is kept, one two days ahead becomes now. Two dates cut back this way are
  // equal, and Later then decides by bytes.
  return at > current + 86400 ? current : at;
}

std::string DeletedLinksName() {
  std::string host = g_get_host_name();
  // The host name becomes part of a file name, so other characters are replaced: "my pc" gives
  // links.deleted-my_pc.txt.
  for (char& c : host)
    if (!g_ascii_isalnum(c) && c != '-' && c != '_' && c != '.') c = '_';
  if (host.empty()) host = "localhost";
  return std::string(kDeletedStart) + host + std::string(kDeletedEnd);
}

bool IsDeletedLinksFile(std::string_view entry) {
  // The start and end take 18 characters, so a name must have at least 19, one of them for the
  // host. This test comes first because the subtraction below would wrap around on a shorter name.
  return entry.size() > kDeletedStart.size() + kDeletedEnd.size() &&
         entry.substr(0, kDeletedStart.size()) == kDeletedStart &&
         entry.substr(entry.size() - kDeletedEnd.size()) == kDeletedEnd;
}

std::string_view ChangedAt(std::string_view line) {
  const std::string_view changed = Field(line, 4);
  return changed.empty() ? Field(line, 3) : changed;
}

std::vector<Line> MergeLinkVersions(const std::vector<Line>& mine,
                                    const std::vector<const std::vector<Line>*>& others,
                                    const std::vector<Line>& deleted, const LocalTime& now,
                                    std::size_t* removed) {
  // The winning line of each address, and the order addresses come in.
  std::unordered_map<std::string_view, const Line*> best;
  // An entry only fixes the place in the result; the text put there comes from best, which may
  // point to a line of another version. The pointers and views refer to the vectors passed in,
  // which must stay unchanged during the merge.
  std::vector<const Line*> order;  // first line of each address, or a non-bookmark line
  auto offer = [&](const Line& l, bool own) {
    if (!IsBookmark(l.view())) {
      if (own) order.push_back(&l);
      return;
    }
    // try_emplace leaves an address already present untouched, so fresh is true only at its first
    // sight, and duplicates within one version are settled by the same rule.
    const auto [at, fresh] = best.try_emplace(AddressPart(l.view()), &l);
    if (fresh)
      order.push_back(&l);
    else if (Later(l.view(), at->second->view(), now))
      at->second = &l;
  };
  // Mine is offered before the others, which gives its addresses their places ahead of those only
  // the others hold.
  for (const Line& l : mine) offer(l, true);
  for (const auto* version : others)
    for (const Line& l : *version) offer(l, false);
  // The latest deletion of each bookmark, by its address and date added.
  struct Gone {
    std::string_view added;
    std::int64_t changed;
  };
  std::unordered_map<std::string_view, std::vector<Gone>> gone;
  for (const Line& l : deleted) {
    if (!IsBookmark(l.view())) continue;
    const Gone g{Field(l.view(), 3), DateSeconds(ChangedAt(l.view()), now)};
    auto& notes = gone[AddressPart(l.view())];
    const auto same =
        std::find_if(notes.begin(), notes.end(), [&](const Gone& n) { return n.added == g.added; });
    // An address can have been added and deleted several times, so one note is kept per date
    // added, with the latest change date among its deletions.
    if (same == notes.end())
      notes.push_back(g);
    else
      same->changed = std::max(same->changed, g.changed);
  }
  std::size_t taken = 0;
  std::vector<Line> out;
  out.reserve(order.size());
  for (const Line* first : order) {
    if (!IsBookmark(first->view())) {
      out.push_back(*first);
      continue;
    }
    const std::string_view address = AddressPart(first->view());
    const Line& winner = *best.at(address);
    const auto del = gone.find(address);
    if (del != gone.end()) {
      const std::string_view added = Field(winner.view(), 3);
      const std::int64_t changed = DateSeconds(ChangedAt(winner.view()), now);
      // With a deletion noted for a line changed at 10:00, a winner of the same date added goes if
      // it was changed at 10:00 or before, and stays if changed at 10:05.
      if (std::any_of(del->second.begin(), del->second.end(),
                      [&](const Gone& g) { return g.added == added && changed <= g.changed; })) {
        ++taken;
        continue;
      }
    }
    out.push_back(winner);
  }
  if (removed) *removed = taken;
  return out;
}

namespace {

// Adds the lines this change deletes (or moves to another address) to this
// computer's file of deleted lines. A file that cannot be written leaves the
// deletion unnoted: the bookmark may then come back from another computer's
// version, but nothing is lost.
// Lines of conflict copies a sync tool made of this computer's own file go
// into it too (given as more), so that such copies do not pile up; false
// when the file could not be written.
bool NoteDeletions(Reconcile& r, const std::vector<std::string>& more) {
  std::vector<std::string> lines = more;
  if (r.edits) {
    for (const LineEdit& e : *r.edits) {
      // A replacement that keeps the address is an ordinary edit and must not be noted, or the
      // note would count as a deletion of the bookmark.
      if (e.kind == LineEdit::Kind::Remove ||
          (e.kind == LineEdit::Kind::Replace && AddressPart(e.from) != AddressPart(e.to)))
        if (IsBookmark(e.from)) lines.push_back(e.from);
    }
  }
  // Nothing to note counts as success, which lets the caller remove conflict copies that held no
  // bookmark.
  if (lines.empty()) return true;
  const std::string path = r.folder + DeletedLinksName();
  FileStore& store = *r.store;
  const auto lock = store.lock(path);
  // Each attempt takes a new stamp and reads the file again, so that lines written to it in
  // between are kept.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::optional<DiskStamp> stamp = store.stamp(path);
    std::vector<std::string> kept;
    if (stamp) {
      std::string error;
      const auto content = store.readBeside(path, &error);
      if (!content) {
        r.notices.push_back(LeftAloneNotice(path, error));
        return false;
      }
      kept = SplitLines(*content);
    }
    // Holds whole lines, so the same line is noted once, whether it repeats in the file or in the
    // new lines.
    std::unordered_set<std::string> held(kept.begin(), kept.end());
    for (const auto& l : lines)
      if (held.insert(l).second) kept.push_back(l);
    // New lines are appended, so the oldest stand in front: of 5003 lines the first 3 are dropped.
    if (kept.size() > kDeletedLinesKept)
      kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kDeletedLinesKept));
    std::string content;
    for (const auto& l : kept) content += l + '\n';
    std::string error;
    switch (store.write(path, content, stamp, &error)) {
      case WriteOutcome::Written:
        return true;
      case WriteOutcome::ChangedMeanwhile:
        continue;
      case WriteOutcome::Failed:
        return false;
    }
  }
  return false;
}

}  // namespace

bool ReconcileLinks(Reconcile& r, std::vector<Line>& lines) {
  FileStore& store = *r.store;
  const std::string own = DeletedLinksName();
  const std::vector<std::string> entries = store.list(r.folder);
  // Conflict copies of this computer's own file of deleted lines.
  std::vector<std::string> copied;
  // The stamp goes with the path so that a copy is removed below only if it is still the one that
  // was read.
  std::vector<std::pair<std::string, DiskStamp>> ownCopies;
  for (const std::string& entry : entries) {
    if (!IsConflictCopyOf(entry, own)) continue;
    const std::string path = r.folder + entry;
    const auto stamp = store.stamp(path);
    std::string error;
    const auto content = stamp ? store.readBeside(path, &error) : std::nullopt;
    if (!content) {
      if (stamp) r.notices.push_back(LeftAloneNotice(path, error));
      continue;
    }
    ForEachLine(*content, [&](std::string_view l) {
      if (IsBookmark(l)) copied.emplace_back(l);
    });
    ownCopies.emplace_back(path, *stamp);
  }
  // The order matters: copies go only once their lines are in this computer's own file. If that
  // write fails, they stay for a later check.
  if (NoteDeletions(r, copied))
    for (const auto& [path, stamp] : ownCopies)
      if (store.stamp(path) == stamp) store.remove(path);
  // The files of deleted lines, and a note of the other computers' ones to
  // see whether any changed since the last check (this computer's own
  // deletions are in memory already).
  std::vector<std::string> files;
  std::string seen;
  for (const std::string& entry : entries) {
    if (!IsDeletedLinksFile(entry) || IsConflictCopyOf(entry, own)) continue;
    const auto stamp = store.stamp(r.folder + entry);
    if (!stamp) continue;
    files.push_back(entry);
    // The own file is read for the merge but left out of seen, since NoteDeletions itself changes
    // it.
    if (entry == own) continue;
    seen += entry + '/' + std::to_string(stamp->size) + '/' + std::to_string(stamp->mtimeSec) +
            '.' + std::to_string(stamp->mtimeNsec) + '/' + std::to_string(stamp->inode) + '\n';
  }
  const bool sideFilesChanged = seen != r.seen;
  r.seen = seen;
  // Without conflict copies a merge needs deletion files, and either a change in the other
  // computers' ones or a change of links.txt from outside.
  if (r.copies.empty() && (files.empty() || (!sideFilesChanged && !r.changedFromOutside)))
    return false;
  if (!TakeMemoryLines(r, lines)) return false;
  std::vector<Line> deleted;
  for (const std::string& entry : files) {
    std::string error;
    if (auto content = store.readBeside(r.folder + entry, &error))
      ForEachLine(*content, [&](std::string_view l) { deleted.emplace_back(l); });
    else
      r.notices.push_back(LeftAloneNotice(r.folder + entry, error));
  }
  std::vector<const std::vector<Line>*> others;
  for (const ConflictCopy& c : r.copies) others.push_back(&c.lines);
  const LocalTime now = LocalTimeNow();
  std::size_t removed = 0;
  std::vector<Line> merged = MergeLinkVersions(lines, others, deleted, now, &removed);
  std::size_t bookmarks = 0;
  for (const Line& l : lines) bookmarks += IsBookmark(l.view()) ? 1 : 0;
  // Both limits must be met: of 40 bookmarks, 20 removals go through because 40 is not more than
  // 40, while 21 are refused.
  if (removed >= kMostRemovedLeastCount && removed * 2 > bookmarks) {
    r.notices.push_back("The files of deleted bookmarks beside " + r.folder +
                        "links.txt would delete " + std::to_string(removed) + " of " +
                        std::to_string(bookmarks) +
                        " bookmarks: they are kept. Remove those files (links.deleted-*.txt) "
                        "if the bookmarks should stay, or delete the bookmarks yourself.");
    // Merges again from the same lines without deletions, so what the conflict copies hold is
    // still taken in.
    merged = MergeLinkVersions(lines, others, {}, now);
  }
  // Compares text and order, so that a merge that changes nothing is reported as no change.
  const bool same = merged.size() == lines.size() &&
                    std::equal(merged.begin(), merged.end(), lines.begin(),
                               [](const Line& a, const Line& b) { return a.view() == b.view(); });
  if (same) return false;
  lines = std::move(merged);
  return true;
}

}  // namespace zk
