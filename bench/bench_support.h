// What the benchmark programs share: the cache folder their data sets are
// made into once, and running a command-line tool as the anchor of a figure.
#pragma once

#include <string>
#include <vector>

namespace zk::bench {

// $ZELKOVA_BENCH_CACHE, else $XDG_CACHE_HOME/zelkova-bench, else
// ~/.cache/zelkova-bench; made when missing. Ends with "/".
std::string CacheFolder();

// Runs a program with its standard output thrown away, with LC_ALL set when
// lcAll is given; answers the exit status as waitpid gives it.
int RunQuiet(const std::vector<std::string>& args, const char* lcAll = nullptr);

}  // namespace zk::bench
