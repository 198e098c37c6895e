#pragma once

#include "Messages.h"

// Shows each message in a modal box with one OK button, titled with the
// application's name; a message of many lines (the start-up findings) in a
// scrollable list. The hourglass is lifted while the box is open.
class MessageBoxSink final : public MessageSink {
public:
    void show(const QString& text) override;
};
