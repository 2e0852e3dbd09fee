// A data error anywhere in a progressive file is reported alike at every size drawn, also where
// the small sizes read only the first scans.
#include "Errors.h"
#include "JpegCheck.h"
#include "JpegPicture.h"
#include "JpegWriter.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What drawing at size reports, the check of the rest included: the libjpeg code of the
// error, or 0. Only one of them reports.
int ErrorAt(const TBytes& jpeg, QSize size) {
    TJpegPicture picture(jpeg);
    try {
        picture.Pixels(size);
    } catch (const EJpegError& e) {
        EXPECT_FALSE(picture.TakeRestCheck());
        return e.Code;
    }
    picture.ReleaseFile(); // as the loader does: the check reads the file again
    if (!picture.TakeRestCheck())
        return 0;
    EXPECT_FALSE(picture.TakeRestCheck()); // said once
    const int code = JpegDataError(jpeg.data(), jpeg.size());
    EXPECT_EQ(picture.RestChecked(code), code != 0);
    EXPECT_FALSE(picture.RestChecked(code)); // reported once
    return code;
}

enum class TDamage { ScanHeader, HuffmanTable, ScanData };

struct TDamageCase {
    const char* Name;
    TDamage Damage;
};

const TDamageCase DamageCases[] = {
    {"ScanHeader", TDamage::ScanHeader},
    {"HuffmanTable", TDamage::HuffmanTable},
    {"ScanData", TDamage::ScanData},
};

TBytes Damaged(TBytes jpeg, TDamage damage) {
    const auto scans = FindScans(jpeg);
    const TScanPlace& last = scans.back();
    switch (damage) {
    case TDamage::ScanHeader:
        jpeg[last.Header + 5] = 0x77; // a component the frame does not have
        break;
    case TDamage::HuffmanTable: {
        // The table defined just before the last scan claims more codes than it holds.
        std::size_t at = last.Header;
        while (at > 0 && !(jpeg[at] == 0xff && jpeg[at + 1] == 0xc4))
            --at;
        for (int i = 0; i < 16; ++i)
            jpeg[at + 5 + i] = 0xff;
        break;
    }
    case TDamage::ScanData:
        for (std::size_t i = last.Data + 4; i < last.End - 4; i += 7)
            jpeg[i] = 0xff ^ jpeg[i];
        break;
    }
    return jpeg;
}

class ProgressiveDamageTest : public testing::TestWithParam<TDamageCase> {};

TEST_P(ProgressiveDamageTest, ReportedAlikeAtEverySize) {
    const TBytes jpeg = Damaged(
        EncodeJpeg(DetailedPicture(389, 261), TJpegOptions().WithProgressive()), GetParam().Damage);
    const int large = ErrorAt(jpeg, {389, 261});
    EXPECT_EQ(ErrorAt(jpeg, {195, 131}), large);
    EXPECT_EQ(ErrorAt(jpeg, {49, 33}), large); // 1/8: the first scans settle every pixel
}

INSTANTIATE_TEST_SUITE_P(Damages, ProgressiveDamageTest, testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
