#include "TFormBackdrop.h"

#include "HandlerEdge.h"
#include "PictureWidget.h"
#include "ProgramSettings.h"
#include "TPicEditorForm.h"
#include "WindowPlacement.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QColorDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

QLabel* Label(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    return label;
}

QSize FittedInBox(QSize picture)
{
    if (picture.isEmpty())
        return TFormBackdrop::PictureBox;
    return picture.scaled(TFormBackdrop::PictureBox, Qt::KeepAspectRatio).expandedTo({1, 1});
}

} // namespace

TFormBackdrop::TFormBackdrop(const ProgramSettings& settings, TPicEditorForm& editor)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), settings_(settings), editor_(editor)
{
    setObjectName(QStringLiteral("FormBackdrop"));
    setWindowTitle(QStringLiteral("换底色"));
    setFixedSize(PictureBox.width() + 250, PictureBox.height() + 20);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_QuitOnClose, false);
    createControls();
    ImgBtOk->setPicture(editor.okPicture());
    ImgBtCancel->setPicture(editor.cancelPicture());
    for (PictureWidget* button : {ImgBtOk, ImgBtCancel})
        if (!button->picture().isNull())
            button->fitToPicture();
    editor.setBackdropDialog(this);
}

void TFormBackdrop::createControls()
{
    ImgPicture = new PictureWidget(this, QStringLiteral("ImgPicture"));
    ImgPicture->place(10, 10, PictureBox.width(), PictureBox.height());
    ImgPicture->setCursor(Qt::CrossCursor);
    ImgPicture->installEventFilter(this);

    const int left = PictureBox.width() + 25;
    Label(this, QStringLiteral("新底色"), left, 10);
    auto* options = new QButtonGroup(this);
    for (int i = 0; i < int(RBOption.size()); ++i) {
        const auto option = BackdropOption(i);
        QRadioButton*& button = RBOption[std::size_t(i)];
        button = new QRadioButton(BackdropDialogModel::caption(option), this);
        button->setObjectName(QStringLiteral("RBOption%1").arg(i));
        button->move(left + 10, 32 + 24 * i);
        button->adjustSize(); // a click counts on the button and its caption only
        options->addButton(button);
        // A click, not a toggle: picking another colour again opens the picker again.
        connect(button, &QRadioButton::clicked, this,
                [this, option] { RunHandler([this, option] { chooseOption(option); }); });
    }

    Label(this, QStringLiteral("画笔（在左图上涂抹）"), left, 160);
    RBKeep = new QRadioButton(QStringLiteral("保留（人像）"), this);
    RBKeep->setObjectName(QStringLiteral("RBKeep"));
    RBKeep->move(left + 10, 182);
    RBKeep->adjustSize();
    RBRemove = new QRadioButton(QStringLiteral("去除（背景）"), this);
    RBRemove->setObjectName(QStringLiteral("RBRemove"));
    RBRemove->move(left + 120, 182);
    RBRemove->adjustSize();
    auto* brushes = new QButtonGroup(this);
    brushes->addButton(RBKeep);
    brushes->addButton(RBRemove);
    RBKeep->setChecked(true);
    connect(RBKeep, &QRadioButton::toggled, this, [this](bool keep) {
        model_.setBrush(keep ? StrokeKind::Keep : StrokeKind::Remove);
    });

    Label(this, QStringLiteral("笔刷大小"), left, 212);
    TrackBrush = new QSlider(Qt::Horizontal, this);
    TrackBrush->setObjectName(QStringLiteral("TrackBrush"));
    TrackBrush->setGeometry(left + 70, 210, 150, 22);
    TrackBrush->setRange(BackdropDialogModel::MinBrushWidth, BackdropDialogModel::MaxBrushWidth);
    TrackBrush->setValue(model_.brushWidth());
    connect(TrackBrush, &QSlider::valueChanged, this, [this](int width) { model_.setBrushWidth(width); });

    LabelEdge = Label(this, QString(), left, 244);
    LabelEdge->setObjectName(QStringLiteral("LabelEdge"));
    TrackEdge = new QSlider(Qt::Horizontal, this);
    TrackEdge->setObjectName(QStringLiteral("TrackEdge"));
    TrackEdge->setGeometry(left + 10, 266, 210, 22);
    TrackEdge->setRange(0, BackdropDialogModel::MaxEdgeWidth);
    // A new edge width solves the matte again: once the slider is let go.
    connect(TrackEdge, &QSlider::valueChanged, this, [this] {
        if (!TrackEdge->isSliderDown())
            RunHandler([this] { edgeChosen(); });
    });
    connect(TrackEdge, &QSlider::sliderReleased, this, [this] { RunHandler([this] { edgeChosen(); }); });

    BtUndoStroke = new QPushButton(QStringLiteral("撤销笔画"), this);
    BtUndoStroke->setObjectName(QStringLiteral("BtUndoStroke"));
    BtUndoStroke->setGeometry(left + 10, 300, 100, 26);
    connect(BtUndoStroke, &QPushButton::clicked, this, [this] {
        RunHandler([this] {
            if (model_.undoStroke())
                refresh();
        });
    });

    LabelRefusal = new QLabel(this);
    LabelRefusal->setObjectName(QStringLiteral("LabelRefusal"));
    LabelRefusal->setGeometry(left, 334, 220, 60);
    LabelRefusal->setWordWrap(true);
    LabelRefusal->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelRefusal->setStyleSheet(QStringLiteral("color: red"));

    ImgBtOk = new PictureWidget(this, QStringLiteral("ImgBtOk"));
    ImgBtOk->place(left, PictureBox.height() - 34, 90, 34);
    ImgBtCancel = new PictureWidget(this, QStringLiteral("ImgBtCancel"));
    ImgBtCancel->place(left + 110, PictureBox.height() - 34, 90, 34);
    for (PictureWidget* button : {ImgBtOk, ImgBtCancel})
        button->setCursor(Qt::PointingHandCursor);
    connect(ImgBtOk, &PictureWidget::clicked, this, [this] { RunHandler([this] { ImgBtOkClick(); }); });
    connect(ImgBtCancel, &PictureWidget::clicked, this, [this] { RunHandler([this] { ImgBtCancelClick(); }); });
}

