#pragma once
// The message sink of a program with windows: every message as the task
// dialog (TKVTaskDialog) with the main window's glyphs.
#include "MessageSink.h"

class DialogMessageSink : public MessageSink {
public:
    int Show(const TaskMessage &message) override;
    // Makes the dialog sink the program's default (MessageSink::current());
    // answers the default until now.
    static MessageSink *makeDefault();
};
