/*
 * Merges the lines of conflict copies into those of one data file, working on a Reconcile record
 * that WriteBatch fills anew each turn. IsConflictCopyOf first picks the copies out of a folder
 * listing by name. A merge rule then calls TakeMemoryLines before it touches lines, and merges
 * nothing when that fails. A true result means lines gained something and must be written. Once
 * the merge is written, or a check found nothing new, the copies are removed, so what a rule does
 * not take from them is lost.
 */
#include "core/sync_copies.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

#include "core/paths.h"
#include "core/text.h"

namespace zk {

namespace {

bool StartsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(0, p.size()) == p;
}

bool EndsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool ContainsNoCase(std::string_view s, std::string_view p) {
  return std::search(s.begin(), s.end(), p.begin(), p.end(), [](char a, char b) {
           auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return low(a) == low(b);
         }) != s.end();
}

}  // namespace

bool IsConflictCopyOf(std::string_view entry, std::string_view name) {
  const auto dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot);
  // An entry longer than name has room for stem and ext without overlap, so the length of middle
  // below cannot wrap around and is at least 1.
  if (entry.size() <= name.size() || !StartsWith(entry, stem) || !EndsWith(entry, ext))
    return false;
  const std::string_view middle =
      entry.substr(stem.size(), entry.size() - stem.size() - ext.size());
  // The prefix is 15 characters long, so a bare ".sync-conflict-" with nothing after it is
  // refused.
  if (StartsWith(middle, ".sync-conflict-")) return middle.size() > 15;
  // " (conflicted copy ...)" and " (someone's conflicted copy ...)", maybe
  // followed by a number the tool added to keep names apart.
  if (!StartsWith(middle, " (")) return false;
  // The words must stand before the first ")": " (conflicted copy 1) (2)" passes, " (2) conflicted
  // copy" does not.
  const auto close = middle.find(')');
  return close != std::string_view::npos &&
         ContainsNoCase(middle.substr(0, close), "conflicted copy") &&
         middle.find('/') == std::string_view::npos;
}

std::string LeftAloneNotice(const std::string& path, const std::string& why) {
  return NameOf(path) + " is left alone: " + why + ".";
}

bool TakeMemoryLines(Reconcile& r, std::vector<Line>& lines) {
  if (r.memory) {
    lines.clear();
    lines.reserve(r.memory->size());
    for (const Line& l : *r.memory) lines.emplace_back(l.view());
    // A second call finds neither source and returns true with lines untouched, so it cannot undo
    // a merge already begun.
    r.memory = nullptr;
    return true;
  }
  // Neither source is set when the writer has just read a changed file: lines already hold it.
  if (r.unchangedFile.empty()) return true;
  const std::string path = std::exchange(r.unchangedFile, {});
  lines.clear();
  // Still no file: nothing was in it, nor is in memory.
  if (!r.stamp) return true;
  std::string error;
  const auto content = r.store->read(path, &error);
  // Read whole and still the file it was: else another program is writing it.
  if (!content || r.store->stamp(path) != r.stamp ||
      static_cast<std::int64_t>(content->size()) != r.stamp->size) {
    r.memoryLost = true;
    return false;
  }
  ForEachLine(*content, [&](std::string_view l) { lines.emplace_back(l); });
  return true;
}

bool MergeDirsCopies(Reconcile& r, std::vector<Line>& lines) {
  if (!TakeMemoryLines(r, lines)) return false;
  bool changed = false;
  // The views point at text owned by lines and r.copies, so new lines wait in added until the
  // search is over. Inserting each one also keeps a folder that two copies share from being added
  // twice.
  std::unordered_set<std::string_view> held;
  for (const Line& l : lines) held.insert(l.view());
  std::vector<Line> added;
  for (const ConflictCopy& c : r.copies)
    for (const Line& l : c.lines)
      if (!l.empty() && held.insert(l.view()).second) {
        added.push_back(l);
        changed = true;
      }
  for (Line& l : added) lines.push_back(std::move(l));
  return changed;
}

bool MergeSettingsCopies(Reconcile& r, std::vector<Line>& lines) {
  // Tested first so that a check without copies neither duplicates the lines in memory nor reads
  // the file.
  if (r.copies.empty()) return false;
  if (!TakeMemoryLines(r, lines)) return false;
  auto keyOf = [](std::string_view line) -> std::optional<std::string_view> {
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return line.substr(0, eq);
  };
  auto timeOf = [](const DiskStamp& s) { return std::pair{s.mtimeSec, s.mtimeNsec}; };
  // The versions from the oldest write to the newest; the file itself wins a tie.
  std::vector<std::pair<std::pair<std::int64_t, std::int64_t>, const std::vector<Line>*>> versions;
  for (const ConflictCopy& c : r.copies) versions.push_back({timeOf(c.stamp), &c.lines});
  std::stable_sort(versions.begin(), versions.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Without a file the time is zero, so any copy with a later time overrides the lines in memory.
  const auto mine = r.stamp ? timeOf(*r.stamp) : std::pair<std::int64_t, std::int64_t>{0, 0};
  std::map<std::string, std::string> value;  // key -> the whole line that wins
  std::vector<std::string> newKeys;
  std::set<std::string> ownKeys;
  for (const Line& l : lines)
    if (auto k = keyOf(l.view())) ownKeys.insert(std::string(*k));
  // Later calls overwrite earlier ones, so the order of the calls decides who wins. A key the file
  // lacks is noted once, when first met; a copy's lines without "=" are dropped.
  auto take = [&](const std::vector<Line>& from, bool overrides) {
    for (const Line& l : from) {
      auto k = keyOf(l.view());
      if (!k) continue;
      const std::string key(*k);
      if (!ownKeys.count(key) && !value.count(key)) newKeys.push_back(key);
      if (overrides || !value.count(key)) value[key] = l.str();
    }
  };
  bool ownTaken = false;
  for (const auto& [when, from] : versions) {
    // With copies written at 10 and 30 and the file at 20, the order is 10, file, 30. A copy also
    // written at 20 goes before the file, since the test is strict.
    if (!ownTaken && mine < when) {
      take(lines, true);
      ownTaken = true;
    }
    take(*from, true);
  }
  if (!ownTaken) take(lines, true);
  bool changed = false;
  for (Line& l : lines) {
    auto k = keyOf(l.view());
    if (!k) continue;
    // The file's own lines went through take, so the key is present and the lookup inserts no
    // empty value. Lines keep their places; only their text changes.
    const std::string& v = value[std::string(*k)];
    if (l.view() != v) {
      l = Line(v);
      changed = true;
    }
  }
  for (const auto& key : newKeys) {
    lines.emplace_back(value[key]);
    changed = true;
  }
  return changed;
}

}  // namespace zk
