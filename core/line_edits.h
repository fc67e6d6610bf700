// Line edits: how a change to a data file is handed to the writer and made
// again on a file another program changed meanwhile.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/line.h"

namespace zk {

// One line-level change, re-applied as it is to a file changed by another
// program. Replace and Remove act on the last line equal to from, as the edit
// steps pick a bookmark; a line no longer there leaves the file as it is.
struct LineEdit {
  enum class Kind { Add, Replace, Remove };
  Kind kind = Kind::Add;
  std::string from;  // Replace, Remove: the line as it was
  std::string to;    // Add, Replace: the line as it is now

  static LineEdit Add(std::string line) { return {Kind::Add, {}, std::move(line)}; }
  static LineEdit Replace(std::string was, std::string now) {
    return {Kind::Replace, std::move(was), std::move(now)};
  }
  static LineEdit Remove(std::string line) { return {Kind::Remove, std::move(line), {}}; }
  // The edit that takes it back.
  LineEdit inverse() const;
  friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

// The edits that take edits back, newest first.
std::vector<LineEdit> InverseOf(const std::vector<LineEdit>& edits);

// A file's bytes for a list of lines: each line ends with a line feed.
std::string LinesFileContent(const std::vector<Line>& lines);

// Applies an edit to lines; false when the line it names is not there.
bool ApplyLineEdit(std::vector<Line>& lines, const LineEdit& edit);
bool ApplyLineEdit(std::vector<std::string>& lines, const LineEdit& edit);

// Applies edits in order to lines read again from the file; with storedOnce
// given, an added line whose part is already there is left out.
void ApplyLineEdits(std::vector<Line>& lines, const std::vector<LineEdit>& edits,
                    std::string_view (*storedOnce)(std::string_view line));

// The edits that turn before into after: the lines that differ between a
// common start and a common end, pairwise replaced where as many went as
// came, else removed and added. For the small files whose changes are made
// as whole lists (the folder list, the settings lines).
std::vector<LineEdit> LineEditsBetween(const std::vector<std::string>& before,
                                       const std::vector<std::string>& after);

// The edits as a file of changes not yet saved holds them ("+ line",
// "- line", "< was" then "> now"), and back.
std::string UnsavedEditsContent(const std::vector<LineEdit>& edits);
std::vector<LineEdit> ParseUnsavedEdits(std::string_view content);

}  // namespace zk
