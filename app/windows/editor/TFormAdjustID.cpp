#include "TFormAdjustID.h"

#include "ProgramSettings.h"
#include "BesidePicture.h"
#include "HandlerEdge.h"
#include "PictureWidget.h"
#include "Rounding.h"
#include "TPicEditorForm.h"
#include "TitleBarDrag.h"
#include "WaitCursor.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>

namespace {

QLabel* Label(QWidget* parent, const char* name, int left, int top, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    return label;
}

// The height of the value's row above the controls.
constexpr int ValueRow = 20;

} // namespace

TFormAdjustID::TFormAdjustID(const ProgramSettings& settings, TPicEditorForm& editor)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings),
      editor_(editor)
{
    setObjectName(QStringLiteral("FormAdjustID"));
    setFixedSize(279, 106 + ValueRow);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    createControls();
    ImgBtOk->setPicture(editor.okPicture());
    ImgBtCancel->setPicture(editor.cancelPicture());
    for (PictureWidget* button : {ImgBtOk, ImgBtCancel})
        if (!button->picture().isNull())
            button->fitToPicture();
    editor.setAdjustDialog(this);
}

void TFormAdjustID::createControls()
{
    PanelColor = new QWidget(this);
    PanelColor->setObjectName(QStringLiteral("PanelColor"));
    PanelColor->setGeometry(16, 0, 249, 25);
    const auto radio = [this](const char* name, const char* caption, int left, int top,
                              Channel channel) {
        auto* button = new QRadioButton(QString::fromUtf8(caption), PanelColor);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, top, 39, 17);
        connect(button, &QRadioButton::clicked, this,
                [this, channel] { RunHandler([this, channel] { chooseChannel(channel); }); });
        return button;
    };
    RBR = radio("RBR", "红", 41, 4, Channel::Red);
    RBG = radio("RBG", "绿", 104, 5, Channel::Green);
    RBB = radio("RBB", "蓝", 166, 5, Channel::Blue);
    RBR->setChecked(true);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(29, 24, 217, 25);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    connect(TrackBar1, &QSlider::valueChanged, this,
            [this](int position) { RunHandler([this, position] { TrackBar1Change(position); }); });

    ZoomNum = new QLineEdit(this);
    ZoomNum->setObjectName(QStringLiteral("ZoomNum"));
    ZoomNum->setGeometry(247, 21, 27, 21);
    ZoomNum->setInputMask(QStringLiteral("999;_"));
    ZoomNum->installEventFilter(this);

    LL = Label(this, "LL", 29, 51);
    LM = Label(this, "LM", 135, 51);
    LR = Label(this, "LR", 231, 51);
    LabelQ1 = Label(this, "LabelQ1", 81, 51, QStringLiteral("-90"));
    LabelQ3 = Label(this, "LabelQ3", 181, 51, QStringLiteral("90"));
    // Over the slider, where the colour choice sits for colours only.
    LabelLimit = Label(this, "LabelLimit", 29, 4, ZoomLimitNote());
    LabelLimit->setStyleSheet(QStringLiteral("color: red"));
    LabelLimit->adjustSize();
    LabelLimit->hide();

    // A row on top for the value: every other control moves below it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->pos() + QPoint(0, ValueRow));
    LabelValue = new QLabel(this);
    LabelValue->setObjectName(QStringLiteral("LabelValue"));
    LabelValue->setGeometry(0, 2, width(), ValueRow - 2);
    LabelValue->setAlignment(Qt::AlignCenter);
    QFont bold = LabelValue->font();
    bold.setBold(true);
    LabelValue->setFont(bold);
    // Where the window system draws no title bar, the value's row moves the dialog.
    (new TitleBarDrag(this, ValueRow))->watch(LabelValue);

    ImgBtOk = new PictureWidget(this, QStringLiteral("ImgBtOk"));
    ImgBtOk->place(51, 68 + ValueRow, 90, 34);
    ImgBtCancel = new PictureWidget(this, QStringLiteral("ImgBtCancel"));
    ImgBtCancel->place(166, 68 + ValueRow, 90, 34);
    for (PictureWidget* button : {ImgBtOk, ImgBtCancel})
        button->setCursor(Qt::PointingHandCursor);
    connect(ImgBtOk, &PictureWidget::clicked, this, [this] { RunHandler([this] { ImgBtOkClick(); }); });
    connect(ImgBtCancel, &PictureWidget::clicked, this,
            [this] { RunHandler([this] { ImgBtCancelClick(); }); });
}

