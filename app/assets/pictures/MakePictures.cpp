// Paints the interface pictures into the image folder given on the command line.
#include "InterfacePictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: framewise-pictures <image folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "framewise-pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    std::vector<NamedPicture> pictures = MainWindowPictures();
    for (NamedPicture& picture : EditorPictures())
        pictures.push_back(std::move(picture));
    for (const NamedPicture& picture : pictures) {
        const QString path = folder.filePath(picture.file);
        if (!picture.image.save(path, nullptr, 92)) {
            std::fprintf(stderr, "framewise-pictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
