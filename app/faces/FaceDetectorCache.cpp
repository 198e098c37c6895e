#include "FaceDetectorCache.h"

#include "FaceModelCache.h"

// The only file with dlib's detector header: the detector is kept in it as
// code, and that code is slow to compile.
#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/revision.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr char DetectorMagic[8] = {'F', 'W', 'F', 'A', 'C', 'E', '0', '1'};

QString DetectorCacheFile()
{
    return FaceModelCacheFolder() + QStringLiteral("/face-detector-%1.%2.%3.bin")
                                        .arg(DLIB_MAJOR_VERSION)
                                        .arg(DLIB_MINOR_VERSION)
                                        .arg(DLIB_PATCH_VERSION);
}

std::optional<FaceDetector> ReadDetectorCache(const QString& cachePath)
{
    QFile file(cachePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(8 << 20);
    const qsizetype head = sizeof DetectorMagic + 20;
    if (bytes.size() < head || !bytes.startsWith(QByteArray(DetectorMagic, sizeof DetectorMagic)))
        return std::nullopt;
    const QByteArray body = bytes.mid(head);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha1) != bytes.mid(sizeof DetectorMagic, 20))
        return std::nullopt;
    try {
        std::istringstream in(body.toStdString());
        FaceDetector detector;
        dlib::deserialize(detector, in);
        return detector;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void WriteDetectorCache(const QString& cachePath, const std::string& serialized)
{
    if (!QDir().mkpath(QFileInfo(cachePath).path()))
        return;
    QSaveFile file(cachePath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const QByteArray body = QByteArray::fromStdString(serialized);
    file.write(DetectorMagic, sizeof DetectorMagic);
    file.write(QCryptographicHash::hash(body, QCryptographicHash::Sha1));
    file.write(body);
    file.commit();
}

} // namespace

FaceDetector MakeFaceDetector()
{
    const QString cachePath = DetectorCacheFile();
    if (std::optional<FaceDetector> cached = ReadDetectorCache(cachePath))
        return *cached;
    // dlib keeps the detector compressed in its code, and unpacking it is most of its cost.
    const std::string serialized = dlib::get_serialized_frontal_faces();
    std::istringstream in(serialized);
    FaceDetector detector;
    dlib::deserialize(detector, in);
    WriteDetectorCache(cachePath, serialized);
    return detector;
}
