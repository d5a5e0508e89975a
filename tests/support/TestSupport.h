#pragma once
// Shared test helpers: a temporary program folder and file access, the
// recording message sink installed for a scope, and the other process-wide
// things a test changes, each put back as it was found when the scope ends.
#include "MessageSink.h"
#include "FormatSettings.h"
#include "LogFile.h"
#include "ProgramFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <utility>

// Settings of an ERP whose server does not answer: nothing listens on port 1,
// so the connector's connection fails at once and the start-up reports it.
// Append further sections after it.
inline constexpr char kUnreachableErpSettings[] =
    "[GENEL]\r\nERPTIPI=CODES\r\n[DATABASE]\r\nSERVER=127.0.0.1\r\nPORT=1\r\nDATABASE=KORVANE\r\nUSER=sa\r\n";
// The start of what it reports (standard error, the error box and the log).
inline constexpr char kUnreachableErpError[] = "CODES ERP veritabanına bağlanılamadı";

#include <gtest/gtest.h>

// A fresh program folder for one test; the folder of before (an outer
// scope's) is the program's again when it goes out of scope.
class TempProgramFolder {
public:
    TempProgramFolder() { FBefore = ProgramFolder::setOverride(FDir.path()); }
    ~TempProgramFolder() { ProgramFolder::setOverride(FBefore); }
    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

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
    QString FBefore;
};

// A process-wide value (a hook, a setting) set for a scope; its value of
// before is back when the scope ends, also when the test stops early.
template <class T>
class ScopedValue {
public:
    template <class V>
    ScopedValue(T &place, V &&value) : FPlace(place), FBefore(std::exchange(place, T(std::forward<V>(value))))
    {
    }
    ~ScopedValue() { FPlace = std::move(FBefore); }
    ScopedValue(const ScopedValue &) = delete;
    ScopedValue &operator=(const ScopedValue &) = delete;

private:
    T &FPlace;
    T FBefore;
};
template <class T, class V>
ScopedValue(T &, V &&) -> ScopedValue<T>;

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

// A message sink installed for a scope; the one installed before it (an
// outer scope's) is back when the scope ends, so that no message goes to a
// sink that has ended.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink *sink) : FBefore(MessageSink::install(sink)) {}
    ~ScopedMessageSink() { MessageSink::install(FBefore); }
    ScopedMessageSink(const ScopedMessageSink &) = delete;
    ScopedMessageSink &operator=(const ScopedMessageSink &) = delete;

private:
    MessageSink *FBefore;
};

// Every message recorded instead of shown while the object lives; the sink
// answers as told (sink.answers). No test blocks on a modal dialog.
struct RecordingMessages {
    RecordingMessageSink sink;
    ScopedMessageSink installed{&sink};
};

// The diagnostic lines (LogFile::diagnostic) written while the object lives,
// recorded here instead of where they went before, which they go to again
// when it ends.
struct RecordedDiagnostics {
    QStringList lines;
    RecordedDiagnostics() : FBefore(LogFile::setDiagnosticSink([this](const QString &line) { lines << line; })) {}
    ~RecordedDiagnostics() { LogFile::setDiagnosticSink(std::move(FBefore)); }
    RecordedDiagnostics(const RecordedDiagnostics &) = delete;
    RecordedDiagnostics &operator=(const RecordedDiagnostics &) = delete;

private:
    LogFile::Sink FBefore;
};

inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}
