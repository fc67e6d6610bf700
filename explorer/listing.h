// Listing one folder in the file explorer.
#pragma once

#include <string>

namespace zk {

struct App;

// Lists folder in the file panel and selects the entry select when it is there.
void ListFolder(App& app, const std::string& folder, const std::string& select);

}  // namespace zk
