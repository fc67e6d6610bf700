// The answers to the two resize dialogs: "size,quality" for a JPG copy,
// "size" for a PNG copy, sizes in per cent.
#pragma once

#include <string>

namespace zk {

inline constexpr const char* kJpgDialogInitial = "100,92";
inline constexpr const char* kPngDialogInitial = "100";

struct ResizeAnswer {
  enum class Kind {
    Nothing,  // the answer does not have the expected shape: do nothing
    Error,    // a size or quality outside its limits: tell the user "Error!"
    Write,
  };
  Kind kind = Kind::Nothing;
  int percent = 100;
  int quality = 92;
};

// Split at every "," (empty pieces count); only exactly two pieces write.
// A piece that is no decimal whole number stands for 100 (size) or 92
// (quality). Limits: size 2..200, quality 10..100.
ResizeAnswer ParseJpgAnswer(const std::string& answer);
// The whole answer is the size, 100 when it is no number; limits 3..200.
ResizeAnswer ParsePngAnswer(const std::string& answer);

}  // namespace zk
