#include "PageComposition.h"

#include "Bitmap24.h"
#include "ConfigFindings.h"
#include "CutMarks.h"
#include "Fill.h"
#include "PageGeometry.h"
#include "QuarterTurns.h"
#include "Rounding.h"

#include <QPainter>

#include <algorithm>

namespace {

bool CaptionAcross(const SlotState& slot)
{
    return slot.Pic.TextAlign.toLower() == u"landscape";
}

} // namespace

QPoint SlotCorner(const SlotState& slot)
{
    return {MmToPixels(slot.Pic.PicX), MmToPixels(slot.Pic.PicY)};
}

QRect CaptionPlace(const SlotState& slot)
{
    const TTemplateIDPic& pic = slot.Pic;
    const QPoint corner = SlotCorner(slot);
    const int along = MmToPixels(pic.TextPos);
    const QSize size = slot.TextBmp.size();
    if (CaptionAcross(slot)) {
        const double typeWidth = PixelsPerMm * pic.IdType.Width;
        return {corner.x() + roundHalfEven((typeWidth - size.width()) / 2), along, size.width(),
                size.height()};
    }
    const double typeHeight = PixelsPerMm * pic.IdType.Height;
    return {along, corner.y() + roundHalfEven((typeHeight - size.width()) / 2), size.height(),
            size.width()};
}

QImage CaptionPicture(const SlotState& slot)
{
    if (CaptionAcross(slot))
        return slot.TextBmp;
    QImage turned = Bitmap24Copy(slot.TextBmp);
    RotateQuarterClockwise(turned);
    return turned;
}

void ComposePage(QImage& page, const PageSlots& pageSlots, const std::vector<QRect>& cutMarks)
{
    if (page.isNull())
        return;
    ClearBitmap(page);
    {
        QPainter painter(&page);
        for (const SlotState* slot : pageSlots) {
            painter.drawImage(SlotCorner(*slot), slot->CroppedBmp);
            if (slot->HasTextBmp)
                painter.drawImage(CaptionPlace(*slot).topLeft(), CaptionPicture(*slot));
        }
    }
    DrawCutMarks(page, cutMarks, 1.0);
}

std::vector<QRect> SlotCutMarks(const PageSlots& pageSlots, QSize page)
{
    std::vector<QRect> photos, captions;
    for (const SlotState* slot : pageSlots) {
        const QSize frame = PlaceSlot(slot->Pic, 1.0, {}).printSize;
        photos.emplace_back(SlotCorner(*slot), slot->CroppedBmp.isNull() ? frame
                                                                         : slot->CroppedBmp.size());
        if (slot->HasTextBmp)
            captions.push_back(CaptionPlace(*slot));
    }
    return CutMarks(photos, captions, page);
}

QString CheckReadyToPrint(bool previewed, const QImage& page, const PageSlots& pageSlots)
{
    // A page that could not be laid out counts as not previewed.
    if (!previewed || page.isNull())
        return QStringLiteral("请先预览正确后再打印！");
    for (const SlotState* slot : pageSlots)
        if (!HasSize(slot->Pic.IdType))
            return QStringLiteral("第%1个照片位没有可用的照片类型，请检查模板配置！").arg(slot->SlotNo);
    const bool allFilled = std::all_of(pageSlots.begin(), pageSlots.end(),
                                       [](const SlotState* slot) { return slot->Filled; });
    return allFilled ? QString() : QStringLiteral("请确保所有的照片位都已经填充图像！");
}
