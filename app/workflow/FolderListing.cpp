/*
 * Lists a folder's bitmaps, then its JPEGs, each group sorted by name, up to MaxFolderFiles names
 * in all.
 */
#include "FolderListing.h"

#include <QDir>

QStringList ListPictureFiles(const QString& folder)
{
    const QDir dir(folder);
    QStringList names;
    for (const char* pattern : {"*.bmp", "*.jpg"}) {
        const QStringList group = dir.entryList({QString::fromLatin1(pattern)},
                                                QDir::Files | QDir::Hidden | QDir::System,
                                                QDir::Name | QDir::IgnoreCase);
        // The length never falls to -1, which mid() would take as no limit.
        names += group.mid(0, MaxFolderFiles - names.size());
    }
    return names;
}
