// A picture cut short at every byte, in each coding and colour space: a file still being
// copied, a download that stopped, a card pulled out. Each prefix either fails to load with
// "JPEG error #%d" or loads and draws at the size asked for, its data error reported at most
// once; nothing crashes.
#include "Errors.h"
#include "JpegPicture.h"
#include "JpegWriter.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TCutCase {
    const char* Name;
    TJpegOptions Options;
};

const TCutCase CutCases[] = {
    {"Baseline", TJpegOptions()},
    {"Progressive", TJpegOptions().WithProgressive()},
    {"Arithmetic", TJpegOptions().WithArithmetic()},
    {"ArithmeticProgressive", TJpegOptions().WithArithmetic().WithProgressive()},
    {"Grey", TJpegOptions().WithColour(TJpegColour::Grey)},
    {"CmykProgressive", TJpegOptions().WithColour(TJpegColour::Cmyk).WithProgressive()},
    {"Turned", TJpegOptions().WithOrientation(6)},
};

class TruncatedPictureTest : public testing::TestWithParam<TCutCase> {};

TEST_P(TruncatedPictureTest, EveryPrefixFailsCleanlyOrDraws) {
    const TBytes whole = EncodeJpeg(QuadrantPicture(48, 32), GetParam().Options);
    int loaded = 0;
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        const TBytes head(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        try {
            TJpegPicture picture(head);
            ++loaded;
            if (cut == 0) {
                EXPECT_EQ(picture.Width(), 0);
                continue;
            }
            EXPECT_EQ(picture.Width() * picture.Height(), 48 * 32) << cut;
            int errors = 0;
            for (QSize size : {QSize(24, 16), QSize(48, 32), QSize(6, 4)}) {
                QImage pixels;
                try {
                    pixels = picture.Pixels(size);
                } catch (const EJpegError& e) {
                    ++errors;
                    EXPECT_GT(e.Code, 0);
                    pixels = picture.Pixels(size);
                }
                EXPECT_EQ(pixels.size(), size) << "cut after " << cut << " bytes";
            }
            EXPECT_LE(errors, cut == whole.size() ? 0 : 1) << "cut after " << cut << " bytes";
        } catch (const EJpegError& e) {
            EXPECT_GT(e.Code, 0) << "cut after " << cut << " bytes";
        }
    }
    // The whole file and the cuts inside its data load; the empty one is a picture of no size.
    EXPECT_GT(loaded, 1);
}

INSTANTIATE_TEST_SUITE_P(Codings, TruncatedPictureTest, testing::ValuesIn(CutCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
