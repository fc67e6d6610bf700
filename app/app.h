// The program: its state and the ports through which it reaches the desktop.
#pragma once

#include "app/state.h"
#include "core/ports.h"

namespace zk {

struct App {
  // Binds the writer to this program; an App stays where it was made.
  App(Screen& s, Dialogs& d, Desktop& dt, Notifier& n, Clipboard& c, Clock& k, Random& r, Timers& t,
      Worker& w);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  ProgramState state;
  Screen& screen;
  Dialogs& dialogs;
  Desktop& desktop;
  Notifier& notifier;
  Clipboard& clipboard;
  Clock& clock;
  Random& random;
  Timers& timers;
  Worker& worker;
};

}  // namespace zk
