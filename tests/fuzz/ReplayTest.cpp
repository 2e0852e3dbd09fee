// Runs a fuzz target once over each kept input: the seed corpus and every input that once
// made it fail, so a fixed finding stays fixed in the ordinary test run (and the sanitizer run)
// without libFuzzer or clang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The files of the kept folders, sorted; a missing folder has none.
std::vector<std::string> KeptInputs() {
    std::vector<std::string> files;
    for (const char* folder : {GLIMMORA_FUZZ_CORPUS, GLIMMORA_FUZZ_REGRESSIONS}) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class KeptInputTest : public testing::TestWithParam<std::string> {};

TEST_P(KeptInputTest, RunsThroughTheTarget) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // The target aborts with the property that failed.
    EXPECT_EQ(
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        0);
}

// Test names from the files' folder and name: letters, digits and underscores only.
std::string InputName(const testing::TestParamInfo<std::string>& info) {
    const std::filesystem::path path(info.param);
    std::string name =
        path.parent_path().parent_path().filename().string() + "_" + path.filename().string();
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Kept, KeptInputTest, testing::ValuesIn(KeptInputs()), InputName);

} // namespace
