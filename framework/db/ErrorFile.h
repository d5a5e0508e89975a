#pragma once
// The files a failed statement leaves behind: the error file in today's
// "SQL/HATA" folder (the server's message as comment lines, then the
// statement, so the file stays a runnable script) and "HATALI.SQL" in the
// program folder (the bare statement of the last failure, overwritten).
#include "ArchivePath.h"

#include <QString>

namespace ErrorFile {
// Every line of `message` as a "-- " line (a message of several lines stays
// commented throughout), then `statement`; lines end with CR LF.
QString text(const QString &message, const QString &statement);
// Writes text() to ArchivePath::saveFileName(prefix, true) + ".SQL" under a
// free name and returns the file name used.
QString writeHata(const QString &message, const QString &statement, const ArchivePath::Clock &clock = {},
                  const QString &prefix = QStringLiteral("EXEC"));
// Replaces "HATALI.SQL" in the program folder with `statement`; returns its name.
QString writeHataliSql(const QString &statement);
// Replaces the file `fileName` with `text` (UTF-8), readable by its owner
// only: such copies can hold card numbers. KvIOError when it cannot be written.
void replaceFile(const QString &fileName, const QString &text);
} // namespace ErrorFile
