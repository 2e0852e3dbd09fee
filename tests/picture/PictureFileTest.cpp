/*
 * Each test writes a file into a temporary folder, loads it by path and checks the resulting
 * picture or the error. Where a load should be refused, a 167 x 79 placeholder usually goes in
 * first and is checked again afterwards, so a failure that half replaces the picture shows up. Two
 * tables drive the parameterised tests: one holds names judged by extension alone, the other holds
 * accepted names whose file cannot be opened or decoded. Loads here pass only the path, which
 * leaves the formats other than JPEG switched off.
 */
#include "Errors.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

TBytes PngBytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QuadrantPicture(32, 32).save(&buffer, "PNG");
    return TBytes(bytes.begin(), bytes.end());
}

TBytes TextBytes(const std::string& text) {
    return TBytes(text.begin(), text.end());
}

// An empty reason leaves the text up to and including the space after the full stop, which
// ExpectCannotOpen uses as a prefix.
std::string CannotOpen(const std::string& path, const char* reason) {
    return "Cannot open file \"" + path + "\". " + reason;
}

// The message names the file and gives the system's reason: POSIX's words exactly; Windows
// words its reasons its own way (and Wine differently again), so there only that one is given.
void ExpectCannotOpen(const std::string& what, const std::string& path, const char* reason) {
#ifdef _WIN32
    (void)reason;
    const std::string prefix = CannotOpen(path, "");
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test.
    EXPECT_EQ(what.rfind(prefix, 0), 0u) << what;
    EXPECT_GT(what.size(), prefix.size()) << "no reason given";
#else
    EXPECT_EQ(what, CannotOpen(path, reason));
#endif
}

// Every test gets a fresh fixture, so no file or picture carries over. The parameterised classes
// below derive from it to share the placeholder checks.
class PictureFileTest : public testing::Test {
protected:
    // A picture already on screen, so a failed load can be seen to leave it alone.
    void ShowPlaceholder() { Picture_.Assign(QuadrantPicture(167, 79)); }
    void ExpectPlaceholder() {
        EXPECT_EQ(Picture_.Width(), 167);
        EXPECT_EQ(Picture_.Height(), 79);
        // Size alone would miss a load that kept the dimensions but lost the pixels.
        EXPECT_TRUE(HasQuadrants(Picture_.Pixels({167, 79})));
    }

    TTempDir Folder_;
    TPicture Picture_;
};

// --- Names ------------------------------------------------------------------------------

// An odd name the file system allows: any bytes on POSIX; on Windows UTF-8 (its names are
// UTF-16, and quotes and line breaks are not allowed in them).
#ifdef _WIN32
const char* const OddName = "caf\xc3\xa9 odd\xe2\x80\x94.jpg";
#else
// The byte 0xE9 followed by a space is not valid UTF-8, so a path converted through Unicode on the
// way would no longer name this file.
const char* const OddName = "caf\xe9 \"odd\"\n.jpg";
#endif

TEST_F(PictureFileTest, ChoosesJpegByExtensionInAnyCase) {
    const TBytes jpeg = EncodeJpeg(QuadrantPicture(64, 32));
    for (const char* name :
         {"a.jpg", "b.JPG", "c.jpeg", "d.JpEg", "e.jpe", "f.JFIF", "several.dots.jpg", OddName}) {
        // Put back for each name, so a width of 64 cannot be left over from the name before.
        ShowPlaceholder();
        EXPECT_NO_THROW(Picture_.LoadFromFile(Folder_.MakeFile(name, jpeg))) << name;
        EXPECT_EQ(Picture_.Width(), 64) << name;
        EXPECT_TRUE(HasQuadrants(Picture_.Pixels({64, 32}))) << name;
    }
}

struct TExtensionCase {
    const char* Name;
    const char* Message;
};

class PictureExtensionTest : public PictureFileTest,
                             public testing::WithParamInterface<TExtensionCase> {};

TEST_P(PictureExtensionTest, OtherExtensionsAreRefusedUnread) {
    ShowPlaceholder();
    // Good JPEG content: the name alone decides.
    const std::string path = Folder_.MakeFile(GetParam().Name, EncodeJpeg(QuadrantPicture(64, 32)));
    try {
        Picture_.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), GetParam().Message);
    }
    ExpectPlaceholder();
}

// The expected messages quote the extension in lower case, from the last dot on: "picture.jpg.txt"
// gives ".txt". A missing dot and a trailing dot both give ".". ".jpgx" and "picture.jfifx" catch
// a comparison that accepts a known extension as a mere beginning.
const TExtensionCase ExtensionCases[] = {
    {"picture.png", "Unknown picture file extension (.png)"},
    {"picture.BMP", "Unknown picture file extension (.bmp)"},
    {"picture.jpg.txt", "Unknown picture file extension (.txt)"},
    {"picture", "Unknown picture file extension (.)"},
    {"picture.", "Unknown picture file extension (.)"},
    {".jpgx", "Unknown picture file extension (.jpgx)"},
    {"picture.jfifx", "Unknown picture file extension (.jfifx)"},
};

INSTANTIATE_TEST_SUITE_P(Names, PictureExtensionTest, testing::ValuesIn(ExtensionCases));

TEST_F(PictureFileTest, DotInFolderNameIsNoExtension) {
    Folder_.MakeFolder("folder.jpg");
    EXPECT_THROW(Picture_.LoadFromFile((Folder_ / "folder.jpg/picture")), EInvalidGraphic);
}

