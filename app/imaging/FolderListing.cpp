#include "FolderListing.h"

#include "FileNameCodec.h"

#include <QByteArray>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool HasExtension(const char* name, const char* extension)
{
    const QByteArray text(name);
    const QByteArray tail(extension);
    return text.size() > tail.size() && text.right(tail.size()).compare(tail, Qt::CaseInsensitive) == 0;
}

// Follows links, so a link to a photo counts and a broken link does not.
bool IsRegularFile(int folder, const char* name)
{
    struct stat info {};
    return ::fstatat(folder, name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

} // namespace

QStringList ListPictureFiles(const QString& folder)
{
    // Read by bytes: a name that is not UTF-8 (GBK from a Windows zip) must list too.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(EncodeFileName(folder).constData()), ::closedir);
    if (!dir)
        return {};
    QStringList bitmaps, jpegs;
    while (const dirent* entry = ::readdir(dir.get())) {
        QStringList* group = HasExtension(entry->d_name, ".bmp")   ? &bitmaps
                             : HasExtension(entry->d_name, ".jpg") ? &jpegs
                                                                   : nullptr;
        if (group && IsRegularFile(::dirfd(dir.get()), entry->d_name))
            *group << DecodeFileName(entry->d_name);
    }
    const auto byName = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    };
    std::sort(bitmaps.begin(), bitmaps.end(), byName);
    std::sort(jpegs.begin(), jpegs.end(), byName);
    return (bitmaps + jpegs).mid(0, MaxFolderFiles);
}
