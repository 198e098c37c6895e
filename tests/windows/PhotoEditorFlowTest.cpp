#include "MainWindowTest.h"

#include "FaceFinder.h"
#include "FitPicture.h"
#include "PrintResolution.h"
#include "RealPortrait.h"
#include "PictureWidget.h"
#include "TFormAdjustID.h"
#include "TFormBackdrop.h"
#include "TestPictures.h"
#include "TIdItem.h"
#include "TPicEditorForm.h"
#include "ZoomBound.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

namespace {

const QString CaptionTemplates = QStringLiteral(
    "[GENERAL]\nTEMPLATE_COUNT=2\n"
    "[TEMPLATE_1]\nDESC=二寸两张\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=1\nPAPER_ALIGN=Landscape\n"
    "PIC_COUNT=2\nPIC_NO_1=1\nPIC_ALIGN_1=portrait\nPIC_X_1=10\nPIC_Y_1=5\nHAS_TEXT_1=true\n"
    "TEXT_ALIGIN_1=landscape\nTEXT_POS_1=52\n"
    "PIC_NO_2=2\nPIC_ALIGN_2=landscape\nPIC_X_2=60\nPIC_Y_2=5\n"
    "[TEMPLATE_2]\nDESC=一寸\nINDEX_PIC=\\image\\srcImgBg.bmp\nPAPER_NO=1\nPAPER_ALIGN=Landscape\n"
    "PIC_COUNT=1\nPIC_NO_1=2\nPIC_ALIGN_1=portrait\nPIC_X_1=5\nPIC_Y_1=5\n");

const QString Sliders = QStringLiteral(
    "[GENERAL]\nDebugMode=false\n"
    "[Max]\nBright=100\nContrast=20\nColor=100\nZoom=300\nRotate=180\n"
    "[Min]\nBright=-100\nContrast=-10\nColor=-100\nZoom=10\nRotate=-180\n"
    "[Increment]\nBright=10\nZoom=10\n");

// A photo whose every pixel differs from its neighbours, so a misplaced crop shows.
QImage Pattern(int width, int height)
{
    QImage photo(width, height, QImage::Format_BGR888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixelColor(x, y, QColor(x % 251, y % 241, (x + 3 * y) % 239));
    return photo;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class PhotoEditorFlow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeStandardConf(CaptionTemplates);
        writeConf("Main.cf", Sliders);
        open();
        editor = std::make_unique<TPicEditorForm>(state);
        dialog = std::make_unique<TFormAdjustID>(state, *editor);
        backdrop = std::make_unique<TFormBackdrop>(state, *editor);
        state.OpenPicEditor = [this](TIdItem& slot) { editor->ShowFor(slot); };
        QDir(workDir()).mkpath("photos");
        ASSERT_TRUE(Pattern(600, 800).save(path("photos/pattern.bmp")));
        chooseFolder(path("photos"));
        doubleClickThumbnail(1);
        QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
        doubleClickTemplate(1);
        clickPreview();
        ASSERT_EQ(state.IdItemCount(), 2);
    }

    void TearDown() override
    {
        backdrop.reset();
        dialog.reset();
        editor.reset();
        MainWindowTest::TearDown();
    }

    void openEditorOn(int slotNo)
    {
        QTest::mouseDClick(slot(slotNo).Image, Qt::LeftButton);
        ASSERT_TRUE(editor->isVisible());
    }

    void drag(QPoint from, QPoint to)
    {
        SendMouse(editor->ImgEditor, QEvent::MouseButtonPress, from);
        SendMouse(editor->ImgEditor, QEvent::MouseMove, to);
        SendMouse(editor->ImgEditor, QEvent::MouseButtonRelease, to);
    }

    void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

    // Opens the dialog for a kind, moves the slider and confirms.
    void adjust(PictureWidget* button, int position)
    {
        click(button);
        ASSERT_TRUE(dialog->isVisible());
        dialog->TrackBar1->setValue(position);
        click(dialog->ImgBtOk);
        ASSERT_FALSE(dialog->isVisible());
    }

    std::unique_ptr<TPicEditorForm> editor;
    // Slot 1 shows `photo` instead of the pattern.
    void showInSlot1(const QImage& photo)
    {
        state.SelectedBmps[0] = photo;
        slot(1).fillSrcPic(1);
    }

    // Waits, as the operator does, for the matte the picture asked for.
    void waitForSolve()
    {
        QTRY_VERIFY(!editor->solving());
    }

    std::unique_ptr<TFormAdjustID> dialog;
    std::unique_ptr<TFormBackdrop> backdrop;
};

} // namespace

