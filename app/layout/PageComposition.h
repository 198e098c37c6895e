#pragma once

#include "SlotState.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// The slot's top-left corner on the page, in print pixels.
[[nodiscard]] QPoint SlotCorner(const SlotState& slot);
// Where the slot's caption lies on the page: below the photo, centred on the
// type's width, or turned upright beside it, centred on the type's height.
[[nodiscard]] QRect CaptionPlace(const SlotState& slot);
// The caption as it lies on the page, turned where it stands upright.
[[nodiscard]] QImage CaptionPicture(const SlotState& slot);

// Draws every slot's cropped result and caption into the page, at its current
// size, then the cut marks given.
void ComposePage(QImage& page, const PageSlots& pageSlots, const std::vector<QRect>& cutMarks);

// The cut marks around the slots on a page of `page` size, in print pixels.
[[nodiscard]] std::vector<QRect> SlotCutMarks(const PageSlots& pageSlots, QSize page);

// Empty when the page can be printed or saved, else the message to show.
[[nodiscard]] QString CheckReadyToPrint(bool previewed, const QImage& page,
                                        const PageSlots& pageSlots);
