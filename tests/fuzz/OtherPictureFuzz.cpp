// Fuzz target: a PNG, WebP, HEIC or AVIF file's bytes (GLIMMORA_FUZZ_EXTENSION names which)
// through the picture as the loader reads it with all formats on: loaded by its name from a
// file system, fitted into a small box and drawn there (then a larger size and a single pixel).
// Every failure must be one EPictureError naming the format and a reason; a picture that loads
// has a size within the limit and always draws at the size asked for.
#include "Errors.h"
#include "FileSystem.h"
#include "Fitting.h"
#include "FuzzCheck.h"
#include "OtherPicture.h"
#include "Picture.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Above 4 megapixels the header alone is checked: the sanitizers make a whole decode slow, and
// the header tests cover the large ones.
constexpr long long MaxFuzzedPixels = 4LL << 20;

const std::string Extension = GLIMMORA_FUZZ_EXTENSION;

// Qt passes on every warning of its readers (libpng's above all): thousands a second would
// bury the run's own report.
const QtMessageHandler Quiet =
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

// One file, whatever its name: the input.
class TOneFile : public TFileSystem {
public:
    explicit TOneFile(std::vector<unsigned char> bytes) : Bytes_(std::move(bytes)) {}
    bool FolderExists(const std::string&) const override { return false; }
    bool FileExists(const std::string&) const override { return true; }
    TFolderId EnterFolder(const std::string&) const override { return {}; }
    void EnumeratePictures(const std::string&, const std::function<void(const std::string&)>&,
                           bool) const override {}
    void EnumerateSubfolders(const std::string&,
                             const std::function<void(const std::string&)>&) const override {}
    std::vector<unsigned char> ReadFile(const std::string&) const override { return Bytes_; }

private:
    std::vector<unsigned char> Bytes_;
};

std::string FormatName() {
    if (Extension == "png")
        return "PNG";
    if (Extension == "webp")
        return "WebP";
    return Extension == "avif" ? "AVIF" : "HEIF";
}

// "<format> error: <reason>", or the build's refusal of the whole format.
void CheckMessage(const std::string& message) {
    const std::string name = FormatName();
    const std::string error = name + " error: ";
    FUZZ_CHECK((message.rfind(error, 0) == 0 && message.size() > error.size()) ||
               message == name + " pictures are not supported in this build");
}

QSize Fitted(const TPicture& picture, int boxWidth, int boxHeight) {
    const TFittedSize fit = FitToBox(picture.Width(), picture.Height(), boxWidth, boxHeight);
    return {std::max(1, fit.Width), std::max(1, fit.Height)};
}

// The pixels at size; a decode error may be thrown once, the size asked for comes back anyway.
void Draw(TPicture& picture, QSize size, bool& failed) {
    QImage pixels;
    try {
        pixels = picture.Pixels(size);
    } catch (const EPictureError& e) {
        CheckMessage(e.what());
        FUZZ_CHECK(!failed);
        failed = true;
        pixels = picture.Pixels(size);
    }
    FUZZ_CHECK(pixels.size() == size);
    FUZZ_CHECK(pixels.format() == QImage::Format_RGB32);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const TOneFile file(std::vector<unsigned char>(data, data + size));
    TPicture picture;
    try {
        picture.LoadFromFile("fuzz." + Extension, file, true);
    } catch (const EPictureError& e) {
        CheckMessage(e.what());
        return 0;
    }
    FUZZ_CHECK(picture.Width() > 0 && picture.Height() > 0);
    const long long pixels = static_cast<long long>(picture.Width()) * picture.Height();
    FUZZ_CHECK(pixels <= MaxDecodedPixels);
    if (pixels > MaxFuzzedPixels)
        return 0;
    bool failed = false;
    Draw(picture, Fitted(picture, 96, 72), failed);
    Draw(picture, Fitted(picture, 200, 150), failed);
    Draw(picture, QSize(1, 1), failed);
    return 0;
}
