// What a new user expects of the windows: the folder tree opens where photos
// are, borderless windows move by their title, keys for print, save and cancel.
#include "MainWindowTest.h"

#include "PictureWidget.h"
#include "SourceScreen.h"
#include "StartFolder.h"
#include "TFormAdjustID.h"
#include "TIdItem.h"
#include "TPicEditorForm.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

TEST(StartFolder, LastUsedElseSamplesElseNone)
{
    QTemporaryDir work, other;
    const QString samples = QDir(work.path()).filePath("samples");
    struct Case {
        QString lastUsed;
        bool samplesExist;
        QString start;
    };
    const Case cases[] = {
        {other.path(), true, other.path()},
        {other.path(), false, other.path()},
        {other.path() + "/gone", true, samples},
        {{}, true, samples},
        {other.path() + "/gone", false, {}},
    };
    for (const Case& c : cases) {
        if (c.samplesExist)
            QDir(work.path()).mkdir("samples");
        else
            QDir(samples).removeRecursively();
        EXPECT_EQ(StartFolder(c.lastUsed, work.path()), c.start) << c.lastUsed.toStdString();
    }
}

namespace {

class WindowHabits : public MainWindowTest {
protected:
    void reopen()
    {
        window.reset();
        open();
    }
};

void PressMoveRelease(QWidget* widget, QPoint from, QPoint by)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + by), widget->mapToGlobal(QPointF(from + by)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, from + by);
}

} // namespace

TEST_F(WindowHabits, TreeOpensOnSamplesThenOnTheFolderUsedLast)
{
    writeStandardConf(ThreeTemplates);
    photoFolder("samples", {QColor(200, 30, 30), QColor(30, 30, 200)});
    const QString other = photoFolder("other", {QColor(30, 200, 30)});

    open();
    EXPECT_EQ(state.CurrentFolder, path("samples"));
    EXPECT_EQ(state.FolderFileCount(), 2);
    EXPECT_TRUE(window->PanelSrcImg->ImgSrc[1]->isVisible());

    chooseFolder(other);
    reopen();
    EXPECT_EQ(state.CurrentFolder, other);

    QDir(other).removeRecursively();
    reopen();
    EXPECT_EQ(state.CurrentFolder, path("samples"));

    QTest::mouseClick(window->PanelSrcImg->BtHome, Qt::LeftButton);
    EXPECT_EQ(state.CurrentFolder, QDir::homePath());
}

TEST_F(WindowHabits, BorderlessWindowsMoveByTheirTitleOnly)
{
    writeStandardConf(ThreeTemplates);
    open();
    TPicEditorForm editor(state);
    editor.show();
    for (auto [moved, background] : {std::pair<QWidget*, QWidget*>{window.get(), window->ImgBg},
                                     {&editor, editor.ImgBg}}) {
        moved->move(100, 100);
        PressMoveRelease(background, {300, 10}, {50, 30});
        EXPECT_EQ(moved->pos(), QPoint(150, 130)) << moved->objectName().toStdString();
        PressMoveRelease(background, {300, 300}, {50, 30});
        EXPECT_EQ(moved->pos(), QPoint(150, 130)) << moved->objectName().toStdString();
    }
    // The adjustment dialog moves by its value's row, where no title bar is drawn.
    TFormAdjustID dialog(state, editor);
    dialog.show();
    dialog.move(100, 100);
    PressMoveRelease(dialog.LabelValue, {100, 8}, {50, 30});
    EXPECT_EQ(dialog.pos(), QPoint(150, 130));
}

TEST_F(WindowHabits, CtrlPPrintsCtrlSSavesEscCancelsAnEdit)
{
    writeStandardConf(ThreeTemplates);
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool saveAsked = false;
    window->SaveDialog1 = [&] { return saveAsked = true, std::optional<PageFileChoice>(); };

    QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(messages.take(), QStringList{"请先预览正确后再打印！"});

    chooseFolder(photoFolder("photos", {QColor(200, 30, 30)}));
    doubleClickThumbnail(1);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(1);
    clickPreview();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(saveAsked);

    TPicEditorForm editor(state);
    state.OpenPicEditor = [&editor](TIdItem& slot) { editor.ShowFor(slot); };
    QTest::mouseDClick(slot(1).Image, Qt::LeftButton);
    ASSERT_TRUE(editor.isVisible());
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::keyClick(&editor, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
}
