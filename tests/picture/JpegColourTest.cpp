// Colours through the picture's embedded profile, checked against colours worked out here from
// the profile's definition (primaries, curves, the CMYK LUT's formula), not by the colour engine.
#include "JpegPicture.h"
#include "JpegWriter.h"
#include "TestPictures.h"
#include "TestProfiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TVec = std::array<double, 3>;
using TMat = std::array<TVec, 3>;

TVec Times(const TMat& m, const TVec& v) {
    TVec out{};
    for (int i = 0; i < 3; ++i)
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

// Divides the transposed cofactors by the determinant, so the matrix must not be singular; for
// ToXyz that means the three primaries must not lie on one line.
TMat Inverse(const TMat& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    TMat inv{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The indices wrap round, which builds each cofactor's sign into the order of the
            // products, so no alternating sign is needed. For i=0, j=1 they are a=2, b=0, c=1,
            // d=2, giving m[2][1]*m[0][2] - m[2][2]*m[0][1]. The row pair comes from j and the
            // column pair from i, which does the transposing.
            const int a = (j + 1) % 3, b = (j + 2) % 3, c = (i + 1) % 3, d = (i + 2) % 3;
            inv[i][j] = (m[a][c] * m[b][d] - m[a][d] * m[b][c]) / det;
        }
    return inv;
}

// Linear RGB to XYZ for the primaries and a D65 white.
TMat ToXyz(const TPrimaries& p) {
    const double xy[3][2] = {{p.Rx, p.Ry}, {p.Gx, p.Gy}, {p.Bx, p.By}};
    TMat m{};
    for (int c = 0; c < 3; ++c) {
        // Each column is first one primary at luminance 1, from its chromaticity: X = x/y, Y = 1,
        // Z = (1-x-y)/y.
        m[0][c] = xy[c][0] / xy[c][1];
        m[1][c] = 1;
        m[2][c] = (1 - xy[c][0] - xy[c][1]) / xy[c][1];
    }
    const TVec white = {0.3127 / 0.3290, 1, (1 - 0.3127 - 0.3290) / 0.3290};
    // Solves for how much of each primary is needed so that RGB 1,1,1 lands on the white point.
    // Once the columns are scaled by it, the middle row sums to 1, the luminance of white.
    const TVec s = Times(Inverse(m), white);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] *= s[c];
    return m;
}

