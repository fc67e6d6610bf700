// Frames that never wait for the X server when no window manager runs.
#pragma once

#include <gtkmm.h>

namespace zk {

// GTK 3 ends each frame of an X11 window by asking whether the window manager
// wants to hear of drawn frames. With a window manager the answer is kept;
// without one (an X session that has none, a test display) GTK asks the X
// server anew every frame, and that round trip waits until the server has
// drawn everything sent before it: a screenful of picture held the window up
// by tens of milliseconds. Frame synchronisation only serves a window manager
// that asks for it, so the window keeps it on just while one does, and looks
// again whenever a window manager comes or goes. Does nothing on Wayland.
void SyncFramesOnlyForAWindowManager(Gtk::Window& window);

}  // namespace zk
