#pragma once
// The program's log: one file named like the program with ".log" in the program
// folder, shared by the engine and the main window. UTF-8; a new file begins
// with a byte-order mark and is readable by its owner only.
#include <QDateTime>
#include <QString>

#include <functional>

namespace LogFile {
// The program folder + the executable's base name + ".log".
QString defaultPath();
// Appends `text` exactly as given (the caller supplies the line ending).
// Throws KvIOError when the file cannot be written.
void append(const QString &path, const QString &text);
// The engine's line: "dd.mm.yyyy hh:nn > text" ended by a carriage return alone.
QString engineLine(const QDateTime &when, const QString &text);
// The main window's error line: "[" + date and time + "]Error>Hata: >" + message + CR LF.
QString errorLine(const QDateTime &when, const QString &message);

// Lines the framework writes where it has no window or engine at hand
// (a protected password that cannot be read, for example). The program routes
// them to the log file; by default they go to standard error. Setting a sink
// answers the one set until now, for putting it back.
using Sink = std::function<void(const QString &)>;
Sink setDiagnosticSink(Sink sink);
void diagnostic(const QString &text);
} // namespace LogFile
