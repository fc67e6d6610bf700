#include "viewer/resize_dialog.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using K = ResizeAnswer::Kind;

TEST(ResizeDialog, JpgAnswers) {
  struct Case {
    const char* answer;
    K kind;
    int percent, quality;
  };
  const Case cases[] = {
      {"100,92", K::Write, 100, 92}, {"50,80", K::Write, 50, 80},
      {"2,90", K::Write, 2, 90},     {"200,100", K::Write, 200, 100},
      {"200,10", K::Write, 200, 10}, {"x,y", K::Write, 100, 92},  // no numbers: the initial values
      {",", K::Write, 100, 92},      {"1,90", K::Error, 1, 90},
      {"201,90", K::Error, 201, 90}, {"50,9", K::Error, 50, 9},
      {"50,101", K::Error, 50, 101}, {"-50,80", K::Error, -50, 80},
  };
  for (const auto& c : cases) {
    const ResizeAnswer a = ParseJpgAnswer(c.answer);
    EXPECT_EQ(a.kind, c.kind) << c.answer;
    EXPECT_EQ(a.percent, c.percent) << c.answer;
    EXPECT_EQ(a.quality, c.quality) << c.answer;
  }
  for (const char* shapeless : {"50", "", "50,80,1", "50,,80"})
    EXPECT_EQ(ParseJpgAnswer(shapeless).kind, K::Nothing) << shapeless;
}

TEST(ResizeDialog, PngAnswers) {
  struct Case {
    const char* answer;
    K kind;
    int percent;
  };
  const Case cases[] = {{"100", K::Write, 100}, {"3", K::Write, 3},      {"2", K::Error, 2},
                        {"200", K::Write, 200}, {"201", K::Error, 201},  {"abc", K::Write, 100},
                        {"", K::Write, 100},    {"50,80", K::Write, 100}};
  for (const auto& c : cases) {
    const ResizeAnswer a = ParsePngAnswer(c.answer);
    EXPECT_EQ(a.kind, c.kind) << c.answer;
    EXPECT_EQ(a.percent, c.percent) << c.answer;
  }
}

}  // namespace
}  // namespace zk
