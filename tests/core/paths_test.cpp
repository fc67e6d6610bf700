/*
 * Checks how a path is cut at its last slash into folder and name. Each path goes through all the
 * functions at once, so their different answers for a root, a bare name or an empty path stand
 * side by side.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

TEST(Paths, ThePartsOfAPath) {
  struct Case {
    const char* path;
    const char* folder;     // FolderOf
    const char* name;       // NameOf
    const char* withSlash;  // FolderWithSlash
    const char* toJoin;     // FolderToJoin
    const char* part;       // FolderPart
  } cases[] = {
      {"/a/b", "/a", "b", "/a/", "/a", "/a/"},
      {"/a/b/", "/a/b", "", "/a/b/", "/a/b", "/a/b/"},
      {"/a", "/", "a", "/", "", "/"},
      {"/", "/", "", "/", "", "/"},
      {"a", "", "a", ".", ".", ""},
      {"", "", "", ".", ".", ""},
      {"a/b", "a", "b", "a/", "a", "a/"},
      {"//a", "/", "a", "//", "/", "//"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(NameOf(c.path), c.name);
    EXPECT_EQ(FolderWithSlash(c.path), c.withSlash);
    // Made to be followed by a slash and a name: the root gives an empty text, so that "" + "/a"
    // is right, and a bare name gives ".".
    EXPECT_EQ(FolderToJoin(c.path), c.toJoin);
    // The views are the path's own text: its start and its end.
    const std::string_view path = c.path;
    EXPECT_EQ(FolderPart(path), c.part);
    EXPECT_EQ(FolderPart(path).data(), path.data());
    EXPECT_EQ(NamePart(path), c.name);
    // Holds for an empty name too: it must point at the path's end.
    EXPECT_EQ(NamePart(path).data() + NamePart(path).size(), path.data() + path.size());
    EXPECT_EQ(std::string(FolderPart(path)) + std::string(NamePart(path)), c.path);
  }
}

}  // namespace
}  // namespace zk
