#pragma once
// The files a failed statement leaves behind: the error file in today's
// "SQL/HATA" folder and "HATALI.SQL" in the program folder (the bare
// statement of the last failure, overwritten). The operator runs the files of
// "HATA" once the cause of a failure is mended, and only the one who knows
// what became of the document (booked, filed for the operator, or raised to
// come again) may leave something there that books it: the engine's own
// error file is a record, commented throughout.
#include "ArchivePath.h"

#include <QString>

namespace ErrorFile {
// Every line of `message` as a "-- " line (a message of several lines stays
// commented throughout), then `statement`; lines end with CR LF.
QString text(const QString &message, const QString &statement);
// The same with every line of `statement` a "-- " line as well: what failed,
// kept so that running it books nothing.
QString record(const QString &message, const QString &statement);
// `text` with every line made a "-- " line.
QString commented(const QString &text);
// Writes record() to ArchivePath::saveFileName(prefix, true) + ".SQL" under a
// free name and returns the file name used.
QString writeHata(const QString &message, const QString &statement, const ArchivePath::Clock &clock = {},
                  const QString &prefix = QStringLiteral("EXEC"));
// Replaces "HATALI.SQL" in the program folder with `statement`; returns its name.
QString writeHataliSql(const QString &statement);
// Replaces the file `fileName` with `text` (UTF-8), readable by its owner
// only: such copies can hold card numbers. KvIOError when it cannot be written.
void replaceFile(const QString &fileName, const QString &text);
} // namespace ErrorFile
