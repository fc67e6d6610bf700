// The program: its state and the ports through which it reaches the desktop.
#pragma once

#include "app/ports.h"
#include "app/state.h"

namespace zk {

struct App {
  App(Screen& s, Dialogs& d, Desktop& dt, Notifier& n, Clipboard& c, Clock& k, Random& r, Timers& t,
      Worker& w)
      : screen(s),
        dialogs(d),
        desktop(dt),
        notifier(n),
        clipboard(c),
        clock(k),
        random(r),
        timers(t),
        worker(w) {}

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
