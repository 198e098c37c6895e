#include "SlotCheck.h"

#include "FaceFinder.h"

#include <QMutex>
#include <QStringList>

#include <deque>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t RememberedPhotos = 8;

// The slots of a page often share one photo (copies share its cache key): its
// face is found once.
FaceSearch SourceFace(const QImage& source)
{
    static QMutex mutex;
    static std::deque<std::pair<qint64, FaceSearch>> recent;
    const qint64 key = source.cacheKey();
    {
        const QMutexLocker lock(&mutex);
        for (const auto& [photo, search] : recent)
            if (photo == key)
                return search;
    }
    const FaceSearch search = FindFace(source);
    const QMutexLocker lock(&mutex);
    recent.emplace_front(key, search);
    if (recent.size() > RememberedPhotos)
        recent.pop_back();
    return search;
}

} // namespace

IdCheck CheckPlacedPhoto(const FaceSearch& search, const QImage& source, const FacePlacement& placement,
                         const TIDType& type, const QImage& framed)
{
    if (!HasPhotoRules(type.Rules) || framed.isNull())
        return {};
    return CheckFramedFace(search, source, placement, type, framed);
}

void MarkSlot(SlotState& slot, const IdCheck& check)
{
    slot.MarkFailures.clear();
    slot.MarkReadout.clear();
    if (!check.hasRules) {
        slot.Mark = SlotMark::None;
    } else if (!check.face()) {
        slot.Mark = SlotMark::NoFace;
        slot.MarkFailures = slot.MarkReadout = FaceNotice(check.faces);
    } else {
        slot.Mark = check.fails() ? SlotMark::Fails : check.judged() ? SlotMark::Passes : SlotMark::Unjudged;
        slot.MarkFailures = check.failures();
        QStringList readout = check.report();
        if (!check.crownSeen)
            readout << QStringLiteral("头顶位置为估计值");
        slot.MarkReadout = readout.join(u'\n');
    }
}

void CheckSlot(SlotState& slot)
{
    try {
        if (HasPhotoRules(slot.IdType.Rules) && !slot.SourceBmp.isNull())
            MarkSlot(slot, CheckPlacedPhoto(SourceFace(slot.SourceBmp), slot.SourceBmp,
                                            {slot.PhotoZoom, 0, slot.PhotoOffset}, slot.IdType, slot.CroppedBmp));
        else
            MarkSlot(slot, {});
    } catch (const std::runtime_error&) {
        MarkSlot(slot, {}); // the fill has said why the face finder cannot run
    }
}

QString FailingSlotsQuestion(const PageSlots& pageSlots, const QString& action)
{
    QStringList numbers;
    QString first;
    for (const SlotState* slot : pageSlots)
        if (slot->Filled && slot->Mark != SlotMark::None && slot->Mark != SlotMark::Passes) {
            numbers << QString::number(slot->SlotNo);
            if (first.isEmpty())
                first = slot->MarkFailures;
        }
    if (numbers.isEmpty())
        return {};
    return QStringLiteral("第%1个照片不符合证件要求：\n%2\n仍要%3吗？").arg(numbers.join(u'、'), first, action);
}
