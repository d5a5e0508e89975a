#pragma once
// Every message to the user goes through one sink: the real one shows a
// dialog, a recording one answers in tests, and a console one (environment
// KORVANE_MESSAGES=stderr) writes to standard error for unattended runs. No
// test ever blocks on a modal dialog.
#include <QString>
#include <QStringList>

class QWidget;

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // The application's standard error box.
    virtual void Error(QWidget *parent, const QString &text) = 0;

    // The sink in force: the one installed, else the one the environment names.
    static MessageSink &current();
    // Installs a sink for the rest of the process (tests); nullptr restores the default.
    static void install(MessageSink *sink);
};

class DialogMessageSink : public MessageSink {
public:
    void Error(QWidget *parent, const QString &text) override;
};

class ConsoleMessageSink : public MessageSink {
public:
    void Error(QWidget *parent, const QString &text) override;
};

class RecordingMessageSink : public MessageSink {
public:
    void Error(QWidget *parent, const QString &text) override;
    QStringList errors;
};
