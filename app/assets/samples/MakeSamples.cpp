// Writes the demo photographs into the folder given on the command line.
#include "SamplePortrait.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

namespace {

struct Sample {
    const char* name;
    QSize size;
    PortraitLook look;
};

// These must stay above Samples, which copies them while the globals are set up in order of
// definition.
const QColor Skin(226, 188, 160);
const QColor DarkSkin(176, 128, 96);

// The name's extension also picks the file format, as save() is given none. Sizes run from 600 x
// 800, about half a million pixels, to 3648 x 5472, about 20 million.
const Sample Samples[] = {
    {"portrait_blue.jpg", {1200, 1600}, {{67, 142, 219}, Skin, {30, 26, 24}, {40, 48, 66}}},
    {"portrait_white.bmp", {600, 800}, {{236, 236, 232}, DarkSkin, {22, 20, 20}, {120, 30, 40}, true}},
    {"portrait_red.jpg", {900, 1200}, {{196, 40, 42}, Skin, {60, 40, 28}, {235, 235, 230}, true}},
    {"studio_landscape.jpg", {1600, 1200}, {{150, 160, 170}, Skin, {25, 25, 25}, {30, 60, 90}}},
    {"studio_landscape.bmp", {1024, 768}, {{90, 110, 100}, DarkSkin, {35, 30, 28}, {200, 180, 150}}},
    {"portrait_large.jpg", {3648, 5472}, {{67, 142, 219}, Skin, {40, 30, 26}, {25, 25, 30}, true}},
};

} // namespace

int main(int argc, char* argv[])
{
    // Comes before the count check: it takes Qt's own options, such as -platform, out of argc and
    // argv, which would otherwise be counted.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: framewise-samples <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "framewise-samples: cannot create %s\n", argv[1]);
        return 1;
    }
    for (const Sample& sample : Samples) {
        const QString path = folder.filePath(sample.name);
        // The first failure ends the run; samples already written stay in the folder.
        if (!RenderPortrait(sample.size, sample.look).save(path, nullptr, 90)) {
            std::fprintf(stderr, "framewise-samples: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
