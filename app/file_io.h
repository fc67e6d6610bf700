// Reading and writing the user's data files. Every write replaces the whole
// file atomically: a crash or a full disk never leaves half a file behind.
#pragma once

#include <optional>
#include <string>

#include "app/ports.h"

namespace zk {

// Whether path names an existing file / folder, following symbolic links.
bool IsFile(const std::string& path);
bool IsFolder(const std::string& path);

// The whole content of a file, or nothing with *error set to why.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error);

// Replaces the file at path with content: a temporary file in the same
// folder, flushed to disk, renamed over the old one. A symbolic link is
// followed and its target replaced; an existing file keeps its permissions.
// Returns false with *error set when anything fails; the old file is intact.
bool WriteFileAtomic(const std::string& path, const std::string& content, std::string* error);

// The stamp of the file at path (following symbolic links), or nothing.
std::optional<DiskStamp> StampDataFile(const std::string& path);

// The real files: ReadWholeFile, WriteFileAtomic and StampFile.
FileStore& RealFileStore();

}  // namespace zk
