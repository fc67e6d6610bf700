#include "tools/bookmarks_command.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>
#include <unordered_set>

#include "app/file_io.h"
#include "app/file_writer.h"
#include "app/text.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_file.h"
#include "bookmarks/open.h"
#include "tools/headless_ports.h"
#include "tools/link_check.h"
#include "tools/netscape_export.h"
#include "tools/netscape_import.h"

namespace zk {

namespace {

// A failed command: the reason, for one line on stderr.
struct Failure {
  std::string why;
};

std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  return s;
}

struct Options {
  std::string dir;
  std::string command;
  std::vector<std::string> operands;
  bool force = false;
  std::optional<std::string> tag;
  CheckLimits limits;
  bool help = false;
};

int PositiveNumber(const std::string& option, const std::string& text, int most) {
  const auto v = ParseInt32(text);
  if (!v || *v < 1 || *v > most)
    throw Failure{option + " wants a whole number from 1 to " + std::to_string(most) + ", not \"" +
                  text + "\""};
  return *v;
}

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw Failure{a + " wants a value"};
      return args[++i];
    };
    if (a == "--help" || a == "-h" || a == "help") {
      o.help = true;
    } else if (a == "--dir") {
      o.dir = value();
    } else if (a == "--force") {
      o.force = true;
    } else if (a == "--tag") {
      o.tag = value();
    } else if (a == "--parallel") {
      o.limits.parallel = PositiveNumber(a, value(), 64);
    } else if (a == "--timeout") {
      o.limits.requestTimeoutMs = PositiveNumber(a, value(), 3600) * 1000;
    } else if (a == "--total") {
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

std::string FolderOf(const Options& o, const CommandContext& context) {
  std::string dir = o.dir.empty() ? context.programFolder : o.dir;
  if (dir.empty()) dir = "./";
  if (!IsFolder(dir)) throw Failure{"no such folder: " + dir};
  if (dir.back() != '/') dir += '/';
  return dir;
}

const std::string& OnlyOperand(const Options& o, const char* what) {
  if (o.operands.size() != 1) throw Failure{o.command + " wants " + what + " (try --help)"};
  return o.operands[0];
}

// Loads links.txt fresh: the window may have saved since we last looked.
void Load(HeadlessProgram& program) {
  LoadLinks(program.app());
  if (program.app().state.LinksUnreadable)
    throw Failure{OneLine(program.messages().empty() ? "links.txt could not be read"
                                                     : program.messages().back())};
}

// Saves as line edits, like the window: a links.txt changed since it was
// loaded (a running Zelkova saving meanwhile) gets these edits and keeps its
// own lines, and a running Zelkova picks the change up from the file.
void Save(HeadlessProgram& program, std::vector<LineEdit> edits) {
  if (!SaveLinks(program.app(), std::move(edits)))
    throw Failure{OneLine(program.messages().empty() ? "links.txt could not be written"
                                                     : program.messages().back())};
}

void Import(const Options& o, const std::string& folder, std::ostream& out) {
  const std::string& file = OnlyOperand(o, "the bookmark file to read");
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) throw Failure{"cannot read " + file + ": " + ec.message()};
  if (size > kMaxBookmarkFileBytes)
    throw Failure{file + " is too big for a bookmark file (" + std::to_string(size >> 20) +
                  " MB; at most " + std::to_string(kMaxBookmarkFileBytes >> 20) + " MB)"};
  std::string error;
  const auto html = ReadWholeFile(file, &error);
  if (!html) throw Failure{"cannot read " + file + ": " + error};
  const auto links = ReadNetscapeBookmarks(*html);

  HeadlessProgram program(folder);
  Load(program);
  const auto& favs = program.app().state.FavList;
  const std::size_t before = favs.size();
  const ImportSummary summary = AddImportedLinks(program.app(), links);
  std::vector<LineEdit> edits;
  for (std::size_t i = before; i < favs.size(); ++i) edits.push_back(LineEdit::Add(favs[i].str()));
  if (!edits.empty()) Save(program, std::move(edits));
  out << ImportSummaryText(summary) << '\n';
}

void Export(const Options& o, const std::string& folder, std::ostream& out) {
  const std::string& file = OnlyOperand(o, "the bookmark file to write");
  // Someone else's file is never replaced unasked.
  if (!o.force && std::filesystem::exists(file))
    throw Failure{file + " exists; add --force to replace it"};
  HeadlessProgram program(folder);
  Load(program);
  const NetscapeExport exported = NetscapeFileContent(program.app().state.FavList.lines());
  std::string error;
  if (!WriteFileAtomic(file, exported.html, &error))
    throw Failure{"cannot write " + file + ": " + error};
  out << "exported " << exported.links << " links to " << file;
  if (exported.leftOut) out << " (" << exported.leftOut << " folders, files and notes left out)";
  out << '\n';
}

bool IsWebLink(std::string_view path) {
  const std::string up = AsciiUpper(path.substr(0, 8));
  return IsLink(path) && (up.starts_with("HTTP://") || up.starts_with("HTTPS://"));
}

