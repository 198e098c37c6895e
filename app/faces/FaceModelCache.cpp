#include "FaceModelCache.h"

#include <QStandardPaths>

QString FaceModelCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/framewise");
}
