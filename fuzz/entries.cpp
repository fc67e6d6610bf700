#include "fuzz/entries.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "bookmarks/clipboard_watcher.h"
#include "bookmarks/fav_record.h"
#include "bookmarks/link_file.h"
#include "bookmarks/tags.h"
#include "core/file_io.h"
#include "core/file_writer.h"
#include "core/line.h"
#include "core/text.h"
#include "explorer/file_entry.h"
#include "explorer/listing.h"
#include "settings/language_file.h"
#include "settings/settings_file.h"
#include "support/fakes.h"
#include "tools/browser_import.h"
#include "tools/import_merge.h"
#include "tools/netscape_export.h"
#include "tools/netscape_import.h"
#include "viewer/resize_dialog.h"

namespace zk::fuzz {

namespace {

void Check(bool promise, const char* what) {
  if (!promise) throw std::logic_error(what);
}

std::vector<std::string_view> LinesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  ForEachLine(bytes, [&](std::string_view line) { lines.push_back(line); });
  return lines;
}

// One program over fakes for the whole run: its folder is made once, and
// every input replaces links.txt in it.
test::FakeApp& SharedApp() {
  static test::FakeApp* fake = [] {
    auto* f = new test::FakeApp;
    f->setBookmarks({});
    return f;
  }();
  return *fake;
}

// links.txt: each line as a record, and the whole file through the loader.
void Links(std::string_view bytes) {
  const auto lines = LinesOf(bytes);
  for (std::string_view line : lines) {
    const FavRecord r = ParseFav(line);
    for (const std::string* field : {&r.path, &r.tag, &r.count, &r.datea, &r.datem})
      Check(field->find('^') == std::string::npos, "a field holds a caret");
    if (std::count(line.begin(), line.end(), '^') >= 4)
      Check(JoinFav(r) + std::string(ExtraFields(line)) == line,
            "a line with five fields is not its fields and extras joined");
    else
      Check(ExtraFields(line).empty(), "a line with fewer than five fields has extras");
  }

  test::FakeApp& fake = SharedApp();
  fake.app.state.Saves[DataFile::Links].unreadable = false;
  fake.app.state.FavList.clear();
  fake.write("links.txt", std::string(bytes));
  LoadLinks(fake.app);
  Check(!fake.app.state.Saves[DataFile::Links].unreadable,
        "a readable links.txt is taken for unreadable");
  Check(fake.app.state.FavList.size() == lines.size(), "the loader lost or added lines");
  const std::string content = LinesFileContent(fake.app.state.FavList.lines());
  Check(content.empty() || content.back() == '\n', "the file content does not end a line");
  Check(static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) == lines.size(),
        "the file content has another number of lines");

  // The search over the lines of the input as a load cuts them (read in
  // place where they are ASCII and enough of them) against upper-casing each
  // line afresh, for pieces of the input itself, the longer one narrowing the
  // shorter one's result. A short input is taken several times over, so that
  // its lines are enough to be read in place.
  std::string repeated;
  const std::size_t times = 64 / std::max<std::size_t>(lines.size(), 1) + 1;
  for (std::size_t k = 0; k < times; ++k) (repeated += bytes) += '\n';
  Bookmarks favs;
  favs.assign(LinesOfContent(repeated));
  for (const std::size_t size : {2, 3, 6}) {
    if (bytes.size() < size) break;
    const std::string needle = UpperCase(bytes.substr(bytes.size() / 3, size));
    if (needle.empty()) continue;
    std::vector<std::uint32_t> want;
    for (std::size_t i = 0; i < favs.size(); ++i)
      if (UpperCase(favs[i].view()).find(needle) != std::string::npos)
        want.push_back(static_cast<std::uint32_t>(i));
    Check(favs.find(needle) == want, "the search finds other lines than upper-casing each does");
  }
  for (std::size_t i = 0; i < favs.size(); ++i)
    Check(favs.upper(i) == UpperCase(favs[i].view()), "a line's upper case differs");
}

std::vector<std::string> SplitToStrings(std::string_view bytes) {
  return SplitLines(bytes);
}

