// Paths taken apart and put together as text, with the platform's separators.
#include "FileSystem.h"

#include <gtest/gtest.h>

namespace {

// "/" in a row stands for the platform's separator.
std::string Native(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = PathDelim;
    return path;
}

// One path and the parts expected of it. Only path and parent go through Native, as a name or an
// extension holds no separator.
struct TPathRow {
    const char* path;
    const char* parent;
    const char* name;
    const char* extension;
};

class PathsTest : public ::testing::TestWithParam<TPathRow> {};

TEST_P(PathsTest, PartsOfAPath) {
    const TPathRow& row = GetParam();
    const std::string path = Native(row.path);
    EXPECT_EQ(Path::Parent(path), Native(row.parent));
    EXPECT_EQ(Path::Name(path), row.name);
    EXPECT_EQ(Path::Extension(path), row.extension);
}

// A separator at the end is dropped before the split, so "/a/b/" has the name "b", and two in a
// row count as one. The root is its own end: no parent and no name. A dot that begins the name
// starts no extension, and of several dots the last one counts: "archive.tar.gz" gives ".gz".
INSTANTIATE_TEST_SUITE_P(
    Rows, PathsTest,
    ::testing::Values(TPathRow{"/a/b/c.JPG", "/a/b", "c.JPG", ".JPG"},
                      TPathRow{"/a/b/", "/a", "b", ""}, TPathRow{"/a", "/", "a", ""},
                      TPathRow{"/", "", "", ""}, TPathRow{"a", "", "a", ""},
                      TPathRow{"/a//b", "/a", "b", ""},
                      TPathRow{"/a.d/.hidden", "/a.d", ".hidden", ""},
                      TPathRow{"/x/archive.tar.gz", "/x", "archive.tar.gz", ".gz"}));

TEST(PathsJoinTest, OneSeparatorBetweenFolderAndName) {
    EXPECT_EQ(Path::Join(Native("/a/b"), "c.jpg"), Native("/a/b/c.jpg"));
    EXPECT_EQ(Path::Join(Native("/a/b/"), "c.jpg"), Native("/a/b/c.jpg"));
    EXPECT_EQ(Path::Join(Native("/"), "c.jpg"), Native("/c.jpg"));
    // An empty folder still gets its separator, so the result starts at the root and is no
    // relative path.
    EXPECT_EQ(Path::Join("", "c.jpg"), Native("/c.jpg"));
}

#ifdef _WIN32
TEST(PathsJoinTest, DriveRootsKeepTheirSeparator) {
    // "C:" without its separator would mean the current folder of that drive, not its root.
    EXPECT_EQ(Path::Parent("C:\\a"), "C:\\");
    EXPECT_EQ(Path::Join("C:\\", "a"), "C:\\a");
    EXPECT_EQ(Path::Parent("C:/a/b"), "C:/a"); // forward slashes count too
}
#endif

} // namespace
