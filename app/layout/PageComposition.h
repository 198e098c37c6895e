#pragma once

#include "SlotState.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

// Draws every slot's cropped result and caption into the page, at its current
// size, then the cut marks given.
void ComposePage(QImage& page, const PageSlots& pageSlots, const std::vector<QRect>& cutMarks);

// The cut marks around the slots on a page of `page` size, in print pixels.
[[nodiscard]] std::vector<QRect> SlotCutMarks(const PageSlots& pageSlots, QSize page);

// Empty when the page can be printed or saved, else the message to show.
[[nodiscard]] QString CheckReadyToPrint(bool previewed, const QImage& page,
                                        const PageSlots& pageSlots);
