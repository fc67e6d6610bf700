// Paths as text: the parts of a path, read from its slashes alone, without
// looking at the disk.
#pragma once

#include <string>
#include <string_view>

namespace zk {

// The folder of a path without its trailing "/" ("/a" of "/a/b"); the root
// stays "/", and a path without "/" has none (empty).
std::string FolderOf(std::string_view path);
// The last part of a path: what follows its last "/" (all of it without one).
std::string NameOf(std::string_view path);
// The folder of a path with its trailing "/" ("/a/" of "/a/b", "/" of "/a");
// "." for a path without "/".
std::string FolderWithSlash(std::string_view path);
// The folder of a path in the form that "/name" is appended to, to name a
// file beside it: "/a" of "/a/b", "" of "/a" (so "/name" is at the root),
// "." for a path without "/".
std::string FolderToJoin(std::string_view path);

// The same parts as views into path, for the places that must not copy (a
// listing's every entry); they live as long as the text of path.
// NameOf's part.
std::string_view NamePart(std::string_view path);
// All up to and with the last "/" ("/a/" of "/a/b", "/" of "/a"); empty for a
// path without "/", so that a name appended to it stays beside path.
std::string_view FolderPart(std::string_view path);

}  // namespace zk
