#include "viewer/resize_dialog.h"

#include <vector>

#include "app/text.h"

namespace zk {
namespace {

std::vector<std::string> SplitAtCommas(const std::string& s) {
  std::vector<std::string> pieces(1);
  for (char c : s) {
    if (c == ',')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

}  // namespace

ResizeAnswer ParseJpgAnswer(const std::string& answer) {
  ResizeAnswer a;
  const auto pieces = SplitAtCommas(answer);
  if (pieces.size() != 2) return a;
  a.percent = ToInt32(pieces[0], 100);
  a.quality = ToInt32(pieces[1], 92);
  const bool inLimits = a.percent >= 2 && a.percent <= 200 && a.quality >= 10 && a.quality <= 100;
  a.kind = inLimits ? ResizeAnswer::Kind::Write : ResizeAnswer::Kind::Error;
  return a;
}

ResizeAnswer ParsePngAnswer(const std::string& answer) {
  ResizeAnswer a;
  a.percent = ToInt32(answer, 100);
  a.kind =
      a.percent >= 3 && a.percent <= 200 ? ResizeAnswer::Kind::Write : ResizeAnswer::Kind::Error;
  return a;
}

}  // namespace zk
