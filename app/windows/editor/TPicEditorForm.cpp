#include "TPicEditorForm.h"

#include "ProgramSettings.h"
#include "Bitmap24.h"
#include "CaptionBitmap.h"
#include "DigitalPhoto.h"
#include "EditorPainting.h"
#include "FaceFinder.h"
#include "HandlerEdge.h"
#include "InterfacePictures.h"
#include "JpegFileName.h"
#include "Messages.h"
#include "PictureWidget.h"
#include "ResamplingChoice.h"
#include "Resize.h"
#include "Rounding.h"
#include "SaveFolder.h"
#include "ScreenDensity.h"
#include "SlotCheck.h"
#include "TFormAdjustID.h"
#include "TFormBackdrop.h"
#include "TIdItem.h"
#include "TitleBarDrag.h"
#include "WaitCursor.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QCloseEvent>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>

#include <stdexcept>

namespace {

QString Point(QPoint p)
{
    return QString::number(p.x()) + ',' + QString::number(p.y());
}

} // namespace

TPicEditorForm::TPicEditorForm(const ProgramSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings)
{
    setObjectName(QStringLiteral("PicEditorForm"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(800, 600);
    // Closing the main window ends the program, also while an edit is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    pixelRatio_ = devicePixelRatioF();
    createControls();
    (new TitleBarDrag(this, 48))->watch(ImgBg);
    loadPictures();
    ImgBtRule->setPicture(hideRulePicture_);
    new ScreenDensity(*this, [this](double ratio) { RunHandler([this, ratio] { setPixelRatio(ratio); }); });
    CaptionFont = QApplication::font();
    CaptionFont.setPointSize(8);
    connect(&solveWatcher_, &QFutureWatcher<SharedCutout>::finished, this,
            [this] { RunHandler([this] { solveFinished(); }); });
    DigitalPhotoDialog = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出电子照"),
                                            SaveFolder(QStringLiteral("digital")),
                                            QStringLiteral("JPEG (*.jpg *.jpeg)"));
    };
}

