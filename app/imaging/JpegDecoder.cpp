#include "JpegDecoder.h"

#include "Bitmap24.h"
#include "ColourTransform.h"
#include "JpegFileSource.h"
#include "PictureFile.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it
// jumps back into the step that called the library.
struct ErrorManager {
    jpeg_error_mgr base; // first member: the library hands back its address
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings that mean pixels were lost: the library fills what it could not
// decode with grey or garbage and goes on, but a damaged photograph must not
// pass for a good one.
bool LosesPixels(int warning)
{
    switch (warning) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false; // stray bytes before a marker and the like: common in camera files
    }
}

void onMessage(j_common_ptr info, int level)
{
    if (level < 0 && LosesPixels(info->err->msg_code))
        jumpBack(info);
}

QString Reason(int code)
{
    if (code == JERR_INPUT_EMPTY)
        return QStringLiteral("文件为空");
    if (LosesPixels(code))
        return QStringLiteral("图像数据已损坏或不完整");
    return QStringLiteral("不是有效的JPEG图像，或文件已损坏");
}

ColourTransform InkFrom(const QByteArray& profile, bool inverted)
{
    try {
        return profile.isEmpty() ? ColourTransform() : ColourTransform::FromInk(profile, inverted);
    } catch (const ColourProfileError&) {
        return ColourTransform(); // an RGB profile in a CMYK file, or a damaged one
    }
}

// The photo's own CMYK profile, else the standard one. With the Adobe marker
// the file stores 255 - ink, and YCCK files decode to it as well.
ColourTransform InkToSrgb(const QByteArray& embedded, bool inverted)
{
    const ColourTransform own = InkFrom(embedded, inverted);
    if (!own.isEmpty())
        return own;
    // Built once: a CMYK transform takes longer to build than a photo to convert.
    static const ColourTransform standard[2] = {InkFrom(StandardCmykProfile(), false),
                                                InkFrom(StandardCmykProfile(), true)};
    return standard[inverted];
}

// Without any CMYK profile: light is what ink leaves, 255 - ink.
void cmykRowToBgr(const JSAMPLE* cmyk, uchar* bgr, int width, bool storesLight)
{
    const int toLight = storesLight ? 0 : 0xFF;
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        const int black = cmyk[3] ^ toLight;
        bgr[0] = static_cast<uchar>(((cmyk[2] ^ toLight) * black + 127) / 255);
        bgr[1] = static_cast<uchar>(((cmyk[1] ^ toLight) * black + 127) / 255);
        bgr[2] = static_cast<uchar>(((cmyk[0] ^ toLight) * black + 127) / 255);
    }
}

class Decoder {
public:
    Decoder(const QString& fileName, QSize minimumSize, EmbeddedProfile* profile = nullptr)
        : fileName_(fileName)
        , minimumSize_(minimumSize)
        , profile_(profile ? profile : &ownProfile_)
    {
    }
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    [[nodiscard]] QImage decode();
    [[nodiscard]] qint64 memoryNeeded();

private:
    void open();
    void readHeader();
    void readProfile();
    void chooseScale();
    void readEveryScan();
    void noteScan();
    void readRows(QImage& bitmap);
    [[noreturn]] void fail(const QString& reason) const;
    [[nodiscard]] qint64 fileBytes() const;
    [[nodiscard]] bool takesScansFirst();

    // Runs a step that calls into libjpeg; on a library error the step is left
    // by longjmp, so it must own nothing that needs destroying.
    template <typename Step>
    void guarded(Step step);

    QString fileName_;
    QSize minimumSize_;
    EmbeddedProfile ownProfile_; // read even when the caller wants none: CMYK needs it
    EmbeddedProfile* profile_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<JpegFileSource> source_;
    jpeg_decompress_struct info_{};
    ErrorManager errors_{};
    std::array<bool, MAX_COMPONENTS> scanned_{};
    qint64 scanStart_ = 0; // where the data of the latest scan begins
};

