#include "MessageSink.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {
MessageSink *&installed()
{
    static MessageSink *sink = nullptr;
    return sink;
}
} // namespace

MessageSink &MessageSink::current()
{
    if (installed())
        return *installed();
    static DialogMessageSink dialog;
    static ConsoleMessageSink console;
    if (qEnvironmentVariable("KORVANE_MESSAGES").compare(QLatin1String("stderr"), Qt::CaseInsensitive) == 0)
        return console;
    return dialog;
}

void MessageSink::install(MessageSink *sink)
{
    installed() = sink;
}

void DialogMessageSink::Error(QWidget *parent, const QString &text)
{
    QMessageBox::critical(parent, QApplication::applicationDisplayName(), text);
}

void ConsoleMessageSink::Error(QWidget *, const QString &text)
{
    std::fprintf(stderr, "Hata: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void RecordingMessageSink::Error(QWidget *, const QString &text)
{
    errors.append(text);
}
