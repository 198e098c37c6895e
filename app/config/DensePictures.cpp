/*
 * Chooses the picture file for a screen's density and forms the names of the denser files.
 * PictureForDensity looks up the 1x file in the list beside it, hashes the file as it is now, and
 * offers a denser one only when both checksums agree. Otherwise the given path comes back at scale
 * 1.
 */
#include "DensePictures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

// The checksum the list gives the 1x file, if the list names it.
QByteArray ListedChecksum(const QFileInfo& picture)
{
    QFile list(picture.dir().filePath(DensePictureList));
    if (!list.open(QIODevice::ReadOnly))
        return {};
    const QByteArray name = picture.fileName().toUtf8();
    while (!list.atEnd()) {
        const QByteArray line = list.readLine().trimmed();
        // Split at the last space, so a name such as "my logo.bmp" may hold spaces itself.
        const qsizetype space = line.lastIndexOf(' ');
        if (space > 0 && line.left(space) == name)
            return line.mid(space + 1);
    }
    return {};
}

} // namespace

QString DenseName(const QString& fileName, int scale)
{
    if (scale == 1)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf('.');
    const qsizetype slash = fileName.lastIndexOf('/');
    // A dot counts only behind the last slash: "a.b/logo" becomes "a.b/logo@2x".
    const qsizetype end = dot > slash ? dot : fileName.size();
    return fileName.left(end) + QStringLiteral("@%1x").arg(scale) + fileName.mid(end);
}

QByteArray FileChecksum(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

DensePicture PictureForDensity(const QString& path, double ratio)
{
    if (ratio <= 1.0)
        return {path, 1};
    // The nearest denser picture first: shrinking loses less than enlarging.
    const std::array<int, 2> scales = ratio <= 2.0 ? std::array{2, 3} : std::array{3, 2};
    const QFileInfo picture(path);
    const QByteArray listed = ListedChecksum(picture);
    // Emptiness is tested on its own, since an unlisted name and an unreadable file both give an
    // empty checksum and would match.
    if (listed.isEmpty() || FileChecksum(path) != listed)
        return {path, 1};
    // Ratio 1.5 tries 2x and then 3x, ratio 2.5 the other way round.
    for (const int scale : scales) {
        const QString dense = picture.dir().filePath(DenseName(picture.fileName(), scale));
        if (QFileInfo(dense).isFile())
            return {dense, scale};
    }
    return {path, 1};
}
