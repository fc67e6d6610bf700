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
  } cases[] = {
      {"/a/b", "/a", "b", "/a/", "/a"}, {"/a/b/", "/a/b", "", "/a/b/", "/a/b"},
      {"/a", "/", "a", "/", ""},        {"/", "/", "", "/", ""},
      {"a", "", "a", ".", "."},         {"", "", "", ".", "."},
      {"a/b", "a", "b", "a/", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(NameOf(c.path), c.name);
    EXPECT_EQ(FolderWithSlash(c.path), c.withSlash);
    EXPECT_EQ(FolderToJoin(c.path), c.toJoin);
  }
}

}  // namespace
}  // namespace zk