// settings.txt: the record a file gives keeps the ranges the program relies
// on.
void Settings(std::string_view bytes) {
  const SettingsRecord s = ParseSettings(SplitToStrings(bytes));
  Check(s.WindowSize >= kWindowSizeMin && s.WindowSize <= kWindowSizeMax,
        "window-size outside its range");
  Check(s.LineHeight >= 0 && s.LineHeight <= 20, "line-height outside its range");
  for (const std::string* text :
       {&s.FontName, &s.Redirect1From, &s.Redirect1To, &s.Redirect2From, &s.Redirect2To,
        &s.SearchF1, &s.SearchF2, &s.SearchF3, &s.SearchF4})
    // A character is at most four bytes of UTF-8.
    Check(text->size() <= 4 * kSettingsTextMaxChars, "a text value longer than the cap");
  for (Color c :
       {s.ColorFolder, s.ColorLine, s.ColorLineRow, s.ColorMain, s.ColorTextMain, s.ColorTextTop,
        s.ColorNumber, s.ColorColumnSelected, s.ColorSelected, s.ColorHover})
    Check(c <= 0xFFFFFF, "a colour beyond 24 bits");
}

// language.txt: every text comes from the file.
void Language(std::string_view bytes) {
  const LanguageRecord r = ParseLanguage(SplitToStrings(bytes));
  for (const auto& k : LanguageKeys()) {
    const std::string& text = r.*k.field;
    Check(text.empty() || bytes.find(text) != std::string_view::npos,
          "a language text that is not in the file");
  }
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "#rrggbb": any text gives a colour; a well-formed one reads back as it was.
void ColorText(std::string_view bytes) {
  const std::string text(bytes);
  const Color c = TextToColor(text);
  Check(c <= 0xFFFFFF, "a colour beyond 24 bits");
  if (text.size() == 7 && text[0] == '#' && std::all_of(text.begin() + 1, text.end(), IsHex)) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch; });
    Check(ColorToText(c) == lower, "a well-formed colour text does not read back");
  }
  const Color shifted = ShiftColor(c, static_cast<int>(text.size() % 600) - 300);
  Check(shifted <= 0xFFFFFF, "a shifted colour beyond 24 bits");
}

