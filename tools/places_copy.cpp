// The private copy of a places.sqlite that the Firefox reader reads.
#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "tools/browser_import.h"

namespace zk {

namespace {

// Copies one file of a profile into to, opening it without blocking and
// only when it is a regular file. False when from does not exist.
bool CopyProfileFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) {
    if (errno == ENOENT) return false;
    throw std::runtime_error("cannot read it: " + std::string(std::strerror(errno)));
  }
  struct Closer {
    int fd;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } inCloser{in};
  struct stat st {};
  if (::fstat(in, &st) != 0)
    throw std::runtime_error("cannot read it: " + std::string(std::strerror(errno)));
  if (!S_ISREG(st.st_mode))
    throw std::runtime_error(
        from + " is not a regular file (a named pipe, a device or a socket); not read");
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0)
    throw std::runtime_error("cannot copy it to read it: " + std::string(std::strerror(errno)));
  Closer outCloser{out};
  char buf[1 << 16];
  while (true) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("cannot read it: " + std::string(std::strerror(errno)));
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0)
        throw std::runtime_error("cannot copy it to read it: " + std::string(std::strerror(errno)));
      done += w;
    }
  }
  return true;
}

// Size and time of change of a file and of its log, to see whether the
// browser wrote while they were copied.
std::vector<std::int64_t> FileState(const std::string& db) {
  std::vector<std::int64_t> state;
  for (const std::string& f : {db, db + "-wal"}) {
    struct stat st {};
    if (::stat(f.c_str(), &st) != 0) {
      state.insert(state.end(), {-1, -1, -1});
      continue;
    }
    state.insert(state.end(), {static_cast<std::int64_t>(st.st_size),
                               static_cast<std::int64_t>(st.st_mtim.tv_sec),
                               static_cast<std::int64_t>(st.st_mtim.tv_nsec)});
  }
  return state;
}

}  // namespace

PlacesCopy::PlacesCopy(const std::string& places) {
  GError* error = nullptr;
  gchar* made = g_dir_make_tmp("zelkova-places-XXXXXX", &error);
  if (!made) {
    const std::string why = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot make a folder to copy it into (" + why + ")");
  }
  folder_ = made;
  g_free(made);
  database_ = folder_ + "/places.sqlite";
  try {
    // A browser writing while the two are copied may leave them out of
    // step: copied again, a few times, until they did not change meanwhile.
    for (int attempt = 0; attempt < 5; ++attempt) {
      ::unlink(database_.c_str());
      ::unlink((database_ + "-wal").c_str());
      const auto before = FileState(places);
      if (!CopyProfileFile(places, database_))
        throw std::runtime_error("cannot read it: no such file");
      CopyProfileFile(places + "-wal", database_ + "-wal");
      if (FileState(places) == before) break;
    }
  } catch (...) {
    Remove();
    throw;
  }
}

PlacesCopy::~PlacesCopy() {
  Remove();
}

void PlacesCopy::Remove() {
  if (folder_.empty()) return;
  for (const char* end : {"", "-wal", "-shm", "-journal"}) ::unlink((database_ + end).c_str());
  ::rmdir(folder_.c_str());
  folder_.clear();
}

namespace {}  // namespace

}  // namespace zk