double SrgbDecode(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double SrgbEncode(double v) {
    // This clamp does the gamut clipping for ExpectedRgb. Pure Display P3 red comes out above 1 in
    // red and below 0 in green and blue, so it is expected as 255,0,0.
    v = std::clamp(v, 0.0, 1.0);
    return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// The sRGB colour (0..255) a colour of the RGB space shows as, clipped to sRGB's gamut.
TVec ExpectedRgb(const TPrimaries& p, double gamma, QRgb in) {
    TVec lin = {qRed(in) / 255.0, qGreen(in) / 255.0, qBlue(in) / 255.0};
    // A gamma of 0 does not mean an exponent of 0 here; it selects the sRGB curve.
    for (double& v : lin)
        v = gamma > 0 ? std::pow(v, gamma) : SrgbDecode(v);
    // Goes from the space's linear RGB to XYZ and from there to linear sRGB. Both matrices are
    // built on the same white, so no chromatic adaptation step is needed and white stays white.
    const TVec srgb = Times(Inverse(ToXyz(SrgbPrimaries)), Times(ToXyz(p), lin));
    return {255 * SrgbEncode(srgb[0]), 255 * SrgbEncode(srgb[1]), 255 * SrgbEncode(srgb[2])};
}

TVec Lab(const TVec& rgb) {
    TVec lin{};
    for (int i = 0; i < 3; ++i)
        lin[i] = SrgbDecode(rgb[i] / 255);
    TVec xyz = Times(ToXyz(SrgbPrimaries), lin);
    // Must be the white that ToXyz uses. Then 255,255,255 gives a ratio of 1 on each axis, and so
    // L = 100 with a and b at 0.
    const TVec white = {0.3127 / 0.3290, 1, (1 - 0.3127 - 0.3290) / 0.3290};
    for (int i = 0; i < 3; ++i) {
        const double t = xyz[i] / white[i];
        // Near black the cube root is replaced by a straight line. At t = 0 it gives 16/116, which
        // makes L exactly 0 in the return below.
        xyz[i] = t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    }
    return {116 * xyz[1] - 16, 500 * (xyz[0] - xyz[1]), 200 * (xyz[1] - xyz[2])};
}

// Plain Euclidean distance in Lab. The first colour keeps its fractions, so rounding the expected
// value to whole bytes adds no error.
double DeltaE(const TVec& a, QRgb b) {
    const TVec la = Lab(a), lb = Lab({double(qRed(b)), double(qGreen(b)), double(qBlue(b))});
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

std::string Show(const TVec& v) {
    return std::to_string(int(std::lround(v[0]))) + "," + std::to_string(int(std::lround(v[1]))) +
           "," + std::to_string(int(std::lround(v[2])));
}

// A multiple of 8, so that patch borders fall on DCT block borders and a patch is still 4 pixels
// wide at 1/8.
constexpr int Block = 32;
const QRgb Patches[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0xffc08040, 0xff4080c0,
                        0xff808080, 0xfff0e0d0, 0xff203010, 0xff000000, 0xffffffff};
constexpr int PatchCount = int(sizeof(Patches) / sizeof(Patches[0]));

QImage PatchPicture() {
    QImage picture(Block * PatchCount, Block, QImage::Format_RGB32);
    for (int i = 0; i < PatchCount; ++i)
        for (int y = 0; y < Block; ++y)
            for (int x = 0; x < Block; ++x)
                picture.setPixel(i * Block + x, y, Patches[i]);
    return picture;
}

// Keeps coding loss small enough for the tight colour limits. With halved chroma, neighbouring
// patches could also mix their colours at the borders.
TJpegOptions Exact() {
    TJpegOptions options;
    options.Quality = 100;
    options.HalfChroma = false;
    return options;
}

// Each patch of the picture drawn at full size and at 1/8 against what it should show.
template <class Expected> void ExpectPatches(const TBytes& jpeg, Expected expected) {
    TJpegPicture picture(jpeg);
    for (int scale : {1, 8}) {
        const QImage pixels = picture.Pixels({Block * PatchCount / scale, Block / scale});
        double sum = 0;
        for (int i = 0; i < PatchCount; ++i) {
            const int side = Block / scale;
            // Samples the middle of the patch, away from its neighbours. Patch 2 is read at 80,16
            // at full size (side 32) and at 10,2 at 1/8 (side 4).
            const QRgb shown = pixels.pixel(i * side + side / 2, side / 2);
            const TVec want = expected(Patches[i]);
            const double e = DeltaE(want, shown);
            sum += e;
            EXPECT_LE(e, 3.0) << "patch " << i << " at 1/" << scale << ": want " << Show(want)
                              << ", shown " << qRed(shown) << "," << qGreen(shown) << ","
                              << qBlue(shown);
        }
        // The mean has a tighter limit than a single patch: one patch may be off by 3, but the ten
        // together by no more than 15. A small shift of all colours therefore fails even when each
        // patch passes.
        EXPECT_LE(sum / PatchCount, 1.5) << "at 1/" << scale;
    }
}

struct TRgbCase {
    const char* Name;
    const TPrimaries* Primaries;
    double Gamma;
    bool Progressive;
};

// The sRGB row is the identity case: its two matrices cancel, so the expected colour is the input.
// The others move at least some patches.
const TRgbCase RgbCases[] = {
    {"AdobeRgb", &AdobeRgbPrimaries, 563.0 / 256, false},
    {"AdobeRgbProgressive", &AdobeRgbPrimaries, 563.0 / 256, true},
    {"DisplayP3", &DisplayP3Primaries, 0, false},
    {"RedWrittenInBlue", &SwappedPrimaries, 0, false},
    {"Srgb", &SrgbPrimaries, 0, false},
};

class JpegRgbProfileTest : public testing::TestWithParam<TRgbCase> {};

TEST_P(JpegRgbProfileTest, ShowsTheProfilesColours) {
    const TRgbCase& c = GetParam();
    TJpegOptions options = Exact().WithProfile(RgbProfile(*c.Primaries, c.Gamma));
    options.Progressive = c.Progressive;
    ExpectPatches(EncodeJpeg(PatchPicture(), options),
                  [&](QRgb in) { return ExpectedRgb(*c.Primaries, c.Gamma, in); });
}

INSTANTIATE_TEST_SUITE_P(Profiles, JpegRgbProfileTest, testing::ValuesIn(RgbCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JpegProfile, SplitOverSeveralMarkers) {
    // A profile of more than one APP2 segment's worth: the sRGB-curved P3 with padding at its end
    // keeps its meaning, and libjpeg splits it.
    TBytes profile = RgbProfile(DisplayP3Primaries, 0);
    TBytes big = profile;
    // A segment's 16-bit length counts its own two bytes, so a segment carries at most 65533 bytes
    // and 70000 cannot fit into one.
    big.resize(70000, 0);
    TJpegPicture picture(EncodeJpeg(PatchPicture(), Exact().WithProfile(big)));
    // The joined profile must have its full length, padding included, so a lost or repeated piece
    // shows here before any colour is compared.
    EXPECT_EQ(picture.Profile().size(), big.size());
    const QRgb red = picture.Pixels({Block * PatchCount, Block}).pixel(Block / 2, Block / 2);
    EXPECT_LE(DeltaE(ExpectedRgb(DisplayP3Primaries, 0, 0xffff0000), red), 3.0);
}

TEST(JpegProfile, UnreadableOrMismatchedProfileShowsAsSrgb) {
    TBytes garbage(600, 0x5a);
    // The first is no profile at all; the other two describe one and four channels, which do not
    // fit the three of this colour JPEG. In each case the pixels are expected unchanged, as if
    // they were sRGB already.
    const TBytes cases[] = {garbage, GreyProfile(1.0), CmykProfile()};
    for (const TBytes& profile : cases) {
        TJpegPicture picture(EncodeJpeg(PatchPicture(), Exact().WithProfile(profile)));
        const QImage pixels = picture.Pixels({Block * PatchCount, Block});
        for (int i = 0; i < PatchCount; ++i) {
            const QRgb in = Patches[i];
            EXPECT_LE(DeltaE({double(qRed(in)), double(qGreen(in)), double(qBlue(in))},
                             pixels.pixel(i * Block + Block / 2, Block / 2)),
                      1.5);
        }
    }
}

TEST(JpegProfile, GreyThroughItsCurve) {
    TJpegOptions options = Exact().WithProfile(GreyProfile(1.0));
    options.Colour = TJpegColour::Grey;
    ExpectPatches(EncodeJpeg(PatchPicture(), options), [](QRgb in) {
        // The profile's exponent of 1 makes the stored grey linear light, so only the sRGB
        // encoding is applied. The patch of grey 128 is 0.502 linear and is expected at about 188,
        // which a reader ignoring the profile would miss by far.
        const double v = 255 * SrgbEncode(qGray(in) / 255.0); // linear grey
        return TVec{v, v, v};
    });
}

struct TCmykCase {
    const char* Name;
    TJpegColour Colour;
    bool AdobeMarker;
    bool Profile;
};

// The expected colours depend only on the Profile flag, so a file must look the same with and
// without the Adobe marker.
const TCmykCase CmykCases[] = {
    {"CmykAdobe", TJpegColour::Cmyk, true, false},
    {"CmykWithoutAdobeMarker", TJpegColour::Cmyk, false, false},
    {"CmykProfile", TJpegColour::Cmyk, true, true},
    {"CmykProfileWithoutAdobeMarker", TJpegColour::Cmyk, false, true},
    {"YcckProfile", TJpegColour::Ycck, true, true},
};

class JpegCmykTest : public testing::TestWithParam<TCmykCase> {};

TEST_P(JpegCmykTest, ShowsInvertedInksThroughTheProfile) {
    const TCmykCase& c = GetParam();
    TJpegOptions options = Exact();
    options.Colour = c.Colour;
    options.AdobeMarker = c.AdobeMarker;
    if (c.Profile)
        options.Profile = CmykProfile();
    ExpectPatches(EncodeJpeg(PatchPicture(), options), [&](QRgb in) {
        // The writer separates by the naive formula; the profile shows red and blue traded.
        const double r = qRed(in), g = qGreen(in), b = qBlue(in);
        // The trade proves that the profile was used: the red patch 255,0,0 is expected as
        // 0,0,255, whereas the naive conversion would show it red.
        return c.Profile ? TVec{b, g, r} : TVec{r, g, b};
    });
}

INSTANTIATE_TEST_SUITE_P(Inks, JpegCmykTest, testing::ValuesIn(CmykCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// --- Against Little CMS's own JPEG tool --------------------------------------------------

struct TReferenceCase {
    const char* Name;
    TJpegOptions Options;
};

const TReferenceCase ReferenceCases[] = {
    {"AdobeRgb", TJpegOptions().WithProfile(RgbProfile(AdobeRgbPrimaries, 563.0 / 256))},
    {"DisplayP3", TJpegOptions().WithProfile(RgbProfile(DisplayP3Primaries, 0))},
    {"RedWrittenInBlue", TJpegOptions().WithProfile(RgbProfile(SwappedPrimaries, 0))},
    {"CmykProfile", TJpegOptions().WithColour(TJpegColour::Cmyk).WithProfile(CmykProfile())},
};

class JpegReferenceTest : public testing::TestWithParam<TReferenceCase> {};

// A photograph-like picture shown at full size against jpgicc's conversion of the same file
// to sRGB (read back by Qt), pixel by pixel.
TEST_P(JpegReferenceTest, MatchesJpgicc) {
    // The shell's own lookup decides, so a machine without the tool reports a skipped test and not
    // a failed one.
    if (std::system("command -v jpgicc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "jpgicc (liblcms2-utils) is not installed";
    TTempDir dir;
    TJpegOptions options = GetParam().Options;
    // Only the quality is overridden; the chroma setting stays as the case has it, unlike in
    // Exact().
    options.Quality = 100;
    const TBytes jpeg = EncodeJpeg(DetailedPicture(160, 96), options);
    WriteFile(dir / "in.jpg", jpeg);
    const std::string command =
        "jpgicc -q100 '" + (dir / "in.jpg") + "' '" + (dir / "out.jpg") + "' >/dev/null 2>&1";
    // Stops the test on failure, because without the converted file there is nothing to compare
    // with.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage reference(QString::fromStdString(dir / "out.jpg"));
    ASSERT_FALSE(reference.isNull());
    TJpegPicture picture(jpeg);
    // Asking for the reference's own size keeps both pixel loops within both pictures.
    const QImage shown = picture.Pixels(reference.size());
    double sum = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb r = reference.pixel(x, y);
            sum +=
                DeltaE({double(qRed(r)), double(qGreen(r)), double(qBlue(r))}, shown.pixel(x, y));
        }
    const double mean = sum / (shown.width() * shown.height());
    // Puts the mean into the test report on success too, so a slow drift towards the limit can be
    // seen.
    RecordProperty("MeanDeltaE", std::to_string(mean));
    // Only the mean is limited. The reference has been through a second JPEG compression, so
    // single pixels may differ by more.
    EXPECT_LE(mean, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Files, JpegReferenceTest, testing::ValuesIn(ReferenceCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
