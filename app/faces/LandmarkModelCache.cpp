#include "LandmarkModelCache.h"

#include "FaceModelCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// dlib reads its own files one number at a time, about two seconds for the
// landmark model; the same numbers as plain arrays read in a few milliseconds.
constexpr char LandmarkMagic[8] = {'F', 'W', 'L', 'A', 'N', 'D', '0', '1'};
constexpr std::uint32_t EndMark = 0x454e4421;
constexpr int LandmarkPoints = 68;

using Forest = std::vector<dlib::impl::regression_tree>;
using Offsets = std::vector<dlib::vector<float, 2>>;

// The source a cache was made from: remade when either changes.
struct Source {
    std::int64_t size = 0;
    std::int64_t modified = 0;
};

Source Identify(const QString& path)
{
    const QFileInfo info(path);
    return {info.size(), info.lastModified().toMSecsSinceEpoch()};
}

QString LandmarkCacheFile(const QString& modelPath)
{
    const QByteArray key = QCryptographicHash::hash(QFileInfo(modelPath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha1);
    return FaceModelCacheFolder() + QStringLiteral("/landmarks-%1.bin").arg(QString::fromLatin1(key.toHex().left(16)));
}

// Raw numbers in the machine's own order: the cache never leaves the machine.
class Writer {
public:
    explicit Writer(QSaveFile& file) : file_(file) {}
    template <typename T> void put(const T* values, std::size_t count)
    {
        ok_ = ok_ && file_.write(reinterpret_cast<const char*>(values), qint64(sizeof(T) * count)) == qint64(sizeof(T) * count);
    }
    template <typename T> void put(T value) { put(&value, 1); }
    [[nodiscard]] bool ok() const { return ok_; }

private:
    QSaveFile& file_;
    bool ok_ = true;
};

// Reads the cache through a buffer of its own: one call per number on the
// file would cost most of the time the cache saves, and a map of the file
// would hold the model a second time while it is copied out.
class Reader {
public:
    explicit Reader(QFile& file) : file_(file), left_(file.size()) {}
    template <typename T> bool get(T* values, std::size_t count)
    {
        auto* out = reinterpret_cast<uchar*>(values);
        auto bytes = qint64(sizeof(T) * count);
        ok_ = ok_ && bytes <= left_;
        while (ok_ && bytes > 0) {
            if (at_ == buffered_)
                ok_ = fill();
            const qint64 part = std::min(bytes, buffered_ - at_);
            std::memcpy(out, buffer_.data() + at_, std::size_t(part));
            at_ += part;
            out += part;
            bytes -= part;
            left_ -= part;
        }
        return ok_;
    }
    template <typename T> T get()
    {
        T value{};
        get(&value, 1);
        return value;
    }
    // A count, refused when the file cannot hold that many items of `itemBytes`.
    std::uint32_t count(std::size_t itemBytes)
    {
        const auto n = get<std::uint32_t>();
        ok_ = ok_ && qint64(n) * qint64(itemBytes) <= left_;
        return ok_ ? n : 0;
    }
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] bool atEnd() const { return left_ == 0; }

private:
    bool fill()
    {
        buffer_.resize(std::size_t(1) << 20);
        buffered_ = file_.read(reinterpret_cast<char*>(buffer_.data()), qint64(buffer_.size()));
        at_ = 0;
        return buffered_ > 0;
    }

    QFile& file_;
    std::vector<uchar> buffer_;
    qint64 buffered_ = 0;
    qint64 at_ = 0;
    qint64 left_;
    bool ok_ = true;
};

bool WriteLandmarkCache(const QString& cachePath, Source source, const LandmarkParts& parts)
{
    if (!QDir().mkpath(QFileInfo(cachePath).path()))
        return false;
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    Writer out(file);
    const long points = parts.initialShape.size();
    out.put(LandmarkMagic, sizeof LandmarkMagic);
    out.put(source.size);
    out.put(source.modified);
    out.put(std::uint32_t(points));
    out.put(&parts.initialShape(0), std::size_t(points));
    out.put(std::uint32_t(parts.forests.size()));
    for (std::size_t c = 0; c < parts.forests.size(); ++c) {
        out.put(std::uint32_t(parts.anchors[c].size()));
        for (unsigned long anchor : parts.anchors[c])
            out.put(std::uint32_t(anchor));
        for (const auto& delta : parts.deltas[c]) {
            out.put(delta.x());
            out.put(delta.y());
        }
        out.put(std::uint32_t(parts.forests[c].size()));
        for (const dlib::impl::regression_tree& tree : parts.forests[c]) {
            out.put(std::uint32_t(tree.splits.size()));
            for (const dlib::impl::split_feature& split : tree.splits) {
                out.put(std::uint32_t(split.idx1));
                out.put(std::uint32_t(split.idx2));
                out.put(split.thresh);
            }
            for (const auto& leaf : tree.leaf_values)
                out.put(&leaf(0), std::size_t(points));
        }
    }
    out.put(EndMark);
    return out.ok() && file.commit();
}

