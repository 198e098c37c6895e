#include "ColourTransform.h"

#include "Bitmap24.h"
#include "RegularFile.h"

#include <QFile>

#include <lcms2.h>

#include <thread>

#include <unistd.h>

namespace {

// Whole profiles with their tables stay far below this.
constexpr qint64 MaxProfileBytes = 16 * 1024 * 1024;

using Profile = std::unique_ptr<void, decltype(&cmsCloseProfile)>;

Profile OpenProfile(const QByteArray& bytes)
{
    cmsHPROFILE profile = bytes.isEmpty() || bytes.size() > MaxProfileBytes
                              ? nullptr
                              : cmsOpenProfileFromMem(bytes.constData(), cmsUInt32Number(bytes.size()));
    if (!profile)
        throw ColourProfileError("the ICC profile cannot be read");
    return {profile, cmsCloseProfile};
}

Profile Srgb()
{
    return {cmsCreate_sRGBProfile(), cmsCloseProfile};
}

cmsUInt32Number IntentCode(RenderingIntent intent)
{
    return intent == RenderingIntent::RelativeColorimetric ? INTENT_RELATIVE_COLORIMETRIC : INTENT_PERCEPTUAL;
}

// Black point compensation keeps shadow detail under the relative intent.
cmsUInt32Number IntentFlags(RenderingIntent intent)
{
    return intent == RenderingIntent::RelativeColorimetric ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
}

std::shared_ptr<void> Owned(cmsHTRANSFORM transform)
{
    if (!transform)
        throw ColourProfileError("the ICC profile cannot convert these colours");
    return {transform, cmsDeleteTransform};
}

void RequireRgb(const Profile& profile)
{
    if (cmsGetColorSpace(profile.get()) != cmsSigRgbData)
        throw NotRgbProfileError("the ICC profile is not for RGB pixels");
}

} // namespace

ColourTransform ColourTransform::ToSrgb(const QByteArray& profile, bool* converts)
{
    const Profile embedded = OpenProfile(profile);
    ColourTransform result;
    const cmsColorSpaceSignature space = cmsGetColorSpace(embedded.get());
    *converts = space == cmsSigRgbData || space == cmsSigGrayData;
    if (space == cmsSigRgbData)
        result.steps_.push_back(Owned(cmsCreateTransform(embedded.get(), TYPE_BGR_8, Srgb().get(),
                                                         TYPE_BGR_8, INTENT_PERCEPTUAL, 0)));
    if (space == cmsSigGrayData) {
        // 256 levels convert once; the pixels then only look them up.
        const std::shared_ptr<void> grey = Owned(
            cmsCreateTransform(embedded.get(), TYPE_GRAY_8, Srgb().get(), TYPE_BGR_8, INTENT_PERCEPTUAL, 0));
        std::array<uchar, 256> levels{};
        for (int v = 0; v < 256; ++v)
            levels[std::size_t(v)] = uchar(v);
        std::array<uchar, 256 * 3> converted{};
        cmsDoTransform(grey.get(), levels.data(), converted.data(), 256);
        auto tones = std::make_shared<ToneTable>();
        for (std::size_t v = 0; v < 256; ++v)
            for (std::size_t c = 0; c < 3; ++c)
                (*tones)[c][v] = converted[3 * v + c];
        result.tones_ = std::move(tones);
    }
    return result;
}

ColourTransform ColourTransform::FromInk(const QByteArray& profile, bool inverted)
{
    const Profile ink = OpenProfile(profile);
    if (cmsGetColorSpace(ink.get()) != cmsSigCmykData)
        throw ColourProfileError("the ICC profile is not for CMYK pixels");
    ColourTransform result;
    result.steps_.push_back(Owned(cmsCreateTransform(ink.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8,
                                                     Srgb().get(), TYPE_BGR_8, INTENT_PERCEPTUAL, 0)));
    return result;
}

