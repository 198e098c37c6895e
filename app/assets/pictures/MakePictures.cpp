// Paints the interface pictures, and a thumbnail per template of the working
// folder's conf/Template.cf, into the image folder given on the command line;
// with --icon, the program's icon into the file given.
#include "Configuration.h"
#include "InterfacePictures.h"

#include <QDir>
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
    std::vector<NamedPicture> pictures = MainWindowPictures();
    for (NamedPicture& picture : EditorPictures())
        pictures.push_back(std::move(picture));
    Configuration config;
    config.loadLists(QString::fromLocal8Bit(argv[2]));
    for (NamedPicture& picture : TemplateThumbnails(config.Templates))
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
