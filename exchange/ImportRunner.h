#pragma once
// The one-document import that every importer (the engine's and the
// connectors') runs its script through, with an explicit policy: which
// duplicate check, which log row, which archive copy, and whether a failure
// reaches the caller or is filed and left there.
#include "DateTime.h"
#include "MemoryStream.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TkvUniversalDataMod;

// One row of the duplicate log: what identifies a document.
struct TKVDataKey {
    int modul = 0;
    int personel = 0;
    int cari = 0;
    TDateTime tarih = 0;
    double tutar = 0;
    QString belgeNo;
    int istiyor = 0;
};

struct ImportPolicy {
    // A stream shorter than this is no document: nothing happens.
    qint64 minimumBytes = 0;
    // The archive prefix: the salesman's number.
    QString salesman;
    // Appended to the archive name of the script that runs: ".SQL",
    // "_TALEP.SQL", "_DEPOHAREKET.SQL"; empty keeps no copy.
    QString archiveSuffix = QStringLiteral(".SQL");

    enum class DuplicateCheck {
        None,     // no check
        KVData,   // the duplicate log TBLKVONLINEDATA
        ErpLookup // the connector's checkKVBelgeExist
    };
    // Asked only while the settings' CHECKBELGE is on.
    DuplicateCheck duplicateCheck = DuplicateCheck::None;
    // "FATURA", "DEPOHAREKET", "TAHSILAT", "HAVALE": a duplicate is archived
    // as "<salesman>_hhnnss_MUKERRER_<kind>.SQL" and not run.
    QString duplicateKind;
    // Writes the duplicate-log row together with the document.
    bool logRow = false;
    TKVDataKey key;

    enum class OnFailure {
        Raise,        // the error reaches the caller (ExecQuery has filed its own files)
        FileAndRaise, // the commented copy in "HATA", then the error reaches the caller
        FileAndReturn // the commented copy in "HATA"; the caller carries on
    };
    OnFailure onFailure = OnFailure::FileAndRaise;
};

enum class ImportOutcome { TooShort, Duplicate, Imported, Failed };

class ImportRunner {
public:
    explicit ImportRunner(TkvUniversalDataMod &dm) : FDm(dm) {}

    // Builds the script (build appends its lines; an error while building is a
    // failure like any other) and runs it as the policy says.
    ImportOutcome run(const ImportPolicy &policy, const std::function<void(QStringList &)> &build);
    // The same for a stream: nothing happens when it is shorter than the
    // policy's minimum.
    ImportOutcome run(const TStream &S, const ImportPolicy &policy, const std::function<void(QStringList &)> &build);

    // The failure copy: "-- Tarih: dd.mm.yyyy hh:nn", the message as "-- "
    // lines, then the script; in today's "HATA" folder under the salesman.
    QString fileFailure(const QString &salesman, const QString &message, const QStringList &script);
    // The lines of that copy, for connectors that also keep one elsewhere.
    QStringList failureCopy(const QString &message, const QStringList &script) const;

    // The path of the last archive or failure copy written (for the log).
    QString lastFile() const { return FLastFile; }

private:
    bool isDuplicate(const ImportPolicy &policy);
    void execute(const ImportPolicy &policy, QStringList &script);

    TkvUniversalDataMod &FDm;
    QString FLastFile;
};
