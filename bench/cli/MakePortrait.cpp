// Writes the portrait of the command-line benchmark: the astronaut enlarged
// to a square as wide as the photo (or as high, if less), centred on a
// grey-beige backdrop. An upright photo keeps the face upright in portrait slots.
// Usage: sheet-faces-portrait OUT.jpg WIDTH HEIGHT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: sheet-faces-portrait OUT.jpg WIDTH HEIGHT\n", stderr);
        return 2;
    }
    const int width = QByteArray(argv[2]).toInt();
    const int height = QByteArray(argv[3]).toInt();
    const QImage face = QImage(QStringLiteral(FRAMEWISE_ASTRONAUT_PNG))
                            .scaled(std::min(width, height), std::min(width, height), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage photo(width, height, QImage::Format_RGB32);
    photo.fill(QColor(0xc0, 0xb8, 0xb4));
    QPainter(&photo).drawImage((width - face.width()) / 2, (height - face.height()) / 2, face);
    return photo.save(QString::fromLocal8Bit(argv[1]), "JPEG", 92) ? 0 : 1;
}