void Decoder::open()
{
    const int fd = OpenPictureFile(fileName_);
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
        ::close(fd);
        fail(QStringLiteral("无法打开文件"));
    }
    source_ = std::make_unique<JpegFileSource>(file_);
    info_.err = jpeg_std_error(&errors_.base);
    errors_.base.error_exit = jumpBack;
    errors_.base.emit_message = onMessage;
    guarded([this] {
        jpeg_create_decompress(&info_);
        source_->attach(&info_);
    });
}

Decoder::~Decoder()
{
    jpeg_destroy_decompress(&info_);
    if (file_)
        std::fclose(file_);
}

template <typename Step>
void Decoder::guarded(Step step)
{
    if (setjmp(errors_.jump) != 0)
        fail(Reason(errors_.base.msg_code));
    step();
}

void Decoder::fail(const QString& reason) const
{
    throw PictureFileError(fileName_, reason);
}

QImage Decoder::decode()
{
    open();
    readHeader();
    QImage bitmap = NewBitmap24(static_cast<int>(info_.output_width),
                                static_cast<int>(info_.output_height));
    readRows(bitmap);
    // The rows are complete; what follows them (up to the end marker) is not read.
    return bitmap;
}

// A file of several scans decodes whatever scans it holds: a progressive file
// cut short comes out blurred or without colour, a sequential one without
// some of its components. Every component must have had its scan, and in a
// progressive file every coefficient must have arrived at full precision.
// The arithmetic decoder takes a scan without data for zeros without a
// warning, so a scan must hold data too.
void Decoder::readEveryScan()
{
    noteScan(); // the first, whose header jpeg_read_header stopped at
    bool emptyScan = false;
    guarded([&] {
        for (;;) {
            const int status = jpeg_consume_input(&info_);
            if (status == JPEG_REACHED_EOI || status == JPEG_SUSPENDED)
                return;
            if (status == JPEG_REACHED_SOS)
                noteScan();
            // Nothing taken but the marker that ends it.
            if (status == JPEG_SCAN_COMPLETED && info_.unread_marker != 0
                && source_->consumed() - scanStart_ <= 2)
                emptyScan = true;
        }
    });
    if (emptyScan)
        fail(QStringLiteral("图像数据不完整（扫描中没有数据）"));
    for (int c = 0; c < info_.num_components; ++c) {
        bool complete = scanned_[std::size_t(c)];
        if (info_.progressive_mode && info_.coef_bits)
            for (int k = 0; k < DCTSIZE2; ++k)
                complete = complete && info_.coef_bits[c][k] == 0;
        if (!complete)
            fail(QStringLiteral("图像数据不完整（缺少扫描数据）"));
    }
}

void Decoder::noteScan()
{
    scanStart_ = source_->consumed();
    for (int i = 0; i < info_.comps_in_scan; ++i)
        scanned_[std::size_t(info_.cur_comp_info[i]->component_index)] = true;
}

// The arithmetic decoder reads a scan without data as zeros, without a
// warning, so such files are checked scan by scan like those of several scans.
bool Decoder::takesScansFirst()
{
    return jpeg_has_multiple_scans(&info_) || info_.arith_code;
}

// The decoded rows, and for a file read scan by scan (see above) the
// coefficients of the whole picture at full size, whatever the output scale.
qint64 Decoder::memoryNeeded()
{
    open();
    guarded([this] { jpeg_read_header(&info_, TRUE); });
    chooseScale();
    guarded([this] { jpeg_calc_output_dimensions(&info_); });
    // The rows twice: decoded, and copied while they are shrunk for showing.
    qint64 bytes = qint64(info_.output_width) * info_.output_height * 3 * 2;
    if (takesScansFirst()) {
        for (int c = 0; c < info_.num_components; ++c) {
            const jpeg_component_info& component = info_.comp_info[c];
            const qint64 blocksWide = (qint64(info_.image_width) * component.h_samp_factor + 8 * info_.max_h_samp_factor - 1)
                                      / (8 * info_.max_h_samp_factor);
            const qint64 blocksHigh = (qint64(info_.image_height) * component.v_samp_factor + 8 * info_.max_v_samp_factor - 1)
                                      / (8 * info_.max_v_samp_factor);
            bytes += blocksWide * blocksHigh * DCTSIZE2 * qint64(sizeof(JCOEF));
        }
    }
    return bytes;
}

