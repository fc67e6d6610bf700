#include "support/session_bus.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "support/program_runner.h"

namespace zk::test {

SessionBus::SessionBus() {
  const std::string out =
      Sh("dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1 2>/dev/null");
  const auto nl = out.find('\n');
  if (nl == std::string::npos) return;
  address_ = out.substr(0, nl);
  daemon_ = static_cast<pid_t>(std::atoi(out.c_str() + nl + 1));
  const std::string log = folder_.path() + "monitor.log";
  monitor_ = ::fork();
  if (monitor_ == 0) {
    ::freopen(log.c_str(), "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execlp("dbus-monitor", "dbus-monitor", "--address", address_.c_str(),
             "interface='org.freedesktop.Notifications',member='Notify'",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Give the monitor time to subscribe before anything is sent.
  WaitFor([&] { return !ReadFile(log).empty(); }, 3000);
}

SessionBus::~SessionBus() {
  for (pid_t pid : {monitor_, daemon_}) {
    if (pid <= 0) continue;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, WNOHANG);
  }
}

std::string SessionBus::monitored() const {
  return ReadFile(folder_.path() + "monitor.log");
}

}  // namespace zk::test
