#include "SaveFolder.h"

#include <QFileInfo>
#include <QSettings>

namespace {

QString Key(const QString& dialog)
{
    return QStringLiteral("saving/") + dialog;
}

} // namespace

QString SaveFolder(const QString& dialog)
{
    const QString folder =
        QSettings(QStringLiteral("framewise"), QStringLiteral("framewise")).value(Key(dialog)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberSaveFolder(const QString& dialog, const QString& savedFile)
{
    QSettings(QStringLiteral("framewise"), QStringLiteral("framewise"))
        .setValue(Key(dialog), QFileInfo(savedFile).absolutePath());
}
