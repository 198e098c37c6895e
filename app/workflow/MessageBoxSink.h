#pragma once

#include "Messages.h"

// Shows each message in a modal message box with one OK button, titled with
// the application's name.
class MessageBoxSink final : public MessageSink {
public:
    void show(const QString& text) override;
};
