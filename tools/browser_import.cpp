/*
 * Turns a browser's own bookmark store into a flat list of ImportedLink. KindOfBookmarkFile picks
 * the format from the first bytes; the two readers don't depend on that answer and check their
 * input themselves. Each reader walks its folder tree with an explicit stack instead of recursion,
 * pushing children in reverse so that links come out in the browser's order, and hands the folder
 * name down as a shared string. Input a reader cannot use ends in Refuse, which throws, so parser,
 * database and statement are held by owners that free them on the way out. Nothing is kept between
 * calls.
 */
#include "tools/browser_import.h"

#include <json-glib/json-glib.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "bookmarks/clipboard_watcher.h"
#include "core/text.h"
#include "tools/json_reading.h"

namespace zk {

namespace {

// The length is given because the zero byte belongs to the header: a view made from the bare
// literal would stop at 15 bytes.
constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);

const std::string kExpected =
    "expected a bookmark file as browsers export it (HTML), a Chromium-family "
    "\"Bookmarks\" file (JSON) or Firefox's places.sqlite";

[[noreturn]] void Refuse(const std::string& why) {
  throw std::runtime_error(why);
}

// Chromium keeps times as microseconds since 1601 in a string of digits.
FileDate ChromiumDate(const std::string& text) {
  FileDate d;
  // No date is not a bad date: the default FileDate goes back without the unreadable mark.
  if (text.empty() || text == "0") return d;
  std::int64_t v = 0;
  if (!ReadDateDigits(text, v)) {
    d.unreadable = true;
    return d;
  }
  // Example: "13000000000000000" is 13,000,000,000 seconds after 1601, less 11,644,473,600 gives
  // 1,355,526,400, a time in December 2012. Fractions of a second are dropped.
  constexpr std::int64_t kFrom1601To1970 = 11'644'473'600;
  const std::int64_t seconds = v / 1'000'000 - kFrom1601To1970;
  // Only tested here: a number that parses but gives no stamp is marked unreadable instead of
  // being stored.
  if (!StampFromUnixTime(seconds)) {
    d.unreadable = true;
    return d;
  }
  d.seconds = seconds;
  return d;
}

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFree {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// "file:" URI of a path, everything but unreserved characters and "/"
// percent-encoded, so that "?" or "#" in a folder name stays part of the path.
std::string FileUri(const std::string& path) {
  std::string uri = "file:";
  static const char kHex[] = "0123456789ABCDEF";
  // Unsigned, since a byte from 0x80 up could otherwise be negative, which isalnum does not allow
  // and which would index kHex below its start. Example: "#" is 0x23 and becomes "%23".
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// SQL NULL gives an empty string. The text is fetched before its byte count, so that the count is
// that of the UTF-8 form.
std::string ColumnText(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
           : std::string();
}

// NULL is tested first because sqlite3_column_int64 would read it as 0, a number like any other.
FileDate PlacesDate(sqlite3_stmt* s, int col) {
  if (sqlite3_column_type(s, col) == SQLITE_NULL) return {};
  return DateFromNumber(std::to_string(sqlite3_column_int64(s, col)));
}

// One row of moz_bookmarks with its place.
struct PlacesEntry {
  std::int64_t id = 0;
  int type = 0;  // 1 bookmark, 2 folder, 3 separator
  std::int64_t parent = 0;
  std::int64_t position = 0;
  // The id in moz_places, from column fk; 0 when that is NULL.
  std::int64_t place = 0;
  std::string title;
  std::string guid;
  std::string url;
  FileDate added, changed;
};

// The names Firefox shows for its roots (their stored titles are internal).
std::string RootName(const std::string& guid, const std::string& title) {
  if (guid == "menu________") return "";  // the top of Firefox's own export
  if (guid == "toolbar_____") return "Bookmarks Toolbar";
  if (guid == "unfiled_____") return "Other Bookmarks";
  if (guid == "mobile______") return "Mobile Bookmarks";
  return title;
}

// Decides which folder has no name of its own and whose direct children are named by RootName.
bool IsPlacesRoot(const PlacesEntry& e) {
  return e.parent == 0 || e.guid == "root________";
}

}  // namespace

BookmarkFileKind KindOfBookmarkFile(std::string_view first) {
  // substr stops at the end of the input, so a short or empty file simply compares unequal.
  if (first.substr(0, kSqliteHeader.size()) == kSqliteHeader)
    return BookmarkFileKind::FirefoxPlaces;
  // A UTF-8 byte order mark would otherwise hide the "{" and make JSON look like HTML.
  if (first.substr(0, 3) == "\xEF\xBB\xBF") first.remove_prefix(3);
  const auto at = first.find_first_not_of(" \t\r\n");
  if (at != std::string_view::npos && first[at] == '{') return BookmarkFileKind::ChromiumJson;
  return BookmarkFileKind::Html;
}

std::vector<ImportedLink> ReadChromiumBookmarks(std::string_view json,
                                                const ReadProgress& progress) {
  // A byte that is no UTF-8 (a name written by an old tool) is read as
  // Latin-1, as in an HTML file, instead of losing the whole file.
  std::string repaired;
  // json is pointed at repaired, which is declared outside this block because the parser still
  // reads it below.
  if (!g_utf8_validate(json.data(), static_cast<gssize>(json.size()), nullptr)) {
    repaired = RepairUtf8(json);
    json = repaired;
  }
  if (JsonDepth(json, kMaxJsonDepth) > kMaxJsonDepth)
    Refuse("it is JSON nested too deeply for a bookmark file; " + kExpected);
  // The parser owns the whole tree. Every JsonNode and JsonObject pointer below, those on the
  // stack included, is borrowed from it and valid only while it lives.
  std::unique_ptr<JsonParser, JsonParserFree> parser(json_parser_new());
  GError* error = nullptr;
  if (!json_parser_load_from_data(parser.get(), json.data(), static_cast<gssize>(json.size()),
                                  &error)) {
    // Copied before g_clear_error frees the message; Refuse throws, so the error must be freed
    // first.
    const std::string why = error ? error->message : "unknown error";
    g_clear_error(&error);
    Refuse("it is not valid JSON (" + why + "); " + kExpected);
  }
  JsonNode* root = json_parser_get_root(parser.get());
  JsonNode* roots = root && JSON_NODE_HOLDS_OBJECT(root)
                        ? json_object_get_member(json_node_get_object(root), "roots")
                        : nullptr;
  if (!roots || !JSON_NODE_HOLDS_OBJECT(roots))
    Refuse("it is JSON without \"roots\"; " + kExpected);

  std::vector<ImportedLink> links;
  // A node still to visit. folder is the name a link at this node gets, shared by all its
  // siblings; depth is 0 for the roots.
  struct Step {
    JsonObject* node;
    std::shared_ptr<const std::string> folder;
    std::size_t depth;
  };
  std::vector<Step> stack;
  // Roots in the file's order; each walk takes children in order, so the
  // stack gets them reversed.
  GList* names = json_object_get_members(json_node_get_object(roots));
  std::vector<JsonObject*> rootNodes;
  for (GList* n = names; n; n = n->next) {
    JsonNode* r =
        json_object_get_member(json_node_get_object(roots), static_cast<const char*>(n->data));
    if (r && JSON_NODE_HOLDS_OBJECT(r)) rootNodes.push_back(json_node_get_object(r));
  }
  // Frees the list cells only; the names in them belong to the JSON object.
  g_list_free(names);
  const auto top = std::make_shared<const std::string>();
  // Example: roots A and B are pushed as B, A, so A and everything below it is done before B is
  // popped.
  for (auto it = rootNodes.rbegin(); it != rootNodes.rend(); ++it) stack.push_back({*it, top, 0});

  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    const std::string type = MemberText(step.node, "type");
    if (type == "url") {
      ImportedLink link;
      // One byte over the limit is kept, so that an overlong address still measures as too long
      // and cannot pass for a shorter, complete one.
      link.href = MemberText(step.node, "url").substr(0, kMaxLinkBytes + 1);
      const std::string title = FieldText(MemberText(step.node, "name"), kMaxTitleBytes);
      // A name that only repeats the address counts as no title.
      if (title != link.href) link.title = title;
      link.folder = step.folder;
      link.addDate = ChromiumDate(MemberText(step.node, "date_added"));
      links.push_back(std::move(link));
      if (progress && links.size() % 4096 == 0) progress(links.size());
      continue;
    }
    // The type "folder" is not asked for: whatever is no url and has an array of children is
    // walked as a folder.
    JsonNode* children = json_object_get_member(step.node, "children");
    if (!children || !JSON_NODE_HOLDS_ARRAY(children)) continue;
    auto folder = step.folder;
    // From kMaxFolderDepth down, folders keep the name handed to them, so deeper links carry the
    // name of the last folder above the limit.
    if (step.depth < kMaxFolderDepth)
      folder = std::make_shared<const std::string>(
          FieldText(MemberText(step.node, "name"), kMaxFolderNameBytes));
    JsonArray* list = json_node_get_array(children);
    // guint cannot go below zero, so the test comes before the decrement: three children give 2,
    // 1, 0, and an empty array gives no round.
    for (guint i = json_array_get_length(list); i-- > 0;) {
      JsonNode* child = json_array_get_element(list, i);
      if (child && JSON_NODE_HOLDS_OBJECT(child))
        stack.push_back({json_node_get_object(child), folder, step.depth + 1});
    }
  }
  return links;
}

std::vector<ImportedLink> ReadFirefoxPlaces(const std::string& path, const ReadProgress& progress) {
  // Firefox keeps recent changes in places.sqlite-wal until it checkpoints;
  // the database read with its log is what Firefox itself sees. Read from
  // a copy of both, so that nothing of the browser's is written or locked.
  const PlacesCopy copy(path);
  sqlite3* raw = nullptr;
  const std::string uri = FileUri(copy.database()) + "?mode=ro";
  const int opened =
      sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  // Owned before the result is checked, since a failed open usually still yields a handle that
  // holds the message and needs closing. Being declared after copy, the connection is also closed
  // before the copied files are removed.
  std::unique_ptr<sqlite3, DbClose> db(raw);
  if (opened != SQLITE_OK)
    Refuse("cannot open it as a database (" + std::string(raw ? sqlite3_errmsg(raw) : "") + ")");
  sqlite3_stmt* rawStmt = nullptr;
  // The LEFT JOIN keeps folders, which have no place. The column numbers 0 to 9 below follow this
  // list, and sibling order is restored later from position.
  const char* kQuery =
      "SELECT b.id, b.type, b.parent, b.position, b.fk, b.title, b.guid, p.url, b.dateAdded, "
      "b.lastModified FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk";
  if (sqlite3_prepare_v2(db.get(), kQuery, -1, &rawStmt, nullptr) != SQLITE_OK)
    Refuse("it is an SQLite database but not Firefox's places.sqlite (" +
           std::string(sqlite3_errmsg(db.get())) + "); expected the tables moz_bookmarks and " +
           "moz_places");
  std::unique_ptr<sqlite3_stmt, StmtFree> stmt(rawStmt);

  std::vector<PlacesEntry> entries;
  int stepped;
  while ((stepped = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = stmt.get();
    PlacesEntry e;
    e.id = sqlite3_column_int64(s, 0);
    e.type = sqlite3_column_int(s, 1);
    e.parent = sqlite3_column_int64(s, 2);
    e.position = sqlite3_column_int64(s, 3);
    e.place = sqlite3_column_int64(s, 4);
    // A rough cut that bounds memory; FieldText applies the real limit when the title is used.
    e.title = ColumnText(s, 5).substr(0, kMaxTitleBytes * 4);
    e.guid = ColumnText(s, 6);
    e.url = ColumnText(s, 7).substr(0, kMaxLinkBytes + 1);
    e.added = PlacesDate(s, 8);
    e.changed = PlacesDate(s, 9);
    entries.push_back(std::move(e));
  }
  // The loop also ends on an error, and a partly read list must not pass for the whole.
  if (stepped != SQLITE_DONE)
    Refuse("cannot read its bookmarks (" + std::string(sqlite3_errmsg(db.get())) + ")");

  std::unordered_map<std::int64_t, std::size_t> byId;
  byId.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) byId.emplace(entries[i].id, i);
  std::unordered_map<std::int64_t, std::vector<std::size_t>> children;
  // Indices, not pointers, link the tree. An entry stands in just one list, that of its parent id,
  // whether or not such a parent exists.
  for (std::size_t i = 0; i < entries.size(); ++i) children[entries[i].parent].push_back(i);
  for (auto& [parent, list] : children)
    std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
      return entries[a].position < entries[b].position;
    });
  // Uses find because operator[] would add an empty list for each childless id.
  const auto childrenOf = [&](std::int64_t id) -> const std::vector<std::size_t>* {
    const auto it = children.find(id);
    return it == children.end() ? nullptr : &it->second;
  };

  // Tags are folders under the tags root, holding one entry per tagged
  // place; those entries are no bookmarks. The roots have fixed guids.
  std::unordered_map<std::int64_t, std::string> tagsOfPlace;
  std::int64_t tagsRoot = -1;
  for (const PlacesEntry& e : entries)
    if (e.guid == "tags________") tagsRoot = e.id;
  if (const auto* tagFolders = childrenOf(tagsRoot)) {
    for (std::size_t f : *tagFolders) {
      if (entries[f].type != 2) continue;
      const std::string name = FieldText(entries[f].title, kMaxFolderNameBytes);
      if (name.empty()) continue;
      if (const auto* tagged = childrenOf(entries[f].id))
        for (std::size_t t : *tagged) {
          // Keyed by place, so every bookmark of the same page gets its tags. Example: a place
          // listed under "news" and then "linux" ends up with "news,linux".
          std::string& tags = tagsOfPlace[entries[t].place];
          // Checked before adding, so the text can pass this bound by one comma and one name, but
          // no tag is cut in half.
          if (tags.size() > kMaxFolderNameBytes * 4) continue;
          if (!tags.empty()) tags += ',';
          tags += name;
        }
    }
  }

  // The roots: entries whose parent is no entry (the root folder's parent is 0).
  std::vector<ImportedLink> links;
  struct Step {
    std::size_t entry;
    std::shared_ptr<const std::string> folder;
    std::size_t depth;
  };
  std::vector<Step> stack;
  const auto top = std::make_shared<const std::string>();
  std::vector<std::size_t> tops;
  // An entry whose parent row is missing also starts here, so its bookmarks are kept.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!byId.contains(entries[i].parent) && entries[i].id != tagsRoot) tops.push_back(i);
  std::stable_sort(tops.begin(), tops.end(), [&](std::size_t a, std::size_t b) {
    return entries[a].position < entries[b].position;
  });
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back({*it, top, 0});
  // Every entry is visited once, however the parents point (a loop included).
  std::vector<bool> seen(entries.size(), false);
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    if (seen[step.entry]) continue;
    seen[step.entry] = true;
    const PlacesEntry& e = entries[step.entry];
    // Nothing below is pushed, so the tag entries never become links.
    if (e.id == tagsRoot) continue;
    if (e.type == 1) {
      ImportedLink link;
      link.href = e.url;
      const std::string title = FieldText(e.title, kMaxTitleBytes);
      if (title != link.href) link.title = title;
      link.folder = step.folder;
      link.addDate = e.added;
      link.lastModified = e.changed;
      if (const auto t = tagsOfPlace.find(e.place); t != tagsOfPlace.end()) link.tags = t->second;
      links.push_back(std::move(link));
      if (progress && links.size() % 4096 == 0) progress(links.size());
      continue;
    }
    // Separators end here, as does any type other than bookmark or folder.
    if (e.type != 2) continue;
    const auto* list = childrenOf(e.id);
    if (!list) continue;
    auto folder = step.folder;
    if (step.depth < kMaxFolderDepth) {
      // The root is the top; its folders have the names Firefox shows.
      std::string name;
      // Example: the root (parent 0) gets an empty name, the toolbar folder directly under it
      // "Bookmarks Toolbar", and a folder inside the toolbar its own title. A folder without a
      // parent entry is treated like a child of the root.
      const auto parent = byId.find(e.parent);
      if (IsPlacesRoot(e))
        name.clear();
      else if (parent == byId.end() || IsPlacesRoot(entries[parent->second]))
        name = RootName(e.guid, e.title);
      else
        name = e.title;
      folder = std::make_shared<const std::string>(FieldText(name, kMaxFolderNameBytes));
    }
    for (auto it = list->rbegin(); it != list->rend(); ++it)
      if (!seen[*it]) stack.push_back({*it, folder, step.depth + 1});
  }
  return links;
}

}  // namespace zk