void TFormAdjustID::OpenAdjustDialog(AdjustKind kind)
{
    AdjustBaseBmp = editor_.edit().displayBmp();
    const AdjustKindInfo info = InfoFor(kind);
    setWindowTitle(info.caption);
    model_.open(kind, settings_.Config.sliderLimits(info.configName),
                editor_.edit().zoomCeiling());
    {
        // The slider takes its new range and place without previewing anything.
        const QSignalBlocker blocker(TrackBar1);
        TrackBar1->setRange(model_.minimum(), model_.maximum());
        // Without a usable step the slider keeps its own, and its ticks are automatic.
        TrackBar1->setPageStep(model_.pageStep());
        TrackBar1->setTickInterval(model_.increment());
        TrackBar1->setValue(model_.position());
    }
    ZoomNum->setText(QString::number(model_.position()));
    const bool colour = kind == AdjustKind::Colour;
    PanelColor->setVisible(colour);
    if (colour)
        RBR->setChecked(true);
    ZoomNum->setVisible(kind == AdjustKind::Zoom);
    FormShow();
    placeBesidePicture();
    ShowInFront(*this, placed_);
    // The keys move the slider, also where the colour's channels come first.
    TrackBar1->setFocus();
}

void TFormAdjustID::placeBesidePicture()
{
    const QScreen* screen = editor_.screen();
    if (!screen || (putAt_ && pos() != *putAt_))
        return;
    const QRect picture(editor_.ImgEditor->mapToGlobal(QPoint(0, 0)), editor_.ImgEditor->size());
    move(BesidePicture(picture, frameGeometry().size(), screen->availableGeometry()));
    putAt_ = pos();
    placed_ = true;
}

void TFormAdjustID::FormShow()
{
    ClosedByButton = false;
    const bool zoom = model_.kind() == AdjustKind::Zoom;
    const QString unit = zoom ? QStringLiteral("%") : QString();
    LL->setText(QString::number(model_.minimum()) + unit);
    LM->setText(QString::number(model_.startValue()) + unit);
    LR->setText(QString::number(model_.maximum()) + unit);
    for (QLabel* label : {LL, LM, LR})
        label->adjustSize();
    int middle = 135;
    if (zoom && model_.maximum() > model_.minimum())
        middle = LL->x() + roundHalfEven(double(LR->x() - LL->x()) * (100 - model_.minimum())
                                         / (model_.maximum() - model_.minimum()));
    LM->move(middle, LM->y());
    const bool rotation = model_.kind() == AdjustKind::Rotation;
    LabelQ1->setVisible(rotation);
    LabelQ3->setVisible(rotation);
    LabelLimit->setVisible(model_.atZoomLimit());
    LabelValue->setText(model_.valueText());
}

QString TFormAdjustID::ZoomLimitNote()
{
    return QStringLiteral("已到放大上限：图片最大 %1 万像素").arg(MaxRenderedPixels / 10000);
}

void TFormAdjustID::TrackBar1Change(int position)
{
    proceedTrackBar1Change(position);
    ZoomNum->setText(QString::number(position));
    LabelValue->setText(model_.valueText());
}

void TFormAdjustID::proceedTrackBar1Change(int position)
{
    const bool moved = model_.slideTo(position);
    LabelLimit->setVisible(model_.atZoomLimit());
    if (!moved)
        return;
    const WaitCursor wait;
    editor_.edit().showPreview(model_.preview(AdjustBaseBmp), model_.kind() == AdjustKind::Zoom);
    editor_.RedrawEditor();
}

void TFormAdjustID::chooseChannel(Channel channel)
{
    model_.chooseChannel(channel);
    const QSignalBlocker blocker(TrackBar1);
    TrackBar1->setValue(model_.position());
    LabelValue->setText(model_.valueText());
}

std::optional<int> TFormAdjustID::zoomTyped()
{
    // The box shows its empty places as '_'; they count as blanks.
    const ZoomEntry entry = AdjustDialogModel::readZoom(ZoomNum->displayText().replace('_', ' '));
    if (!entry.value)
        ShowMessage(entry.message);
    return entry.value;
}

void TFormAdjustID::ZoomNumKeyDown()
{
    if (const std::optional<int> value = zoomTyped())
        TrackBar1->setValue(model_.held(*value));
}

bool TFormAdjustID::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ZoomNum && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunHandler([this] { ZoomNumKeyDown(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormAdjustID::ImgBtOkClick()
{
    if (ZoomNum->isVisible()) {
        const std::optional<int> value = zoomTyped();
        if (!value)
            return;
        TrackBar1->setValue(model_.held(*value));
    }
    editor_.CommitAdjustment(model_.change());
    closeByButton();
}

void TFormAdjustID::ImgBtCancelClick()
{
    restorePicture();
    closeByButton();
}

void TFormAdjustID::closeByButton()
{
    ClosedByButton = true;
    close();
}

void TFormAdjustID::restorePicture()
{
    editor_.edit().showPreview(AdjustBaseBmp);
    editor_.RedrawEditor();
}

void TFormAdjustID::closeEvent(QCloseEvent* event)
{
    if (!ClosedByButton && editor_.editing())
        restorePicture();
    ClosedByButton = true;
    event->accept();
}
