// Makes the pictures of the operator's manual from the data folder it runs in:
// one picture a step of the day's job, in order, on the demo photographs.
//
//   framewise-manual-screenshots <images folder> <emulator's output folder>

#include "AppState.h"
#include "PictureWidget.h"
#include "PreviewScreen.h"
#include "SourceScreen.h"
#include "TFormAdjustID.h"
#include "TFormBackdrop.h"
#include "TIdItem.h"
#include "TPicEditorForm.h"
#include "TSelfDefineTemplForm.h"
#include "TSourceFileSelForm.h"
#include "TemplateScreen.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

QDir Images;
bool Failed = false;

void Settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void Save(QWidget& widget, const char* name)
{
    Settle();
    const QString file = Images.filePath(QString::fromLatin1(name) + ".png");
    if (!widget.grab().save(file)) {
        std::fprintf(stderr, "framewise-manual-screenshots: cannot write %s\n", qPrintable(file));
        Failed = true;
        return;
    }
    std::printf("%s\n", qPrintable(file));
}

// A press and release on a control, as the operator's click.
void Click(QWidget* control)
{
    const QPointF at(control->width() / 2.0, control->height() / 2.0);
    const QPointF global = control->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(control, &release);
}

// Grabs the first dialog that opens, while its own event loop runs.
void SaveNextDialog(const char* name)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, name] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(top) && top->isVisible()) {
                timer->stop();
                timer->deleteLater();
                Save(*top, name);
                return;
            }
    });
    timer->start(20);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: framewise-manual-screenshots <images folder> <emulator's output folder>\n");
        return 2;
    }
    Images = QDir(QString::fromLocal8Bit(argv[1]));
    QApplication::setApplicationDisplayName(QStringLiteral("Framewise"));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    QTemporaryDir settings; // the user's folder used last stays as it is
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());

    AppState state;
    TSourceFileSelForm window(state);
    TPicEditorForm editor(state);
    TFormAdjustID adjust(state, editor);
    TFormBackdrop backdrop(state, editor);
    state.OpenPicEditor = [&editor](TIdItem& slot) { editor.ShowFor(slot); };
    auto* custom = new TSelfDefineTemplForm(state, &window);
    window.AskToReplace = [](const QString&) { return true; };
    window.show();

    window.PanelSrcImg->openFolder(QDir::current().filePath(QStringLiteral("samples")));
    Settle(800);
    for (int cell : {3, 1, 5}) { // portrait_blue.jpg, portrait_white.bmp, portrait_red.jpg
        state.ClickedSrcCell = cell;
        window.PopMenuItemSelImgClick();
    }
    Save(window, "01-source");

    window.ImgTemplateClick();
    Click(window.PanelTemplate->ImgTempl[0]);
    Save(window, "02-templates");
    window.PopMenuItemSelTemplClick();

    window.ImgBtPreviewClick();
    Save(window, "03-preview");

    state.IdItems.front()->ImageDblClick();
    Save(editor, "04-editor");
    adjust.OpenAdjustDialog(AdjustKind::Brightness);
    Save(adjust, "05-adjust");
    adjust.ImgBtCancelClick();
    editor.BtBackdropClick();
    Save(backdrop, "06-backdrop");
    backdrop.close();
    editor.ImgBtCancelClick();

    custom->showOrRaise();
    Save(*custom, "07-custom-template");
    custom->ImgBtCancelClick();

    SaveNextDialog("08-printing");
    window.ImgPrintClick();
    return Failed ? 1 : 0;
}
