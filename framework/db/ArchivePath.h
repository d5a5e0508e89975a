#pragma once
// The script archive below the program folder: "SQL/RUN/yyyymmdd" for scripts
// that ran (or were set aside as duplicates), "SQL/HATA/yyyymmdd" for scripts
// that failed. File names are a prefix, "_", the time as "hhnnss" and a suffix
// the caller appends. Two files of one name in one second never overwrite each
// other: the later one gets "_1", "_2", … before its extension.
#include <QDateTime>
#include <QString>

#include <functional>

namespace ArchivePath {
using Clock = std::function<QDateTime()>;

// Creates today's archive folder (with missing parents) and returns the file
// name without extension: folder + "/" + prefix + "_" + "hhnnss". The prefix
// is a salesman number or "EXEC"; one holding a path separator throws
// KvConfigError. A folder that cannot be created throws KvIOError. Without a
// clock the current local time is used.
QString saveFileName(const QString &prefix, bool err, const Clock &clock = {});

// `fileName` when no file holds it, else the first free of name_1.ext, name_2.ext, …
QString freeFileName(const QString &fileName);

// Writes `text` as UTF-8 into a file created new under the first free name of
// fileName, name_1.ext, name_2.ext, … (never replacing one, also when two
// writers race) and returns the name used. Within the process the numbering
// of a name goes on after the last file written under it, so a burst of files
// of one name costs no more per file than the first. Throws KvIOError when it
// cannot be written.
QString writeNewFile(const QString &fileName, const QString &text);
} // namespace ArchivePath