TEST_F(PhotoEditorFlow, ConfirmedEditIsTheModelsCropAtPrintResolution)
{
    openEditorOn(1);
    TIdItem& edited = slot(1);
    EXPECT_EQ(editor->LabelIdType->text(), "二寸");
    EXPECT_TRUE(editor->EditText->isVisible());
    EXPECT_DOUBLE_EQ(edited.displayRatioInEditor, 0.7);

    // Replay of the operator's edit on a model of its own.
    PhotoEdit expected;
    expected.begin({edited.IdType, edited.Pic.PicAlign, edited.PhotoOffset, edited.PhotoZoom}, 1.0);
    expected.setEditorBmp(edited.EditorBmp);

    drag({100, 100}, {112, 93});
    expected.pressMouse({100, 100});
    expected.moveMouse({112, 93});
    EXPECT_EQ(editor->edit().picPos(), expected.picPos());

    click(editor->ImgBtZoom);
    dialog->ZoomNum->setText("120");
    QTest::keyClick(dialog->ZoomNum, Qt::Key_Return);
    EXPECT_EQ(dialog->TrackBar1->value(), 120);
    click(dialog->ImgBtOk);
    adjust(editor->ImgBtRotate, 10);
    adjust(editor->ImgBtBrightness, 20);
    adjust(editor->ImgBtContrast, 5);
    click(editor->ImgBtColor);
    dialog->TrackBar1->setValue(15);
    click(dialog->RBB);
    dialog->TrackBar1->setValue(-10);
    click(dialog->ImgBtOk);
    click(editor->ImgBtBlackWhite);
    for (const Adjustment& change : {Adjustment{AdjustKind::Zoom, 120}, {AdjustKind::Rotation, 10},
                                     {AdjustKind::Brightness, 20}, {AdjustKind::Contrast, 5},
                                     {AdjustKind::Colour, 0, 15, 0, -10}, {AdjustKind::BlackWhite}})
        expected.commit(change);
    EXPECT_EQ(editor->edit().history().current(), expected.history().current());
    EXPECT_EQ(editor->edit().displayBmp(), expected.displayBmp());

    editor->EditText->setText("张三");
    click(editor->ImgBtOk);

    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(edited.CroppedBmp.size(), QSize(427, 549));
    EXPECT_EQ(edited.CroppedBmp, expected.crop(expected.adjust(edited.SourceBmp)));
    EXPECT_TRUE(edited.HasTextBmp);
    EXPECT_FALSE(edited.TextBmp.isNull());
    EXPECT_TRUE(messages.take().isEmpty());
}

