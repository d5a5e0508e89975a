#pragma once
// The one-document import that every importer (the engine's and the
// connectors') runs its script through, with an explicit policy: which
// duplicate check, which log row, which archive copy, and whether a failure
// reaches the caller or is filed and left there. ImportPresets give the
// policy of the usual document kinds, so that one kind of document has the
// same duplicate key in every connector.
#include "DateTime.h"
#include "ConnectorRecords.h"
#include "IncomingRecords.h"
#include "KvError.h"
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
    // Appended to the name of the failure copy in "HATA".
    QString failureSuffix = QStringLiteral(".SQL");

    // A check runs only while the settings' CHECKBELGE is on, so that an
    // office that switched it off gets every document booked, unless the
    // import asks it of every delivery (checkedWhateverCheckBelge).
    enum class DuplicateCheck {
        None,     // no check
        KVData,    // the duplicate log TBLKVONLINEDATA
        ErpLookup, // the connector's checkKVBelgeExist
        // The ERP's lookup decides, once the log has been asked whether it
        // holds the row already: the row is written only when it does not
        // (the Script form; elsewhere as ErpLookup).
        LogThenErp,
        // The log is asked only whether it holds the row already: the row is
        // written when it does not, and the document is booked either way
        // (the Script form; elsewhere no check).
        RowOnce
    };
    DuplicateCheck duplicateCheck = DuplicateCheck::None;
    // The check runs whatever CHECKBELGE says: the documents whose log is
    // asked of every delivery, the office's switch notwithstanding.
    bool checkedWhateverCheckBelge = false;
    // "FATURA", "DEPOHAREKET", "TAHSILAT", "HAVALE": a duplicate is archived
    // as "<salesman>_hhnnss_MUKERRER_<kind>.SQL" and not run.
    QString duplicateKind;
    // Writes the duplicate-log row together with the document.
    bool logRow = false;
    // Script form: the log row outlives a refusal of a document filed and
    // left there (FileAndReturn, or a collection that `runCollection` leaves
    // filed), as the Statements form keeps it. Once the
    // server has answered the script with a refusal (everything of it undone,
    // the row included), the row is written alone, in a transaction of its
    // own; the failure copy holds the script, and the row as well when the
    // server refuses that too. A server that did not answer the script or
    // the row leaves nothing and raises KvConnectionLost. Without it the row
    // commits with the script or not at all.
    bool logRowOutlivesRefusal = false;
    TKVDataKey key;

    // The transport's OnExecuteSQL handler, when it has set one, runs the
    // script instead of ExecQuery: the documents whose import hands it over.
    // The transfers and the engine's own imports always run here.
    bool toExecuteHandler = false;

    // The office's own road: the caller marks something done once the import
    // returns (a staff request marked as sent). Only a booked document
    // returns: a duplicate set aside is raised once its copy is kept, and a
    // failure once it is filed.
    bool callerMarksDone = false;

    // Whatever the choice, a failure the server did not answer (the
    // connection broke, the server went away) is no refusal: it is filed
    // nowhere and reaches the caller as KvConnectionLost, nothing of the
    // document kept, so that the document comes again.
    // A document that reaches the caller comes again: nothing in "HATA" may
    // book it (leftBehind).
    enum class OnFailure {
        Raise,        // the error reaches the caller (ExecQuery has kept its record)
        FileAndRaise, // a record of the script in "HATA", then the error reaches the caller
        FileAndReturn // the copy in "HATA" with the message at its top; the caller carries on
    };
    OnFailure onFailure = OnFailure::FileAndRaise;
    // Statements form: how a failure of the duplicate-log row is handled,
    // when not as one of the document's own statements.
    std::optional<OnFailure> logRowFailure;

    // How the ERP takes a document.
    enum class Form {
        // One script (the SQL Server ERPs): the duplicate test once it is
        // built, the script archived whole, a duplicate archived as
        // "_MUKERRER_<kind>", a failure filed with the whole script.
        Script,
        // Statement by statement (4M1A): the duplicate test before anything is
        // built (building draws the ERP's keys), each statement archived in a
        // file of its own, a duplicate leaving no file. The document is still
        // one transaction, from its first look-up (the duplicate test
        // included) through its log row and statements to its commit, and it
        // is the unit that fails: a statement the server refuses undoes the
        // whole document, which is filed whole, each statement in order under
        // its failure suffix and the refused one preceded by the "-- Tarih: "
        // and "-- " message lines, so that running the copy books it once;
        // filed and left there (FileAndReturn), it keeps its log row, so that
        // a second delivery is set aside. A statement the server did not
        // answer (the connection broke) leaves nothing, log row included,
        // files nothing and raises KvConnectionLost.
        Statements,
    };
    Form form = Form::Script;
};

