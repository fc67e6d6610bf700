/*
 * Implements the companion command, from its arguments to its exit status. RunBookmarksCommand
 * parses the options, rejects combinations that do not belong together, settles the data folder
 * and hands over to one command. Work on links.txt goes through LinksOnDisk: load it fresh, work
 * out the additions as line edits, save those edits. Problems travel as a thrown Failure, which
 * RunBookmarksCommand turns into one line on err and status 1. Results go to out, while progress
 * and notices go to err, so the output can be piped.
 */
#include "tools/bookmarks_command.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "bookmarks/fav_change.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/open.h"
#include "core/file_io.h"
#include "core/text.h"
#include "tools/bookmarks_command_parts.h"
#include "tools/browser_import.h"
#include "tools/import_merge.h"
#include "tools/link_check.h"
#include "tools/netscape_export.h"
#include "tools/netscape_import.h"
#include "tools/title_fetch.h"

namespace zk {

namespace cli {

namespace {

// Keeps a message on one line whatever a library or file name put into it; a CR LF pair becomes
// two spaces.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

}  // namespace

// Text for a terminal: control characters (C0, DEL and C1) and bytes that
// are not UTF-8 are written %XX, so that no address can move the cursor or
// change the terminal.
std::string TerminalSafe(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  // Writes one byte as its two hex digits: 0x1B has the halves 1 and 11 and becomes %1B. A percent
  // sign already in the text is not escaped, so the result cannot be turned back without doubt.
  const auto hex = [&](unsigned char c) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  };
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f)
        hex(c);
      else
        out += static_cast<char>(c);
      ++p;
      continue;
    }
    const gunichar u = g_utf8_get_char_validated(p, end - p);
    // GLib answers -1 for an invalid sequence and -2 for one cut off by the end. One byte is
    // escaped and decoding resumes at the next, so a stray C3 before the letter A gives %C3A and
    // the letter survives.
    if (u == static_cast<gunichar>(-1) || u == static_cast<gunichar>(-2)) {
      hex(c);
      ++p;
      continue;
    }
    const char* next = g_utf8_next_char(p);
    // C1 controls are valid UTF-8 of two bytes, so both are escaped: U+009B comes out as %C2%9B.
    if (u >= 0x80 && u <= 0x9f) {
      for (const char* q = p; q < next; ++q) hex(static_cast<unsigned char>(*q));
    } else {
      out.append(p, next);
    }
    p = next;
  }
  return out;
}

// Loads links.txt fresh: the window may have saved since we last looked.
void Load(LinksOnDisk& links) {
  std::string error;
  if (!links.load(&error)) throw Failure{OneLine(error)};
}

// Saves as line edits, like the window: a links.txt changed since it was
// loaded (a running Zelkova saving meanwhile) gets these edits and keeps its
// own lines, and a running Zelkova picks the change up from the file.
void Save(LinksOnDisk& links, std::vector<LineEdit> edits) {
  std::string error;
  if (!links.save(std::move(edits), &error)) throw Failure{OneLine(error)};
}

// Limits how often the terminal is written. The first text waits until one interval after
// started_, so a quick command shows no progress; later texts keep one interval apart. last skips
// both waits, but not on_.
void ProgressLine::show(const std::string& text, bool last) {
  if (!on_) return;
  const auto now = Clock::now();
  if (!last && shown_ && now - lastShown_ < std::chrono::milliseconds(intervalMs_)) return;
  if (!last && !shown_ && now - started_ < std::chrono::milliseconds(intervalMs_)) return;
  lastShown_ = now;
  shown_ = true;
  // Blanks over what is left of a longer line before.
  const std::size_t pad = text.size() < shownLength_ ? shownLength_ - text.size() : 0;
  // The carriage return writes over the previous text in place: after 20 bytes, a text of 12 is
  // followed by 8 blanks. The length kept below leaves the blanks out, since they have already
  // wiped the rest.
  err_ << '\r' << text << std::string(pad, ' ') << std::flush;
  shownLength_ = text.size();
}

// Ends the line if one was shown, so what follows starts on a fresh one. Clearing shown_ makes a
// second call write nothing.
void ProgressLine::finish() {
  if (shown_) err_ << '\n' << std::flush;
  shown_ = false;
}

bool IsWebLink(std::string_view path) {
  const std::string up = AsciiUpper(path.substr(0, 8));
  return IsLink(path) && (up.starts_with("HTTP://") || up.starts_with("HTTPS://"));
}