// No such file is made, so the name must be judged before the disk is asked. With "x.jpg" the same
// absence is an open error, as the Missing case below expects.
TEST_F(PictureFileTest, MissingFileWithUnknownExtensionNamesTheExtension) {
    EXPECT_THROW(Picture_.LoadFromFile((Folder_ / "gone.png")), EInvalidGraphic);
}

// --- Files that cannot be shown -----------------------------------------------------------

enum class TFailure { Open, Jpeg };

struct TFailureCase {
    const char* Name;
    // A function rather than a path, because the folder exists only once the test's fixture does.
    std::function<std::string(const TTempDir&)> Make; // puts it in place, gives its path
    TFailure Kind;
    const char* Reason; // the system's reason, for Open
};

// Every name here ends in .jpg or .jpeg, so the load gets past the extension check and fails on
// the file itself.
const TFailureCase FailureCases[] = {
    {"Missing", [](const TTempDir& f) { return (f / "x.jpg"); }, TFailure::Open,
     "No such file or directory"},
    {"Folder", [](const TTempDir& f) { return f.MakeFolder("x.jpg"); }, TFailure::Open,
     "Is a directory"},
#ifndef _WIN32 // Windows has no named pipes in its file system
    {"Pipe",
     [](const TTempDir& f) {
         // Nothing ever opens the writing end, so a plain blocking open for reading would hang the
         // test instead of failing.
         EXPECT_EQ(mkfifo((f / "x.jpg").c_str(), 0600), 0);
         return (f / "x.jpg");
     },
     TFailure::Open, "Not a regular file"},
#endif
    {"MissingFolder", [](const TTempDir& f) { return (f / "nowhere/x.jpg"); }, TFailure::Open,
     "No such file or directory"},
    {"Png", [](const TTempDir& f) { return f.MakeFile("x.jpg", PngBytes()); }, TFailure::Jpeg,
     nullptr},
    {"Text", [](const TTempDir& f) { return f.MakeFile("x.jpeg", TextBytes("not a picture\n")); },
     TFailure::Jpeg, nullptr},
    {"HeaderCut",
     [](const TTempDir& f) {
         const TBytes jpeg = EncodeJpeg(QuadrantPicture(64, 32));
         return f.MakeFile("x.jpg", TBytes(jpeg.begin(), jpeg.begin() + 100));
     },
     TFailure::Jpeg, nullptr},
};

class PictureFailureTest : public PictureFileTest,
                           public testing::WithParamInterface<TFailureCase> {};

TEST_P(PictureFailureTest, FailsClearlyAndKeepsThePicture) {
    const TFailureCase& c = GetParam();
    ShowPlaceholder();
    const std::string path = c.Make(Folder_);
    try {
        Picture_.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(c.Kind, TFailure::Open);
        if (c.Reason) {
            ExpectCannotOpen(e.what(), path, c.Reason);
        }
    } catch (const EJpegError& e) {
        EXPECT_EQ(c.Kind, TFailure::Jpeg);
        // The text must carry the same number as the exception: code 53 reads "JPEG error #53".
        EXPECT_EQ(e.what(), "JPEG error #" + std::to_string(e.Code));
    }
    ExpectPlaceholder();
}

// GoogleTest needs these names unique and made of letters and digits, so a new case's Name must be
// too.
INSTANTIATE_TEST_SUITE_P(Files, PictureFailureTest, testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PictureFileTest, UnreadableFileGivesTheSystemsReason) {
#ifdef _WIN32
    GTEST_SKIP() << "chmod cannot take the right to read away on Windows";
#else
    // Root ignores the permission bits, so the load would succeed and the test would fail for no
    // reason.
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
#endif
    const std::string path = Folder_.MakeFile("locked.jpg", EncodeJpeg(QuadrantPicture(32, 32)));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    try {
        Picture_.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.what(), CannotOpen(path, "Permission denied"));
    }
}

// An empty file is not an error, unlike the failures above: it replaces the placeholder with a
// picture of no size, and drawing that gives a null image instead of throwing.
TEST_F(PictureFileTest, ZeroBytesLoadAsAnEmptyPicture) {
    ShowPlaceholder();
    Picture_.LoadFromFile(Folder_.MakeFile("empty.jpg"));
    EXPECT_EQ(Picture_.Width(), 0);
    EXPECT_EQ(Picture_.Height(), 0);
    EXPECT_TRUE(Picture_.Empty());
    EXPECT_TRUE(Picture_.Pixels({340, 255}).isNull());
}

// --- Replacing ------------------------------------------------------------------------------

TEST_F(PictureFileTest, LoadAndAssignReplaceEachOther) {
    ShowPlaceholder();
    Picture_.LoadFromFile(Folder_.MakeFile(
        "a.jpg", EncodeJpeg(QuadrantPicture(64, 32), TJpegOptions().WithOrientation(8))));
    // Orientation 8 means a quarter turn, so the stored 64 x 32 is reported as 32 x 64.
    EXPECT_EQ(Picture_.Width(), 32); // stored on its side
    EXPECT_EQ(Picture_.Height(), 64);
    ShowPlaceholder();
    ExpectPlaceholder();
    // The placeholder's shape at width 340: 79 * 340 / 167 is 160.8, rounded to 161. A turn left
    // over from the JPEG would already have swapped the size checked above.
    EXPECT_EQ(Picture_.Pixels({340, 161}).size(), QSize(340, 161));
}

} // namespace
