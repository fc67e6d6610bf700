// A bookmark is one line: path^tag^count^datea^datem. These are the small
// steps every bookmark feature uses: read, find and select a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zk {

struct App;

struct FavRecord {
  std::string path;   // a link, a folder or file, or a text note's text
  std::string tag;    // ".text" marks a text note; "tag1" a captured link
  std::string count;  // visits, decimal text
  std::string datea;  // added, "yy.mm.dd hh:mm:ss"
  std::string datem;  // last change or visit
};

// The same fields as views into the line, for readers that copy nothing (a
// line may be megabytes long).
struct FavFieldViews {
  std::string_view path, tag, count, datea, datem;
};

// Splits a line at "^": the first five pieces are the fields, missing ones
// are empty, later ones are ignored (see ExtraFields).
FavFieldViews FavFields(std::string_view line);
FavRecord ParseFav(std::string_view line);
// The line form of a record.
std::string JoinFav(const FavRecord& r);
// What follows the fifth field, from its "^" on ("^x^y"), or empty: fields a
// newer version may have added, which a rewritten line keeps as they were.
std::string_view ExtraFields(std::string_view line);
// The title a line carries as its sixth field (an import or the title
// command put it there), or empty.
std::string_view TitleOf(std::string_view line);

// The record on line i of FavList; empty outside the list.
FavRecord GetFav(const App& app, int i);
// The highest index of FavList / row of the list whose line is exactly this
// line, or -1.
int FavIndex(const App& app, std::string_view line);
int ViewIndex(const App& app, std::string_view line);
// FavIndex of row v of the list, without a scan of FavList in the usual
// case; -1 outside the list.
int FavIndexOfRow(const App& app, int v);
// The highest index whose path equals path ignoring letter case (Unicode),
// or -1.
int FindFavByPath(const App& app, std::string_view path);

// Selects row v of the list (wrapping at both ends), keeps it in view, selects
// its bookmark, fills the edit fields while the edit panel shows and repaints
// the list.
void SelectFav(App& app, int v);
// Puts the selected bookmark's path and tag into the edit fields.
void ShowSelectedInEditPanel(App& app);

}  // namespace zk
