/*
 * Splits a path at its last "/", with functions that differ in whether they keep that slash and in
 * what they answer when there is none. A path that ends in "/" has an empty name: "/a/b/" gives
 * the folder "/a/b".
 */
#include "core/paths.h"

namespace zk {

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  // Without this case "/a" would give an empty folder, the answer for a path without "/".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string NameOf(std::string_view path) {
  return std::string(NamePart(path));
}

std::string FolderWithSlash(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash + 1));
}

std::string FolderToJoin(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return std::string(path.substr(0, slash));
}

std::string_view NamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return path.substr(0, slash == std::string_view::npos ? 0 : slash + 1);
}

}  // namespace zk
