// Pictures whose header claims far more pixels than memory should hold. Each is loaded from a
// file and drawn into the default box in a child process of its own, whose peak memory above
// what it started with is measured: the picture is fitted from its header and decoded row by
// row at 1/8, reduced as the rows come, so memory follows the box, not the picture. A picture
// beyond what the decoder accepts fails with "JPEG error #%d"; nothing aborts. The other formats
// the same: a PNG is shrunk by its reader as the rows come, and one that fails leaves grey at
// the drawn size, never at the size its header claims.
#include "Errors.h"
#include "FormatWriters.h"
#include "JpegWriter.h"
#include "Picture.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jerror.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Peak resident memory above the start, in the fitted box and with what the sanitizers add
// left out: their shadow memory and quarantine follow every allocation, not just the live ones.
constexpr long MaxPeakKb = 40 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

TBytes WithClaimedSize(TBytes jpeg, unsigned char sofMarker, int width, int height) {
    const TSegment sof = FindSegment(jpeg, sofMarker);
    jpeg[sof.Offset + 5] = static_cast<unsigned char>(height >> 8);
    jpeg[sof.Offset + 6] = static_cast<unsigned char>(height);
    jpeg[sof.Offset + 7] = static_cast<unsigned char>(width >> 8);
    jpeg[sof.Offset + 8] = static_cast<unsigned char>(width);
    return jpeg;
}

// A line of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return -1;
}

// What the child reports through its pipe.
struct TOutcome {
    int Width = 0, Height = 0;
    int LoadError = 0; // the JPEG error code of the load (OtherFailed for the other formats), 0
    int DrawError = 0; // when it loaded; the same of the first draw, 0 when it drew
    bool SecondDrawThrew = false;
    bool Drawn = false; // the repaint got pixels at the fitted size
    long PeakKb = -1;
};

// Not a JPEG code: the other formats' EPictureError.
constexpr int OtherFailed = -1;

// Loads the file and decodes it fitted into the default box, as the viewer's paint does.
TOutcome LoadAndDraw(const std::string& path) {
    TOutcome out;
    // From here on the peak counts only what this picture needs.
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    const long start = StatusKb("VmRSS");
    TPicture picture;
    try {
        picture.LoadFromFile(path, true);
        out.Width = picture.Width();
        out.Height = picture.Height();
        const QSize fitted = QSize(out.Width, out.Height).scaled(340, 255, Qt::KeepAspectRatio);
        try {
            picture.Pixels(fitted);
        } catch (const EJpegError& e) {
            out.DrawError = e.Code;
        } catch (const EPictureError&) {
            out.DrawError = OtherFailed;
        }
        // The repaint after a failure shows what decoded, grey where nothing did.
        try {
            out.Drawn = !picture.Pixels(fitted).isNull();
        } catch (const EGlimmoraError&) {
            out.SecondDrawThrew = true;
        }
    } catch (const EJpegError& e) {
        out.LoadError = e.Code;
    } catch (const EPictureError&) {
        out.LoadError = OtherFailed;
    }
    out.PeakKb = StatusKb("VmHWM") - start;
    return out;
}

// Runs LoadAndDraw in a child process; fails the test when the child does not come back.
TOutcome InChild(const std::string& path) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const TOutcome out = LoadAndDraw(path);
        const bool written = write(fds[1], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    TOutcome out;
    const bool read = ::read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                : "exit status");
    EXPECT_TRUE(read);
    return out;
}

struct THugeCase {
    const char* Name;
    TBytes Bytes;
    int LoadError; // expected JPEG error code of the load, or 0
    int DrawError; // expected JPEG error code of the first draw, or 0
    const char* File = "huge.jpg";
};

std::vector<THugeCase> HugeCases() {
    const QImage tiny = QuadrantPicture(32, 32);
    const TBytes baseline = EncodeJpeg(tiny);
    const TBytes progressive = EncodeJpeg(tiny, TJpegOptions().WithProgressive());
    return {
        // The data ends long before the claimed rows: libjpeg mends the rest with grey.
        {"Baseline65000", WithClaimedSize(baseline, 0xc0, 65000, 65000), 0, 0},
        {"BaselineWide", WithClaimedSize(baseline, 0xc0, 65500, 30000), 0, 0},
        {"BaselineOnItsSide",
         WithClaimedSize(EncodeJpeg(tiny, TJpegOptions().WithOrientation(6)), 0xc0, 65000, 40000),
         0, 0},
        // A progressive file needs every coefficient in memory before a row comes out: more
        // than the decoder may take, which it says.
        {"Progressive65000", WithClaimedSize(progressive, 0xc2, 65000, 65000), 0,
         JERR_NO_BACKING_STORE},
        {"BeyondTheDecoder", WithClaimedSize(baseline, 0xc0, 65501, 65501), JERR_IMAGE_TOO_BIG, 0},
        // Other formats whose data ends long before the claimed rows: the failure's grey is
        // made at the drawn size.
        {"PngCut", PngClaiming(EncodeQt(tiny, "png"), {8000, 8000}), 0, OtherFailed, "huge.png"},
        {"WebpCut", WebpClaiming(EncodeQt(tiny, "webp"), {8000, 8000}), 0, OtherFailed,
         "huge.webp"},
        // 36 megapixels: within the limit, shrunk as it is read. (At 16 bits a channel Qt reads
        // the whole picture and shrinks it on its thread pool, which a forked child lacks: see
        // OtherFormatsTest.)
        {"LargePng", BlackPng({6000, 6000}, 8), 0, 0, "large.png"},
        {"PngBeyondTheLimit", BlackPng({9000, 8000}, 8), OtherFailed, 0, "wide.png"},
    };
}

class HugePictureTest : public testing::TestWithParam<THugeCase> {};

TEST_P(HugePictureTest, FitsFromTheHeaderAndDrawsInLittleMemory) {
    const THugeCase& c = GetParam();
    const TTempDir dir;
    const TOutcome out = InChild(dir.MakeFile(c.File, c.Bytes));

    EXPECT_EQ(out.LoadError, c.LoadError);
    if (c.LoadError == 0) {
        EXPECT_GT(out.Width, 0);
        EXPECT_EQ(out.DrawError, c.DrawError);
        EXPECT_FALSE(out.SecondDrawThrew);
        EXPECT_TRUE(out.Drawn);
    }
    RecordProperty("PeakKb", std::to_string(out.PeakKb));
    std::printf("peak memory above the start: %.1f MB\n", out.PeakKb / 1024.0);
    if (!Sanitized) {
        EXPECT_LT(out.PeakKb, MaxPeakKb);
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, HugePictureTest, testing::ValuesIn(HugeCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
