// The shallow file search started by "-f" in the search line.
#pragma once

#include <string>

namespace zk {

struct App;

void FindFiles(App& app, const std::string& text);

}  // namespace zk