void TFormBackdrop::OpenBackdropDialog()
{
    PhotoEdit& edit = editor_.edit();
    const QSize picture = FittedInBox(edit.editorBmp().size());
    ImgPicture->place(10 + (PictureBox.width() - picture.width()) / 2, 10 + (PictureBox.height() - picture.height()) / 2,
                      picture.width(), picture.height());
    QString refusal;
    if (!edit.source().isNull()) {
        const BackdropAssessment& assessment = edit.backdropAssessment();
        if (!assessment.plain)
            refusal = assessment.reason.isEmpty() ? QStringLiteral("背景不是单一颜色，无法换底色。") : assessment.reason;
    }
    model_.open(edit.history().current().Backdrop, settings_.Config.Backdrops, picture, edit.source().size(), refusal);
    refresh();
    ShowInFront(*this, placed_);
}

void TFormBackdrop::refresh()
{
    PhotoEdit& edit = editor_.edit();
    if (model_.choice().colour) {
        const QString refused = edit.solveRefusal(model_.choice().marks);
        if (!refused.isEmpty())
            model_.refuse(refused);
    }
    base_ = edit.backdropPicture(model_.choice(), ImgPicture->size());
    edit.showPreview(edit.renderedWith(model_.choice()));
    editor_.RedrawEditor();
    showPicture();
    showControls();
}

void TFormBackdrop::showSolving(bool solving)
{
    ImgPicture->setCursor(solving ? Qt::WaitCursor : Qt::CrossCursor);
}

void TFormBackdrop::showPicture()
{
    ImgPicture->setPicture(model_.withStrokes(base_));
    ImgPicture->refresh();
}

void TFormBackdrop::showControls()
{
    const QSignalBlocker blocker(TrackEdge);
    for (std::size_t i = 0; i < RBOption.size(); ++i) {
        RBOption[i]->setEnabled(model_.usable());
        RBOption[i]->setChecked(BackdropOption(i) == model_.option());
    }
    for (QWidget* control : std::initializer_list<QWidget*>{RBKeep, RBRemove, TrackBrush, TrackEdge, BtUndoStroke})
        control->setEnabled(model_.brushUsable());
    BtUndoStroke->setEnabled(model_.brushUsable() && !model_.choice().marks.strokes.isEmpty());
    TrackEdge->setValue(model_.edgeWidth());
    LabelEdge->setText(model_.edgeWidth() == 0 ? QStringLiteral("边缘宽度：自动")
                                               : QStringLiteral("边缘宽度：%1").arg(model_.edgeWidth()));
    LabelEdge->adjustSize();
    LabelRefusal->setText(model_.refusal());
}

void TFormBackdrop::chooseOption(BackdropOption option)
{
    QColor picked;
    if (option == BackdropOption::Chosen) {
        picked = QColorDialog::getColor(model_.chosenColour(), this, QStringLiteral("选择底色"));
        if (!picked.isValid()) {
            showControls(); // the radio buttons show the choice that stays
            return;
        }
    }
    if (model_.choose(option, picked))
        refresh();
    else
        showControls();
}

void TFormBackdrop::edgeChosen()
{
    if (model_.setEdgeWidth(TrackEdge->value()))
        refresh();
}

bool TFormBackdrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ImgPicture)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        model_.pressBrush(static_cast<QMouseEvent*>(event)->position());
        showPicture();
        return true;
    case QEvent::MouseMove:
        if (model_.moveBrush(static_cast<QMouseEvent*>(event)->position()))
            showPicture();
        return true;
    case QEvent::MouseButtonRelease:
        if (model_.releaseBrush())
            RunHandler([this] { refresh(); });
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

void TFormBackdrop::ImgBtOkClick()
{
    editor_.CommitAdjustment(model_.change());
    close();
}

void TFormBackdrop::ImgBtCancelClick()
{
    close();
}

void TFormBackdrop::closeEvent(QCloseEvent* event)
{
    // Whatever closed it, the editor shows its current entry, no longer the preview.
    if (editor_.editing())
        editor_.ShowCurrent();
    event->accept();
}
