/*
 * Checks how typed answers for a resized copy are parsed: a percentage and a quality for JPG, a
 * percentage alone for PNG. Tables of answers go through the parsers and come back as either a
 * write with its numbers or an error. The last test reads the example out of the shipped language
 * file and feeds it to the JPG parser, so prompt and parser can't drift apart.
 */
#include "viewer/resize_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace zk {
namespace {

using K = ResizeAnswer::Kind;

TEST(ResizeDialog, JpgAnswers) {
  struct Case {
    const char* answer;
    K kind;
    int percent, quality;
  };
  // The ends of both ranges are here: 2 to 200 for the percentage, 10 to 100 for the quality, with
  // the values just outside refused below. A percent sign after the first number is enough to
  // separate the two. Leading zeros stay decimal: 050 is 50, where octal would give 40.
  const Case cases[] = {
      {"100,92", K::Write, 100, 92},   {"50,80", K::Write, 50, 80},
      {"50 85", K::Write, 50, 85},  // as the prompt's own example has it
      {"50, 80", K::Write, 50, 80},    {"50 ,80", K::Write, 50, 80},
      {"50  ,  80", K::Write, 50, 80}, {"50\t80", K::Write, 50, 80},
      {" 50 85 ", K::Write, 50, 85},   {"50% 85", K::Write, 50, 85},
      {"50%,85", K::Write, 50, 85},    {"50 %, 85", K::Write, 50, 85},
      {"50%85", K::Write, 50, 85},     {"2,90", K::Write, 2, 90},
      {"200,100", K::Write, 200, 100}, {"200,10", K::Write, 200, 10},
      {"007,050", K::Write, 7, 50},
  };
  for (const auto& c : cases) {
    const ResizeAnswer a = ParseJpgAnswer(c.answer);
    EXPECT_EQ(a.kind, c.kind) << c.answer;
    EXPECT_EQ(a.percent, c.percent) << c.answer;
    EXPECT_EQ(a.quality, c.quality) << c.answer;
  }
  // Out of limits, too long to hold, or not of the shape: "Error!", never a
  // copy at a size or quality nobody typed.
  for (const char* wrong : {"1,90",
                            "201,90",
                            "50,9",
                            "50,101",
                            "-50,80",
                            "50,-80",
                            "0,0",
                            "99999999999,90",
                            "50,99999999999",
                            "x,y",
                            ",",
                            "",
                            "   ",
                            "50",
                            "50%",
                            "50,",
                            ",80",
                            "50,80,1",
                            "50,,80",
                            "50 80 1",
                            "50.5,80",
                            "50,80%",
                            "+50,80",
                            "5O,80",
                            "50 , , 80",
                            "fifty,80"})
    EXPECT_EQ(ParseJpgAnswer(wrong).kind, K::Error) << '"' << wrong << '"';
}

TEST(ResizeDialog, PngAnswers) {
  struct Case {
    const char* answer;
    int percent;
  };
  // The smallest percentage here is 3; 2 is refused below, although the JPG parser takes it.
  const Case writes[] = {{"100", 100}, {"3", 3},    {"200", 200}, {" 50", 50},
                         {"50 ", 50},  {"50%", 50}, {"50 %", 50}, {"050", 50}};
  for (const auto& c : writes) {
    const ResizeAnswer a = ParsePngAnswer(c.answer);
    EXPECT_EQ(a.kind, K::Write) << c.answer;
    EXPECT_EQ(a.percent, c.percent) << c.answer;
  }
  // A second number is an error, not ignored, so a JPG style answer such as "50,80" fails here.
  for (const char* wrong :
       {"2", "201", "0", "abc", "", "50,80", "50 80", "99999999999", "-50", "50%%", "% 50", "5 0"})
    EXPECT_EQ(ParsePngAnswer(wrong).kind, K::Error) << '"' << wrong << '"';
}

// The prompt the installation ships gives an example; typed as it stands, it
// must be taken.
TEST(ResizeDialog, TheShippedPromptsExampleIsAccepted) {
  std::ifstream in(std::string(ZELKOVA_DATA) + "/language.txt");
  std::string line, prompt;
  while (std::getline(in, line))
    if (line.rfind("jpg-explanation=", 0) == 0) prompt = line.substr(16);
  // A missing file or key leaves prompt empty, so the search finds nothing and the assertion stops
  // the test before substr.
  const auto at = prompt.find("for example ");
  ASSERT_NE(at, std::string::npos) << prompt;
  // "for example " is 12 characters long. Everything after it up to the end of the line goes to
  // the parser, so the example has to be the last thing in the prompt.
  const std::string example = prompt.substr(at + 12);
  EXPECT_EQ(ParseJpgAnswer(example).kind, K::Write) << example;
}

}  // namespace
}  // namespace zk