TEST_F(PhotoEditorFlow, ANewBackdropIsShownLiveAndReachesTheSlot)
{
    const QColor blue(40, 110, 200);
    showInSlot1(DrawnSitter(300, 400, blue));
    openEditorOn(1);
    const PhotoEdit& edit = editor->edit();
    click(editor->BtBackdrop);
    ASSERT_TRUE(backdrop->isVisible());
    EXPECT_TRUE(backdrop->LabelRefusal->text().isEmpty());
    EXPECT_FALSE(backdrop->TrackEdge->isEnabled()) << "no brush before a new colour";

    click(backdrop->RBOption[std::size_t(BackdropOption::White)]);
    waitForSolve();
    EXPECT_EQ(edit.displayBmp().pixelColor(1, 1), QColor(Qt::white)) << "the editor previews it";
    EXPECT_EQ(backdrop->ImgPicture->picture().pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(edit.history().currentGroup(), 2) << "recorded on OK only";

    // A keep stroke across the picture and a wider edge, each solved anew.
    ASSERT_TRUE(backdrop->RBKeep->isEnabled());
    SendMouse(backdrop->ImgPicture, QEvent::MouseButtonPress, {20, 200});
    SendMouse(backdrop->ImgPicture, QEvent::MouseMove, {60, 200});
    SendMouse(backdrop->ImgPicture, QEvent::MouseButtonRelease, {60, 200});
    backdrop->TrackEdge->setValue(4);
    waitForSolve();
    ASSERT_EQ(backdrop->model().choice().marks.strokes.size(), 1);
    EXPECT_EQ(backdrop->model().choice().marks.strokes.front().kind, StrokeKind::Keep);
    EXPECT_GT(backdrop->model().choice().marks.edgeWidth, 0);
    click(backdrop->ImgBtOk);
    ASSERT_FALSE(backdrop->isVisible());
    EXPECT_EQ(edit.history().currentGroup(), 3);
    EXPECT_EQ(edit.history().current().Backdrop, backdrop->model().choice());

    click(editor->ImgBtUndo);
    EXPECT_EQ(edit.displayBmp().pixelColor(1, 1), blue);
    click(editor->ImgBtRedo);
    EXPECT_EQ(edit.displayBmp().pixelColor(1, 1), QColor(Qt::white));
    click(editor->ImgBtOk);
    const QImage& cropped = slot(1).CroppedBmp;
    EXPECT_EQ(cropped.pixelColor(2, 2), QColor(Qt::white)) << "the slot and its print get it";
    EXPECT_TRUE(messages.take().isEmpty());
}

TEST_F(PhotoEditorFlow, ABusyBackdropIsRefusedInTheDialogWithItsReason)
{
    showInSlot1(BrickWall(300, 400));
    openEditorOn(1);
    click(editor->BtBackdrop);
    ASSERT_TRUE(backdrop->isVisible());
    EXPECT_FALSE(backdrop->LabelRefusal->text().isEmpty());
    for (QRadioButton* option : backdrop->RBOption)
        EXPECT_FALSE(option->isEnabled());
    EXPECT_FALSE(backdrop->RBKeep->isEnabled());
    click(backdrop->ImgBtOk);
    EXPECT_EQ(editor->edit().history().currentGroup(), 2);
    EXPECT_TRUE(messages.take().isEmpty());
}

TEST_F(PhotoEditorFlow, UndoRedoAndResetWalkTheHistory)
{
    openEditorOn(1);
    const QImage start = editor->edit().displayBmp();
    adjust(editor->ImgBtBrightness, 30);
    adjust(editor->ImgBtZoom, 150);
    EXPECT_EQ(editor->edit().history().currentGroup(), 4);
    click(editor->ImgBtUndo);
    click(editor->ImgBtUndo);
    click(editor->ImgBtUndo); // not below the start
    EXPECT_EQ(editor->edit().history().currentGroup(), 2);
    EXPECT_EQ(editor->edit().displayBmp(), start);
    click(editor->ImgBtRedo);
    EXPECT_EQ(editor->edit().history().current().BrightnessSum, 30);

    drag({10, 10}, {60, 60});
    click(editor->ImgBtReset);
    EXPECT_EQ(editor->edit().history().currentGroup(), 2);
    EXPECT_EQ(editor->edit().picPos(), StartingPicPos(editor->edit().frame(), slot(1).PhotoOffset));
}

TEST_F(PhotoEditorFlow, AutoPlacementPutsTheFaceOnTheLinesAndUndoTakesItBack)
{
    TIdItem& portraitSlot = slot(1);
    portraitSlot.IdType.HorizontalLimitLines = {4, 17.5, 34};
    portraitSlot.IdType.VerticalLimitLines = {17.5};
    state.SelectedBmps[0] = RealPortrait();
    portraitSlot.fillSrcPic(1); // Main.cf leaves AutoPlaceFace off: the plain fit
    openEditorOn(1);
    const QPoint start = editor->edit().picPos();
    const StateGroup startGroup = editor->edit().history().current();

    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    QTest::keyClick(editor.get(), Qt::Key_A);
    EXPECT_EQ(editor->edit().history().currentGroup(), 3);
    EXPECT_NE(editor->edit().picPos(), start);
    // The portrait's head leans about 4 degrees; the placement levels it.
    EXPECT_NEAR(editor->edit().history().current().RotationSum, 4, 1);
    EXPECT_EQ(editor->LabelIdType->text(), portraitSlot.IdType.Desc);

    click(editor->ImgBtUndo);
    EXPECT_EQ(editor->edit().picPos(), start);
    EXPECT_EQ(editor->edit().history().current(), startGroup);
    click(editor->ImgBtRedo);
    click(editor->ImgBtOk);

    // Measured in the result: the head as tall as the outer lines, the eyes on
    // the centre line, level. The portrait ends close below the chin, so
    // covering the frame after the turn holds the photo a little higher.
    const FaceSearch placed = FindFace(portraitSlot.CroppedBmp);
    ASSERT_EQ(placed.count, FaceCount::One);
    const QSize frame = portraitSlot.CroppedBmp.size();
    EXPECT_NEAR(placed.face.chin().y() - placed.face.crown().y(), 30 * PixelsPerMm, 0.03 * frame.height());
    EXPECT_NEAR(placed.face.crown().y(), 4 * PixelsPerMm, 0.07 * frame.height());
    // The turn's white wedges would show in the frame's corners first (the
    // photo has white of its own: the teeth, the suit's ring).
    int white = 0;
    for (const QPoint corner : {QPoint(0, 0), QPoint(frame.width() - 8, 0), QPoint(0, frame.height() - 8),
                                QPoint(frame.width() - 8, frame.height() - 8)})
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                white += portraitSlot.CroppedBmp.pixelColor(corner + QPoint(x, y)).lightness() > 240;
    EXPECT_EQ(white, 0);
    EXPECT_NEAR(placed.face.eyeMid().x(), 17.5 * PixelsPerMm, 0.03 * frame.width());
    EXPECT_NEAR(placed.face.tiltDegrees(), 0, 2);
}

TEST_F(PhotoEditorFlow, AutoPlacementWithoutAFaceIsThePlainFitAndSaysSo)
{
    openEditorOn(1);
    editor->edit().pressMouse({0, 0});
    editor->edit().moveMouse({30, 30});
    editor->edit().releaseMouse();
    click(editor->ImgBtAutoPlace);
    EXPECT_EQ(editor->edit().picPos(), StartingPicPos(editor->edit().frame(), slot(1).PhotoOffset));
    EXPECT_EQ(editor->edit().history().current().ZoomFactor, slot(1).PhotoZoom);
    EXPECT_EQ(editor->LabelIdType->text(), slot(1).IdType.Desc + QStringLiteral("　未检测到人脸"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(PhotoEditorFlow, TheCloseBoxRestoresThePictureAlsoAfterAnInvalidZoom)
{
    openEditorOn(1);
    const QImage before = editor->edit().displayBmp();
    click(editor->ImgBtZoom);
    dialog->TrackBar1->setValue(150);
    EXPECT_NE(editor->edit().displayBmp().size(), before.size());
    dialog->ZoomNum->setText("0");
    QTest::keyClick(dialog->ZoomNum, Qt::Key_Return);
    EXPECT_EQ(messages.take(), QStringList{"缩放比例必须大于0！"});
    dialog->ZoomNum->clear();
    click(dialog->ImgBtOk);
    EXPECT_EQ(messages.take(), QStringList{"\"   \"不是合法的数字！"});
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    EXPECT_EQ(editor->edit().displayBmp(), before);
    EXPECT_EQ(editor->edit().history().currentGroup(), 2);
}

TEST_F(PhotoEditorFlow, CancelAndVanishingSlotsLeaveEverythingAsItWas)
{
    const QImage cropped = slot(1).CroppedBmp;
    openEditorOn(1);
    adjust(editor->ImgBtBrightness, 50);
    click(editor->ImgBtCancel);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(slot(1).CroppedBmp, cropped);

    // A second slot's request while an edit is open keeps the edit.
    openEditorOn(1);
    QTest::mouseDClick(slot(2).Image, Qt::LeftButton);
    EXPECT_EQ(editor->LabelIdType->text(), "二寸");

    // Another template's preview removes the slots: the edit ends as a cancel.
    click(editor->ImgBtZoom);
    QTest::mouseClick(window->ImgTemplate, Qt::LeftButton);
    doubleClickTemplate(2);
    clickPreview();
    EXPECT_EQ(state.IdItemCount(), 1);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(editor->editing());
    click(editor->ImgBtOk); // a stray confirm writes nowhere
    openEditorOn(1);
    EXPECT_EQ(editor->LabelIdType->text(), "一寸");
}

// A quick second press arrives as a double click: it starts a drag all the same.
TEST_F(PhotoEditorFlow, ASecondQuickPressStillDrags)
{
    openEditorOn(1);
    const QPoint start = editor->edit().picPos();
    drag({100, 100}, {110, 100});
    SendMouse(editor->ImgEditor, QEvent::MouseButtonDblClick, {110, 100});
    SendMouse(editor->ImgEditor, QEvent::MouseMove, {110, 125});
    SendMouse(editor->ImgEditor, QEvent::MouseButtonRelease, {110, 125});
    EXPECT_EQ(editor->edit().picPos(), start + QPoint(10, 25));
}

// Zoom-ins of 300 % reach the bound: the slider's maximum comes down to what
// is left, and the dialog says so when the slider stands there.
TEST_F(PhotoEditorFlow, TheZoomIsHeldAtTheBoundAndTheDialogSaysSo)
{
    openEditorOn(1);
    const QSize source = slot(1).SourceBmp.size();
    adjust(editor->ImgBtZoom, 300);
    adjust(editor->ImgBtZoom, 300);
    const int ceiling = editor->edit().zoomCeiling();
    ASSERT_LT(ceiling, 300);

    click(editor->ImgBtZoom);
    EXPECT_EQ(dialog->TrackBar1->maximum(), ceiling);
    EXPECT_EQ(dialog->LR->text(), QString::number(ceiling) + "%");
    EXPECT_FALSE(dialog->LabelLimit->isVisible());
    dialog->ZoomNum->setText("300");
    QTest::keyClick(dialog->ZoomNum, Qt::Key_Return);
    EXPECT_EQ(dialog->TrackBar1->value(), ceiling);
    EXPECT_TRUE(dialog->LabelLimit->isVisible());
    EXPECT_EQ(dialog->LabelLimit->text(), TFormAdjustID::ZoomLimitNote());
    dialog->TrackBar1->setValue(ceiling - 10);
    EXPECT_FALSE(dialog->LabelLimit->isVisible());
    dialog->TrackBar1->setValue(ceiling);
    click(dialog->ImgBtOk);

    const double zoom = editor->edit().history().current().ZoomFactor;
    EXPECT_LE(source.width() * zoom * source.height() * zoom, double(MaxRenderedPixels));
    EXPECT_EQ(editor->edit().zoomCeiling(), 100);
    click(editor->ImgBtZoom);
    EXPECT_EQ(dialog->TrackBar1->maximum(), 100) << "no further zoom-in";
    EXPECT_TRUE(dialog->LabelLimit->isVisible());
    dialog->close();
}

TEST_F(PhotoEditorFlow, ReadsOutEachRuleAndExportsTheDigitalPhoto)
{
    TIdItem& portraitSlot = slot(1);
    portraitSlot.IdType.HorizontalLimitLines = {4, 17.5, 34};
    portraitSlot.IdType.VerticalLimitLines = {17.5};
    portraitSlot.IdType.Rules.headHeight = {20, 25}; // the portrait's head is taller
    portraitSlot.IdType.Rules.maxTilt = 8;
    portraitSlot.IdType.Rules.digitalWidth = 354;
    portraitSlot.IdType.Rules.digitalHeight = 472;
    portraitSlot.IdType.Rules.digitalMaxKb = 60;
    state.SelectedBmps[0] = RealPortrait();
    portraitSlot.fillSrcPic(1);
    const QString badge = portraitSlot.MarkReadout;
    ASSERT_EQ(portraitSlot.Mark, SlotMark::Fails);
    openEditorOn(1);
    editor->UpdateReadout();
    const QString readout = editor->LabelReadout->text();
    EXPECT_TRUE(editor->LabelReadout->isVisible());
    EXPECT_TRUE(readout.contains(QStringLiteral("<span style=\"color:#d01010\">头部高度"))) << readout.toStdString();
    EXPECT_TRUE(readout.contains(QStringLiteral("（20–25）")));
    EXPECT_TRUE(readout.contains(QStringLiteral("倾斜"))); // passing: in plain black
    EXPECT_FALSE(readout.contains(QStringLiteral("color:#d01010\">倾斜")));
    // One measurement: the badge's tooltip reads every rule as the editor does.
    for (const QString& line : badge.split(u'\n'))
        EXPECT_TRUE(readout.contains(line.section(QStringLiteral("  "), 0, 0))) << line.toStdString();

    const QString out = path("digital.jpg");
    editor->DigitalPhotoDialog = [&] { return path("digital"); }; // typed without an ending
    click(editor->BtExportDigital);
    EXPECT_EQ(QImage(out).size(), QSize(354, 472));
    EXPECT_LE(QFileInfo(out).size(), 60 * 1024);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("已导出电子照：") + out));

    click(editor->ImgBtOk); // confirmed without a change, the verdict stands
    EXPECT_EQ(portraitSlot.Mark, SlotMark::Fails);
    EXPECT_EQ(portraitSlot.MarkReadout, badge);
}

// The editor's keys and wheel: arrows nudge the photo (Shift: ten times as
// far), the wheel zooms, Ctrl+Z takes the zoom back and Ctrl+Y redoes it.
TEST_F(PhotoEditorFlow, ArrowKeysWheelAndCtrlYWork)
{
    openEditorOn(1);
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    const QPoint start = editor->edit().picPos();
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(editor->edit().picPos(), start + QPoint(1, 10));

    const double zoom = editor->edit().history().current().ZoomFactor;
    const QPointF centre = QRectF(editor->ImgEditor->rect()).center();
    QWheelEvent wheel(centre, editor->ImgEditor->mapToGlobal(centre), {}, {0, QWheelEvent::DefaultDeltasPerStep},
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->ImgEditor, &wheel);
    EXPECT_NEAR(editor->edit().history().current().ZoomFactor, zoom * 1.1, 1e-9);

    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->edit().history().current().ZoomFactor, zoom);
    QTest::keyClick(editor.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(editor->edit().history().current().ZoomFactor, zoom * 1.1, 1e-9);
}

// The colour dialog takes the keys on its slider, one step a page, and says its value.
TEST_F(PhotoEditorFlow, TheColourDialogStepsByOneAndShowsItsValue)
{
    openEditorOn(1);
    click(editor->ImgBtColor);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->LabelValue->text(), QStringLiteral("红 0"));
    EXPECT_EQ(dialog->focusWidget(), dialog->TrackBar1);
    QTest::keyClick(dialog->TrackBar1, Qt::Key_PageUp);
    QTest::keyClick(dialog->TrackBar1, Qt::Key_PageUp);
    EXPECT_EQ(dialog->LabelValue->text(), QStringLiteral("红 +2"));
    click(dialog->RBB);
    EXPECT_EQ(dialog->LabelValue->text(), QStringLiteral("蓝 0"));
}
