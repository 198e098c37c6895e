/*
 * Keeps one folder path in the per-user settings and picks the folder to open on; a stored path is
 * tested when it is used, not when it is saved.
 */
#include "StartFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString LastFolderKey = QStringLiteral("folders/last");

QSettings UserSettings()
{
    return QSettings(QStringLiteral("framewise"), QStringLiteral("framewise"));
}

} // namespace

QString StartFolder(const QString& lastUsed, const QString& workDir)
{
    // Also turns down a path that now names a file.
    if (!lastUsed.isEmpty() && QFileInfo(lastUsed).isDir())
        return lastUsed;
    const QString samples = QDir(workDir).filePath(QStringLiteral("samples"));
    return QFileInfo(samples).isDir() ? samples : QString();
}

QString LastUsedFolder()
{
    return UserSettings().value(LastFolderKey).toString();
}

void RememberFolder(const QString& folder)
{
    UserSettings().setValue(LastFolderKey, folder);
}
