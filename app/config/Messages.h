#pragma once

#include <QString>

// Every message to the operator goes through one sink: the application installs
// a message box, tests install a recorder instead of blocking.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void show(const QString& text) = 0;
};

// Shows the text in the current sink (by default: one line on stderr).
void ShowMessage(const QString& text);

// Installs a sink and returns the previous one; nullptr restores the default.
MessageSink* SetMessageSink(MessageSink* sink);
