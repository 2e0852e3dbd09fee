#include "Errors.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Byte-string paths throughout, so names that are not UTF-8 are made and removed as they are.
class TTempFolder {
public:
    TTempFolder() {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/glimmora-picture-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        Dir_ = pattern;
    }
    ~TTempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(Dir_, ignored);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    std::string Path(const std::string& name) const { return Dir_ + "/" + name; }
    std::string Write(const std::string& name, const TBytes& bytes) const {
        WriteFile(Path(name), bytes);
        return Path(name);
    }

private:
    std::string Dir_;
};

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

std::string CannotOpen(const std::string& path, const char* reason) {
    return "Cannot open file \"" + path + "\". " + reason;
}

class PictureFileTest : public testing::Test {
protected:
    // A picture already on screen, so a failed load can be seen to leave it alone.
    void ShowPlaceholder() { Picture_.Assign(QuadrantPicture(167, 79)); }
    void ExpectPlaceholder() {
        EXPECT_EQ(Picture_.Width(), 167);
        EXPECT_EQ(Picture_.Height(), 79);
        EXPECT_TRUE(HasQuadrants(Picture_.Pixels({167, 79})));
    }

    TTempFolder Folder_;
    TPicture Picture_;
};

// --- Names ------------------------------------------------------------------------------

TEST_F(PictureFileTest, ChoosesJpegByExtensionInAnyCase) {
    const TBytes jpeg = EncodeJpeg(QuadrantPicture(64, 32));
    for (const char* name :
         {"a.jpg", "b.JPG", "c.jpeg", "d.JpEg", "several.dots.jpg", "caf\xe9 \"odd\"\n.jpg"}) {
        ShowPlaceholder();
        EXPECT_NO_THROW(Picture_.LoadFromFile(Folder_.Write(name, jpeg))) << name;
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
    const std::string path = Folder_.Write(GetParam().Name, EncodeJpeg(QuadrantPicture(64, 32)));
    try {
        Picture_.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), GetParam().Message);
    }
    ExpectPlaceholder();
}

const TExtensionCase ExtensionCases[] = {
    {"picture.png", "Unknown picture file extension (.png)"},
    {"picture.BMP", "Unknown picture file extension (.bmp)"},
    {"picture.jpg.txt", "Unknown picture file extension (.txt)"},
    {"picture", "Unknown picture file extension (.)"},
    {"picture.", "Unknown picture file extension (.)"},
    {".jpgx", "Unknown picture file extension (.jpgx)"},
};

INSTANTIATE_TEST_SUITE_P(Names, PictureExtensionTest, testing::ValuesIn(ExtensionCases));

TEST_F(PictureFileTest, DotInFolderNameIsNoExtension) {
    ASSERT_EQ(mkdir(Folder_.Path("folder.jpg").c_str(), 0700), 0);
    EXPECT_THROW(Picture_.LoadFromFile(Folder_.Path("folder.jpg/picture")), EInvalidGraphic);
}

TEST_F(PictureFileTest, MissingFileWithUnknownExtensionNamesTheExtension) {
    EXPECT_THROW(Picture_.LoadFromFile(Folder_.Path("gone.png")), EInvalidGraphic);
}

// --- Files that cannot be shown -----------------------------------------------------------

enum class TFailure { Open, Jpeg };

struct TFailureCase {
    const char* Name;
    std::function<std::string(const TTempFolder&)> Make; // puts it in place, gives its path
    TFailure Kind;
    const char* Reason; // the system's reason, for Open
};

const TFailureCase FailureCases[] = {
    {"Missing", [](const TTempFolder& f) { return f.Path("x.jpg"); }, TFailure::Open,
     "No such file or directory"},
    {"Folder",
     [](const TTempFolder& f) {
         EXPECT_EQ(mkdir(f.Path("x.jpg").c_str(), 0700), 0);
         return f.Path("x.jpg");
     },
     TFailure::Open, "Is a directory"},
    {"Pipe",
     [](const TTempFolder& f) {
         EXPECT_EQ(mkfifo(f.Path("x.jpg").c_str(), 0600), 0);
         return f.Path("x.jpg");
     },
     TFailure::Open, "Not a regular file"},
    {"MissingFolder", [](const TTempFolder& f) { return f.Path("nowhere/x.jpg"); }, TFailure::Open,
     "No such file or directory"},
    {"Png", [](const TTempFolder& f) { return f.Write("x.jpg", PngBytes()); }, TFailure::Jpeg,
     nullptr},
    {"Text", [](const TTempFolder& f) { return f.Write("x.jpeg", TextBytes("not a picture\n")); },
     TFailure::Jpeg, nullptr},
    {"HeaderCut",
     [](const TTempFolder& f) {
         const TBytes jpeg = EncodeJpeg(QuadrantPicture(64, 32));
         return f.Write("x.jpg", TBytes(jpeg.begin(), jpeg.begin() + 100));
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
            EXPECT_EQ(e.what(), CannotOpen(path, c.Reason));
        }
    } catch (const EJpegError& e) {
        EXPECT_EQ(c.Kind, TFailure::Jpeg);
        EXPECT_EQ(e.what(), "JPEG error #" + std::to_string(e.Code));
    }
    ExpectPlaceholder();
}