// How one statement of a statement-by-statement document is kept.
struct StatementCopy {
    // Appended to the salesman's run name in today's "RUN" folder (".SQL",
    // "_BANKAHAREKET.SQL"); empty keeps no copy there.
    QString archiveSuffix;
    // A file of the program folder that holds the statement until the next
    // one kept under that name replaces it ("_CEKSENET.SQL"); empty: none.
    QString programFile;
    // Appended to the name of the failure copy that holds this statement
    // when its document fails.
    QString failureSuffix = QStringLiteral(".SQL");

    // In the archive, a failure filed under the same suffix.
    static StatementCopy archived(const QString &suffix) { return {suffix, QString(), suffix}; }
    // In the program folder only.
    static StatementCopy inProgramFolder(const QString &file) { return {QString(), file, QStringLiteral(".SQL")}; }
    // Kept nowhere; a failure is still filed.
    static StatementCopy none() { return {}; }
};

// The statements of a statement-by-statement document, in the order they
// run, each with how it is kept.
class DocumentStatements {
public:
    explicit DocumentStatements(StatementCopy usual) : FUsual(std::move(usual)) {}
    // Kept the usual way: the policy's archive and failure suffixes.
    DocumentStatements &operator<<(const QString &statement) { return add(statement, FUsual); }
    DocumentStatements &add(const QString &statement, const StatementCopy &copy)
    {
        FTexts << statement;
        FCopies << copy;
        return *this;
    }
    bool isEmpty() const { return FTexts.isEmpty(); }
    const QStringList &texts() const { return FTexts; }
    const QList<StatementCopy> &copies() const { return FCopies; }

private:
    StatementCopy FUsual;
    QStringList FTexts;
    QList<StatementCopy> FCopies;
};

// The policies of the document kinds every connector imports: the duplicate
// key, the log row, the archive name and the shortest stream that holds a
// document. A connector adjusts what is its own (archive suffix, failure
// handling, form) and keeps the key.
namespace ImportPresets {
// An invoice, waybill or order under the connector's module number of its
// kind: keyed on the salesman, the customer, the record time and the total;
// duplicates archived as "FATURA"; handed to the OnExecuteSQL handler.
ImportPolicy invoice(int modul, const TFaturaBaslikRec &h);
// A customer collection (module 1): salesman, customer, record time, total;
// "TAHSILAT"; handed to the handler.
ImportPolicy collection(const TCariIslemBaslikRec &h);
// A warehouse transfer (module 18): keyed on the salesman, the record time
// and the total; "DEPOHAREKET"; run here. Its log row names no customer: a
// warehouse is none, and the region control counts the customer of every
// row as visited.
ImportPolicy transfer(const TDepoHareketBaslikRec &h);
// An incoming bank transfer (module 39): salesman, customer, date, amount;
// "HAVALE"; handed to the handler.
ImportPolicy bankTransfer(const TGelenHavaleRec &t);
// A staff request the office turns into a transfer: the request's own "sent"
// flag guards it (the requests form asks before converting a sent one
// again), and the handheld's keys (salesman, minute, total) cannot tell two
// requests apart, so no duplicate test runs. The form marks the request
// sent once the import returns: a failure is raised.
void staffRequest(ImportPolicy &p);
// A transfer the duplicate log cannot tell from another: its key (salesman,
// minute, total) is the same for two loads from two warehouses within a
// minute, both without prices. No duplicate test and no log row.
void unlogged(ImportPolicy &p);
// A visit, GPS point or activity-log entry: its log row, no duplicate test,
// a failure filed and not passed on; a refused one keeps its log row.
ImportPolicy activity(int modul, int personel, int cari, TDateTime tarih, qint64 recordBytes);
} // namespace ImportPresets

