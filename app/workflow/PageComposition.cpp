#include "PageComposition.h"

#include "AppState.h"
#include "Bitmap24.h"
#include "ConfigFindings.h"
#include "Fill.h"
#include "PageGeometry.h"
#include "QuarterTurns.h"
#include "Rounding.h"
#include "TIdItem.h"

#include <QPainter>

#include <algorithm>

namespace {

void DrawCaption(QPainter& page, const TIdItem& slot, QPoint corner)
{
    const TTemplateIDPic& pic = slot.Pic;
    const int along = MmToPixels(pic.TextPos);
    if (pic.TextAlign.toLower() == u"landscape") {
        const double typeWidth = PixelsPerMm * pic.IdType.Width;
        page.drawImage(corner.x() + roundHalfEven((typeWidth - slot.TextBmp.width()) / 2), along,
                       slot.TextBmp);
        return;
    }
    QImage turned = Bitmap24Copy(slot.TextBmp);
    RotateQuarterClockwise(turned);
    const double typeHeight = PixelsPerMm * pic.IdType.Height;
    page.drawImage(along, corner.y() + roundHalfEven((typeHeight - turned.height()) / 2), turned);
}

} // namespace

void ComposePage(AppState& state)
{
    if (state.PageBmp.isNull())
        return;
    ClearBitmap(state.PageBmp);
    QPainter page(&state.PageBmp);
    for (const auto& slot : state.IdItems) {
        const QPoint corner(MmToPixels(slot->Pic.PicX), MmToPixels(slot->Pic.PicY));
        page.drawImage(corner, slot->CroppedBmp);
        if (slot->HasTextBmp)
            DrawCaption(page, *slot, corner);
    }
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
