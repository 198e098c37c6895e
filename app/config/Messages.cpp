#include "Messages.h"

#include <cstdio>

namespace {

class StderrSink final : public MessageSink {
public:
    void show(const QString& text) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
};

StderrSink defaultSink;
MessageSink* currentSink = &defaultSink;

} // namespace

void ShowMessage(const QString& text)
{
    currentSink->show(text);
}

MessageSink* SetMessageSink(MessageSink* sink)
{
    MessageSink* previous = currentSink;
    currentSink = sink ? sink : &defaultSink;
    return previous == &defaultSink ? nullptr : previous;
}