// Collects the web links of a freshly loaded list in file order, with repeats of exactly the same
// address dropped. An empty leaveOut leaves no line out.
std::vector<std::string> WebLinks(LinksOnDisk& program,
                                  const std::function<bool(const Line&)>& leaveOut) {
  Load(program);
  std::vector<std::string> urls;
  std::unordered_set<std::string> seen;
  for (const Line& line : program.list()) {
    if (leaveOut && leaveOut(line)) continue;
    std::string path = ParseFav(line).path;
    // insert() copies the path into seen before the move empties it, so the test has to come
    // first.
    if (IsWebLink(path) && seen.insert(path).second) urls.push_back(std::move(path));
  }
  return urls;
}

// Builds the failure and leaves throwing it to the caller. Its text promises that nothing was
// changed, so it must be used before any save.
Failure NetworkDown(std::size_t count, const char* what) {
  return Failure{"the network seems down: none of the " + std::to_string(count) + " " + what +
                 " could be reached (names did not resolve or connections failed); "
                 "nothing was changed"};
}

namespace {

// Text that is no number and a number outside 1 to most end in the same message; most itself is
// allowed.
int PositiveNumber(const std::string& option, const std::string& text, int most) {
  const auto v = ParseInt32(text);
  if (!v || *v < 1 || *v > most)
    throw Failure{option + " wants a whole number from 1 to " + std::to_string(most) + ", not \"" +
                  text + "\""};
  return *v;
}

// Sorts the arguments without judging whether they fit together; RunBookmarksCommand does that.
// Options may stand before or after the command: the first bare word is the command, later ones
// are operands. If an option is repeated, its last value counts.
Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value, so the loop does not read it as an argument of its own: "--tag
    // --force" sets the tag to "--force". The reference a still names the option after that.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Failure{a + " wants a value"};
      return args[++i];
    };
    if (a == "--help" || a == "-h" || a == "help") {
      // Parsing goes on after this, so an unknown option later in the line still fails instead of
      // showing the help.
      o.help = true;
    } else if (a == "--dir") {
      o.dir = value();
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--tag") {
      o.tag = value();
    } else if (a == "--from") {
      o.from = value();
    } else if (a == "--profile") {
      o.profile = value();
    } else if (a == "--parallel") {
      o.limits.parallel = PositiveNumber(a, value(), 64);
      // Remembers that the number came from the user, as the help text gives check and titles
      // different defaults (8 and 4).
      o.parallelGiven = true;
    } else if (a == "--timeout") {
      o.limits.requestTimeoutMs = PositiveNumber(a, value(), 3600) * 1000;
    } else if (a == "--total") {
      // The upper limits keep the milliseconds within an int: 24 * 3600 * 1000 is 86,400,000. A
      // new limit must keep that product in range.
      o.limits.totalTimeoutMs = PositiveNumber(a, value(), 24 * 3600) * 1000;
    } else if (a.size() > 1 && a[0] == '-') {
      throw Failure{"unknown option " + a + " (try --help)"};
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.operands.push_back(a);
    }
  }
  return o;
}

// The program folder the command works on, ending with "/".
std::string ProgramFolderOf(const Options& o, const CommandContext& context) {
  // --dir wins over the folder found at start-up, an empty --dir counts as not given, and with
  // neither the current folder is used.
  std::string dir = o.dir.empty() ? context.programFolder : o.dir;
  if (dir.empty()) dir = "./";
  if (!IsFolder(dir)) throw Failure{"no such folder: " + dir};
  if (dir.back() != '/') dir += '/';
  return dir;
}

// The result refers into o, so it must not outlive the options.
const std::string& OnlyOperand(const Options& o, const char* what) {
  if (o.operands.size() != 1) throw Failure{o.command + " wants " + what + " (try --help)"};
  return o.operands[0];
}

const char* kFileExpected =
    "expected a bookmark file as browsers export it (HTML), a Chromium-family \"Bookmarks\" "
    "file (JSON) or Firefox's places.sqlite";

// The first bytes of a file, to tell what it is.
std::string FirstBytes(const std::string& file, std::size_t n) {
  std::string head(n, '\0');
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure{"cannot read " + file + ": " + std::strerror(errno)};
  const ssize_t got = ::read(fd, head.data(), n);
  ::close(fd);
  // Cuts the string to what was read, so that a short file is not judged by the zero bytes it was
  // filled with. A failed read gives an empty string here.
  head.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return head;
}