enum class ImportOutcome { TooShort, Duplicate, Imported, Failed };

class ImportRunner {
public:
    explicit ImportRunner(TkvUniversalDataMod &dm) : FDm(dm) {}

    // Builds the script (build appends its lines) and runs it as the policy
    // says. An error while building is the program's own (a stream it cannot
    // read, a look-up that fails, a value it cannot write): it reaches the
    // caller, whatever the policy, with nothing run, logged or filed; a
    // look-up the server did not answer as KvConnectionLost.
    ImportOutcome run(const ImportPolicy &policy, const std::function<void(QStringList &)> &build);
    // The same, with `readFirst` run before the duplicate test: what the
    // connector reads for every document, a duplicate included (in the
    // Statements form inside the document's transaction). Its errors reach
    // the caller.
    ImportOutcome run(const ImportPolicy &policy, const std::function<void()> &readFirst,
                      const std::function<void(QStringList &)> &build);
    // A document of the Statements form whose statements are not all kept
    // the policy's way.
    ImportOutcome run(const ImportPolicy &policy, const std::function<void()> &readFirst,
                      const std::function<void(DocumentStatements &)> &build);
    // The same for a stream: nothing happens when it is shorter than the
    // policy's minimum.
    ImportOutcome run(const TStream &S, const ImportPolicy &policy, const std::function<void(QStringList &)> &build);

    // A collection: a failure of its script is filed in "HATA" and its copy
    // also replaces "KORVANE_HATA.SQL" in the program folder, the one place
    // the office looks for the last failed collection; it does not reach
    // the caller, unless `afterCopies` is FileAndRaise. A refused collection
    // left filed whose row outlives the refusal has it written alone first,
    // as `run` does. A lost connection, and what fails while the script is
    // built, is raised and filed nowhere.
    ImportOutcome runCollection(const TStream &S, ImportPolicy policy, const std::function<void(QStringList &)> &build,
                                ImportPolicy::OnFailure afterCopies = ImportPolicy::OnFailure::FileAndReturn);
    // "KORVANE_HATA.SQL" in the program folder.
    QString collectionCopyFile() const;

    // What a failed document leaves for the operator in "HATA", who runs
    // every file there once the cause is mended: decided here alone. The
    // engine's own error file ("EXEC_…") is a record whoever called it
    // (ErrorFile::record); only the import knows whether the document is
    // booked, filed for the operator, or raised so that it comes again.
    enum class Left {
        Nothing,  // raised with no copy of its own (the engine's record only)
        Record,   // the copy commented throughout: it books nothing
        Runnable, // the copy that, run once, books the document once
    };
    // A document the server refused (everything of it undone) and that is
    // filed and left there is the operator's to run; one that is raised comes
    // again from the transport or the office, and a failure of the program's
    // own left nothing whole to run.
    static Left leftBehind(ImportPolicy::OnFailure onFailure, const ImportPolicy &policy, bool refused);

    // The failure copy: "-- Tarih: dd.mm.yyyy hh:nn", the message as "-- "
    // lines, then the script (commented as well unless Runnable); in today's
    // "HATA" folder under the salesman. A copy that cannot be written raises
    // its error with `message` before it.
    QString fileFailure(const QString &salesman, const QString &message, const QStringList &script,
                        const QString &suffix, Left left);
    // The text of that copy, for connectors that also keep one elsewhere.
    QString failureCopy(const QString &message, const QStringList &script, Left left) const;

