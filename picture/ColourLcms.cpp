// Colour management through Little CMS: embedded profile to sRGB, perceptual intent.
#include "Colour.h"

#include <lcms2.h>

#include <cstddef>
#include <list>
#include <mutex>
#include <utility>

namespace {

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr cmsUInt32Number Rgb32 = TYPE_BGRA_8;
// The grey level is the first byte of the pixel; the other three go along untouched.
constexpr cmsUInt32Number Grey32 =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3);
#else
constexpr cmsUInt32Number Rgb32 = TYPE_ARGB_8;
constexpr cmsUInt32Number Grey32 =
    COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | BYTES_SH(1) | EXTRA_SH(3) | DOSWAP_SH(1);
#endif

struct TProfileCloser {
    void operator()(cmsHPROFILE profile) const noexcept { cmsCloseProfile(profile); }
};
using TProfile = std::unique_ptr<void, TProfileCloser>;

class TLcmsConversion : public TColourConversion {
public:
    TLcmsConversion(cmsHTRANSFORM transform, TColourModel model)
        : Transform_(transform), Model_(model) {}
    ~TLcmsConversion() override { cmsDeleteTransform(Transform_); }
    TLcmsConversion(const TLcmsConversion&) = delete;
    TLcmsConversion& operator=(const TLcmsConversion&) = delete;

    void Apply(QImage& image) const override {
        for (int y = 0; y < image.height(); ++y) {
            unsigned char* row = image.scanLine(y);
            // Every pixel is read before it is written, so the row can be its own output.
            cmsDoTransform(Transform_, row, row, cmsUInt32Number(image.width()));
            if (Model_ == TColourModel::Cmyk) {
                QRgb* pixels = reinterpret_cast<QRgb*>(row);
                for (int x = 0; x < image.width(); ++x)
                    pixels[x] |= 0xff000000u; // the K byte stayed where alpha goes
            }
        }
    }

private:
    cmsHTRANSFORM Transform_;
    TColourModel Model_;
};

std::shared_ptr<const TColourConversion> Make(const std::vector<unsigned char>& bytes,
                                              TColourModel model) {
    TProfile source(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    if (!source)
        return nullptr;
    const cmsColorSpaceSignature space = cmsGetColorSpace(source.get());
    const cmsColorSpaceSignature wanted = model == TColourModel::Rgb    ? cmsSigRgbData
                                          : model == TColourModel::Grey ? cmsSigGrayData
                                                                        : cmsSigCmykData;
    if (space != wanted)
        return nullptr;
    TProfile srgb(cmsCreate_sRGBProfile());
    const cmsUInt32Number in = model == TColourModel::Rgb    ? Rgb32
                               : model == TColourModel::Grey ? Grey32
                                                             : TYPE_CMYK_8_REV;
    // Without the one-pixel cache a transform may run on several threads at once.
    cmsHTRANSFORM transform = cmsCreateTransform(source.get(), in, srgb.get(), Rgb32,
                                                 INTENT_PERCEPTUAL, cmsFLAGS_NOCACHE);
    if (transform == nullptr)
        return nullptr;
    return std::make_shared<TLcmsConversion>(transform, model);
}

// The last few conversions made, so that a folder of photos from one camera builds its
// transform once; a profile that failed is remembered as failing.
class TConversionCache {
public:
    std::shared_ptr<const TColourConversion> Get(const std::vector<unsigned char>& bytes,
                                                 TColourModel model) {
        std::lock_guard<std::mutex> lock(Mutex_);
        for (auto it = Entries_.begin(); it != Entries_.end(); ++it) {
            if (it->Model == model && it->Bytes == bytes) {
                Entries_.splice(Entries_.begin(), Entries_, it);
                return it->Conversion;
            }
        }
        Entries_.push_front({bytes, model, Make(bytes, model)});
        if (Entries_.size() > MaxEntries)
            Entries_.pop_back();
        return Entries_.front().Conversion;
    }

private:
    struct TEntry {
        std::vector<unsigned char> Bytes;
        TColourModel Model;
        std::shared_ptr<const TColourConversion> Conversion;
    };
    static constexpr std::size_t MaxEntries = 8;
    std::mutex Mutex_;
    std::list<TEntry> Entries_; // most recently used first
};

} // namespace

std::shared_ptr<const TColourConversion> ConversionFrom(const std::vector<unsigned char>& profile,
                                                        TColourModel model) {
    if (profile.empty())
        return nullptr;
    static TConversionCache cache;
    return cache.Get(profile, model);
}
