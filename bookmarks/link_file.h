// links.txt: every bookmark, one line each, in the order of FavList.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_writer.h"
#include "core/job.h"
#include "core/line.h"

namespace zk {

struct App;

// Reads ProgramFolder/links.txt into FavList and refreshes the list, then
// calls then. A missing file is no error; a file that cannot be read is
// reported and then never written over.
//
// The reading, the sort and the search index are made on the worker, so a
// big file never holds up the window; the file counts as loading meanwhile.
// When ReadLinksAhead began the read, LoadLinks waits for that one.
void LoadLinks(App& app, std::function<void()> then = {});

// Begins reading links.txt on the worker as the window is made, so that the
// read runs while the start-up sequence waits, or takes over the read the
// program began before the window (StartEarlyLinksRead); what it gives is
// kept until LoadLinks takes it. Begins nothing when the file is missing or
// no file.
void ReadLinksAhead(App& app);

class EarlyLinksRead;

// Begins reading links.txt in folder (the data folder, ending in "/") on a
// thread of its own, before the window and its worker exist: the program
// starts it as soon as it knows its folder, so that a big file is read while
// the toolkit starts. ReadLinksAhead takes it over. Null when the file is
// missing or no file.
std::shared_ptr<EarlyLinksRead> StartEarlyLinksRead(const std::string& folder);

// That read ahead: the run under way and, once it is in, how LoadLinks
// takes it; before that, the read the program began before the window.
struct LinksReadAhead {
  Job job;
  std::function<void(std::function<void()> then)> take;
  std::shared_ptr<EarlyLinksRead> early;
};

// A bookmark's address, the part of its line that links.txt holds once.
std::string_view AddressOf(std::string_view line);

// How links.txt meets the writer (core/file_writer.h).
DataFileHooks LinksFileHooks(App& app);

// Saves FavList, where edits were just made, to links.txt through the writer
// (core/file_writer.h: atomically, never an empty list, re-applied to a file
// another program changed), empties the edit fields and refreshes. Returns
// false, after telling the user, when the file may not be written or the
// write is already known to have failed; the edits are then undone.
bool SaveLinks(App& app, std::vector<LineEdit> edits = {});

}  // namespace zk