void Decoder::readHeader()
{
    guarded([this] {
        if (profile_)
            jpeg_save_markers(&info_, JPEG_APP0 + 2, 0xFFFF);
        jpeg_read_header(&info_, TRUE);
    });
    CheckPictureSize(fileName_, info_.image_width, info_.image_height, fileBytes());
    readProfile();
    const bool ink = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    info_.out_color_space = ink ? JCS_CMYK : JCS_EXT_BGR;
    info_.dct_method = JDCT_ISLOW;
    info_.do_fancy_upsampling = TRUE;
    chooseScale();
    // With several scans, or arithmetic coding, we take the scans in
    // ourselves, to see what arrived before any pixel is decoded.
    const bool scanByScan = takesScansFirst();
    info_.buffered_image = scanByScan;
    guarded([this] { jpeg_start_decompress(&info_); });
    if (scanByScan) {
        readEveryScan();
        guarded([this] { jpeg_start_output(&info_, info_.input_scan_number); });
    }
}

qint64 Decoder::fileBytes() const
{
    struct stat status {};
    return ::fstat(::fileno(file_), &status) == 0 ? qint64(status.st_size) : 0;
}

// libjpeg joins the numbered pieces; pieces that are there but do not fit
// together (a number missing or twice, counts that disagree) make a damaged profile.
void Decoder::readProfile()
{
    if (!profile_)
        return;
    JOCTET* data = nullptr;
    unsigned int length = 0;
    guarded([&] {
        if (jpeg_read_icc_profile(&info_, &data, &length))
            profile_->bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
    });
    std::free(data);
    if (!profile_->bytes.isEmpty())
        return;
    for (jpeg_saved_marker_ptr marker = info_.marker_list; marker; marker = marker->next)
        if (marker->marker == JPEG_APP0 + 2 && marker->data_length >= 12
            && std::memcmp(marker->data, "ICC_PROFILE", 12) == 0)
            profile_->damaged = true;
}

// The smallest k/8 scale that still covers the box; full size by default.
void Decoder::chooseScale()
{
    if (minimumSize_.isEmpty())
        return;
    info_.scale_denom = 8;
    for (unsigned int eighths = 1; eighths <= 8; ++eighths) {
        info_.scale_num = eighths;
        guarded([this] { jpeg_calc_output_dimensions(&info_); });
        if (info_.output_width >= unsigned(minimumSize_.width())
            && info_.output_height >= unsigned(minimumSize_.height()))
            return;
    }
}

void Decoder::readRows(QImage& bitmap)
{
    if (info_.out_color_space == JCS_CMYK) {
        std::vector<JSAMPLE> ink(std::size_t(info_.output_width) * 4);
        const bool storesLight = info_.saw_Adobe_marker;
        const ColourTransform toSrgb = InkToSrgb(profile_->bytes, storesLight);
        guarded([&] {
            while (info_.output_scanline < info_.output_height) {
                JSAMPROW row = ink.data();
                const int y = int(info_.output_scanline);
                jpeg_read_scanlines(&info_, &row, 1);
                if (toSrgb.isEmpty())
                    cmykRowToBgr(ink.data(), bitmap.scanLine(y), bitmap.width(), storesLight);
                else
                    toSrgb.convertInk(ink.data(), bitmap.scanLine(y), bitmap.width());
            }
        });
        profile_->bytes.clear(); // the rows are sRGB now
        return;
    }
    guarded([&] {
        JSAMPROW rows[16];
        while (info_.output_scanline < info_.output_height) {
            const int first = int(info_.output_scanline);
            const int count = std::min(16, bitmap.height() - first);
            for (int i = 0; i < count; ++i)
                rows[i] = bitmap.scanLine(first + i);
            jpeg_read_scanlines(&info_, rows, JDIMENSION(count));
        }
    });
}

} // namespace

QImage DecodeJpegFile(const QString& fileName, QSize minimumSize, EmbeddedProfile* profile)
{
    return Decoder(fileName, minimumSize, profile).decode();
}

qint64 JpegMemoryNeeded(const QString& fileName, QSize minimumSize)
{
    return Decoder(fileName, minimumSize).memoryNeeded();
}
