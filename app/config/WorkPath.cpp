#include "WorkPath.h"

#include <QDir>

QString CurrentWorkDir()
{
    return QDir::currentPath();
}

QString WorkPath(const QString& workDir, QString text)
{
    return workDir + text.replace(u'\\', u'/');
}
