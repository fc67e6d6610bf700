// What kind of file a name stands for, from its name alone, and the two ways
// a byte count is written. No state, no file is touched.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "viewer/picture_formats.h"

namespace zk {

// The extension lists, upper-cased. The tests are containment tests (see
// TextInList), so ".TIF" also catches .tiff and ".GIF" catches .gifv; "JPEG"
// has no dot on purpose, so that .jpeg counts as an image.
inline constexpr std::array<std::string_view, 10> AudioExtensions{
    ".MP3", ".FLAC", ".APE", ".WV", ".OGG", ".WAV", ".M4A", ".M4B", ".AAC", ".OPUS"};
inline constexpr std::array<std::string_view, 7> VideoExtensions{".MP4",  ".MKV", ".WMV", ".AVI",
                                                                 ".WEBM", ".MPG", ".MPEG"};
// ImageExtensions follows from the viewer's table of picture formats
// (viewer/picture_formats.h), so that what the explorer calls an image is what
// the viewer reads.
inline constexpr std::array<std::string_view, 11> DocumentExtensions{
    ".TXT", ".CUE", ".INI", ".LOG", ".BAT", ".HTM", ".HTML", ".XML", ".XHTML", ".EPUB", ".PDF"};
inline constexpr std::array<std::string_view, 8> ArchiveExtensions{".ZIP", ".RAR", ".7Z", ".ISO",
                                                                   ".APK", ".BZ2", ".GZ", ".XZ"};
inline constexpr std::array<std::string_view, 4> PackageExtensions{".DEB", ".RPM", ".APPIMAGE",
                                                                   ".EXE"};

using ExtensionList = std::span<const std::string_view>;

// The part of the name (the path's last part) from its last "." on, the "."
// included; empty when the name has no ".", or its only "." is the first
// character (a hidden file such as .profile).
std::string_view Extension(std::string_view path);

// Whether an entry of the list occurs anywhere in text upper-cased by
// UpperCase (core/text.h). The list entries are upper-case already. Empty text or
// an empty list entry matches nothing.
bool TextInList(std::string_view text, ExtensionList list);

// The image test of the explorer and the viewer: TextInList(Extension(path),
// ImageExtensions). Looks at the name only; reads no file.
bool IsImageFile(std::string_view path);

// "1.50 KB": units of 1000, each starting one above its threshold (1000 gives
// "1000.00 B", 1001 "1.00 KB"), two decimals with halves going up; -1 gives
// the empty text (a folder).
std::string FormatSizeShort(std::int64_t n);
// "1 234 567 bytes": the digits grouped by the same thresholds ("1000 bytes",
// "1 001 bytes", "1000 000 bytes"); 0 gives "0 bytes".
std::string FormatSizeBytes(std::int64_t n);

}  // namespace zk
