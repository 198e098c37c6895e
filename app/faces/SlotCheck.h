#pragma once

#include "IdCheck.h"
#include "SlotState.h"

#include <QImage>

// Checks a framed photo, as it prints, against its type's rules: finds the
// face in it and measures it there. Nothing to check where the type has no rules.
[[nodiscard]] IdCheck CheckFramed(const QImage& framed, const TIDType& type);

// Sets the slot's mark and failing rules from a check.
void MarkSlot(SlotState& slot, const IdCheck& check);

// Checks the slot's framed photo and marks the slot; without the face
// finder's model the slot stays unmarked.
void CheckSlot(SlotState& slot);

// The question before printing or saving a page with slots that fail their
// rules ("打印" or "保存"); empty when every slot passes.
[[nodiscard]] QString FailingSlotsQuestion(const PageSlots& pageSlots, const QString& action);