void ColourTransform::convertInk(const uchar* ink, uchar* bgr, int width) const
{
    if (!steps_.empty())
        cmsDoTransform(steps_.front().get(), ink, bgr, cmsUInt32Number(width));
}

ColourTransform ColourTransform::FromSrgb(const QByteArray& profile, RenderingIntent intent)
{
    const Profile printer = OpenProfile(profile);
    RequireRgb(printer);
    ColourTransform result;
    result.steps_.push_back(Owned(cmsCreateTransform(Srgb().get(), TYPE_BGR_8, printer.get(), TYPE_BGR_8,
                                                     IntentCode(intent), IntentFlags(intent))));
    return result;
}

ColourTransform ColourTransform::ProofOn(const QByteArray& profile, RenderingIntent intent)
{
    ColourTransform result = FromSrgb(profile, intent);
    const Profile printer = OpenProfile(profile);
    result.steps_.push_back(Owned(cmsCreateTransform(printer.get(), TYPE_BGR_8, Srgb().get(), TYPE_BGR_8,
                                                     INTENT_RELATIVE_COLORIMETRIC, IntentFlags(intent))));
    return result;
}

void ColourTransform::apply(QImage& bitmap) const
{
    if (isEmpty() || bitmap.isNull())
        return;
    MakeBitmap24(bitmap);
    if (tones_) {
        for (int y = 0; y < bitmap.height(); ++y) {
            uchar* pixel = bitmap.scanLine(y);
            for (int x = 0; x < bitmap.width(); ++x, pixel += 3)
                for (std::size_t c = 0; c < 3; ++c)
                    pixel[c] = (*tones_)[c][pixel[c]];
        }
        return;
    }
    const int height = bitmap.height();
    const auto stride = cmsUInt32Number(bitmap.bytesPerLine());
    uchar* const bits = bitmap.bits();
    // Two bands side by side: the conversion is the print click's largest share.
    const auto convert = [&](int first, int last) {
        uchar* rows = bits + qptrdiff(first) * stride;
        for (const auto& step : steps_)
            cmsDoTransformLineStride(step.get(), rows, rows, cmsUInt32Number(bitmap.width()),
                                     cmsUInt32Number(last - first), stride, stride, 0, 0);
    };
    if (qint64(bitmap.width()) * height < 1'000'000) {
        convert(0, height);
        return;
    }
    std::thread lower(convert, height / 2, height);
    convert(0, height / 2);
    lower.join();
}

bool ConvertEmbeddedToSrgb(QImage& bitmap, const EmbeddedProfile& profile)
{
    if (profile.damaged)
        return false;
    if (profile.bytes.isEmpty())
        return true;
    try {
        bool converts = false;
        ColourTransform::ToSrgb(profile.bytes, &converts).apply(bitmap);
        return true;
    } catch (const ColourProfileError&) {
        return false;
    }
}

const QByteArray& StandardCmykProfile()
{
    // Debian's libgs-common ships it: a SWOP-like coated press, the usual
    // meaning of CMYK without a profile.
    static const QByteArray profile = [] {
        try {
            return ReadProfileFile(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
        } catch (const ColourProfileError&) {
            return QByteArray();
        }
    }();
    return profile;
}

QByteArray SrgbProfileBytes()
{
    const Profile srgb = Srgb();
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(srgb.get(), nullptr, &size))
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    if (!cmsSaveProfileToMem(srgb.get(), bytes.data(), &size))
        return {};
    return bytes;
}

QByteArray ReadProfileFile(const QString& path)
{
    const RegularFile opened = OpenRegularFile(path);
    if (opened.problem != FileProblem::None)
        throw ColourProfileError("the file is missing or cannot be read");
    QFile file;
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        throw ColourProfileError("the file cannot be opened");
    }
    const QByteArray bytes = file.read(MaxProfileBytes + 1);
    OpenProfile(bytes); // refuses what is no profile
    return bytes;
}