// Puts tag on every bookmark whose path is one of the dead addresses (any
// letter case), stamping the change as an edit in the window does.
std::size_t TagDead(HeadlessProgram& program, const std::vector<LinkCheck>& results,
                    const std::string& tag) {
  std::unordered_set<std::string> dead;
  for (const LinkCheck& c : results)
    if (c.checked && c.dead) dead.insert(UpperCase(c.url));
  if (dead.empty()) return 0;
  Load(program);
  App& app = program.app();
  auto& favs = app.state.FavList;
  const std::string now = DateStamp(app.clock.now());
  std::vector<LineEdit> edits;
  for (std::size_t i = 0; i < favs.size(); ++i) {
    const std::string_view upper = favs.upper(i);
    if (!dead.contains(std::string(upper.substr(0, upper.find('^'))))) continue;
    FavRecord r = ParseFav(favs[i]);
    if (r.tag == tag) continue;
    r.tag = tag;
    r.datem = now;
    std::string retagged = JoinFav(r);
    edits.push_back(LineEdit::Replace(favs[i].str(), retagged));
    favs.set(i, Line(retagged));
  }
  const std::size_t tagged = edits.size();
  if (tagged > 0) Save(program, std::move(edits));
  return tagged;
}

void Check(const Options& o, const std::string& folder, const CommandContext& context,
           std::ostream& out, std::ostream& err) {
  if (!o.operands.empty()) throw Failure{"check takes no file (try --help)"};
  if (o.tag && (o.tag->empty() || o.tag->find_first_of("^\r\n") != std::string::npos))
    throw Failure{"a tag cannot be empty or contain ^ or a line break"};
  HeadlessProgram program(folder);
  Load(program);
  std::vector<std::string> urls;
  std::unordered_set<std::string> seen;
  for (const Line& line : program.app().state.FavList) {
    std::string path = ParseFav(line).path;
    if (IsWebLink(path) && seen.insert(path).second) urls.push_back(std::move(path));
  }

  using Clock = std::chrono::steady_clock;
  auto lastShown = Clock::now() - std::chrono::seconds(1);
  const auto show = [&](const CheckProgress& p) {
    if (!context.progressOnTerminal) return;
    const auto now = Clock::now();
    if (p.done < p.total && now - lastShown < std::chrono::milliseconds(200)) return;
    lastShown = now;
    err << "\rchecked " << p.done << " of " << p.total << ", " << p.dead << " dead" << std::flush;
  };
  const auto results = CheckLinks(urls, o.limits, show);
  if (context.progressOnTerminal) err << '\n';

  std::size_t dead = 0, unchecked = 0;
  for (const LinkCheck& c : results) {
    if (!c.checked) ++unchecked;
    if (c.checked && c.dead) ++dead;
    if (!c.checked || c.dead) out << c.url << '\t' << CheckResultText(c, o.limits) << '\n';
  }
  err << "checked " << results.size() - unchecked << " of " << results.size() << " links: " << dead
      << " dead";
  if (unchecked) err << ", " << unchecked << " not checked (overall time limit)";
  err << '\n';
  if (o.tag) {
    const std::size_t tagged = TagDead(program, results, *o.tag);
    err << "tagged " << tagged << " bookmarks \"" << *o.tag << "\"\n";
  }
}

}  // namespace

std::string BookmarksHelp() {
  return "Usage: zelkova-bookmarks [--dir DIR] COMMAND\n"
         "Imports, exports and checks the bookmarks in links.txt of Zelkova's data\n"
         "folder, or of DIR. The data folder is the folder this program sits in when\n"
         "it can be written, else $XDG_DATA_HOME/zelkova (~/.local/share/zelkova).\n"
         "\n"
         "Commands:\n"
         "  import FILE       add the links of a Netscape bookmark file (as browsers\n"
         "                    export it) that are not bookmarks yet\n"
         "  export FILE       write the bookmarks as a Netscape bookmark file, one\n"
         "                    folder per tag (--force replaces an existing FILE)\n"
         "  check             ask every http(s) bookmark whether it still answers and\n"
         "                    list the dead ones\n"
         "      --tag TAG     also set the tag of the dead ones to TAG (e.g. dead)\n"
         "      --parallel N  requests at once (default 8)\n"
         "      --timeout S   seconds for one request (default 15)\n"
         "      --total S     seconds for the whole check (default 600)\n"
         "  --help            this text\n"
         "\n"
         "Exit status: 0 done, 1 failed (the reason on stderr).\n";
}

int RunBookmarksCommand(const std::vector<std::string>& args, const CommandContext& context,
                        std::ostream& out, std::ostream& err) {
  try {
    const Options o = ParseOptions(args);
    if (o.help) {
      out << BookmarksHelp();
      return 0;
    }
    if (o.command.empty()) throw Failure{"no command given (try --help)"};
    if (o.command != "import" && o.command != "export" && o.command != "check")
      throw Failure{"unknown command " + o.command + " (try --help)"};
    if (o.force && o.command != "export") throw Failure{"--force belongs to export"};
    if (o.tag && o.command != "check") throw Failure{"--tag belongs to check"};
    const std::string folder = FolderOf(o, context);
    if (o.command == "import")
      Import(o, folder, out);
    else if (o.command == "export")
      Export(o, folder, out);
    else
      Check(o, folder, context, out, err);
    return 0;
  } catch (const Failure& f) {
    err << "zelkova-bookmarks: " << f.why << '\n';
    return 1;
  }
}

}  // namespace zk
