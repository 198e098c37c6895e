#pragma once

#include "SlotState.h"

#include <QString>

// The questions asked before work is thrown away; empty when nothing is lost.

// A sixth photo pushes the first out of a full strip of `count` photos.
[[nodiscard]] QString PushOutFirstQuestion(int count, int maxCount, const QString& firstName);
// A new template refills the page: the slots the operator filled or edited by hand go.
[[nodiscard]] QString EditedSlotsQuestion(const PageSlots& page);
