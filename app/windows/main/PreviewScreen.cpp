#include "PreviewScreen.h"

#include "AppState.h"
#include "Bitmap24.h"
#include "CutMarks.h"
#include "DebugOutput.h"
#include "Fill.h"
#include "Messages.h"
#include "Outline.h"
#include "PageComposition.h"
#include "PageGeometry.h"
#include "PictureWidget.h"
#include "TIdItem.h"

bool PreviewNeedsBuild(const AppState& state)
{
    return state.CurrentTemplate != state.LastBuiltTemplate
        || state.CurrentTemplate == state.TemplateCount() || state.FirstPhotoChanged;
}

PreviewScreen::PreviewScreen(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("PanelPreview"));
    setBackgroundRole(QPalette::Base); // the system's window colour
    setAutoFillBackground(true);
    ImgPreview = new PictureWidget(this, QStringLiteral("ImgPreview"));
}

void PreviewScreen::BuildPreview()
{
    if (!PreviewNeedsBuild(state_))
        return;
    state_.FirstPhotoChanged = false;
    state_.IdItems.clear();
    state_.LastBuiltTemplate = state_.CurrentTemplate;
    // All or nothing: half-filled slots would print, and would never be built again.
    try {
        buildPage();
    } catch (...) {
        dropPreview();
        throw;
    }
}

void PreviewScreen::setSoftProof(bool on)
{
    softProof_ = on;
    showProof();
}

void PreviewScreen::showProof()
{
    const ColourTransform proof = softProof_ ? state_.PrinterColours.proof : ColourTransform();
    ImgPreview->setColourProof(proof);
    for (const auto& slot : state_.IdItems)
        if (slot->Image)
            slot->Image->setColourProof(proof);
}

void PreviewScreen::dropPreview()
{
    state_.IdItems.clear();
    state_.PageBmp = QImage();
    state_.ResultWidth = state_.ResultHeight = 0;
    state_.LastBuiltTemplate = 0;
    state_.FirstPhotoChanged = true;
    ImgPreview->hide();
}

void PreviewScreen::buildPage()
{
    const TTemplate chosen = state_.TemplateNo(state_.CurrentTemplate);
    const QSize page = PageSize(chosen);
    if (page.isEmpty()) {
        state_.PageBmp = QImage();
        state_.ResultWidth = state_.ResultHeight = 0;
        ImgPreview->hide();
        ShowMessage(QStringLiteral("模板“%1”的纸张尺寸无效，请检查配置文件！").arg(chosen.Desc));
        return;
    }
    state_.ResultWidth = page.width();
    state_.ResultHeight = page.height();
    state_.PageBmp = NewBitmap24(page.width(), page.height());
    const DebugOutput& debug = state_.Debug;
    debug.message(QStringLiteral("ResultWidth: %1   ResultHeight: %2")
                      .arg(state_.ResultWidth).arg(state_.ResultHeight));

    const PreviewFit fit = FitPageIntoPanel(page, size());
    state_.templateDispRatio = fit.ratio;
    ImgPreview->place(fit.place.x(), fit.place.y(), fit.place.width(), fit.place.height());
    ImgPreview->control().picture = QImage();
    ClearImage(ImgPreview->control());
    ImgPreview->show();
    debug.message(QStringLiteral("PanelPreview.Width: %1   PanelPreview.Height: %2")
                      .arg(width()).arg(height()));
    debug.message(QStringLiteral("ImgPreview.Width: %1   ImgPreview.Height: %2")
                      .arg(fit.place.width()).arg(fit.place.height()));
    debug.message(QStringLiteral("ImgPreview.Left: %1   ImgPreview.Top: %2")
                      .arg(fit.place.x()).arg(fit.place.y()));
    debug.message("templateDispRatio: " + DebugNumber(fit.ratio));
    DrawRedDottedBorder(ImgPreview->control());
    ImgPreview->refresh();
    debug.message(QStringLiteral("ImgPreview drawed!"));

    for (int i = 0; i < chosen.PicCount && i < chosen.Pics.size(); ++i)
        state_.IdItems.push_back(std::make_unique<TIdItem>(state_, chosen.Pics[i],
                                                           fit.place.topLeft(), i + 1, this,
                                                           ImgPreview));
    for (const auto& slot : state_.IdItems)
        if (!slot->Filled)
            slot->fillSrcPic(1);
    DrawCutMarks(ImgPreview->control().canvas(), SlotCutMarks(state_), fit.ratio);
    ImgPreview->refresh();
    showProof();
}

void PreviewScreen::setPixelRatio(double ratio)
{
    ImgPreview->setPixelRatio(ratio);
    for (const auto& slot : state_.IdItems)
        slot->setPixelRatio(ratio);
    if (state_.IdItems.empty() && ImgPreview->isHidden())
        return;
    ImgPreview->control().picture = QImage();
    ClearImage(ImgPreview->control());
    DrawRedDottedBorder(ImgPreview->control());
    for (const auto& slot : state_.IdItems)
        slot->Redraw();
    DrawCutMarks(ImgPreview->control().canvas(), SlotCutMarks(state_), state_.templateDispRatio);
    ImgPreview->refresh();
}
