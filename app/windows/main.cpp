// framewise: lays out identity photographs on a page and prints it.
#include "AppState.h"
#include "MessageBoxSink.h"
#include "SingleInstanceGuard.h"
#include "StartWindowScale.h"
#include "TFormAdjustID.h"
#include "TFormBackdrop.h"
#include "TPicEditorForm.h"
#include "TSelfDefineTemplForm.h"
#include "TSourceFileSelForm.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

int main(int argc, char* argv[])
{
    ApplyWindowScale(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("framewise"));
    QApplication::setApplicationDisplayName(QStringLiteral("Framewise"));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    // Qt's own dialogs speak the interface's language; without the translations they stay English.
    QTranslator qtText;
    if (qtText.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtText);
    MessageBoxSink messageBox;
    SetMessageSink(&messageBox);

    // Only a lock held by a running instance keeps the program from starting.
    const SingleInstanceGuard guard(SingleInstanceGuard::defaultPath());
    if (guard.outcome() == SingleInstanceGuard::Outcome::HeldByAnother) {
        ShowMessage(QStringLiteral("本软件已经运行！"));
        return 0;
    }
    if (guard.outcome() == SingleInstanceGuard::Outcome::Failed)
        ShowMessage(guard.error());

    // The working folder is the current directory: start the program from its data folder.
    AppState state;
    TSourceFileSelForm mainWindow(state);
    TPicEditorForm picEditorForm(state);
    TFormAdjustID formAdjustID(state, picEditorForm);
    TFormBackdrop formBackdrop(state, picEditorForm);
    state.OpenPicEditor = [&picEditorForm](TIdItem& slot) { picEditorForm.ShowFor(slot); };
    new TSelfDefineTemplForm(state, &mainWindow); // owned by the main window
    mainWindow.move(mainWindow.screen()->availableGeometry().center() - mainWindow.rect().center());
    mainWindow.show();
    return QApplication::exec();
}
