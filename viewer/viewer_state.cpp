#include "viewer/viewer_state.h"

#include <glib/gstdio.h>

namespace zk {

FileStamp StampOf(const std::string& path) {
  GStatBuf st;
  if (g_stat(path.c_str(), &st) != 0) return {};
  return {static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void ForgetPictures(ViewerState& v) {
  v.Shown = false;
  v.Picture = {};
  v.Caption.clear();
  v.Ready = {};
  v.Awaited = {};
  // A decode still running belongs to the closed viewer: its result is
  // dropped, and the one to follow it is not started.
  v.Decode.cancel();
}

}  // namespace zk
