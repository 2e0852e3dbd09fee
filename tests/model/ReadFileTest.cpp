// Reading a picture file whole through the file system, on every platform.
#include "Errors.h"
#include "FileSystem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadFile, GivesTheBytesOfARegularFile) {
    TTempDir dir;
    // The length is given because the third byte is zero: made from the literal alone, the string
    // would stop after two bytes.
    const std::string content("\xFF\xD8\x00 picture \xFF\xD9", 14);
    const std::string path = dir.MakeFile("a.jpg", content);
    const std::vector<unsigned char> bytes = TFileSystem::Native().ReadFile(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    EXPECT_TRUE(TFileSystem::Native().ReadFile(dir.MakeFile("empty.jpg")).empty());
}

TEST(ReadFile, RefusesWhatIsNoReadableFileNamingIt) {
    TTempDir dir;
    // The first path does not exist, the second does but is a folder; both must raise the same
    // exception.
    const std::string cases[] = {dir / "missing.jpg", dir.MakeFolder("folder.jpg")};
    for (const std::string& path : cases) {
        try {
            TFileSystem::Native().ReadFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const EFOpenError& e) {
            const std::string prefix = "Cannot open file \"" + path + "\". ";
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the prefix.
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            EXPECT_GT(std::string(e.what()).size(), prefix.size()) << "no reason given";
        }
    }
}

} // namespace