bool ReadTree(Reader& in, long points, std::size_t pixels, dlib::impl::regression_tree& tree)
{
    const std::uint32_t splits = in.count(12);
    const std::uint64_t leaves = std::uint64_t(splits) + 1;
    // dlib walks a full tree: a split's children are at 2k+1 and 2k+2.
    if ((leaves & (leaves - 1)) != 0)
        return false;
    tree.splits.resize(splits);
    for (dlib::impl::split_feature& split : tree.splits) {
        split.idx1 = in.get<std::uint32_t>();
        split.idx2 = in.get<std::uint32_t>();
        split.thresh = in.get<float>();
        if (split.idx1 >= pixels || split.idx2 >= pixels)
            return false;
    }
    tree.leaf_values.resize(leaves);
    for (auto& leaf : tree.leaf_values) {
        leaf.set_size(points);
        if (!in.get(&leaf(0), std::size_t(points)))
            return false;
    }
    return in.ok();
}

bool ReadCascade(Reader& in, long points, LandmarkParts& parts)
{
    const std::uint32_t pixels = in.count(12);
    std::vector<unsigned long>& anchors = parts.anchors.emplace_back(pixels);
    for (unsigned long& anchor : anchors) {
        anchor = in.get<std::uint32_t>();
        if (anchor >= unsigned(points / 2))
            return false;
    }
    Offsets& deltas = parts.deltas.emplace_back(pixels);
    for (auto& delta : deltas) {
        delta.x() = in.get<float>();
        delta.y() = in.get<float>();
    }
    const std::uint32_t trees = in.count(4);
    Forest& forest = parts.forests.emplace_back(trees);
    for (dlib::impl::regression_tree& tree : forest)
        if (!ReadTree(in, points, pixels, tree))
            return false;
    return in.ok();
}

// The cache's parts, or nothing when it is missing, damaged or of another source.
std::optional<LandmarkParts> ReadLandmarkCache(const QString& cachePath, Source source)
{
    QFile file(cachePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() == 0)
        return std::nullopt;
    Reader in(file);
    char magic[sizeof LandmarkMagic] = {};
    in.get(magic, sizeof magic);
    if (!in.ok() || !std::equal(magic, magic + sizeof magic, LandmarkMagic) || in.get<std::int64_t>() != source.size
        || in.get<std::int64_t>() != source.modified)
        return std::nullopt;
    const long points = long(in.get<std::uint32_t>());
    if (points != 2 * LandmarkPoints)
        return std::nullopt;
    LandmarkParts parts;
    parts.initialShape.set_size(points);
    in.get(&parts.initialShape(0), std::size_t(points));
    const std::uint32_t cascades = in.count(8);
    for (std::uint32_t c = 0; c < cascades; ++c)
        if (!ReadCascade(in, points, parts))
            return std::nullopt;
    if (in.get<std::uint32_t>() != EndMark || !in.ok() || !in.atEnd())
        return std::nullopt;
    return parts;
}

bool SameSplits(const std::vector<dlib::impl::split_feature>& a, const std::vector<dlib::impl::split_feature>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.idx1 == y.idx1 && x.idx2 == y.idx2 && x.thresh == y.thresh;
    });
}

bool SameParts(const LandmarkParts& a, const LandmarkParts& b)
{
    if (a.initialShape != b.initialShape || a.anchors != b.anchors || a.deltas != b.deltas
        || a.forests.size() != b.forests.size())
        return false;
    for (std::size_t c = 0; c < a.forests.size(); ++c) {
        if (a.forests[c].size() != b.forests[c].size())
            return false;
        for (std::size_t t = 0; t < a.forests[c].size(); ++t)
            if (!SameSplits(a.forests[c][t].splits, b.forests[c][t].splits)
                || a.forests[c][t].leaf_values != b.forests[c][t].leaf_values)
                return false;
    }
    return true;
}

std::runtime_error ModelError(const char* what, const QString& path)
{
    return std::runtime_error((QString::fromUtf8(what) + path).toStdString());
}

LandmarkParts ReadDlibLandmarkModel(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in)
        throw ModelError("无法读取人脸特征点模型：", path);
    LandmarkParts parts;
    try {
        int version = 0;
        dlib::deserialize(version, in);
        if (version != 1)
            throw dlib::serialization_error("version");
        dlib::deserialize(parts.initialShape, in);
        dlib::deserialize(parts.forests, in);
        dlib::deserialize(parts.anchors, in);
        dlib::deserialize(parts.deltas, in);
    } catch (const std::exception&) {
        throw ModelError("人脸特征点模型已损坏：", path);
    }
    if (parts.initialShape.size() != 2 * LandmarkPoints)
        throw ModelError("人脸特征点模型不是68点模型：", path);
    const std::size_t cascades = parts.forests.size();
    if (parts.anchors.size() != cascades || parts.deltas.size() != cascades)
        throw ModelError("人脸特征点模型已损坏：", path);
    for (std::size_t c = 0; c < cascades; ++c)
        if (parts.anchors[c].size() != parts.deltas[c].size())
            throw ModelError("人脸特征点模型已损坏：", path);
    return parts;
}

} // namespace

std::unique_ptr<const LandmarkPredictor> ReadLandmarkModel(const QString& path)
{
    const Source source = Identify(path);
    const QString cachePath = LandmarkCacheFile(path);
    if (std::optional<LandmarkParts> cached = ReadLandmarkCache(cachePath, source))
        return std::make_unique<const LandmarkPredictor>(std::move(*cached));
    LandmarkParts parts = ReadDlibLandmarkModel(path);
    // Kept only once it reads back as the very numbers of the source.
    if (WriteLandmarkCache(cachePath, source, parts)) {
        const std::optional<LandmarkParts> written = ReadLandmarkCache(cachePath, source);
        if (!written || !SameParts(*written, parts))
            QFile::remove(cachePath);
    }
    return std::make_unique<const LandmarkPredictor>(std::move(parts));
}

