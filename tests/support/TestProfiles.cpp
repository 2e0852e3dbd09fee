/*
 * Builds ICC profiles in memory with Little CMS and returns them as the bytes of a profile file.
 * Each builder ends in Saved, which serialises the profile and closes its handle. The RGB and grey
 * builders take their tone curve from Curve, while the CMYK builder fills a lookup table through
 * SampleCmyk.
 */
#include "TestProfiles.h"

#include <lcms2.h>

#include <algorithm>

const TPrimaries SrgbPrimaries = {0.64, 0.33, 0.30, 0.60, 0.15, 0.06};
const TPrimaries AdobeRgbPrimaries = {0.64, 0.33, 0.21, 0.71, 0.15, 0.06};
const TPrimaries DisplayP3Primaries = {0.680, 0.320, 0.265, 0.690, 0.150, 0.060};
const TPrimaries SwappedPrimaries = {0.15, 0.06, 0.30, 0.60, 0.64, 0.33};

namespace {

// Takes ownership of the profile. The first call, without a buffer, only reports the size; the
// second fills a buffer of that size.
TBytes Saved(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    TBytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

cmsToneCurve* Curve(double gamma) {
    if (gamma > 0)
        return cmsBuildGamma(nullptr, gamma);
    // Type 4 takes gamma, a, b, c, d: (a * x + b)^2.4 from x = 0.04045 up, x / 12.92 below.
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, srgb);
}

// The sampler of the CMYK LUT: device CMYK in, encoded Lab out.
int SampleCmyk(const cmsUInt16Number in[], cmsUInt16Number out[], void* toLab) {
    // Full cyan alone (1, 0, 0, 0) gives rgb (1, 1, 0), yellow, where the untraded formula gives
    // cyan.
    const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    // The naive formula, red and blue traded.
    const double rgb[3] = {(1 - y) * (1 - k), (1 - m) * (1 - k), (1 - c) * (1 - k)};
    cmsCIELab lab;
    cmsDoTransform(static_cast<cmsHTRANSFORM>(toLab), rgb, &lab, 1);
    // The version 2 Lab encoding matches the 2.1 profile that holds the table.
    cmsFloat2LabEncodedV2(out, &lab);
    return 1;
}

} // namespace

TBytes RgbProfile(const TPrimaries& p, double gamma) {
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{p.Rx, p.Ry, 1}, {p.Gx, p.Gy, 1}, {p.Bx, p.By, 1}};
    cmsToneCurve* curve = Curve(gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    // The profile holds its own copies of the curve, so the one shared by three channels is freed
    // once.
    cmsFreeToneCurve(curve);
    return Saved(profile);
}

TBytes GreyProfile(double gamma) {
    cmsToneCurve* curve = Curve(gamma);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return Saved(profile);
}

TBytes CmykProfile() {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab =
        cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1); // lut16Type: a grid alone is enough
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 11, 4, 3, nullptr);
    cmsStageSampleCLut16bit(grid, SampleCmyk, toLab, 0);
    // The pipeline now owns the grid, so freeing lut frees both.
    cmsPipelineInsertStage(lut, cmsAT_END, grid);
    cmsWriteTag(profile, cmsSigAToB0Tag, lut);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(lut);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return Saved(profile);
}
