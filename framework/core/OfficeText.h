#pragma once
// Text files that an office writes by hand (the settings file, the card-kind
// and flag-code lists, string files of the language): saved as UTF-8 by newer
// editors and in the Turkish Windows code page (1254) by Notepad of older
// Windows. Bytes that are valid UTF-8 are read as UTF-8, any others as 1254.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace OfficeText {
// The text of a file's bytes; a UTF-8 byte-order mark is dropped.
QString decode(const QByteArray &bytes);
// The lines of a text, broken at CR LF, CR or LF; a final line break does not
// start another line.
QStringList splitLines(const QString &text);
// The lines of a file; nothing when the file is missing. A file that exists
// but cannot be read raises KvIOError.
std::optional<QStringList> readLines(const QString &path);
} // namespace OfficeText
