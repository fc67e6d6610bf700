// Where the explorer hands an image to the image viewer (Enter and the
// middle button on an image entry).
#pragma once

#include <string>

namespace zk {

struct App;

// Shows the image at path in the viewer.
void ViewImage(App& app, const std::string& path);

}  // namespace zk
