#pragma once
// The script archive below the program folder: "SQL/RUN/yyyymmdd" for scripts
// that ran (or were set aside as duplicates), "SQL/HATA/yyyymmdd" for scripts
// that failed. File names are a prefix, "_", the time as "hhnnss" and a suffix
// the caller appends. Two files of one name in one second never overwrite each
// other: the later one gets "_1", "_2", … before its extension.
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <thread>
#include <utility>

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

// Files written one after another, in the order added, on a
// thread of their own once started, so that creating them overlaps with what
// the caller does meanwhile (a document's statements on the server). finish()
// waits for them; the destructor waits too, so no write outlives its owner.
class Copies {
public:
    Copies() = default;
    Copies(const Copies &) = delete;
    Copies &operator=(const Copies &) = delete;
    ~Copies();

    // New: a new file under the first free name (writeNewFile). Replace:
    // the file of that name, whatever it held, readable by its owner only.
    enum Write { New, Replace };
    void add(const QString &fileName, const QString &text, Write how = New);
    void start();
    // Waits for every file (written here when not started) and raises the
    // first failure again, at every call; the files after it are not written.
    void finish();
    // The name of the last file written so far, once finished.
    QString lastWritten() const { return FLast; }

private:
    void write();

    struct File {
        QString name, text;
        Write how;
    };
    QList<File> FFiles;
    std::thread FThread;
    bool FWritten = false;
    QString FLast;
    std::exception_ptr FFailure;
};
} // namespace ArchivePath
