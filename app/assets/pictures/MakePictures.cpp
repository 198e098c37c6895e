// Paints the interface pictures, and a thumbnail per template of the working
// folder's conf/Template.cf, into the image folder given on the command line;
// with --icon, the program's icon into the file given.
#include "Configuration.h"
#include "DensePictures.h"
#include "InterfacePictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--icon") == 0)
        return ApplicationIcon().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    if (argc != 3) {
        std::fprintf(stderr, "usage: framewise-pictures <image folder> <working folder>\n"
                             "       framewise-pictures --icon <file.png>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "framewise-pictures: cannot create %s\n", argv[1]);
        return 1;
    }
    Configuration config;
    config.loadLists(QString::fromLocal8Bit(argv[2]));
    // Each picture at 1x under its own name, and at 2x and 3x as name@2x.ext and
    // name@3x.ext for dense screens. The list of dense pictures names each 1x
    // file with its checksum, so a picture the studio replaces is not shadowed by ours.
    QFile list(folder.filePath(DensePictureList));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "framewise-pictures: cannot write %s\n", qPrintable(list.fileName()));
        return 1;
    }
    for (const int scale : {1, 2, 3}) {
        std::vector<NamedPicture> pictures = MainWindowPictures(scale);
        for (NamedPicture& picture : EditorPictures(scale))
            pictures.push_back(std::move(picture));
        for (NamedPicture& picture : TemplateThumbnails(config.Templates, scale))
            pictures.push_back(std::move(picture));
        for (const NamedPicture& picture : pictures) {
            const QString path = folder.filePath(DenseName(picture.file, scale));
            if (!picture.image.save(path, nullptr, 92)) {
                std::fprintf(stderr, "framewise-pictures: cannot write %s\n", qPrintable(path));
                return 1;
            }
            if (scale == 1)
                list.write(picture.file.toUtf8() + ' ' + FileChecksum(path) + '\n');
        }
    }
    return list.flush() ? 0 : 1;
}