// The whole file, read into memory that a failing allocation reports
// (std::bad_alloc) instead of ending the program.
std::string ReadAll(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Failure{"cannot read " + file + ": " + std::strerror(errno)};
  // Closes the file on each way out, including the Failure thrown for a read error and
  // std::bad_alloc from a growing string.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  std::string text;
  struct stat st {};
  // The size is just a hint to save reallocations; the loop reads to the end whatever fstat said,
  // and the reservation is capped however large the file claims to be.
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    text.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxBookmarkFileBytes + 1));
  char buf[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Failure{"cannot read " + file + ": " + std::strerror(errno)};
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // Checked again although the caller compared the size, because a file can grow while it is
    // read. The text passes the limit by at most one buffer of 64 KB.
    if (text.size() > kMaxBookmarkFileBytes)
      throw Failure{file + " is too big for a bookmark file (at most " +
                    std::to_string(kMaxBookmarkFileBytes >> 20) + " MB)"};
  }
  return text;
}

// Rules out folders and oversized files, then picks the reader by the first 64 bytes, not by the
// file's name. Firefox's database is handed over by path; the other kinds are read into memory. A
// reader's std::runtime_error gains the file name here, while std::bad_alloc passes through to
// RunBookmarksCommand.
std::vector<ImportedLink> ReadBookmarkFile(const std::string& file, const ReadProgress& progress) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec))
    throw Failure{file + " is a folder; " + kFileExpected};
  // is_directory() answers false for a missing file, so this call is the one that reports it, with
  // the system's reason.
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw Failure{"cannot read " + file + ": " + ec.message()};
  if (size > kMaxBookmarkFileBytes)
    throw Failure{file + " is too big for a bookmark file (" + std::to_string(size >> 20) +
                  " MB; at most " + std::to_string(kMaxBookmarkFileBytes >> 20) + " MB)"};
  const BookmarkFileKind kind = KindOfBookmarkFile(FirstBytes(file, 64));
  try {
    if (kind == BookmarkFileKind::FirefoxPlaces) return ReadFirefoxPlaces(file, progress);
    const std::string text = ReadAll(file);
    if (kind == BookmarkFileKind::ChromiumJson) return ReadChromiumBookmarks(text, progress);
    return ReadNetscapeBookmarks(text, progress);
  } catch (const std::runtime_error& e) {
    throw Failure{"cannot import " + file + ": " + e.what()};
  }
}

// Finds the file, reads its links, merges them into a freshly loaded list and saves just the
// additions. A source without links fails before links.txt is loaded.
void Import(const Options& o, const std::string& folder, const CommandContext& context,
            std::ostream& out, std::ostream& err) {
  std::string file;
  if (o.from) {
    if (!o.operands.empty()) throw Failure{"import takes either FILE or --from BROWSER"};
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw Failure{"--from needs HOME to find the browser's profile"};
    try {
      const BrowserStore store = FindBrowserBookmarks(*o.from, home, o.profile.value_or(""));
      file = store.file;
      // The profile name and path come from the browser's files, so they are escaped for the
      // terminal.
      err << "reading " << *o.from << " profile \"" << TerminalSafe(store.profile) << "\" ("
          << TerminalSafe(file) << ")\n";
    } catch (const std::runtime_error& e) {
      throw Failure{e.what()};
    }
  } else {
    file = OnlyOperand(o, "the bookmark file to read");
  }

  ProgressLine line(context, err);
  std::vector<ImportedLink> links = ReadBookmarkFile(
      file, [&](std::size_t n) { line.show("read " + std::to_string(n) + " links"); });
  if (links.empty()) throw Failure{file + " holds no link; " + kFileExpected};

  LinksOnDisk program(folder);
  Load(program);
  // A reference, not a copy: its size grows as AddImportedLinks adds to the list, and before marks
  // where the additions start.
  const auto& favs = program.list();
  const std::size_t before = favs.size();
  const std::size_t total = links.size();
  const ImportSummary summary =
      AddImportedLinks(program.list(), program.clock().now(), links, [&](std::size_t n) {
        line.show("looked at " + std::to_string(n) + " of " + std::to_string(total) + " links");
      });
  // The links are in FavList now; their copies are no longer needed while saving.
  std::vector<ImportedLink>().swap(links);
  std::vector<LineEdit> edits;
  edits.reserve(favs.size() - before);
  // Relies on new bookmarks standing at the end of the list: with 100 before and 103 now, entries
  // 100 to 102 become edits.
  for (std::size_t i = before; i < favs.size(); ++i) edits.push_back(LineEdit::Add(favs[i].str()));
  // Without new links there is no save, so links.txt stays untouched; the summary is printed all
  // the same.
  if (!edits.empty()) {
    line.show("saving " + std::to_string(edits.size()) + " new bookmarks", true);
    Save(program, std::move(edits));
  }
  // Has to come before the summary, which would otherwise run on behind the progress text on a
  // terminal.
  line.finish();
  out << ImportSummaryText(summary) << '\n';
}

