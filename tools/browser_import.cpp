#include "tools/browser_import.h"

#include <fcntl.h>
#include <json-glib/json-glib.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "bookmarks/clipboard_watcher.h"
#include "core/file_io.h"
#include "core/text.h"

namespace zk {

namespace {

constexpr std::string_view kSqliteHeader("SQLite format 3\0", 16);

// A JSON file nested deeper than this is no bookmark file; the parser would
// otherwise recurse once per level.
constexpr int kMaxJsonDepth = 512;

const std::string kExpected =
    "expected a bookmark file as browsers export it (HTML), a Chromium-family "
    "\"Bookmarks\" file (JSON) or Firefox's places.sqlite";

[[noreturn]] void Refuse(const std::string& why) {
  throw std::runtime_error(why);
}

// How deeply the JSON text nests, strings skipped; stops counting past limit.
int JsonDepth(std::string_view json, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

std::string MemberText(JsonObject* o, const char* name) {
  JsonNode* n = json_object_get_member(o, name);
  if (!n || JSON_NODE_TYPE(n) != JSON_NODE_VALUE || json_node_get_value_type(n) != G_TYPE_STRING)
    return {};
  return json_node_get_string(n);
}

// Chromium keeps times as microseconds since 1601 in a string of digits.
FileDate ChromiumDate(const std::string& text) {
  FileDate d;
  if (text.empty() || text == "0") return d;
  std::int64_t v = 0;
  if (!ReadDateDigits(text, v)) {
    d.unreadable = true;
    return d;
  }
  constexpr std::int64_t kFrom1601To1970 = 11'644'473'600;
  const std::int64_t seconds = v / 1'000'000 - kFrom1601To1970;
  if (!StampFromUnixTime(seconds)) {
    d.unreadable = true;
    return d;
  }
  d.seconds = seconds;
  return d;
}

struct JsonParserFree {
  void operator()(JsonParser* p) const { g_object_unref(p); }
};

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

std::string ColumnText(sqlite3_stmt* s, int col) {
  const unsigned char* t = sqlite3_column_text(s, col);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_column_bytes(s, col)))
           : std::string();
}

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

bool IsPlacesRoot(const PlacesEntry& e) {
  return e.parent == 0 || e.guid == "root________";
}

// A small file of a browser's profile folder (profiles.ini, Local State).
// Opened without blocking and read only when it is a regular file: a named
// pipe or a device in its place would otherwise hold the command for ever.
// Nothing for a missing file; Refuse for one that is there but no file.
std::optional<std::string> ReadProfileFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Refuse("cannot read " + path + ": " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) Refuse("cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    Refuse(path + " is not a regular file (a named pipe, a device or a socket); not read");
  std::string text;
  char buf[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Refuse("cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > kMaxProfileFileBytes)
      Refuse(path + " is too big for a browser's profile list");
  }
  return text;
}

std::string IniValue(const std::string& line, const char* key) {
  const std::string k = std::string(key) + "=";
  if (line.rfind(k, 0) != 0) return {};
  std::string v = line.substr(k.size());
  while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.pop_back();
  return v;
}

// When a store was last written: the newer of the file and its
// write-ahead log.
std::int64_t WrittenAt(const std::string& file) {
  std::int64_t newest = -1;
  for (const std::string& f : {file, file + "-wal"}) {
    struct stat st {};
    if (::stat(f.c_str(), &st) == 0)
      newest = std::max<std::int64_t>(
          newest,
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec);
  }
  return newest;
}

// A profile a browser lists: the name it shows and its folder.
struct ProfileEntry {
  std::string name;
  std::string folder;
};

// The profile to read among those listed, the way the browser chooses its
// own: the first of preferred that holds the store, else the only one that
// does, else the one whose store was written last. Nothing when none does.
std::optional<BrowserStore> ChooseProfile(const std::vector<ProfileEntry>& preferred,
                                          const std::vector<ProfileEntry>& all,
                                          const char* storeName) {
  for (const ProfileEntry& p : preferred)
    if (IsFile(p.folder + "/" + storeName)) return BrowserStore{p.folder + "/" + storeName, p.name};
  std::optional<BrowserStore> best;
  std::int64_t bestAt = -1;
  for (const ProfileEntry& p : all) {
    const std::string file = p.folder + "/" + storeName;
    if (!IsFile(file)) continue;
    const std::int64_t at = WrittenAt(file);
    if (!best || at > bestAt) {
      best = BrowserStore{file, p.name};
      bestAt = at;
    }
  }
  return best;
}

// A profile asked for by --profile: a folder when it holds a "/", else a
// name, matched against the names the browser shows and then its folder
// names.
std::optional<BrowserStore> AskedProfile(const std::vector<ProfileEntry>& all,
                                         const std::string& asked, const char* storeName) {
  for (const ProfileEntry& p : all)
    if (p.name == asked && IsFile(p.folder + "/" + storeName))
      return BrowserStore{p.folder + "/" + storeName, p.name};
  for (const ProfileEntry& p : all) {
    const auto slash = p.folder.rfind('/');
    if (p.folder.substr(slash + 1) == asked && IsFile(p.folder + "/" + storeName))
      return BrowserStore{p.folder + "/" + storeName, p.name};
  }
  return std::nullopt;
}

// The profiles in a Firefox folder's profiles.ini: those its installations
// name as their default, those marked Default=1, and all.
struct FirefoxProfiles {
  std::vector<ProfileEntry> installDefaults, marked, all;
};

FirefoxProfiles ReadFirefoxProfiles(const std::string& base) {
  FirefoxProfiles out;
  const auto ini = ReadProfileFile(base + "/profiles.ini");
  if (!ini) return out;
  struct Profile {
    std::string name, path;
    bool relative = true;
    bool isDefault = false;
  };
  std::vector<Profile> profiles;
  std::vector<std::string> installDefaults;
  bool inInstall = false, inProfile = false;
  for (const std::string& line : SplitLines(*ini)) {
    if (!line.empty() && line[0] == '[') {
      inInstall = line.rfind("[Install", 0) == 0;
      inProfile = line.rfind("[Profile", 0) == 0;
      if (inProfile) profiles.emplace_back();
      continue;
    }
    if (inInstall)
      if (auto v = IniValue(line, "Default"); !v.empty()) installDefaults.push_back(v);
    if (inProfile) {
      if (auto v = IniValue(line, "Name"); !v.empty()) profiles.back().name = v;
      if (auto v = IniValue(line, "Path"); !v.empty()) profiles.back().path = v;
      if (IniValue(line, "IsRelative") == "0") profiles.back().relative = false;
      if (IniValue(line, "Default") == "1") profiles.back().isDefault = true;
    }
  }
  const auto folderOf = [&](const std::string& path, bool relative) {
    return relative && path[0] != '/' ? base + "/" + path : path;
  };
  for (const Profile& p : profiles) {
    if (p.path.empty()) continue;
    ProfileEntry e{p.name.empty() ? p.path : p.name, folderOf(p.path, p.relative)};
    if (p.isDefault) out.marked.push_back(e);
    out.all.push_back(std::move(e));
  }
  // An installation's default is written as the profile's Path.
  for (const std::string& d : installDefaults) {
    std::string name = d;
    for (const Profile& p : profiles)
      if (p.path == d && !p.name.empty()) name = p.name;
    out.installDefaults.push_back({name, folderOf(d, d[0] != '/')});
  }
  return out;
}

// The profiles of a Chromium-family folder from its Local State: the one
// last used, and all it knows (with the names it shows), "Default" among
// them.
struct ChromiumProfiles {
  std::vector<ProfileEntry> lastUsed, all;
};

// A profile folder name from Local State that stays inside the browser's
// folder.
bool IsProfileFolderName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

ChromiumProfiles ReadChromiumProfiles(const std::string& base) {
  ChromiumProfiles out;
  const auto state = ReadProfileFile(base + "/Local State");
  std::unordered_map<std::string, std::string> shownName;
  std::string last;
  std::vector<std::string> known;
  if (state && JsonDepth(*state, kMaxJsonDepth) <= kMaxJsonDepth) {
    std::unique_ptr<JsonParser, JsonParserFree> parser(json_parser_new());
    if (json_parser_load_from_data(parser.get(), state->data(), static_cast<gssize>(state->size()),
                                   nullptr)) {
      JsonNode* root = json_parser_get_root(parser.get());
      JsonNode* profile = root && JSON_NODE_HOLDS_OBJECT(root)
                              ? json_object_get_member(json_node_get_object(root), "profile")
                              : nullptr;
      if (profile && JSON_NODE_HOLDS_OBJECT(profile)) {
        JsonObject* p = json_node_get_object(profile);
        last = MemberText(p, "last_used");
        JsonNode* cache = json_object_get_member(p, "info_cache");
        if (cache && JSON_NODE_HOLDS_OBJECT(cache)) {
          GList* names = json_object_get_members(json_node_get_object(cache));
          for (GList* n = names; n; n = n->next) {
            const std::string folder = static_cast<const char*>(n->data);
            known.push_back(folder);
            JsonNode* info = json_object_get_member(json_node_get_object(cache), folder.c_str());
            if (info && JSON_NODE_HOLDS_OBJECT(info))
              shownName[folder] = MemberText(json_node_get_object(info), "name");
          }
          g_list_free(names);
        }
      }
    }
  }
  const auto entry = [&](const std::string& folder) {
    const auto it = shownName.find(folder);
    return ProfileEntry{it == shownName.end() || it->second.empty() ? folder : it->second,
                        base + "/" + folder};
  };
  if (IsProfileFolderName(last)) out.lastUsed.push_back(entry(last));
  out.lastUsed.push_back(entry("Default"));
  out.all.push_back(entry("Default"));
  for (const std::string& folder : known)
    if (IsProfileFolderName(folder) && folder != "Default") out.all.push_back(entry(folder));
  return out;
}

// Copies one file of a profile into to, opening it without blocking and
// only when it is a regular file. False when from does not exist.
bool CopyProfileFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) {
    if (errno == ENOENT) return false;
    Refuse("cannot read it: " + std::string(std::strerror(errno)));
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } inCloser{in};
  struct stat st {};
  if (::fstat(in, &st) != 0) Refuse("cannot read it: " + std::string(std::strerror(errno)));
  if (!S_ISREG(st.st_mode))
    Refuse(from + " is not a regular file (a named pipe, a device or a socket); not read");
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) Refuse("cannot copy it to read it: " + std::string(std::strerror(errno)));
  Closer outCloser{out};
  char buf[1 << 16];
  while (true) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Refuse("cannot read it: " + std::string(std::strerror(errno)));
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) Refuse("cannot copy it to read it: " + std::string(std::strerror(errno)));
      done += w;
    }
  }
  return true;
}

