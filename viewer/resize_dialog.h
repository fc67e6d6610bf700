// The answers to the two resize dialogs: size and quality for a JPG copy,
// the size for a PNG copy, sizes in per cent.
#pragma once

#include <string>

namespace zk {

inline constexpr const char* kJpgDialogInitial = "100,92";
inline constexpr const char* kPngDialogInitial = "100";

struct ResizeAnswer {
  enum class Kind {
    Error,  // not an answer of the expected shape, or out of limits: "Error!"
    Write,
  };
  Kind kind = Kind::Error;
  int percent = 100;
  int quality = 92;
};

// Size and quality as decimal whole numbers, between them blanks, a comma,
// or both; the size may carry a "%"; blanks around the whole are ignored.
// So "50,85", "50 85", "50, 85" and "50% 85" all ask for 50 % at quality 85.
// Limits: size 2..200, quality 10..100. Anything else, a number too long to
// hold included, is an error: nothing is written on a guess.
ResizeAnswer ParseJpgAnswer(const std::string& answer);
// The size alone, with an optional "%"; limits 3..200.
ResizeAnswer ParsePngAnswer(const std::string& answer);

}  // namespace zk