INSTANTIATE_TEST_SUITE_P(Files, PictureFailureTest, testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PictureFileTest, UnreadableFileGivesTheSystemsReason) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const std::string path = Folder_.Write("locked.jpg", EncodeJpeg(QuadrantPicture(32, 32)));
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    try {
        Picture_.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.what(), CannotOpen(path, "Permission denied"));
    }
}

TEST_F(PictureFileTest, ZeroBytesLoadAsAnEmptyPicture) {
    ShowPlaceholder();
    Picture_.LoadFromFile(Folder_.Write("empty.jpg", {}));
    EXPECT_EQ(Picture_.Width(), 0);
    EXPECT_EQ(Picture_.Height(), 0);
    EXPECT_TRUE(Picture_.Empty());
    EXPECT_TRUE(Picture_.Pixels({340, 255}).isNull());
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    EXPECT_NO_THROW(Picture_.Draw(painter, QRectF(0, 0, 20, 20), 1));
}

// --- Replacing and drawing ------------------------------------------------------------------

TEST_F(PictureFileTest, LoadAndAssignReplaceEachOther) {
    ShowPlaceholder();
    Picture_.LoadFromFile(Folder_.Write(
        "a.jpg", EncodeJpeg(QuadrantPicture(64, 32), TJpegOptions().WithOrientation(8))));
    EXPECT_EQ(Picture_.Width(), 32); // stored on its side
    EXPECT_EQ(Picture_.Height(), 64);
    ShowPlaceholder();
    ExpectPlaceholder();
    EXPECT_EQ(Picture_.Pixels({340, 161}).size(), QSize(340, 161));
}

struct TDrawCase {
    const char* Name;
    QSize Picture;
    QRectF Target;
    qreal Ratio;
    QRect Expected; // where the picture lands, in device pixels
};

const TDrawCase DrawCases[] = {
    {"Wide", {100, 50}, {0, 0, 200, 200}, 1, {0, 50, 200, 100}},
    {"Tall", {50, 100}, {0, 0, 200, 100}, 1, {75, 0, 50, 100}},
    {"Offset", {100, 100}, {10, 20, 100, 50}, 1, {35, 20, 50, 50}},
    {"HighDpi", {100, 50}, {0, 0, 200, 200}, 2, {0, 100, 400, 200}},
};

class PictureDrawTest : public PictureFileTest, public testing::WithParamInterface<TDrawCase> {};

TEST_P(PictureDrawTest, StretchedProportionalAndCentred) {
    const TDrawCase& c = GetParam();
    QImage red(c.Picture, QImage::Format_RGB32);
    red.fill(Qt::red);
    Picture_.LoadFromFile(Folder_.Write("red.jpg", EncodeJpeg(red)));
    QImage canvas(QSize(240, 240) * c.Ratio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(c.Ratio);
    canvas.fill(Qt::magenta);
    {
        QPainter painter(&canvas);
        Picture_.Draw(painter, c.Target, c.Ratio);
    }
    // Inside the expected rectangle (a pixel in from its edges) red, just outside untouched.
    const QRect inside = c.Expected.adjusted(1, 1, -1, -1);
    for (QPoint p : {inside.topLeft(), inside.bottomRight(), inside.center()})
        EXPECT_TRUE(Near(canvas.pixelColor(p), Qt::red)) << p.x() << "," << p.y();
    const QRect outside = c.Expected.adjusted(-1, -1, 1, 1);
    for (QPoint p : {outside.topLeft(), outside.bottomRight()})
        if (canvas.rect().contains(p)) {
            EXPECT_EQ(canvas.pixelColor(p), QColor(Qt::magenta)) << p.x() << "," << p.y();
        }
}

INSTANTIATE_TEST_SUITE_P(Targets, PictureDrawTest, testing::ValuesIn(DrawCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PictureFileTest, DrawReportsADataErrorOnce) {
    TBytes jpeg = EncodeJpeg(QuadrantPicture(32, 32));
    jpeg[FindSegment(jpeg, 0xc0).Offset + 12] = 3; // a quantisation table the file lacks
    Picture_.LoadFromFile(Folder_.Write("damaged.jpg", jpeg));
    QImage canvas(64, 64, QImage::Format_RGB32);
    QPainter painter(&canvas);
    EXPECT_THROW(Picture_.Draw(painter, QRectF(0, 0, 64, 64), 1), EJpegError);
    EXPECT_NO_THROW(Picture_.Draw(painter, QRectF(0, 0, 64, 64), 1));
    EXPECT_NO_THROW(Picture_.Draw(painter, QRectF(0, 0, 32, 32), 1));
}

} // namespace
