// Makes the README's two pictures from the data folder it runs in: the main
// window on the preview of the demo photos, and that page as the printer
// emulator printed it. On a dense screen (QT_SCALE_FACTOR=2) it makes the
// window's picture only, as main-window@2x.png: the printed page is the same
// on every screen.
//
//   framewise-screenshots <docs folder> <emulator's output folder>

#include "AppState.h"
#include "SourceScreen.h"
#include "TSourceFileSelForm.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: framewise-screenshots <docs folder> <emulator's output folder>\n");
        return 2;
    }
    const QDir docs(QString::fromLocal8Bit(argv[1]));
    const QDir printed(QString::fromLocal8Bit(argv[2]));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QTemporaryDir settings; // the user's folder used last stays as it is
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    AppState state;
    TSourceFileSelForm window(state);
    window.show();
    window.PanelSrcImg->openFolder(QDir::current().filePath(QStringLiteral("samples")));
    for (int cell : {3, 1, 5}) { // portrait_blue.jpg, portrait_white.bmp, portrait_red.jpg
        state.ClickedSrcCell = cell;
        window.PopMenuItemSelImgClick();
    }
    state.ClickedTemplCell = 1;
    window.PopMenuItemSelTemplClick();
    window.ImgBtPreviewClick();
    QEventLoop settle; // the window painted and its thumbnails in
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    const double ratio = window.devicePixelRatioF();
    const QString windowFile = docs.filePath(
        ratio == 1.0 ? QStringLiteral("main-window.png")
                     : QStringLiteral("main-window@%1x.png").arg(ratio));
    const QString pageFile = docs.filePath(QStringLiteral("printed-page.png"));
    if (!window.grab().save(windowFile)) {
        std::fprintf(stderr, "framewise-screenshots: cannot write %s\n", qPrintable(windowFile));
        return 1;
    }
    if (ratio != 1.0) {
        std::printf("%s\n", qPrintable(windowFile));
        return 0;
    }
    window.ImgPrintClick();
    const QImage page(printed.filePath(QStringLiteral("page-0001.bmp")));
    if (page.isNull() || !page.scaledToWidth(800, Qt::SmoothTransformation).save(pageFile)) {
        std::fprintf(stderr, "framewise-screenshots: no printed page, or cannot write %s\n", qPrintable(pageFile));
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(windowFile), qPrintable(pageFile));
    return 0;
}
