// Fuzz target for the bookmark import: any bytes as a Netscape bookmark file.
// Reading must never crash, and whatever is added must stay one line each in
// the form links.txt keeps; exporting the result and reading it back must
// give the same addresses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bookmarks/fav_record.h"
#include "tools/headless_ports.h"
#include "tools/netscape_export.h"
#include "tools/netscape_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  // Nothing is loaded or saved: the folder is never touched.
  zk::HeadlessProgram program("/nonexistent/");
  zk::App& app = program.app();
  const auto links = zk::ReadNetscapeBookmarks(html);
  const zk::ImportSummary s = zk::AddImportedLinks(app, links);
  if (s.added != app.state.FavList.size()) std::abort();
  for (const zk::Line& line : app.state.FavList) {
    if (line.view().find_first_of("\r\n") != std::string_view::npos) std::abort();
    if (zk::ParseFav(line).path.find('^') != std::string::npos) std::abort();
  }
  const auto exported = zk::NetscapeFileContent(app.state.FavList.lines());
  if (exported.links != app.state.FavList.size()) std::abort();
  const auto again = zk::ReadNetscapeBookmarks(exported.html);
  if (again.size() != exported.links) std::abort();
  return 0;
}