// Size and time of change of a file and of its log, to see whether the
// browser wrote while they were copied.
std::vector<std::int64_t> FileState(const std::string& db) {
  std::vector<std::int64_t> state;
  for (const std::string& f : {db, db + "-wal"}) {
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0) {
      state.insert(state.end(), {-1, -1, -1});
      continue;
    }
    state.insert(state.end(), {static_cast<std::int64_t>(st.st_size),
                               static_cast<std::int64_t>(st.st_mtim.tv_sec),
                               static_cast<std::int64_t>(st.st_mtim.tv_nsec)});
  }
  return state;
}

}  // namespace

PlacesCopy::PlacesCopy(const std::string& places) {
  GError* error = nullptr;
  gchar* made = g_dir_make_tmp("zelkova-places-XXXXXX", &error);
  if (!made) {
    const std::string why = error ? error->message : "unknown error";
    g_clear_error(&error);
    Refuse("cannot make a folder to copy it into (" + why + ")");
  }
  folder_ = made;
  g_free(made);
  database_ = folder_ + "/places.sqlite";
  try {
    // A browser writing while the two are copied may leave them out of
    // step: copied again, a few times, until they did not change meanwhile.
    for (int attempt = 0; attempt < 5; ++attempt) {
      ::unlink(database_.c_str());
      ::unlink((database_ + "-wal").c_str());
      const auto before = FileState(places);
      if (!CopyProfileFile(places, database_)) Refuse("cannot read it: no such file");
      CopyProfileFile(places + "-wal", database_ + "-wal");
      if (FileState(places) == before) break;
    }
  } catch (...) {
    Remove();
    throw;
  }
}

