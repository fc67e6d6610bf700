// Opening a bookmark: links to the browser (after the two redirects), folders
// and files to their default application; the visit is counted.
#pragma once

#include <string>
#include <string_view>

namespace zk {

struct App;

// Begins with http://, https:// or ftp:// in any case and holds no "^".
bool IsLink(std::string_view text);
// Replaces every occurrence of from (any letter case) by to, left to right.
std::string ApplyRedirect(const std::string& path, const std::string& from, const std::string& to);
void OpenPath(App& app, const std::string& path);

}  // namespace zk
