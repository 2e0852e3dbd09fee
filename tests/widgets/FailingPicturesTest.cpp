// A slide show through a folder of pictures that fail in every way a folder can hold them,
// between pictures that must show: each failure is reported in its own error box, when the
// picture is loaded or, for damage in its data, when it is first painted, and the slide show
// goes on to the next picture.
#include "Timer.h"
#include "ViewerFixture.h"

#include <QBuffer>
#include <QFile>

#include <map>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// A corpus picture with one byte of its first frame header changed (offset from the marker).
QByteArray PatchedFrame(const QByteArray& jpeg, int offset, char value) {
    QByteArray out = jpeg;
    const int sof = out.indexOf(QByteArray("\xff\xc0", 2));
    EXPECT_GE(sof, 0);
    out[sof + offset] = value;
    return out;
}

enum class TFails { No, AtLoad, AtPaint };

struct TFolderPicture {
    QByteArray Bytes;
    TFails Fails;
    const char* Message; // the start of the error box's text
};

class FailingPicturesTest : public ViewerFixture {
protected:
    // The seeds of the JPEG fuzz target: small pictures in each coding and colour space.
    static QString Seed(const char* name) {
        return QStringLiteral(GLIMMORA_JPEG_SEEDS "/") + QString::fromLatin1(name);
    }

    std::map<std::string, TFolderPicture> MakeFolder() {
        const QByteArray baseline = ReadAll(Seed("baseline-420.jpg"));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(24, 16, QImage::Format_RGB32).save(&buffer, "PNG");
        const std::map<std::string, TFolderPicture> files = {
            {"arithmetic.jpg", {ReadAll(Seed("arithmetic.jpg")), TFails::No, nullptr}},
            {"cmyk.jpg", {ReadAll(Seed("cmyk.jpg")), TFails::No, nullptr}},
            {"grey.jpg", {ReadAll(Seed("grey-progressive.jpg")), TFails::No, nullptr}},
            {"turned.jpg", {ReadAll(Seed("exif-6-intel.jpg")), TFails::No, nullptr}},
            {"empty.jpg", {QByteArray(), TFails::AtLoad, "Invalid floating point operation"}},
            {"png.jpg", {png, TFails::AtLoad, "JPEG error #"}},
            {"text.jpg",
             {QByteArray("These are holiday notes, not a picture.\n"), TFails::AtLoad,
              "JPEG error #"}},
            {"cut.jpg", {baseline.left(150), TFails::AtLoad, "JPEG error #"}},
            {"twelve-bit.jpg", {PatchedFrame(baseline, 4, 12), TFails::AtLoad, "JPEG error #"}},
            // A quantisation table the file never defines: found only when decoding.
            {"no-table.jpg", {PatchedFrame(baseline, 12, 3), TFails::AtPaint, "JPEG error #"}},
        };
        std::map<std::string, TFolderPicture> byPath;
        for (const auto& [name, picture] : files) {
            const std::string path = Dir.MakeFile(
                "pictures/" + name, std::string(picture.Bytes.begin(), picture.Bytes.end()));
            byPath[path] = picture;
        }
        return byPath;
    }
};

TEST_F(FailingPicturesTest, EachFailureIsReportedAndTheShowGoesOn) {
    const auto pictures = MakeFolder();
    Settings([this](TViewerOptions& o) {
        o.Directories.Add(PictureFolder());
        o.RandomImages = false;
        o.TimerDelay = 60000;
    });
    // Left unshown, so that only the test's own paints draw it: an error found drawing then
    // comes only with them, apart from one found loading.
    TViewer& viewer = Start();
    ASSERT_EQ(viewer.ViewerPictures->Pictures.size(), pictures.size());
    Errors.clear();
    for (size_t tick = 0; tick < pictures.size(); ++tick) {
        emit viewer.Timer1->Timeout();
        WaitForPicture();
        const std::string shown = viewer.ViewerPictures->History.back();
        const TFolderPicture& expected = pictures.at(shown);
        const size_t afterLoad = Errors.size();
        viewer.grab(); // paints, decoding the picture
        const size_t afterPaint = Errors.size();
        viewer.grab(); // a damaged picture is reported once, not on every repaint
        EXPECT_EQ(Errors.size(), afterPaint) << shown;
        EXPECT_EQ(afterLoad, expected.Fails == TFails::AtLoad ? 1u : 0u) << shown;
        EXPECT_EQ(afterPaint - afterLoad, expected.Fails == TFails::AtPaint ? 1u : 0u) << shown;
        if (expected.Fails != TFails::No && !Errors.empty()) {
            EXPECT_EQ(Errors.back().rfind(expected.Message, 0), 0u)
                << shown << ": " << Errors.back();
        }
        if (expected.Fails != TFails::AtLoad) {
            // Shown: the window fits it and the title names it.
            EXPECT_EQ(Application->Title.toStdString(),
                      "Glimmora Viewer - " + shown.substr(shown.rfind(PathDelim) + 1));
            EXPECT_TRUE(viewer.Width() == 340 || viewer.Height() == 255) << shown;
        }
        EXPECT_TRUE(viewer.Timer1->Running()) << shown;
        Errors.clear();
    }
}

} // namespace