PlacesCopy::~PlacesCopy() {
  Remove();
}

void PlacesCopy::Remove() {
  if (folder_.empty()) return;
  for (const char* end : {"", "-wal", "-shm", "-journal"}) ::unlink((database_ + end).c_str());
  ::rmdir(folder_.c_str());
  folder_.clear();
}

namespace {}  // namespace

BookmarkFileKind KindOfBookmarkFile(std::string_view first) {
  if (first.substr(0, kSqliteHeader.size()) == kSqliteHeader)
    return BookmarkFileKind::FirefoxPlaces;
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
  if (!g_utf8_validate(json.data(), static_cast<gssize>(json.size()), nullptr)) {
    repaired = RepairUtf8(json);
    json = repaired;
  }
  if (JsonDepth(json, kMaxJsonDepth) > kMaxJsonDepth)
    Refuse("it is JSON nested too deeply for a bookmark file; " + kExpected);
  std::unique_ptr<JsonParser, JsonParserFree> parser(json_parser_new());
  GError* error = nullptr;
  if (!json_parser_load_from_data(parser.get(), json.data(), static_cast<gssize>(json.size()),
                                  &error)) {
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
  g_list_free(names);
  const auto top = std::make_shared<const std::string>();
  for (auto it = rootNodes.rbegin(); it != rootNodes.rend(); ++it) stack.push_back({*it, top, 0});

  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    const std::string type = MemberText(step.node, "type");
    if (type == "url") {
      ImportedLink link;
      link.href = MemberText(step.node, "url").substr(0, kMaxLinkBytes + 1);
      const std::string title = FieldText(MemberText(step.node, "name"), kMaxTitleBytes);
      if (title != link.href) link.title = title;
      link.folder = step.folder;
      link.addDate = ChromiumDate(MemberText(step.node, "date_added"));
      links.push_back(std::move(link));
      if (progress && links.size() % 4096 == 0) progress(links.size());
      continue;
    }
    JsonNode* children = json_object_get_member(step.node, "children");
    if (!children || !JSON_NODE_HOLDS_ARRAY(children)) continue;
    auto folder = step.folder;
    if (step.depth < kMaxFolderDepth)
      folder = std::make_shared<const std::string>(
          FieldText(MemberText(step.node, "name"), kMaxFolderNameBytes));
    JsonArray* list = json_node_get_array(children);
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
  std::unique_ptr<sqlite3, DbClose> db(raw);
  if (opened != SQLITE_OK)
    Refuse("cannot open it as a database (" + std::string(raw ? sqlite3_errmsg(raw) : "") + ")");
  sqlite3_stmt* rawStmt = nullptr;
  const char* kQuery =
      "SELECT b.id, b.type, b.parent, b.position, b.fk, b.title, b.guid, p.url, b.dateAdded, "
      "b.lastModified FROM moz_bookmarks b LEFT JOIN moz_places p ON p.id = b.fk";
  if (sqlite3_prepare_v2(db.get(), kQuery, -1, &rawStmt, nullptr) != SQLITE_OK)
    Refuse("it is an SQLite database but not Firefox's places.sqlite (" +
           std::string(sqlite3_errmsg(db.get())) + "); expected the tables moz_bookmarks and " +
           "moz_places");
  std::unique_ptr<sqlite3_stmt, StmtFree> stmt(rawStmt);

  std::vector<PlacesEntry> entries;
  int step;
  while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* s = stmt.get();
    PlacesEntry e;
    e.id = sqlite3_column_int64(s, 0);
    e.type = sqlite3_column_int(s, 1);
    e.parent = sqlite3_column_int64(s, 2);
    e.position = sqlite3_column_int64(s, 3);
    e.place = sqlite3_column_int64(s, 4);
    e.title = ColumnText(s, 5).substr(0, kMaxTitleBytes * 4);
    e.guid = ColumnText(s, 6);
    e.url = ColumnText(s, 7).substr(0, kMaxLinkBytes + 1);
    e.added = PlacesDate(s, 8);
    e.changed = PlacesDate(s, 9);
    entries.push_back(std::move(e));
  }
  if (step != SQLITE_DONE)
    Refuse("cannot read its bookmarks (" + std::string(sqlite3_errmsg(db.get())) + ")");

  std::unordered_map<std::int64_t, std::size_t> byId;
  byId.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) byId.emplace(entries[i].id, i);
  std::unordered_map<std::int64_t, std::vector<std::size_t>> children;
  for (std::size_t i = 0; i < entries.size(); ++i) children[entries[i].parent].push_back(i);
  for (auto& [parent, list] : children)
    std::stable_sort(list.begin(), list.end(), [&](std::size_t a, std::size_t b) {
      return entries[a].position < entries[b].position;
    });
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
          std::string& tags = tagsOfPlace[entries[t].place];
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
    if (e.type != 2) continue;
    const auto* list = childrenOf(e.id);
    if (!list) continue;
    auto folder = step.folder;
    if (step.depth < kMaxFolderDepth) {
      // The root is the top; its folders have the names Firefox shows.
      std::string name;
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

BrowserStore FindBrowserBookmarks(const std::string& browser, const std::string& homeFolder,
                                  const std::string& profile) {
  std::string home = homeFolder;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string config = xdg && *xdg == '/' ? std::string(xdg) : home + "/.config";
  const bool firefox = browser == "firefox";
  std::vector<std::string> bases;
  if (firefox)
    // Firefox keeps an existing ~/.mozilla; a new user's profiles are under
    // the XDG config folder.
    bases = {home + "/.mozilla/firefox", config + "/mozilla/firefox",
             home + "/snap/firefox/common/.mozilla/firefox",
             home + "/.var/app/org.mozilla.firefox/.mozilla/firefox",
             home + "/.var/app/org.mozilla.firefox/config/mozilla/firefox"};
  else if (browser == "chromium")
    bases = {config + "/chromium", home + "/snap/chromium/common/chromium",
             home + "/.var/app/org.chromium.Chromium/config/chromium"};
  else if (browser == "chrome")
    bases = {config + "/google-chrome", home + "/.var/app/com.google.Chrome/config/google-chrome"};
  else if (browser == "brave")
    bases = {config + "/BraveSoftware/Brave-Browser",
             home + "/.var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"};
  else
    Refuse("--from wants " + std::string(kKnownBrowsers) + ", not \"" + browser + "\"");
  const char* store = firefox ? "places.sqlite" : "Bookmarks";

  // A profile folder given by its path.
  if (profile.find('/') != std::string::npos) {
    std::string folder = profile;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (IsFile(folder + "/" + store)) return {folder + "/" + store, folder};
    Refuse("--profile " + profile + " holds no " + store);
  }

  std::vector<std::string> looked;
  std::vector<std::string> names;
  for (const std::string& base : bases) {
    std::vector<ProfileEntry> preferred, all;
    if (firefox) {
      FirefoxProfiles p = ReadFirefoxProfiles(base);
      preferred = std::move(p.installDefaults);
      preferred.insert(preferred.end(), p.marked.begin(), p.marked.end());
      all = std::move(p.all);
    } else {
      ChromiumProfiles p = ReadChromiumProfiles(base);
      preferred = std::move(p.lastUsed);
      all = std::move(p.all);
    }
    std::optional<BrowserStore> found;
    if (!profile.empty()) {
      found = AskedProfile(all, profile, store);
      for (const ProfileEntry& e : all)
        if (IsFile(e.folder + "/" + store)) names.push_back(e.name);
    } else {
      found = ChooseProfile(preferred, all, store);
    }
    if (found) return *found;
    looked.push_back(firefox ? base + "/profiles.ini" : base + "/Default/Bookmarks");
  }
  std::string where;
  for (std::size_t i = 0; i < looked.size(); ++i) where += (i ? ", " : "") + looked[i];
  if (!profile.empty()) {
    std::string known;
    for (std::size_t i = 0; i < names.size(); ++i) known += (i ? ", " : "") + names[i];
    Refuse("no " + browser + " profile \"" + profile + "\" with bookmarks found (" +
           (known.empty() ? "looked in " + where : "there are: " + known) + ")");
  }
  Refuse("no " + browser + " profile with bookmarks found (looked for " + where + ")");
}

}  // namespace zk
