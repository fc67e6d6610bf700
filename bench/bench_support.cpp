/*
 * Picks the benchmark cache folder and runs a tool in a forked child, waiting for it to end.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace zk::bench {

std::string CacheFolder() {
  std::string dir;
  // A variable set to nothing counts as unset.
  if (const char* set = std::getenv("ZELKOVA_BENCH_CACHE"); set && *set)
    dir = set;
  else
    dir = std::string(g_get_user_cache_dir()) + "/zelkova-bench";
  g_mkdir_with_parents(dir.c_str(), 0755);
  return dir + "/";
}

int RunQuiet(const std::vector<std::string>& args, const char* lcAll, const char* out) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int sink = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(sink, 1);
    if (lcAll) ::setenv("LC_ALL", lcAll, 1);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The raw wait status: exit code 1 arrives as 256, and 127, given when execvp fails, as 32512.
  return status;
}

}  // namespace zk::bench
