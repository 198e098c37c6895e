/*
 * Lays the slots' photos and captions out on the page bitmap and decides whether the page may be
 * printed. ComposePage clears PageBmp, draws each slot's CroppedBmp and caption, and adds the cut
 * marks last, over the pictures. SlotCutMarks takes its rectangles from the same SlotCorner and
 * CaptionPlace that the drawing uses, so marks and pictures agree. CheckReadyToPrint changes
 * nothing and returns the first obstacle it finds.
 */
#include "PageComposition.h"

#include "AppState.h"
#include "Bitmap24.h"
#include "ConfigFindings.h"
#include "CutMarks.h"
#include "Fill.h"
#include "PageGeometry.h"
#include "QuarterTurns.h"
#include "Rounding.h"
#include "TIdItem.h"

#include <QPainter>

#include <algorithm>

namespace {

QPoint SlotCorner(const TIdItem& slot)
{
    return {MmToPixels(slot.Pic.PicX), MmToPixels(slot.Pic.PicY)};
}

bool CaptionAcross(const TIdItem& slot)
{
    return slot.Pic.TextAlign.toLower() == u"landscape";
}

// Where the slot's caption lies on the page: below the photo, centred on the
// type's width, or turned upright beside it, centred on the type's height.
QRect CaptionPlace(const TIdItem& slot)
{
    const TTemplateIDPic& pic = slot.Pic;
    const QPoint corner = SlotCorner(slot);
    const int along = MmToPixels(pic.TextPos);
    const QSize size = slot.TextBmp.size();
    if (CaptionAcross(slot)) {
        // The type's width stays fractional and is rounded once, after halving: a typeWidth of
        // 300.4 and a caption 200 wide give a shift of 50.2, so 50. A caption wider than the type
        // gets a negative shift and overhangs both sides.
        const double typeWidth = PixelsPerMm * pic.IdType.Width;
        return {corner.x() + roundHalfEven((typeWidth - size.width()) / 2), along, size.width(),
                size.height()};
    }
    // The caption stands upright here, so its width runs along the type's height and the returned
    // size has width and height swapped.
    const double typeHeight = PixelsPerMm * pic.IdType.Height;
    return {along, corner.y() + roundHalfEven((typeHeight - size.width()) / 2), size.height(),
            size.width()};
}

void DrawCaption(QPainter& page, const TIdItem& slot)
{
    const QPoint place = CaptionPlace(slot).topLeft();
    if (CaptionAcross(slot)) {
        page.drawImage(place, slot.TextBmp);
        return;
    }
    // The turn changes the image it is given, so it works on a copy and TextBmp stays unturned.
    QImage turned = Bitmap24Copy(slot.TextBmp);
    RotateQuarterClockwise(turned);
    page.drawImage(place, turned);
}

} // namespace

void ComposePage(AppState& state)
{
    if (state.PageBmp.isNull())
        return;
    ClearBitmap(state.PageBmp);
    {
        // The inner block ends this painter before DrawCutMarks works on the same bitmap.
        QPainter page(&state.PageBmp);
        for (const auto& slot : state.IdItems) {
            page.drawImage(SlotCorner(*slot), slot->CroppedBmp);
            if (slot->HasTextBmp)
                DrawCaption(page, *slot);
        }
    }
    DrawCutMarks(state.PageBmp, SlotCutMarks(state), 1.0);
}

std::vector<QRect> SlotCutMarks(const AppState& state)
{
    if (!state.Config.CutMarks)
        return {};
    std::vector<QRect> photos, captions;
    for (const auto& slot : state.IdItems) {
        // A slot without a cropped picture is marked at its frame's print size.
        const QSize frame = PlaceSlot(slot->Pic, 1.0, {}).printSize;
        photos.emplace_back(SlotCorner(*slot), slot->CroppedBmp.isNull() ? frame
                                                                         : slot->CroppedBmp.size());
        if (slot->HasTextBmp)
            captions.push_back(CaptionPlace(*slot));
    }
    return CutMarks(photos, captions, QSize(state.ResultWidth, state.ResultHeight));
}

QString CheckReadyToPrint(const AppState& state)
{
    // A page that could not be laid out counts as not previewed.
    if (!state.Previewed || state.PageBmp.isNull())
        return QStringLiteral("请先预览正确后再打印！");
    for (const auto& slot : state.IdItems)
        if (!HasSize(slot->Pic.IdType))
            return QStringLiteral("第%1个照片位没有可用的照片类型，请检查模板配置！").arg(slot->SlotNo);
    const bool allFilled = std::all_of(state.IdItems.begin(), state.IdItems.end(),
                                       [](const auto& slot) { return slot->Filled; });
    return allFilled ? QString() : QStringLiteral("请确保所有的照片位都已经填充图像！");
}
