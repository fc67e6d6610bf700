/*
 * Applies line-level changes to a list of lines, takes them back, works them out from two lists,
 * and writes and reads them as text. Both ApplyLineEdit overloads and ApplyLineEdits go through
 * ApplyTo, which finds a line by its text and not by a position, so the same edits can run on a
 * list that has changed since. For the same reason an added line, or a removed one brought back by
 * its inverse, lands at the end.
 */
#include "core/line_edits.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/text.h"

namespace zk {

LineEdit LineEdit::inverse() const {
  switch (kind) {
    case Kind::Add:
      return Remove(to);
    case Kind::Replace:
      return Replace(to, from);
    case Kind::Remove:
      break;
  }
  return Add(from);
}

std::vector<LineEdit> InverseOf(const std::vector<LineEdit>& edits) {
  std::vector<LineEdit> back;
  back.reserve(edits.size());
  // Walked backwards because a later edit may name a line that an earlier one made: after a to b
  // and then b to c, c must become b again before b can become a.
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) back.push_back(e->inverse());
  return back;
}

std::string LinesFileContent(const std::vector<Line>& lines) {
  std::size_t total = 0;
  for (const Line& l : lines) total += l.size() + 1;
  std::string out;
  out.reserve(total);
  for (const Line& l : lines) {
    out += l.view();
    out += '\n';
  }
  return out;
}

namespace {

template <typename Text>
bool ApplyTo(std::vector<Text>& lines, const LineEdit& e) {
  if (e.kind == LineEdit::Kind::Add) {
    lines.emplace_back(e.to);
    return true;
  }
  // The test comes before the decrement, so the unsigned index ends at 0 and an empty list runs no
  // pass.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (std::string_view(lines[i]) != e.from) continue;
    if (e.kind == LineEdit::Kind::Replace)
      lines[i] = Text(e.to);
    else
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
  }
  return false;
}

}  // namespace

bool ApplyLineEdit(std::vector<Line>& lines, const LineEdit& edit) {
  return ApplyTo(lines, edit);
}

void ApplyLineEdits(std::vector<Line>& lines, const std::vector<LineEdit>& edits,
                    std::string_view (*storedOnce)(std::string_view line)) {
  // How many lines hold each part, made only when a line is added: one
  // look-up per added line instead of a pass over the file each.
  std::unordered_map<std::string, int> held;
  bool counted = false;
  auto count = [&](std::string_view line, int by) {
    // Does nothing until the first added line has filled held, which also keeps a null storedOnce
    // from being called.
    if (counted) held[std::string(storedOnce(line))] += by;
  };
  for (const LineEdit& e : edits) {
    if (e.kind == LineEdit::Kind::Add && storedOnce) {
      if (!counted) {
        // Counted from lines as the edits so far have left them; from here on count keeps held in
        // step.
        for (const Line& l : lines) ++held[std::string(storedOnce(l.view()))];
        counted = true;
      }
      auto it = held.find(std::string(storedOnce(e.to)));
      // A part whose last line was removed stays in the map with 0, so finding the key is not
      // enough to skip the edit.
      if (it != held.end() && it->second > 0) continue;
    }
    if (e.kind != LineEdit::Kind::Add) {
      // The line the edit names, found before it changes.
      auto at = std::find_if(lines.rbegin(), lines.rend(),
                             [&](const Line& l) { return l.view() == e.from; });
      if (at == lines.rend()) continue;
      // Counted off before ApplyTo overwrites or erases the line that at points to. Both searches
      // run from the end, so they pick the same line.
      count(at->view(), -1);
    }
    ApplyTo(lines, e);
    if (e.kind != LineEdit::Kind::Remove) count(e.to, +1);
  }
}

bool ApplyLineEdit(std::vector<std::string>& lines, const LineEdit& edit) {
  return ApplyTo(lines, edit);
}

std::vector<LineEdit> LineEditsBetween(const std::vector<std::string>& before,
                                       const std::vector<std::string>& after) {
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  // Stops short of the head so that no line is in both: for {a} and {a, a} the head takes one, the
  // tail none, and one a is left to add.
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  const std::size_t went = before.size() - head - tail;
  const std::size_t came = after.size() - head - tail;
  std::vector<LineEdit> edits;
  if (went == came) {
    for (std::size_t i = head; i < head + went; ++i)
      edits.push_back(LineEdit::Replace(before[i], after[i]));
    return edits;
  }
  // Lines in both middles only moved: a file read again keeps its order.
  std::map<std::string_view, int> balance;
  // Below 0 are copies to remove, above 0 copies to add. From {a, b, c, d} to {a, c, e}, b and d
  // get -1, c gets 0 and e gets 1: Remove d, Remove b, Add e.
  for (std::size_t i = head; i < head + went; ++i) --balance[before[i]];
  for (std::size_t i = head; i < head + came; ++i) ++balance[after[i]];
  // Last line first, so that InverseOf, which turns the order round, adds the removed lines back
  // in their old order.
  for (std::size_t i = head + went; i-- > head;)
    if (balance[before[i]] < 0) {
      ++balance[before[i]];
      edits.push_back(LineEdit::Remove(before[i]));
    }
  for (std::size_t i = head; i < head + came; ++i)
    if (balance[after[i]] > 0) {
      --balance[after[i]];
      edits.push_back(LineEdit::Add(after[i]));
    }
  return edits;
}

std::string UnsavedEditsContent(const std::vector<LineEdit>& edits) {
  std::string out;
  for (const LineEdit& e : edits) {
    switch (e.kind) {
      case LineEdit::Kind::Add:
        out += "+ " + e.to + "\n";
        break;
      case LineEdit::Kind::Replace:
        out += "< " + e.from + "\n> " + e.to + "\n";
        break;
      case LineEdit::Kind::Remove:
        out += "- " + e.from + "\n";
        break;
    }
  }
  return out;
}

std::vector<LineEdit> ParseUnsavedEdits(std::string_view content) {
  std::vector<LineEdit> edits;
  std::optional<std::string> from;
  ForEachLine(content, [&](std::string_view l) {
    // Returns without touching from, so a line too short to be an edit does not part "< was" from
    // its "> now".
    if (l.size() < 2 || l[1] != ' ') return;
    const std::string text(l.substr(2));
    switch (l[0]) {
      case '+':
        edits.push_back(LineEdit::Add(text));
        break;
      case '-':
        edits.push_back(LineEdit::Remove(text));
        break;
      case '<':
        from = text;
        return;
      case '>':
        if (from) edits.push_back(LineEdit::Replace(*from, text));
        break;
      default:
        break;
    }
    // Other lines end the wait for "> now"; a "> now" with no "< was" waiting makes no edit.
    from.reset();
  });
  return edits;
}

}  // namespace zk
