#include "LandmarkModelCache.h"

#include "FaceModelCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// dlib reads its own files one number at a time, about two seconds for the
// landmark model; the same numbers as plain arrays are used where they lie.
constexpr char LandmarkMagic[8] = {'F', 'W', 'L', 'A', 'N', 'D', '0', '1'};
constexpr std::uint32_t EndMark = 0x454e4421;
constexpr int LandmarkPoints = 68;

using Split = LandmarkPredictor::Split;
using Offsets = std::vector<dlib::vector<float, 2>>;

// What the landmark model is made of, as dlib's own file holds it.
struct LandmarkParts {
    dlib::matrix<float, 0, 1> initialShape;
    std::vector<std::vector<dlib::impl::regression_tree>> forests;
    std::vector<std::vector<unsigned long>> anchors;
    std::vector<Offsets> deltas;
};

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

// Raw numbers in the machine's own order, the arrays' at multiples of four:
// the cache never leaves the machine, and its arrays are used in place.
class Writer {
public:
    template <typename T> void put(const T* values, std::size_t count)
    {
        bytes_.append(reinterpret_cast<const char*>(values), qsizetype(sizeof(T) * count));
    }
    template <typename T> void put(T value) { put(&value, 1); }
    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

QByteArray CacheBytes(Source source, const LandmarkParts& parts)
{
    Writer out;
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
            for (const dlib::impl::split_feature& split : tree.splits)
                out.put(Split{std::uint32_t(split.idx1), std::uint32_t(split.idx2), split.thresh});
            for (const auto& leaf : tree.leaf_values)
                out.put(&leaf(0), std::size_t(points));
        }
    }
    out.put(EndMark);
    return out.bytes();
}

// Walks the cache's bytes, handing out the places of its numbers.
class Reader {
public:
    Reader(const uchar* bytes, qint64 size) : at_(bytes), end_(bytes + size) {}
    template <typename T> const T* take(std::size_t count)
    {
        const auto* values = reinterpret_cast<const T*>(at_);
        ok_ = ok_ && qint64(sizeof(T) * count) <= end_ - at_;
        if (!ok_)
            return nullptr;
        at_ += sizeof(T) * count;
        return values;
    }
    template <typename T> T get()
    {
        T value{};
        if (const T* place = take<T>(1))
            std::memcpy(&value, place, sizeof value);
        return value;
    }
    // A count, refused when the bytes left cannot hold that many items of `itemBytes`.
    std::uint32_t count(std::size_t itemBytes)
    {
        const auto n = get<std::uint32_t>();
        ok_ = ok_ && qint64(n) * qint64(itemBytes) <= end_ - at_;
        return ok_ ? n : 0;
    }
    [[nodiscard]] bool ok() const { return ok_; }
    [[nodiscard]] bool atEnd() const { return at_ == end_; }

private:
    const uchar* at_;
    const uchar* end_;
    bool ok_ = true;
};

bool ReadTree(Reader& in, long points, std::size_t pixels, LandmarkPredictor::Tree& tree)
{
    const std::uint32_t splits = in.count(sizeof(Split));
    const std::uint64_t leaves = std::uint64_t(splits) + 1;
    // dlib walks a full tree: a split's children are at 2k+1 and 2k+2.
    if ((leaves & (leaves - 1)) != 0)
        return false;
    tree.splits = {in.take<Split>(splits), splits};
    for (const Split& split : tree.splits)
        if (split.first >= pixels || split.second >= pixels)
            return false;
    tree.leaves = in.take<float>(std::size_t(leaves) * std::size_t(points));
    return in.ok();
}

bool ReadCascade(Reader& in, long points, LandmarkPredictor::Cascade& cascade)
{
    const std::uint32_t pixels = in.count(12);
    const std::uint32_t* anchors = in.take<std::uint32_t>(pixels);
    const float* deltas = in.take<float>(2 * std::size_t(pixels));
    if (!in.ok())
        return false;
    for (std::uint32_t k = 0; k < pixels; ++k) {
        if (anchors[k] >= unsigned(points / 2))
            return false;
        cascade.anchors.push_back(anchors[k]);
        cascade.deltas.emplace_back(deltas[2 * k], deltas[2 * k + 1]);
    }
    cascade.trees.resize(in.count(4));
    for (LandmarkPredictor::Tree& tree : cascade.trees)
        if (!ReadTree(in, points, pixels, tree))
            return false;
    return in.ok();
}

// The model over the cache's bytes, held by `numbers`; nothing when they are
// damaged or of another source.
std::unique_ptr<const LandmarkPredictor> ReadCache(const uchar* bytes, qint64 size, Source source,
                                                   std::shared_ptr<const void> numbers)
{
    // The arrays are used where they lie, each number at a multiple of four.
    if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(float) != 0)
        return nullptr;
    Reader in(bytes, size);
    const char* magic = in.take<char>(sizeof LandmarkMagic);
    if (!magic || !std::equal(magic, magic + sizeof LandmarkMagic, LandmarkMagic)
        || in.get<std::int64_t>() != source.size || in.get<std::int64_t>() != source.modified)
        return nullptr;
    const long points = long(in.get<std::uint32_t>());
    if (points != 2 * LandmarkPoints)
        return nullptr;
    dlib::matrix<float, 0, 1> initialShape(points);
    if (const float* shape = in.take<float>(std::size_t(points)))
        std::copy(shape, shape + points, initialShape.begin());
    std::vector<LandmarkPredictor::Cascade> cascades(in.count(8));
    for (LandmarkPredictor::Cascade& cascade : cascades)
        if (!ReadCascade(in, points, cascade))
            return nullptr;
    if (in.get<std::uint32_t>() != EndMark || !in.ok() || !in.atEnd())
        return nullptr;
    return std::make_unique<const LandmarkPredictor>(std::move(initialShape), std::move(cascades),
                                                     std::move(numbers));
}

// The cache file, mapped for as long as a model uses it; nothing when it is
// missing, damaged, of another source or not the `expected` bytes.
std::unique_ptr<const LandmarkPredictor> MapCache(const QString& cachePath, Source source,
                                                  const QByteArray* expected = nullptr)
{
    auto file = std::make_shared<QFile>(cachePath);
    if (!file->open(QIODevice::ReadOnly) || file->size() == 0)
        return nullptr;
    const uchar* bytes = file->map(0, file->size());
    if (!bytes || (expected && QByteArrayView(bytes, file->size()) != QByteArrayView(*expected)))
        return nullptr;
    return ReadCache(bytes, file->size(), source, file);
}

bool WriteCache(const QString& cachePath, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(cachePath).path()))
        return false;
    QSaveFile file(cachePath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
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
    if (auto cached = MapCache(cachePath, source))
        return cached;
    const auto bytes = std::make_shared<const QByteArray>(CacheBytes(source, ReadDlibLandmarkModel(path)));
    // Kept only once it reads back as the very bytes made.
    if (WriteCache(cachePath, *bytes)) {
        if (auto written = MapCache(cachePath, source, bytes.get()))
            return written;
        QFile::remove(cachePath);
    }
    if (auto own = ReadCache(reinterpret_cast<const uchar*>(bytes->constData()), bytes->size(), source, bytes))
        return own;
    // dlib's file holds a tree with a split on a pixel it does not have.
    throw ModelError("人脸特征点模型已损坏：", path);
}
