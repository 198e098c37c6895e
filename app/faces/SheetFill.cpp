#include "SheetFill.h"

#include "Bitmap24.h"
#include "FaceFinder.h"
#include "PageComposition.h"
#include "PageGeometry.h"
#include "SlotFill.h"

#include <algorithm>
#include <stdexcept>

namespace {

std::vector<SlotState> EmptySlots(const TTemplate& chosen)
{
    std::vector<SlotState> slotStates;
    for (int i = 0; i < chosen.PicCount && i < chosen.Pics.size(); ++i) {
        SlotState slot;
        slot.SlotNo = i + 1;
        slot.Pic = chosen.Pics[i];
        slot.IdType = slot.Pic.IdType;
        slotStates.push_back(std::move(slot));
    }
    return slotStates;
}

void Fill(FilledSheet& sheet, SlotState& slot, const QImage& photo, bool placeFace, const BackdropChoice& backdrop,
          PhotoLooks& looks)
{
    const std::optional<QString> notice = FillSlot(slot, photo, placeFace, backdrop, looks);
    slot.Filled = true;
    if (notice && !notice->isEmpty())
        sheet.notices << QStringLiteral("%1: %2").arg(slot.SlotNo).arg(*notice);
}

// The still empty slots linked with `filled` take its result.
void Share(std::vector<SlotState>& slotStates, const SlotState& filled)
{
    for (SlotState& other : slotStates)
        if (!other.Filled && other.SharesResultsWith(filled))
            other.TakeResultOf(filled);
}

// Both sides at least the longer side of every slot, so that a plain fit never
// enlarges the photo, and the face search's whole view of it.
QSize LeastPhotoSize(const TTemplate& chosen, bool searchesFaces)
{
    int side = searchesFaces ? FaceSearchSide : 0;
    for (int i = 0; i < chosen.PicCount && i < chosen.Pics.size(); ++i) {
        const QSize frame = PlaceSlot(chosen.Pics[i], 1.0, {}).printSize;
        side = std::max({side, frame.width(), frame.height()});
    }
    return {side, side};
}

bool EnlargesAPhoto(const FilledSheet& sheet)
{
    return std::any_of(sheet.slotStates.begin(), sheet.slotStates.end(),
                       [](const SlotState& slot) { return slot.Filled && slot.PhotoZoom > 1; });
}

} // namespace

PageSlots FilledSheet::pageSlots() const
{
    PageSlots pageSlots;
    for (const SlotState& slot : slotStates)
        pageSlots.push_back(&slot);
    return pageSlots;
}

FilledSheet ComposeSheet(const TTemplate& chosen, const std::vector<QImage>& photos, bool placeFace,
                         bool cutMarks, const BackdropChoice& backdrop)
{
    FilledSheet sheet;
    sheet.slotStates = EmptySlots(chosen);
    const int photoCount = int(photos.size());
    if (photoCount == 0 || photoCount > MaxSheetPhotos)
        throw std::invalid_argument("a sheet takes one to five photos");
    if (photoCount > int(sheet.slotStates.size()))
        throw std::invalid_argument(QStringLiteral("template %1 has %2 photo places for %3 photos")
                                        .arg(chosen.Desc).arg(sheet.slotStates.size()).arg(photoCount)
                                        .toStdString());
    const QSize size = PageSize(chosen);
    if (size.isEmpty())
        throw std::invalid_argument(QStringLiteral("模板“%1”的纸张尺寸无效，请检查配置文件！")
                                        .arg(chosen.Desc).toStdString());

    PhotoLooks looks;
    for (int k = 0; k < photoCount; ++k)
        Fill(sheet, sheet.slotStates[k], photos[k], placeFace, backdrop, looks);
    for (int k = 0; k < photoCount; ++k)
        Share(sheet.slotStates, sheet.slotStates[k]);
    for (SlotState& slot : sheet.slotStates) {
        if (slot.Filled)
            continue;
        Fill(sheet, slot, photos.front(), placeFace, backdrop, looks);
        Share(sheet.slotStates, slot);
    }

    const PageSlots pageSlots = sheet.pageSlots();
    sheet.page = NewBitmap24(size.width(), size.height());
    if (cutMarks)
        sheet.cutMarks = SlotCutMarks(pageSlots, size);
    ComposePage(sheet.page, pageSlots, sheet.cutMarks);
    return sheet;
}

FilledSheet ComposeSheet(const TTemplate& chosen, const SheetPhotoLoader& loadPhotos, bool placeFace,
                         bool cutMarks, const BackdropChoice& backdrop)
{
    const bool searchesFaces = placeFace || backdrop.any();
    FilledSheet sheet =
        ComposeSheet(chosen, loadPhotos(LeastPhotoSize(chosen, searchesFaces)), placeFace, cutMarks, backdrop);
    if (EnlargesAPhoto(sheet))
        sheet = ComposeSheet(chosen, loadPhotos({}), placeFace, cutMarks, backdrop);
    return sheet;
}

QStringList SheetProblems(const FilledSheet& sheet)
{
    QStringList problems;
    for (const QString& notice : sheet.notices)
        problems << QStringLiteral("slot ") + notice;
    for (const SlotState& slot : sheet.slotStates)
        if (slot.Mark == SlotMark::Fails)
            problems << QStringLiteral("slot %1 fails its ID rules: %2")
                            .arg(slot.SlotNo)
                            .arg(QString(slot.MarkFailures).replace(u'\n', QStringLiteral("; ")));
    return problems;
}
