#pragma once
// Shared test helpers: a temporary program folder and file access, and the
// recording message sink installed for a scope.
#include "MessageSink.h"
#include "FormatSettings.h"
#include "ProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// Settings of an ERP whose server does not answer: nothing listens on port 1,
// so the connector's connection fails at once and the start-up reports it.
// Append further sections after it.
inline constexpr char kUnreachableErpSettings[] =
    "[GENEL]\r\nERPTIPI=CODES\r\n[DATABASE]\r\nSERVER=127.0.0.1\r\nPORT=1\r\nDATABASE=KORVANE\r\nUSER=sa\r\n";
// The start of what it reports (standard error, the error box and the log).
inline constexpr char kUnreachableErpError[] = "CODES ERP veritabanına bağlanılamadı";

#include <gtest/gtest.h>

// A fresh program folder for one test; restored when it goes out of scope.
class TempProgramFolder {
public:
    TempProgramFolder() { ProgramFolder::setOverride(FDir.path()); }
    ~TempProgramFolder() { ProgramFolder::setOverride(QString()); }

    QString path() const { return FDir.path() + u'/'; }
    QString file(const QString &relative) const { return path() + relative; }

    void write(const QString &relative, const QByteArray &bytes) const
    {
        const QString name = file(relative);
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
        f.write(bytes);
    }
    QByteArray read(const QString &relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir FDir;
};

// The process-wide separators (the pair the main window, the connector and
// scripts switch) for the scope: as given, or as they stand while the code
// under test switches them; put back afterwards. The program's display pair
// (FormatSettings::display) is never switched and is not touched here.
struct DisplaySeparators {
    FormatSettings saved = FormatSettings::global();
    DisplaySeparators() = default;
    DisplaySeparators(QChar dec, QChar thousands)
    {
        FormatSettings::global().DecimalSeparator = dec;
        FormatSettings::global().ThousandSeparator = thousands;
    }
    ~DisplaySeparators() { FormatSettings::global() = saved; }
    DisplaySeparators(const DisplaySeparators &) = delete;
    DisplaySeparators &operator=(const DisplaySeparators &) = delete;
};

// Every message recorded instead of shown while the object lives; the sink
// answers as told (sink.answers). No test blocks on a modal dialog.
struct RecordingMessages {
    RecordingMessageSink sink;
    RecordingMessages() { MessageSink::install(&sink); }
    ~RecordingMessages() { MessageSink::install(nullptr); }
    RecordingMessages(const RecordingMessages &) = delete;
    RecordingMessages &operator=(const RecordingMessages &) = delete;
};

inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}