void TPicEditorForm::createControls()
{
    ImgBg = new PictureWidget(this, QStringLiteral("ImgBg"));
    ImgBg->place(0, 0, 800, 600);

    LabelIdType = new QLabel(this);
    LabelIdType->setObjectName(QStringLiteral("LabelIdType"));
    LabelIdType->setGeometry(168, 52, 369, 20);
    LabelIdType->setAlignment(Qt::AlignCenter);
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPixelSize(16);
    bold.setBold(true);
    LabelIdType->setFont(bold);
    LabelIdType->setStyleSheet(QStringLiteral("color: white"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(80, 81, EditingArea.width(), EditingArea.height());
    ImgEditor = new PictureWidget(Panel1, QStringLiteral("ImgEditor"));
    ImgEditor->place(0, 0, EditingArea.width(), EditingArea.height());
    ImgEditor->installEventFilter(this);

    const auto button = [this](const char* name, int left, int top, const char* hint,
                               void (TPicEditorForm::*handler)()) {
        auto* control = new PictureWidget(this, QString::fromLatin1(name));
        control->place(left, top, 48, 58);
        control->setCursor(Qt::PointingHandCursor);
        if (hint)
            control->setToolTip(QString::fromUtf8(hint));
        if (handler)
            connect(control, &PictureWidget::clicked, this,
                    [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
        return control;
    };
    using E = TPicEditorForm;
    ImgBtContrast = button("ImgBtContrast", 678, 66, "调节对比度", nullptr);
    ImgBtBrightness = button("ImgBtBrightness", 732, 64, "调节亮度", nullptr);
    ImgBtColor = button("ImgBtColor", 676, 152, "调节颜色", nullptr);
    ImgBtBlackWhite = button("ImgBtBlackWhite", 732, 152, "黑白模式", &E::ImgBtBlackWhiteClick);
    ImgBtZoom = button("ImgBtZoom", 676, 232, "缩放", nullptr);
    ImgBtRotate = button("ImgBtRotate", 732, 232, "旋转", nullptr);
    ImgBtText = button("ImgBtText", 676, 309, "文字", &E::ImgBtTextClick);
    ImgBtBarCode = button("ImgBtBarCode", 732, 309, "条码", nullptr);
    ImgBtBarCode->hide();
    ImgBtUndo = button("ImgBtUndo", 676, 456, "撤销", &E::ImgBtUndoClick);
    ImgBtRedo = button("ImgBtRedo", 732, 448, "重做", &E::ImgBtRedoClick);
    ImgBtReset = button("ImgBtReset", 84, 520, nullptr, &E::ImgBtResetClick);
    ImgBtRule = button("ImgBtRule", 188, 520, nullptr, &E::ImgBtRuleClick);
    ImgBtAutoPlace = button("ImgBtAutoPlace", 324, 520, "自动定位", &E::ImgBtAutoPlaceClick);
    ImgBtOk = button("ImgBtOk", 460, 520, nullptr, &E::ImgBtOkClick);
    ImgBtCancel = button("ImgBtCancel", 560, 520, nullptr, &E::ImgBtCancelClick);

    const std::pair<PictureWidget*, AdjustKind> adjustments[] = {
        {ImgBtContrast, AdjustKind::Contrast}, {ImgBtBrightness, AdjustKind::Brightness},
        {ImgBtColor, AdjustKind::Colour},      {ImgBtZoom, AdjustKind::Zoom},
        {ImgBtRotate, AdjustKind::Rotation},
    };
    for (const auto& [control, kind] : adjustments)
        connect(control, &PictureWidget::clicked, this,
                [this, kind] { RunHandler([this, kind] { openAdjustDialog(kind); }); });

    BtBackdrop = new QPushButton(QStringLiteral("换底色"), this);
    BtBackdrop->setObjectName(QStringLiteral("BtBackdrop"));
    BtBackdrop->setGeometry(662, 410, 123, 28);
    connect(BtBackdrop, &QPushButton::clicked, this, [this] { RunHandler([this] { BtBackdropClick(); }); });

    BtExportDigital = new QPushButton(QStringLiteral("导出电子照"), this);
    BtExportDigital->setObjectName(QStringLiteral("BtExportDigital"));
    BtExportDigital->setGeometry(662, 530, 123, 28);
    connect(BtExportDigital, &QPushButton::clicked, this,
            [this] { RunHandler([this] { BtExportDigitalClick(); }); });

    // The readout lies over the editing area's top left corner.
    LabelReadout = new QLabel(Panel1);
    LabelReadout->setObjectName(QStringLiteral("LabelReadout"));
    LabelReadout->setTextFormat(Qt::RichText);
    LabelReadout->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 210); padding: 3px"));
    LabelReadout->move(4, 4);
    LabelReadout->hide();
    // Dragging moves the photo many times a second; the readout follows once it rests.
    readoutTimer_ = new QTimer(this);
    readoutTimer_->setSingleShot(true);
    readoutTimer_->setInterval(250);
    connect(readoutTimer_, &QTimer::timeout, this, [this] { RunHandler([this] { UpdateReadout(); }); });

    EditText = new QLineEdit(this);
    EditText->setObjectName(QStringLiteral("EditText"));
    EditText->setGeometry(662, 379, 123, 21);
    EditText->setMaxLength(25);

    const auto shortcut = [this](const QKeySequence& key, void (TPicEditorForm::*handler)()) {
        connect(new QShortcut(key, this), &QShortcut::activated, this,
                [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
    };
    shortcut(QKeySequence::Undo, &E::ImgBtUndoClick);
    // X11's Redo is Ctrl+Shift+Z; the studio's habit is Ctrl+Y. One shortcut
    // holds both, as two with the same key would block each other.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
    auto* redo = new QShortcut(this);
    redo->setKeys(redoKeys);
    connect(redo, &QShortcut::activated, this, [this] { RunHandler([this] { ImgBtRedoClick(); }); });
    shortcut(QKeySequence::Cancel, &E::ImgBtCancelClick);
    // The caption box keeps its letters: a line edit takes plain keys before shortcuts.
    shortcut(QKeySequence(Qt::Key_A), &E::ImgBtAutoPlaceClick);
    const std::pair<Qt::Key, QPoint> arrows[] = {
        {Qt::Key_Left, {-1, 0}}, {Qt::Key_Right, {1, 0}}, {Qt::Key_Up, {0, -1}}, {Qt::Key_Down, {0, 1}}};
    for (const auto& [key, step] : arrows)
        for (const int stride : {1, 10}) {
            const QKeySequence keys(stride == 1 ? QKeyCombination(key) : QKeyCombination(Qt::SHIFT, key));
            connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, by = step * stride] {
                RunHandler([this, by] {
                    if (!editing())
                        return;
                    edit_.nudge(by);
                    RedrawEditor();
                });
            });
        }
}

// A picture that cannot be read leaves its control blank and is reported once.
void TPicEditorForm::loadPictures()
{
    InterfacePictures picture(settings_.WorkDir, pixelRatio_);
    ImgBg->setPicture(picture(QStringLiteral("img_bg_editor.jpg")));
    const std::pair<PictureWidget*, const char*> buttons[] = {
        {ImgBtContrast, "bt_contrast"}, {ImgBtBrightness, "bt_brightness"},
        {ImgBtColor, "bt_color"},       {ImgBtBlackWhite, "bt_black_white"},
        {ImgBtZoom, "bt_zoom"},         {ImgBtRotate, "bt_rotate"},
        {ImgBtText, "bt_text"},         {ImgBtReset, "bt_reset"},
        {ImgBtCancel, "bt_cancel"},     {ImgBtOk, "bt_ok"},
        {ImgBtAutoPlace, "bt_auto_place"},
    };
    for (const auto& [control, name] : buttons)
        control->setPicture(picture(QString::fromLatin1(name) + ".bmp"));
    showRulePicture_ = picture(QStringLiteral("bt_show_rule.bmp"));
    hideRulePicture_ = picture(QStringLiteral("bt_hide_rule.bmp"));
    undoPicture_ = picture(QStringLiteral("bt_undo.bmp"));
    undoUnusablePicture_ = picture(QStringLiteral("bt_undo_na.bmp"));
    redoPicture_ = picture(QStringLiteral("bt_redo.bmp"));
    redoUnusablePicture_ = picture(QStringLiteral("bt_redo_na.bmp"));
    ImgBtUndo->setPicture(undoUnusablePicture_);
    ImgBtRedo->setPicture(redoUnusablePicture_);
    ImgBtRule->setPicture(hideRulePicture_);
    for (PictureWidget* control : findChildren<PictureWidget*>())
        if (control != ImgBg && control != ImgEditor && !control->picture().isNull())
            control->fitToPicture();
    if (!picture.errors().isEmpty())
        ShowMessage(QStringLiteral("无法读取界面图片：\n") + picture.errors().join('\n'));
}

const QImage& TPicEditorForm::okPicture() const
{
    return ImgBtOk->picture();
}

const QImage& TPicEditorForm::cancelPicture() const
{
    return ImgBtCancel->picture();
}

void TPicEditorForm::ShowFor(TIdItem& slot)
{
    if (editing()) {
        raise();
        activateWindow();
        return;
    }
    slot_ = &slot;
    // A slot that goes away while it is edited (a new preview, another
    // template) ends the edit as a cancel.
    connect(slot.Image, &QObject::destroyed, this, [this] {
        slot_ = nullptr;
        if (adjustDialog_)
            adjustDialog_->close();
        if (backdropDialog_)
            backdropDialog_->close();
        hide();
    });

    ImgBtText->setVisible(slot.Pic.HasText);
    EditText->setVisible(slot.Pic.HasText);
    LabelIdType->setText(slot.IdType.Desc);
    LabelReadout->hide();
    sourceFace_.reset();
    edit_.begin(
        {slot.IdType, slot.Pic.PicAlign, slot.PhotoOffset, slot.PhotoZoom, slot.SourceBmp.size()},
        settings_.Config.RuleWidth);
    edit_.setSource(slot.SourceBmp);
    const EditorFrame& frame = edit_.frame();
    slot.displayRatioInEditor = frame.ratio;
    slot.PrepareEditorBmp();
    const DebugOutput& debug = settings_.Debug;
    debug.message(QStringLiteral("ImgEditor.Width: %1 ImgEditor.Height: %2")
                      .arg(EditingArea.width()).arg(EditingArea.height()));
    debug.message(QStringLiteral("IdFrameWidth: %1 IdFrameHeight: %2")
                      .arg(frame.IdFrameWidth).arg(frame.IdFrameHeight));
    const FrameEdges& edges = frame.ValidArea;
    debug.message(QStringLiteral("Left: %1 Right: %2 Top: %3 Bottom: %4")
                      .arg(edges.left).arg(edges.right).arg(edges.top).arg(edges.bottom));
    {
        const WaitCursor wait;
        edit_.setEditorBmp(slot.EditorBmp);
        prepareDensePhoto();
    }
    showHistoryButtons();
    RedrawEditor();
    ShowInFront(*this, placed_);
}

void TPicEditorForm::RedrawEditor()
{
    ::RedrawEditor(ImgEditor->control(), edit_,
                 {settings_.Config.RuleGroup, settings_.Config.RuleGroupDesc}, RuleShown);
    ImgEditor->refresh();
    watchSolve();
    if (editing() && HasPhotoRules(slot_->IdType.Rules))
        readoutTimer_->start();
}

void TPicEditorForm::ShowCurrent()
{
    edit_.render();
    RedrawEditor();
}

void TPicEditorForm::watchSolve()
{
    // A solve that finished since the picture asked for it is reported all the same.
    const std::optional<PendingSolve>& solve = edit_.pendingSolve();
    if (!solve)
        return;
    solveWatcher_.setFuture(solve->future);
    solving_ = true;
    // Sharpening, the picture already shows its new matte: nothing to wait for.
    if (solve->sharpening)
        ImgEditor->unsetCursor();
    else
        ImgEditor->setCursor(Qt::WaitCursor);
    if (backdropDialog_)
        backdropDialog_->showSolving(!solve->sharpening);
}

void TPicEditorForm::solveFinished()
{
    solving_ = false;
    ImgEditor->unsetCursor();
    if (backdropDialog_)
        backdropDialog_->showSolving(false);
    if (!editing())
        return;
    if (backdropDialog_ && backdropDialog_->isVisible())
        backdropDialog_->refresh();
    else
        ShowCurrent();
}

void TPicEditorForm::BtBackdropClick()
{
    if (editing() && backdropDialog_)
        backdropDialog_->OpenBackdropDialog();
}

QImage TPicEditorForm::framedNow()
{
    return edit_.crop(edit_.adjust(Bitmap24Copy(slot_->SourceBmp)));
}

IdCheck TPicEditorForm::checkNow(const QImage& framed)
{
    if (!HasPhotoRules(slot_->IdType.Rules))
        return {};
    if (!sourceFace_)
        sourceFace_ = FindFace(slot_->SourceBmp);
    return CheckPlacedPhoto(*sourceFace_, slot_->SourceBmp, edit_.placement(), slot_->IdType, framed);
}

void TPicEditorForm::UpdateReadout()
{
    if (!editing() || !HasPhotoRules(slot_->IdType.Rules)) {
        LabelReadout->hide();
        return;
    }
    // Measured once the new backdrop is solved: the solve's end draws the editor again.
    if (!edit_.backdropReady())
        return;
    IdCheck check;
    try {
        const WaitCursor wait;
        check = checkNow(framedNow());
    } catch (const std::runtime_error& error) {
        // Without the face finder's model there is nothing to measure; say so once, here.
        LabelReadout->setText(QString::fromUtf8(error.what()).toHtmlEscaped());
        LabelReadout->adjustSize();
        LabelReadout->show();
        return;
    }
    QStringList lines;
    if (!check.face())
        lines << QStringLiteral("<span style=\"color:#d01010\">%1</span>").arg(FaceNotice(check.faces));
    for (const RuleCheck& rule : check.rules) {
        const QString text = rule.readout().toHtmlEscaped();
        if (!rule.judged)
            lines << QStringLiteral("<span style=\"color:#808080\">%1（未判定）</span>").arg(text);
        else
            lines << (rule.pass ? text : QStringLiteral("<span style=\"color:#d01010\">%1</span>").arg(text));
    }
    if (check.face() && !check.crownSeen)
        lines << QStringLiteral("<i>头顶位置为估计值</i>");
    LabelReadout->setText(lines.join(QStringLiteral("<br>")));
    LabelReadout->adjustSize();
    LabelReadout->show();
    LabelReadout->raise();
}

void TPicEditorForm::BtExportDigitalClick()
{
    if (!editing())
        return;
    const IdRules& rules = slot_->IdType.Rules;
    if (!rules.hasDigital()) {
        ShowMessage(QStringLiteral("照片类型\"%1\"没有电子照尺寸。").arg(slot_->IdType.Desc));
        return;
    }
    const QString typed = DigitalPhotoDialog();
    if (typed.isEmpty())
        return;
    const QString fileName = WithJpegEnding(typed);
    DigitalPhoto digital;
    {
        const WaitCursor wait;
        digital = EncodeDigitalPhoto(framedNow(), DigitalTargetFor(slot_->IdType));
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(digital.jpeg) != digital.jpeg.size() || !file.commit()) {
        ShowMessage(QStringLiteral("无法保存电子照：%1（%2）").arg(fileName, file.errorString()));
        return;
    }
    RememberSaveFolder(QStringLiteral("digital"), fileName);
    const QString size = QString::number(digital.jpeg.size() / 1024.0, 'f', 1);
    if (digital.fits)
        ShowMessage(QStringLiteral("已导出电子照：%1（%2×%3像素，%4 KB）")
                        .arg(fileName).arg(rules.digitalWidth).arg(rules.digitalHeight).arg(size));
    else
        ShowMessage(QStringLiteral("无法使电子照的文件大小落在%1–%2 KB之内，最接近的为%3 KB，已导出：%4")
                        .arg(rules.digitalMinKb ? QString::number(*rules.digitalMinKb) : QStringLiteral("0"),
                             rules.digitalMaxKb ? QString::number(*rules.digitalMaxKb) : QStringLiteral("∞"), size,
                             fileName));
}

void TPicEditorForm::setPixelRatio(double ratio)
{
    pixelRatio_ = ratio;
    for (PictureWidget* control : findChildren<PictureWidget*>())
        control->setPixelRatio(ratio);
    loadPictures();
    ImgBtRule->setPicture(RuleShown ? hideRulePicture_ : showRulePicture_);
    showHistoryButtons();
    ImgEditor->control().picture = QImage();
    if (!editing())
        return;
    prepareDensePhoto();
    RedrawEditor();
}

// The slot's photo at the display scale times the screen's ratio, so the area
// shows the photo's own detail on a dense screen.
void TPicEditorForm::prepareDensePhoto()
{
    const double ratio = ImgEditor->control().ratio;
    if (ratio <= 1.0 || !slot_) {
        edit_.setDenseEditorBmp({}, 1.0);
        return;
    }
    const QImage& source = slot_->SourceBmp;
    const double scale = slot_->displayRatioInEditor * ratio;
    QImage dense = Bitmap24Copy(source);
    ResizeBitmap(dense, std::max(1, roundHalfEven(source.width() * scale)),
                 std::max(1, roundHalfEven(source.height() * scale)));
    edit_.setDenseEditorBmp(dense, ratio);
}

void TPicEditorForm::showHistoryButtons()
{
    const AdjustmentHistory& history = edit_.history();
    ImgBtUndo->setPicture(history.canUndo() ? undoPicture_ : undoUnusablePicture_);
    ImgBtRedo->setPicture(history.canRedo() ? redoPicture_ : redoUnusablePicture_);
}

bool TPicEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ImgEditor || !editing())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // a quick second press is a press all the same
        edit_.pressMouse(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseMove:
        if (edit_.moveMouse(static_cast<QMouseEvent*>(event)->position().toPoint()))
            RedrawEditor();
        return true;
    case QEvent::MouseButtonRelease:
        edit_.releaseMouse();
        return true;
    case QEvent::Wheel: {
        const int notches = static_cast<QWheelEvent*>(event)->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
        RunHandler([this, notches] {
            if (!edit_.wheelZoom(notches))
                return;
            showHistoryButtons();
            RedrawEditor();
        });
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TPicEditorForm::openAdjustDialog(AdjustKind kind)
{
    if (editing() && adjustDialog_)
        adjustDialog_->OpenAdjustDialog(kind);
}

void TPicEditorForm::CommitAdjustment(const Adjustment& change)
{
    if (!editing())
        return;
    const WaitCursor wait;
    if (edit_.commit(change)) {
        showHistoryButtons();
        RedrawEditor();
    }
}

void TPicEditorForm::ImgBtBlackWhiteClick()
{
    CommitAdjustment({AdjustKind::BlackWhite});
}

void TPicEditorForm::ImgBtUndoClick()
{
    if (!editing() || !edit_.history().canUndo())
        return;
    const WaitCursor wait;
    edit_.undo();
    showHistoryButtons();
    RedrawEditor();
}

void TPicEditorForm::ImgBtRedoClick()
{
    if (!editing() || !edit_.history().canRedo())
        return;
    const WaitCursor wait;
    edit_.redo();
    showHistoryButtons();
    RedrawEditor();
}

void TPicEditorForm::ImgBtResetClick()
{
    if (!editing())
        return;
    const WaitCursor wait;
    edit_.reset();
    showHistoryButtons();
    RedrawEditor();
}

void TPicEditorForm::ImgBtAutoPlaceClick()
{
    if (!editing())
        return;
    QString notice;
    {
        const WaitCursor wait;
        try {
            notice = FaceNotice(edit_.placeFace(slot_->SourceBmp));
        } catch (const std::runtime_error& error) {
            notice = QString::fromUtf8(error.what());
        }
    }
    // The editor's information line is the type's name above the area.
    LabelIdType->setText(notice.isEmpty() ? slot_->IdType.Desc
                                          : slot_->IdType.Desc + QStringLiteral("　") + notice);
    showHistoryButtons();
    RedrawEditor();
}

void TPicEditorForm::ImgBtRuleClick()
{
    RuleShown = !RuleShown;
    ImgBtRule->setPicture(RuleShown ? hideRulePicture_ : showRulePicture_);
    RedrawEditor();
}

void TPicEditorForm::ImgBtTextClick()
{
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, CaptionFont, this);
    if (chosen)
        CaptionFont = font;
}

void TPicEditorForm::ImgBtOkClick()
{
    TIdItem* slot = slot_;
    if (!slot) {
        hide();
        return;
    }
    const DebugOutput& debug = settings_.Debug;
    const QImage source = Bitmap24Copy(slot->SourceBmp);
    debug.picture(QStringLiteral("realBmpBeforeAdjust"), source);
    QImage adjusted;
    {
        const WaitCursor wait;
        adjusted = edit_.adjust(source);
    }
    debug.picture(QStringLiteral("realBmpAfterAdjust"), adjusted);
    {
        const WaitCursor wait;
        const FrameEdges& edges = edit_.frame().ValidArea;
        debug.message("ValidAreaLeftUp: " + Point({edges.left, edges.top}));
        debug.message("ValidAreaRightDown: " + Point({edges.right, edges.bottom}));
        debug.message("curIdItem.displayRatioInEditor: " + DebugNumber(slot->displayRatioInEditor));
        const CropPoints points = edit_.cropPoints();
        debug.message("ReadLUPoint: " + Point(points.ReadLUPoint));
        debug.message("ReadRDPoint: " + Point(points.ReadRDPoint));
        debug.message("BeginWritePoint: " + Point(points.BeginWritePoint));
        slot->CroppedBmp = edit_.crop(adjusted);
        // The photo printer's page resamples the photo once, from the source.
        if (CurrentResampling() == Resampling::Quality)
            if (const std::optional<SlotPhoto> from = edit_.cropSource(source))
                slot->NoteCroppedFrom(from->picture, from->place);
        debug.picture(QStringLiteral("croppedResultBmp"), slot->CroppedBmp);
        if (EditText->isVisible() && !EditText->text().isEmpty()) {
            slot->TextBmp = MakeCaptionBitmap(EditText->text(), CaptionFont);
            slot->HasTextBmp = true;
        }
    }
    try {
        const WaitCursor wait;
        MarkSlot(*slot, checkNow(slot->CroppedBmp));
    } catch (const std::runtime_error&) {
        MarkSlot(*slot, {}); // the readout has said why the face finder cannot run
    }
    endEdit();
    slot->ApplyResult(true);
}

void TPicEditorForm::ImgBtCancelClick()
{
    TIdItem* slot = slot_;
    endEdit();
    if (slot)
        slot->ApplyResult(false);
}

void TPicEditorForm::endEdit()
{
    if (slot_)
        disconnect(slot_->Image, &QObject::destroyed, this, nullptr);
    slot_ = nullptr;
    hide();
}

void TPicEditorForm::closeEvent(QCloseEvent* event)
{
    // Closed by the window system: the edit ends as a cancel.
    if (editing())
        ImgBtCancelClick();
    event->accept();
}
