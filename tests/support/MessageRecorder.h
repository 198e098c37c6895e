/*
 * Swaps itself in as the message sink, gathers the shown texts in a list and restores the earlier
 * sink when destroyed, so nested recorders must end innermost first.
 */
#pragma once

#include "Messages.h"

#include <QStringList>

#include <utility>

// Collects the operator messages shown while it exists.
class MessageRecorder final : public MessageSink {
public:
    MessageRecorder() : previous_(SetMessageSink(this)) {}
    ~MessageRecorder() override { SetMessageSink(previous_); }
    void show(const QString& text) override { shown << text; }
    QStringList take() { return std::exchange(shown, {}); }

    QStringList shown;

private:
    MessageSink* previous_;
};
