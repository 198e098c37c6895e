#include "JpegFileName.h"

bool HasJpegEnding(const QString& fileName)
{
    return fileName.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive) ||
           fileName.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive);
}

QString WithJpegEnding(const QString& typed)
{
    return HasJpegEnding(typed) ? typed : typed + QStringLiteral(".jpg");
}