    // The path of the last archive or failure copy written (for the log).
    QString lastFile() const { return FLastFile; }

private:
    // Whether the policy's check runs for this document.
    bool checks(const ImportPolicy &policy) const;
    bool isDuplicate(const ImportPolicy &policy);
    // The policy's key found in the duplicate log (`inLog`) or in the ERP's
    // own documents.
    bool keyExists(const ImportPolicy &policy, bool inLog);
    // The policy's duplicate-log row, written in a statement of its own.
    void writeLogRow(const ImportPolicy &policy);
    static bool raises(const ImportPolicy &policy);
    static bool raises(ImportPolicy::OnFailure onFailure, const ImportPolicy &policy);
    // The outcome the caller gets: a duplicate on the office's own road is raised.
    static ImportOutcome returned(const ImportPolicy &policy, ImportOutcome outcome);
    // The script `build` makes; its errors raised as they are, a lost
    // connection as KvConnectionLost.
    QStringList builtScript(const std::function<void(QStringList &)> &build);
    ImportOutcome runScript(const ImportPolicy &policy, const std::function<void(QStringList &)> &build);
    ImportOutcome runStatements(const ImportPolicy &policy, const std::function<void()> &readFirst,
                                const std::function<void(DocumentStatements &)> &build);
    // A document of the Statements form that failed with `e`, called while
    // `e` is handled (it is raised again from here): with `logRowKept` the
    // server refused a statement after the log row and the document stands
    // at it, its transaction open. The log row stays when the policy files
    // the document and returns; nothing stays otherwise. Only a failure the
    // server answered is filed.
    ImportOutcome documentFailed(const ImportPolicy &policy, const DocumentStatements &statements,
                                 const QList<qsizetype> &owners, const QString &logRow, const KvError &e,
                                 bool logRowKept);
    // The failure copies of a document: its statements in order, each ended
    // by ";", the one at `refused` (or, when none is, the first) preceded by
    // the "-- Tarih: " and "-- " message lines; one copy for each failure
    // suffix, in the order the suffixes first come. As a record, each copy
    // begins with those lines and its statements are commented. Returns the
    // files; none stays when one cannot be written.
    QStringList fileDocument(const QString &salesman, const QString &message, const QStringList &statements,
                             const QStringList &suffixes, qsizetype refused, Left left);
    // Whether the server did not answer `e`: the connection broke or the
    // server went away. Nothing was refused then, and nothing is filed.
    bool lost(const KvError &e);
    // Raises `e` as KvConnectionLost when it was lost.
    void raiseWhenLost(const KvError &e);
    // Whether a document filed for a failure is left there: the caller hears
    // nothing of it.
    static bool leftFiled(ImportPolicy::OnFailure onFailure, const ImportPolicy &policy);
    // The log row as the script that runs here ends with it.
    QString logRowLine(const ImportPolicy &policy);
    // A script the server refused, of a policy whose log row outlives that:
    // filed, then its row written alone (logRowOutlivesRefusal).
    ImportOutcome refusedKeepingLogRow(const ImportPolicy &policy, const QStringList &script, const KvError &refusal);
    // A script the transport's OnExecuteSQL handler ran: the document is
    // booked, whatever becomes of its log row. A row that cannot be written
    // is reported in the engine's log and the document returns as imported:
    // filed as failed or raised, it would be booked again.
    void logRowAfterHandler(const ImportPolicy &policy);
    // While a collection runs, its failure copy also replaces the program
    // folder's copy: the same text as the one filed in "HATA".
    void keepCollectionCopy(const QString &message, const QStringList &script, Left left);

    TkvUniversalDataMod &FDm;
    QString FLastFile;
    // The program folder's copy while a collection runs; empty otherwise.
    QString FCollectionCopy;
};
