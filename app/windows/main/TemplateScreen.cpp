#include "TemplateScreen.h"

#include "AppState.h"
#include "DensePictures.h"
#include "ElidedText.h"
#include "GridPaging.h"
#include "HandlerEdge.h"
#include "PictureCells.h"
#include "PictureWidget.h"
#include "TemplateCaption.h"
#include "WaitCursor.h"
#include "WorkPath.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr std::array<QPoint, 12> ThumbnailPlaces{{
    {19, 5}, {150, 5}, {281, 5}, {413, 5},
    {18, 128}, {149, 128}, {280, 128}, {412, 128},
    {19, 256}, {150, 253}, {281, 253}, {413, 253},
}};
constexpr std::array<int, 4> LabelLefts{9, 138, 270, 404};
constexpr std::array<int, 3> LabelTops{105, 231, 357};
constexpr QSize ThumbnailSize(100, 100);
// The screens' height: the last row of captions would reach past it, and a
// two-line caption there would be cut, so those are shortened to fit.
constexpr int PanelHeight = 379;

} // namespace

TemplateScreen::TemplateScreen(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("PanelTemplate"));
    // Made first, so it lies behind the thumbnail it rings.
    selection_ = new QFrame(this);
    selection_->setObjectName(QStringLiteral("TemplSelection"));
    selection_->setStyleSheet(QStringLiteral("background: #2a6fdb; border-radius: 3px;"));
    selection_->hide();
    for (int k = 0; k < CellCount; ++k) {
        ImgTempl[k] = new PictureWidget(this, QStringLiteral("ImgTempl%1").arg(k + 1), true);
        ImgTempl[k]->place(ThumbnailPlaces[k].x(), ThumbnailPlaces[k].y(),
                           ThumbnailSize.width(), ThumbnailSize.height());
        LabelTempl[k] = new QLabel(this);
        LabelTempl[k]->setObjectName(QStringLiteral("LabelTempl%1").arg(k + 1));
        LabelTempl[k]->setGeometry(LabelLefts[k % 4], LabelTops[k / 4], 125,
                                   std::min(26, PanelHeight - LabelTops[k / 4]));
        LabelTempl[k]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        LabelTempl[k]->setWordWrap(true);
        QFont small = LabelTempl[k]->font();
        small.setPixelSize(11);
        LabelTempl[k]->setFont(small);
        connect(ImgTempl[k], &PictureWidget::pressed, this, [this, k] { selectCell(k + 1); });
        connect(ImgTempl[k], &PictureWidget::doubleClicked, this, &TemplateScreen::templateChosen);
    }
    ImgUpTempl = new PictureWidget(this, QStringLiteral("ImgUpTempl"));
    ImgUpTempl->place(534, 104, 28, 28);
    ImgDownTempl = new PictureWidget(this, QStringLiteral("ImgDownTempl"));
    ImgDownTempl->place(533, 234, 29, 27);
    for (PictureWidget* button : {ImgUpTempl, ImgDownTempl}) {
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
    }
    BtChooseTempl = new QPushButton(QStringLiteral("确定"), this);
    BtChooseTempl->setObjectName(QStringLiteral("BtChooseTempl"));
    BtChooseTempl->setGeometry(521, 330, 48, 28);
    BtChooseTempl->setCursor(Qt::PointingHandCursor);
    BtChooseTempl->setToolTip(QStringLiteral("选用点中的模板（也可双击模板）"));
    BtChooseTempl->setEnabled(false);
    connect(BtChooseTempl, &QPushButton::clicked, this, &TemplateScreen::templateChosen);
    connect(ImgUpTempl, &PictureWidget::clicked, this,
            [this] { RunHandler([this] { ImgUpTemplClick(); }); });
    connect(ImgDownTempl, &PictureWidget::clicked, this,
            [this] { RunHandler([this] { ImgDownTemplClick(); }); });
}

void TemplateScreen::setPictures(const QImage& up, const QImage& down)
{
    ImgUpTempl->setPicture(up);
    ImgDownTempl->setPicture(down);
}

QStringList TemplateScreen::ShowTemplPage()
{
    const WaitCursor wait;
    const int count = state_.TemplateCount();
    selection_->hide(); // a selection belongs to its page
    BtChooseTempl->setEnabled(false);
    ImgUpTempl->setVisible(TemplatePaging.hasPageBefore(state_.TemplPage));
    ImgDownTempl->setVisible(TemplatePaging.hasPageAfter(state_.TemplPage, count));

    const double ratio = ImgTempl[0]->control().ratio;
    QStringList paths;
    for (int k = 1; k <= CellCount; ++k) {
        const int i = TemplatePaging.itemAt(state_.TemplPage, k);
        if (i > count)
            continue;
        const QString indexPic = state_.TemplateNo(i).IndexPic;
        paths << (indexPic.isEmpty() // no thumbnail
                      ? QString()
                      : PictureForDensity(WorkPath(state_.WorkDir, indexPic), ratio).path);
    }
    const std::vector<LoadedPicture> pictures = LoadPicturesInParallel(paths, ThumbnailSize, ratio);

    for (int k = 0; k < CellCount; ++k) {
        const bool used = k < paths.size();
        ImgTempl[k]->setVisible(used);
        LabelTempl[k]->setVisible(used);
        if (used)
            ShowElidedText(*LabelTempl[k], TemplateCaption(state_.TemplateNo(
                                               TemplatePaging.itemAt(state_.TemplPage, k + 1))));
    }
    return ShowPicturesInCells(pictures, {ImgTempl.begin(), ImgTempl.end()});
}

void TemplateScreen::selectCell(int cell)
{
    state_.ClickedTemplCell = cell;
    const QRect thumbnail = ImgTempl[cell - 1]->geometry();
    selection_->setGeometry(thumbnail.adjusted(-3, -3, 3, 3));
    selection_->show();
    BtChooseTempl->setEnabled(true);
    emit templateSelected(TemplatePaging.itemAt(state_.TemplPage, cell));
}

void TemplateScreen::showPage(int page)
{
    if (page == state_.TemplPage)
        return;
    state_.TemplPage = page;
    emit templateSelected(0);
    ReportUnreadPictures(ShowTemplPage());
}

void TemplateScreen::wheelEvent(QWheelEvent* event)
{
    const int notches = wheel_.notches(*event);
    RunHandler([&] {
        showPage(TemplatePaging.pageAfterWheel(state_.TemplPage, state_.TemplateCount(), notches));
    });
    event->accept();
}

void TemplateScreen::ImgUpTemplClick()
{
    showPage(state_.TemplPage - 1);
}

void TemplateScreen::ImgDownTemplClick()
{
    showPage(state_.TemplPage + 1);
}
