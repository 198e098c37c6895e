#pragma once

#include "FaceFeatures.h"
#include "FacePlacement.h"
#include "IdCheck.h"
#include "SlotState.h"

#include <QImage>

// The one measurement of a slot's photo: the face found on the whole source
// (where the backdrop beside the head shows, however narrow the frame), carried
// into `framed` by `placement`. Nothing to check where the type has no rules.
[[nodiscard]] IdCheck CheckPlacedPhoto(const FaceSearch& search, const QImage& source,
                                       const FacePlacement& placement, const TIDType& type, const QImage& framed);

// Sets the slot's mark and failing rules from a check.
void MarkSlot(SlotState& slot, const IdCheck& check);

// Checks the slot's photo where its fill placed it and marks the slot; without
// the face finder's model the slot stays unmarked.
void CheckSlot(SlotState& slot);

// The question before printing or saving a page with slots that fail their
// rules ("打印" or "保存"); empty when every slot passes.
[[nodiscard]] QString FailingSlotsQuestion(const PageSlots& pageSlots, const QString& action);
