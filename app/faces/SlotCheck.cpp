#include "SlotCheck.h"

#include "FaceFinder.h"

#include <QStringList>

#include <stdexcept>

IdCheck CheckFramed(const QImage& framed, const TIDType& type)
{
    if (!HasPhotoRules(type.Rules) || framed.isNull())
        return {};
    return CheckFramedFace(FindFace(framed), framed, FacePlacement{1.0, 0, {}}, type, framed);
}

void MarkSlot(SlotState& slot, const IdCheck& check)
{
    slot.MarkFailures.clear();
    if (!check.hasRules) {
        slot.Mark = SlotMark::None;
    } else if (!check.face()) {
        slot.Mark = SlotMark::NoFace;
        slot.MarkFailures = FaceNotice(check.faces);
    } else {
        slot.Mark = check.pass() ? SlotMark::Passes : SlotMark::Fails;
        slot.MarkFailures = check.failures();
    }
}

void CheckSlot(SlotState& slot)
{
    try {
        MarkSlot(slot, CheckFramed(slot.CroppedBmp, slot.IdType));
    } catch (const std::runtime_error&) {
        MarkSlot(slot, {}); // the fill has said why the face finder cannot run
    }
}

QString FailingSlotsQuestion(const PageSlots& pageSlots, const QString& action)
{
    QStringList numbers;
    QString first;
    for (const SlotState* slot : pageSlots)
        if (slot->Filled && (slot->Mark == SlotMark::Fails || slot->Mark == SlotMark::NoFace)) {
            numbers << QString::number(slot->SlotNo);
            if (first.isEmpty())
                first = slot->MarkFailures;
        }
    if (numbers.isEmpty())
        return {};
    return QStringLiteral("第%1个照片不符合证件要求：\n%2\n仍要%3吗？").arg(numbers.join(u'、'), first, action);
}