std::int64_t Int64At(std::string_view bytes, std::size_t at) {
  std::int64_t v = 0;
  if (bytes.size() >= at + sizeof v) std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

std::int64_t ParseInt64(std::string_view text) {
  std::int64_t v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  Check(r.ec == std::errc() && r.ptr == text.data() + text.size(), "a number field is no number");
  return v;
}

// A listing entry: the first 16 bytes are the size and the time, the rest is
// the path, which may hold "?" and any other byte.
void ListingLine(std::string_view bytes) {
  const std::int64_t size = Int64At(bytes, 0);
  const std::int64_t time = Int64At(bytes, 8);
  const std::string_view path = bytes.size() > 16 ? bytes.substr(16) : std::string_view();
  const FileEntry e(path, size, time);
  Check(e.path() == path, "the path is not the path given");
  Check(e.isFolder() == (size < 0), "a folder is not one");
  Check(ParseInt64(e.sizeText()) == e.size(), "the size text is not the size");
  Check(ParseInt64(e.timeText()) == time, "the time text is not the time");
  const std::string_view name = e.name();
  Check(name.find('/') == std::string_view::npos && path.ends_with(name),
        "the name is not the last part of the path");

  test::FakeApp& fake = SharedApp();
  auto& list = fake.app.state.Explorer.FileList;
  list.clear();
  list.push_back(e);
  list.emplace_back(name, -1, 0);
  const FilesRecord r = GetEntry(fake.app, 0);
  Check(r.Path == path && r.Size == e.sizeText() && r.Time == e.timeText(),
        "the entry's record is not its fields");
  const FilesRecord outside = GetEntry(fake.app, 2);
  Check(outside.Path.empty() && outside.Size.empty() && outside.Time.empty(),
        "an entry outside the list is not empty");
  Check(!(NameLineLess(list[0].line(), list[1].line()) &&
          NameLineLess(list[1].line(), list[0].line())),
        "the name order holds both ways");
  list.clear();
}

// Popular tags over the lines of a links.txt.
void PopularTagLines(std::string_view bytes) {
  std::vector<Line> favs;
  for (std::string_view line : LinesOf(bytes)) favs.emplace_back(line);
  const auto shown = PopularTags(favs);
  int previous = -1;
  for (const std::string& s : shown) {
    Check(!s.empty() && s[0] == ' ', "a popular tag without its leading blank");
    const auto eq = s.rfind('=');
    Check(eq != std::string::npos, "a popular tag without its count");
    const int count = static_cast<int>(ParseInt64(std::string_view(s).substr(eq + 1)));
    Check(count > 1, "a tag used once is shown");
    Check(previous < 0 || count <= previous, "popular tags out of order");
    Check(count <= static_cast<int>(bytes.size()) + 1, "a count above the words there are");
    previous = count;
  }
}

// The answers typed into the JPG and PNG resize dialogs.
void ResizeAnswers(std::string_view bytes) {
  const std::string answer(bytes);
  const ResizeAnswer jpg = ParseJpgAnswer(answer);
  if (jpg.kind == ResizeAnswer::Kind::Write)
    Check(jpg.percent >= 2 && jpg.percent <= 200 && jpg.quality >= 10 && jpg.quality <= 100,
          "a JPG answer outside its limits writes");
  const ResizeAnswer png = ParsePngAnswer(answer);
  if (png.kind == ResizeAnswer::Kind::Write)
    Check(png.percent >= 3 && png.percent <= 200, "a PNG answer outside its limits writes");
}

// Any bytes as a Netscape bookmark file: whatever is added stays one line
// each in the form links.txt keeps, and exporting the result and reading it
// back gives the same addresses. Nothing is loaded or saved.
// What an import added: one line each, with an address the clipboard would
// take too, and folder names within their limit.
// Links without dates are added as of this time.
constexpr LocalTime kImportTime{2026, 12, 17, 12, 0, 0};

void CheckImported(const Bookmarks& favs, const std::vector<ImportedLink>& links,
                   const ImportSummary& s) {
  Check(s.added == favs.size(), "the summary counts other additions than made");
  for (const ImportedLink& link : links)
    Check(link.folderName().size() <= kMaxFolderNameBytes, "a folder name is over its limit");
  for (const Line& line : favs) {
    Check(line.view().find_first_of("\r\n") == std::string_view::npos, "an added line breaks");
    const FavRecord r = ParseFav(line);
    Check(r.path.find('^') == std::string::npos, "an added path holds a ^");
    Check(IsCapturableLink(r.path), "an added path is no link the clipboard would take");
    Check(std::count(line.view().begin(), line.view().end(), '^') <= 5, "more than six fields");
  }
}

void NetscapeImport(std::string_view html) {
  Bookmarks favs;
  const auto links = ReadNetscapeBookmarks(html);
  const ImportSummary s = AddImportedLinks(favs, kImportTime, links);
  CheckImported(favs, links, s);
  const auto exported = NetscapeFileContent(favs.lines());
  Check(exported.links == favs.size(), "the export leaves out bookmarks");
  Check(ReadNetscapeBookmarks(exported.html).size() == exported.links,
        "the export does not read back");
}

// Any bytes as a Chromium-family "Bookmarks" file: refused with a reason, or
// read into links that are added as above.
void ChromiumImport(std::string_view json) {
  Bookmarks favs;
  std::vector<ImportedLink> links;
  try {
    links = ReadChromiumBookmarks(json);
  } catch (const std::runtime_error& e) {
    Check(std::string_view(e.what()).find("expected") != std::string_view::npos,
          "a refusal does not say what was expected");
    return;
  }
  CheckImported(favs, links, AddImportedLinks(favs, kImportTime, links));
}

}  // namespace

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"links", Links},          {"settings", Settings},       {"language", Language},
      {"color", ColorText},      {"listing", ListingLine},     {"tags", PopularTagLines},
      {"resize", ResizeAnswers}, {"netscape", NetscapeImport}, {"chromium", ChromiumImport},
  };
  return targets;
}

const Target* FindTarget(std::string_view name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace zk::fuzz