void Export(const Options& o, const std::string& folder, std::ostream& out) {
  const std::string& file = OnlyOperand(o, "the bookmark file to write");
  // Someone else's file is never replaced unasked.
  if (!o.force && std::filesystem::exists(file))
    throw Failure{file + " exists; add --force to replace it"};
  LinksOnDisk program(folder);
  Load(program);
  const NetscapeExport exported = NetscapeFileContent(program.list().lines());
  std::string error;
  if (!WriteFileAtomic(file, exported.html, &error))
    throw Failure{"cannot write " + file + ": " + error};
  out << "exported " << exported.links << " links to " << file;
  if (exported.leftOut) out << " (" << exported.leftOut << " folders, files and notes left out)";
  out << '\n';
}

}  // namespace
}  // namespace cli

using namespace cli;

// The defaults quoted here are plain text, so a changed default in the options has to be changed
// here too.
std::string BookmarksHelp() {
  return "Usage: zelkova-bookmarks [--dir DIR] COMMAND\n"
         "Imports, exports, checks and fetches titles for the bookmarks in links.txt\n"
         "of Zelkova's data folder, or of DIR. The data folder is the folder this\n"
         "program sits in when it can be written, else $XDG_DATA_HOME/zelkova\n"
         "(~/.local/share/zelkova).\n"
         "\n"
         "Commands:\n"
         "  import FILE       add the links that are not bookmarks yet from FILE: a\n"
         "                    bookmark file as browsers export it (HTML), a\n"
         "                    Chromium-family \"Bookmarks\" file (JSON) or Firefox's\n"
         "                    places.sqlite; each link's title is kept\n"
         "  import --from B   the same from the profile browser B would open: firefox,\n"
         "                    chromium, chrome or brave (says which profile it read)\n"
         "      --profile P   the profile named P (or in folder P) instead\n"
         "  export FILE       write the bookmarks as a bookmark file, one folder per\n"
         "                    tag (--force replaces an existing FILE)\n"
         "  check             ask every http(s) bookmark whether it still answers and\n"
         "                    list the dead ones; changes nothing when no link at all\n"
         "                    could be reached (the network seems down)\n"
         "      --tag WORD    also add WORD (e.g. dead) to the tag of the dead ones,\n"
         "                    and take it off those that answer again\n"
         "      --parallel N  requests at once (default 8)\n"
         "      --timeout S   seconds for one request (default 15)\n"
         "      --total S     seconds for the whole check (default 600)\n"
         "  titles            fetch the page title (else og:title) of each http(s)\n"
         "                    bookmark without one, 4 pages at once, at most 512 KB\n"
         "                    of each; changes nothing when no page could be reached\n"
         "      --parallel N  pages at once (default 4)\n"
         "      --timeout S   seconds for one page (default 15)\n"
         "      --total S     seconds for the whole run (default 600)\n"
         "  --help            this text\n"
         "\n"
         "Exit status: 0 done, 1 failed (the reason on stderr).\n";
}

int RunBookmarksCommand(const std::vector<std::string>& args, const CommandContext& context,
                        std::ostream& out, std::ostream& err) {
  try {
    const Options o = ParseOptions(args);
    // Comes before the checks below, so the help needs neither a command nor an existing folder.
    if (o.help) {
      out << BookmarksHelp();
      return 0;
    }
    if (o.command.empty()) throw Failure{"no command given (try --help)"};
    if (o.command != "import" && o.command != "export" && o.command != "check" &&
        o.command != "titles")
      throw Failure{"unknown command " + o.command + " (try --help)"};
    // An option given with the wrong command is refused rather than ignored. These tests run
    // before the folder is looked up, so a mistyped call touches no bookmark.
    if (o.force && o.command != "export") throw Failure{"--force belongs to export"};
    if (o.tag && o.command != "check") throw Failure{"--tag belongs to check"};
    if (o.from && o.command != "import") throw Failure{"--from belongs to import"};
    if (o.profile && !o.from) throw Failure{"--profile belongs to import --from"};
    const std::string folder = ProgramFolderOf(o, context);
    if (o.command == "import")
      Import(o, folder, context, out, err);
    else if (o.command == "export")
      Export(o, folder, out);
    else if (o.command == "titles")
      Titles(o, folder, context, out, err);
    else
      Check(o, folder, context, out, err);
    return 0;
  } catch (const Failure& f) {
    err << "zelkova-bookmarks: " << OneLine(f.why) << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    // A fixed text, since OneLine() would need memory for its copy. This handler has to stand
    // before the one for std::exception, the base class of std::bad_alloc.
    err << "zelkova-bookmarks: out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    err << "zelkova-bookmarks: " << OneLine(e.what()) << '\n';
    return 1;
  }
}

}  // namespace zk
