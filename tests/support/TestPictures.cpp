#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::array<int, 3> Bgr(const QImage& bitmap, int x, int y)
{
    const uchar* pixel = bitmap.constScanLine(y) + 3 * x;
    return {pixel[0], pixel[1], pixel[2]};
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(colour);
    return bitmap;
}
