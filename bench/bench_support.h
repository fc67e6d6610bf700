// What the benchmark programs share: the cache folder their data sets are
// made into once, and running a command-line tool as the anchor of a figure.
#pragma once

#include <string>
#include <vector>

namespace zk::bench {

// $ZELKOVA_BENCH_CACHE, else $XDG_CACHE_HOME/zelkova-bench, else
// ~/.cache/zelkova-bench; made when missing. Ends with "/".
std::string CacheFolder();

// Runs a program with its standard output thrown away (into the file out),
// with LC_ALL set when lcAll is given; answers the exit status as waitpid
// gives it. GNU grep stops at the first match when its output is /dev/null,
// so a grep that must read everything writes to a file.
int RunQuiet(const std::vector<std::string>& args, const char* lcAll = nullptr,
             const char* out = "/dev/null");

}  // namespace zk::bench
