// Replays, through the fuzz targets' own entries, every input kept under
// tests/fixtures/fuzz/<target>/ (each once made a reader crash, hang or break
// a promise) and the hand-made seeds under fuzz/corpus/<target>/.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "fuzz/entries.h"
#include "support/fakes.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// The files of one folder; none when it does not exist.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file()) files.push_back(e.path());
  return files;
}

class FuzzInputs : public testing::TestWithParam<fuzz::Target> {};

TEST_P(FuzzInputs, EveryKeptInputPasses) {
  const fuzz::Target& t = GetParam();
  std::vector<fs::path> inputs = FilesIn(fs::path(ZELKOVA_FIXTURES) / "fuzz" / t.name);
  for (const auto& seed : FilesIn(fs::path(ZELKOVA_SOURCE) / "fuzz" / "corpus" / t.name))
    inputs.push_back(seed);
  for (const auto& input : inputs) {
    const std::string bytes = test::ReadFile(input.string());
    try {
      t.run(bytes);
    } catch (const std::exception& e) {
      ADD_FAILURE() << input << ": " << e.what();
    }
  }
}

// A folder of fixtures whose name is no target would never be replayed.
TEST(FuzzInputs, EveryFixtureFolderNamesATarget) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(fs::path(ZELKOVA_FIXTURES) / "fuzz", ec))
    EXPECT_NE(fuzz::FindTarget(e.path().filename().string()), nullptr) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, testing::ValuesIn(fuzz::Targets()),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace zk
