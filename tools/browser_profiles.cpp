// Finding the profile a browser would open and its bookmark store.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "core/file_io.h"
#include "core/paths.h"
#include "core/text.h"
#include "tools/browser_import.h"
#include "tools/json_reading.h"

namespace zk {

namespace {

// A small file of a browser's profile folder (profiles.ini, Local State).
// Opened without blocking and read only when it is a regular file: a named
// pipe or a device in its place would otherwise hold the command for ever.
// Nothing for a missing file; Refuse for one that is there but no file.
std::optional<std::string> ReadProfileFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    throw std::runtime_error(
        path + " is not a regular file (a named pipe, a device or a socket); not read");
  std::string text;
  char buf[1 << 16];
  while (true) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > kMaxProfileFileBytes)
      throw std::runtime_error(path + " is too big for a browser's profile list");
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
    if (NameOf(p.folder) == asked && IsFile(p.folder + "/" + storeName))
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

}  // namespace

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
    throw std::runtime_error("--from wants " + std::string(kKnownBrowsers) + ", not \"" + browser +
                             "\"");
  const char* store = firefox ? "places.sqlite" : "Bookmarks";

  // A profile folder given by its path.
  if (profile.find('/') != std::string::npos) {
    std::string folder = profile;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (IsFile(folder + "/" + store)) return {folder + "/" + store, folder};
    throw std::runtime_error("--profile " + profile + " holds no " + store);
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
    throw std::runtime_error("no " + browser + " profile \"" + profile +
                             "\" with bookmarks found (" +
                             (known.empty() ? "looked in " + where : "there are: " + known) + ")");
  }
  throw std::runtime_error("no " + browser + " profile with bookmarks found (looked for " + where +
                           ")");
}

}  // namespace zk
