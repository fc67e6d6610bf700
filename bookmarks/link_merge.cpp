#include "bookmarks/link_merge.h"

#include <glib.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app/file_writer.h"
#include "app/text.h"

namespace zk {

namespace {

constexpr std::string_view kDeletedStart = "links.deleted-";
constexpr std::string_view kDeletedEnd = ".txt";

std::string_view AddressPart(std::string_view line) {
  return line.substr(0, line.find('^'));
}

bool IsBookmark(std::string_view line) {
  return line.find('^') != std::string_view::npos;
}

// Field n (from 0) of a line, empty when missing.
std::string_view Field(std::string_view line, int n) {
  for (int i = 0; i < n; ++i) {
    const auto at = line.find('^');
    if (at == std::string_view::npos) return {};
    line.remove_prefix(at + 1);
  }
  return line.substr(0, line.find('^'));
}

// Whether a is the later change of the same bookmark than b.
bool Later(std::string_view a, std::string_view b) {
  const std::string_view ta = ChangedAt(a), tb = ChangedAt(b);
  if (ta != tb) return ta > tb;
  return a > b;
}

}  // namespace

std::string DeletedLinksName() {
  std::string host = g_get_host_name();
  for (char& c : host)
    if (!g_ascii_isalnum(c) && c != '-' && c != '_' && c != '.') c = '_';
  if (host.empty()) host = "localhost";
  return std::string(kDeletedStart) + host + std::string(kDeletedEnd);
}

bool IsDeletedLinksFile(std::string_view entry) {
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
                                    const std::vector<Line>& deleted) {
  // The winning line of each address, and the order addresses come in.
  std::unordered_map<std::string_view, const Line*> best;
  std::vector<const Line*> order;  // first line of each address, or a non-bookmark line
  auto offer = [&](const Line& l, bool own) {
    if (!IsBookmark(l.view())) {
      if (own) order.push_back(&l);
      return;
    }
    const auto [at, fresh] = best.try_emplace(AddressPart(l.view()), &l);
    if (fresh)
      order.push_back(&l);
    else if (Later(l.view(), at->second->view()))
      at->second = &l;
  };
  for (const Line& l : mine) offer(l, true);
  for (const auto* version : others)
    for (const Line& l : *version) offer(l, false);
  // The latest deletion of each address.
  std::unordered_map<std::string_view, std::string_view> gone;
  for (const Line& l : deleted) {
    if (!IsBookmark(l.view())) continue;
    auto [at, fresh] = gone.try_emplace(AddressPart(l.view()), ChangedAt(l.view()));
    if (!fresh && ChangedAt(l.view()) > at->second) at->second = ChangedAt(l.view());
  }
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
    if (del != gone.end() && ChangedAt(winner.view()) <= del->second) continue;
    out.push_back(winner);
  }
  return out;
}

namespace {

// Adds the lines this change deletes (or moves to another address) to this
// computer's file of deleted lines. A file that cannot be written leaves the
// deletion unnoted: the bookmark may then come back from another computer's
// version, but nothing is lost.
void NoteDeletions(Reconcile& r) {
  if (!r.edits) return;
  std::vector<std::string> lines;
  for (const LineEdit& e : *r.edits) {
    if (e.kind == LineEdit::Kind::Remove ||
        (e.kind == LineEdit::Kind::Replace && AddressPart(e.from) != AddressPart(e.to)))
      if (IsBookmark(e.from)) lines.push_back(e.from);
  }
  if (lines.empty()) return;
  const std::string path = r.folder + DeletedLinksName();
  FileStore& store = *r.store;
  const auto lock = store.lock(path);
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::optional<DiskStamp> stamp = store.stamp(path);
    std::vector<std::string> kept;
    if (stamp) {
      std::string error;
      const auto content = store.read(path, &error);
      if (!content) return;
      kept = SplitLines(*content);
    }
    std::unordered_set<std::string> held(kept.begin(), kept.end());
    for (const auto& l : lines)
      if (held.insert(l).second) kept.push_back(l);
    if (kept.size() > kDeletedLinesKept)
      kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(kDeletedLinesKept));
    std::string content;
    for (const auto& l : kept) content += l + '\n';
    std::string error;
    if (store.write(path, content, stamp, &error) != WriteOutcome::ChangedMeanwhile) return;
  }
}

}  // namespace

bool ReconcileLinks(Reconcile& r, std::vector<Line>& lines) {
  NoteDeletions(r);
  FileStore& store = *r.store;
  // The files of deleted lines, and a note of the other computers' ones to
  // see whether any changed since the last check (this computer's own
  // deletions are in memory already).
  const std::string own = DeletedLinksName();
  std::vector<std::string> files;
  std::string seen;
  for (const std::string& entry : store.list(r.folder)) {
    if (!IsDeletedLinksFile(entry)) continue;
    const auto stamp = store.stamp(r.folder + entry);
    if (!stamp) continue;
    files.push_back(entry);
    if (entry == own) continue;
    seen += entry + '/' + std::to_string(stamp->size) + '/' + std::to_string(stamp->mtimeSec) +
            '.' + std::to_string(stamp->mtimeNsec) + '/' + std::to_string(stamp->inode) + '\n';
  }
  const bool sideFilesChanged = seen != r.seen;
  r.seen = seen;
  if (r.copies.empty() && (files.empty() || (!sideFilesChanged && !r.changedFromOutside)))
    return false;
  if (!TakeMemoryLines(r, lines)) return false;
  std::vector<Line> deleted;
  for (const std::string& entry : files) {
    std::string error;
    if (auto content = store.read(r.folder + entry, &error))
      ForEachLine(*content, [&](std::string_view l) { deleted.emplace_back(l); });
  }
  std::vector<const std::vector<Line>*> others;
  for (const ConflictCopy& c : r.copies) others.push_back(&c.lines);
  std::vector<Line> merged = MergeLinkVersions(lines, others, deleted);
  const bool same = merged.size() == lines.size() &&
                    std::equal(merged.begin(), merged.end(), lines.begin(),
                               [](const Line& a, const Line& b) { return a.view() == b.view(); });
  if (same) return false;
  lines = std::move(merged);
  return true;
}

}  // namespace zk
