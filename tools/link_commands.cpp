// The commands that ask the web about the bookmarks: check and titles.
#include <optional>
#include <ostream>
#include <unordered_map>
#include <unordered_set>

#include "bookmarks/fav_change.h"
#include "bookmarks/fav_record.h"
#include "core/text.h"
#include "tools/bookmarks_command_parts.h"
#include "tools/link_check.h"
#include "tools/title_fetch.h"

namespace zk::cli {

namespace {

// Counts bookmarks, not addresses: two bookmarks of one dead address that both get the word add 2.
// A bookmark for which RetagLineWithWord gives no new line adds to neither.
struct Marks {
  std::size_t marked = 0;
  std::size_t unmarked = 0;
};

// Adds word to the tag of every bookmark whose address answered as dead and
// takes it off those that answered (any letter case), stamping each change
// as an edit in the window does; other words and extra fields stay.
Marks MarkDead(LinksOnDisk& program, const std::vector<LinkCheck>& results,
               const std::string& word) {
  // Keyed in upper case because the list is looked up through favs.upper() below. Where spellings
  // that differ only in letter case gave different answers, the address stands in both sets and
  // dead wins, as isDead is tested first.
  std::unordered_set<std::string> dead, alive;
  for (const LinkCheck& c : results) {
    // A link the overall limit cut off goes into neither set, so its bookmark keeps the tag it
    // has.
    if (!c.checked) continue;
    (c.dead ? dead : alive).insert(UpperCase(c.url));
  }
  Marks marks;
  // The check can take minutes, so the list is read again and the edits are built from the lines
  // as they are now.
  Load(program);
  auto& favs = program.list();
  const std::string now = DateStamp(program.clock().now());
  std::vector<LineEdit> edits;
  for (std::size_t i = 0; i < favs.size(); ++i) {
    const std::string upper = favs.upper(i);
    const std::string path(upper.substr(0, upper.find('^')));
    const bool isDead = dead.contains(path);
    if (!isDead && !alive.contains(path)) continue;
    std::optional<std::string> retagged = RetagLineWithWord(favs[i].view(), word, isDead, now);
    if (!retagged) continue;
    ++(isDead ? marks.marked : marks.unmarked);
    std::string line = std::move(*retagged);
    // The edit needs the old line as well as the new one, so it is made before set() replaces the
    // old one and line is moved away.
    edits.push_back(LineEdit::Replace(favs[i].str(), line));
    favs.set(i, Line(std::move(line)));
  }
  if (!edits.empty()) Save(program, std::move(edits));
  return marks;
}

// A blank would split the word in two and ^ would end the tag field. The loop variable is unsigned
// so that the bytes of UTF-8 letters, 0x80 and up, pass; as negative chars they would count as
// below 0x20.
bool IsTagWord(const std::string& word) {
  if (word.empty()) return false;
  for (unsigned char c : word)
    if (c <= 0x20 || c == 0x7f || c == '^') return false;
  return true;
}

// The line with title as its sixth field, stamped as changed at stamp; its
// other fields, and any after the title, stay as they were.
std::string LineWithTitle(std::string_view line, const std::string& title,
                          const std::string& stamp) {
  std::string changed = ChangedFavLine(line, stamp, [](FavRecord&) {});
  // With the extra fields ^Old^x, after becomes ^x, the 6 bytes are cut from the changed line and
  // it ends in ^New^x. Without extra fields nothing is cut and ^New is appended.
  const std::string_view extra = ExtraFields(line);
  std::string_view after;
  if (!extra.empty()) {
    const auto next = extra.find('^', 1);
    if (next != std::string_view::npos) after = extra.substr(next);
  }
  changed.resize(changed.size() - extra.size());
  return changed.append("^").append(title).append(after);
}

}  // namespace

// Refuses bad arguments before any request goes out, and throws on a dead network before anything
// is reported or tagged, so an offline run does not mark every bookmark dead.
void Check(const Options& o, const std::string& folder, const CommandContext& context,
           std::ostream& out, std::ostream& err) {
  if (!o.operands.empty()) throw Failure{"check takes no file (try --help)"};
  if (o.tag && !IsTagWord(*o.tag))
    throw Failure{"--tag wants one word: not empty, without blanks, ^ or control characters"};
  LinksOnDisk program(folder);
  const std::vector<std::string> urls = WebLinks(program);

  std::vector<LinkCheck> results;
  {
    ProgressLine line(context, err);
    results = CheckLinks(urls, o.limits, [&](const CheckProgress& p) {
      line.show("checked " + std::to_string(p.done) + " of " + std::to_string(p.total) + ", " +
                    std::to_string(p.dead) + " dead",
                p.done == p.total);
    });
  }
  // Without network every link looks dead: that is no news about the links.
  if (NetworkSeemsDown(results)) throw NetworkDown(results.size(), "links");

  std::size_t dead = 0, unchecked = 0;
  for (const LinkCheck& c : results) {
    if (!c.checked) ++unchecked;
    if (c.checked && c.dead) ++dead;
    if (!c.checked || c.dead)
      out << TerminalSafe(c.url) << '\t' << TerminalSafe(CheckResultText(c, o.limits)) << '\n';
  }
  err << "checked " << results.size() - unchecked << " of " << results.size() << " links: " << dead
      << " dead";
  if (unchecked) err << ", " << unchecked << " not checked (overall time limit)";
  err << '\n';
  if (o.tag) {
    const Marks marks = MarkDead(program, results, *o.tag);
    err << "marked " << marks.marked << " bookmarks \"" << *o.tag << "\", unmarked "
        << marks.unmarked << '\n';
  }
}

void Titles(const Options& o, const std::string& folder, const CommandContext& context,
            std::ostream& out, std::ostream& err) {
  if (!o.operands.empty()) throw Failure{"titles takes no file (try --help)"};
  CheckLimits limits = o.limits;
  if (!o.parallelGiven) limits.parallel = 4;
  LinksOnDisk program(folder);
  const std::vector<std::string> urls =
      WebLinks(program, [](const Line& line) { return !TitleOf(line.view()).empty(); });
  if (urls.empty()) {
    err << "every web bookmark has a title; nothing to fetch\n";
    return;
  }

  std::vector<TitleFetch> results;
  {
    ProgressLine line(context, err);
    results = FetchTitles(urls, limits, [&](const TitleProgress& p) {
      line.show("fetched " + std::to_string(p.done) + " of " + std::to_string(p.total) + ", " +
                    std::to_string(p.found) + " titles",
                p.done == p.total);
    });
  }
  if (NoServerReached(results)) throw NetworkDown(results.size(), "pages");

  std::unordered_map<std::string, std::string> titleOf;
  std::size_t failed = 0, untitled = 0, unfetched = 0;
  for (const TitleFetch& f : results) {
    // The order of the cases matters: an error page can have a title of its own, so a 404 titled
    // Not Found must count as failed before its title is looked at.
    if (!f.fetched) {
      ++unfetched;
    } else if (!f.error.empty() || f.status < 200 || f.status >= 300) {
      ++failed;
    } else if (f.title.empty()) {
      ++untitled;
    } else {
      titleOf.emplace(f.url, f.title);
    }
  }

  // links.txt as it is now: the window may have saved while pages came.
  std::size_t filled = 0;
  if (!titleOf.empty()) {
    Load(program);
    auto& favs = program.list();
    const std::string now = DateStamp(program.clock().now());
    std::vector<LineEdit> edits;
    for (std::size_t i = 0; i < favs.size(); ++i) {
      // A title the window saved meanwhile is kept.
      if (!TitleOf(favs[i].view()).empty()) continue;
      // Matched by exact spelling, unlike in MarkDead. Bookmarks that share an address each get
      // the title, so filled can exceed the number of titles found.
      const auto it = titleOf.find(ParseFav(favs[i]).path);
      if (it == titleOf.end()) continue;
      std::string line = LineWithTitle(favs[i].view(), it->second, now);
      out << TerminalSafe(it->first) << '\t' << TerminalSafe(it->second) << '\n';
      edits.push_back(LineEdit::Replace(favs[i].str(), line));
      favs.set(i, Line(std::move(line)));
      ++filled;
    }
    if (!edits.empty()) Save(program, std::move(edits));
  }
  // With 10 results, 2 of them unfetched, this says fetched 8 of 10; pages that failed or had no
  // title are among the 8.
  err << "fetched " << results.size() - unfetched << " of " << results.size()
      << " pages: titles for " << filled << " bookmarks, " << untitled << " pages without a title, "
      << failed << " not fetched (an error or no answer)";
  if (unfetched) err << ", " << unfetched << " not tried (overall time limit)";
  err << '\n';
}

}  // namespace zk::cli
