#include "ImportRunner.h"

#include "ArchivePath.h"
#include "DbSession.h"
#include "ErrorFile.h"
#include "FileResolver.h"
#include "ImportScript.h"
#include "KvError.h"
#include "ModuleNumbers.h"
#include "ScriptSplitter.h"
#include "kvUniDM.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {
const QString kLogDateFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz");
}

ImportOutcome ImportRunner::run(const TStream &S, const ImportPolicy &policy,
                                const std::function<void(QStringList &)> &build)
{
    if (S.Size() < policy.minimumBytes)
        return ImportOutcome::TooShort;
    return run(policy, build);
}

ImportOutcome ImportRunner::run(const ImportPolicy &policy, const std::function<void(QStringList &)> &build)
{
    return run(policy, nullptr, build);
}

ImportOutcome ImportRunner::run(const ImportPolicy &policy, const std::function<void()> &readFirst,
                                const std::function<void(QStringList &)> &build)
{
    ImportOutcome outcome;
    if (policy.form == ImportPolicy::Form::Statements) {
        outcome = runStatements(policy, readFirst, [&](DocumentStatements &statements) {
            QStringList built;
            build(built);
            for (const QString &statement : built)
                statements << statement;
        });
    } else {
        if (readFirst)
            readFirst();
        // Built whole before anything is run or filed: what fails while it
        // is built (a stream it cannot read, a look-up, a value it cannot
        // write) is the program's own, not a refusal of the document, and
        // reaches the caller with nothing of the document kept, so that the
        // transport keeps it.
        const QStringList built = builtScript(build);
        outcome = runScript(policy, [&](QStringList &script) { script = built; });
    }
    return returned(policy, outcome);
}

QStringList ImportRunner::builtScript(const std::function<void(QStringList &)> &build)
{
    QStringList script;
    try {
        build(script);
    } catch (const KvError &e) {
        // A look-up the server did not answer: the document comes again.
        raiseWhenLost(e);
        throw;
    }
    return script;
}

ImportOutcome ImportRunner::run(const ImportPolicy &policy, const std::function<void()> &readFirst,
                                const std::function<void(DocumentStatements &)> &build)
{
    if (policy.form != ImportPolicy::Form::Statements)
        return run(policy, readFirst, [&](QStringList &lines) {
            DocumentStatements statements{StatementCopy()};
            build(statements);
            lines << statements.texts();
        });
    return returned(policy, runStatements(policy, readFirst, build));
}

ImportOutcome ImportRunner::returned(const ImportPolicy &policy, ImportOutcome outcome)
{
    if (outcome == ImportOutcome::Duplicate && policy.callerMarksDone)
        throw KvError(QStringLiteral("Belge daha önce aktarılmış: mükerrer olarak ayrıldı, aktarılmadı."));
    return outcome;
}

bool ImportRunner::raises(const ImportPolicy &policy)
{
    return raises(policy.onFailure, policy);
}

bool ImportRunner::raises(ImportPolicy::OnFailure onFailure, const ImportPolicy &policy)
{
    return onFailure == ImportPolicy::OnFailure::FileAndRaise || policy.callerMarksDone;
}

ImportOutcome ImportRunner::runScript(const ImportPolicy &given, const std::function<void(QStringList &)> &build)
{
    ImportPolicy policy = given;
    QStringList script;
    // Where the script went: to the server through ExecQuery, or to the
    // transport's handler.
    enum class Sent { No, Here, ToHandler } sent = Sent::No;
    try {
        build(script);
        // The log is asked first: a document whose row stayed when it was
        // refused, or that the ERP's lookup misses, comes again without one,
        // so that it is logged once.
        using Check = ImportPolicy::DuplicateCheck;
        if ((policy.duplicateCheck == Check::LogThenErp || policy.duplicateCheck == Check::RowOnce)
            && policy.logRow && checks(policy)) {
            policy.logRow = !keyExists(policy, true);
        }
        if (isDuplicate(policy)) {
            FLastFile = ArchivePath::writeNewFile(FDm.getSaveFileName(policy.salesman, false)
                                                      + QStringLiteral("_MUKERRER_") + policy.duplicateKind
                                                      + QStringLiteral(".SQL"),
                                                  ScriptText(script));
            return ImportOutcome::Duplicate;
        }
        if (!policy.archiveSuffix.isEmpty())
            FLastFile = ArchivePath::writeNewFile(FDm.getSaveFileName(policy.salesman, false) + policy.archiveSuffix,
                                                  ScriptText(script));
        if (const TExecuteSQL handler = policy.toExecuteHandler ? FDm.OnExecuteSQL() : TExecuteSQL()) {
            // The handler owns the execution; the row follows only a document
            // it took without an error.
            sent = Sent::ToHandler;
            handler(&FDm, script);
            if (policy.logRow)
                logRowAfterHandler(policy);
            return ImportOutcome::Imported;
        }
        // The row goes in the same script, so it commits with the document or
        // not at all: a failed document is not taken for a duplicate when it
        // is sent again, unless its policy writes the row after a refusal.
        const QString text = ScriptText(policy.logRow ? script + QStringList{logRowLine(policy)} : script);
        sent = Sent::Here;
        FDm.ExecQuery(text, false, nullptr);
        return ImportOutcome::Imported;
    } catch (const KvError &e) {
        raiseWhenLost(e);
        if (policy.onFailure == ImportPolicy::OnFailure::Raise)
            throw;
        // What is left is a failure the server answered, or the program's own.
        const bool answered = dynamic_cast<const KvDatabaseError *>(&e);
        // ExecQuery raises nothing else once the script has gone out than
        // the server's answer, or the answer with the reason its own files
        // could not be written: the script is undone, and the failure is
        // raised with both reasons, as the engine gives them, and no copy,
        // whatever the policy. A copy the operator runs would book a document
        // that the transport keeps.
        if (sent == Sent::Here && !answered)
            throw;
        const bool refused = sent != Sent::No && answered;
        if (sent == Sent::Here && refused && policy.logRow && policy.logRowOutlivesRefusal
            && leftFiled(policy.onFailure, policy))
            return refusedKeepingLogRow(policy, script, e);
        const Left left = leftBehind(policy.onFailure, policy, refused);
        fileFailure(policy.salesman, e.message(), script, policy.failureSuffix, left);
        keepCollectionCopy(e.message(), script, left);
        if (raises(policy))
            throw;
        return ImportOutcome::Failed;
    }
}

ImportRunner::Left ImportRunner::leftBehind(ImportPolicy::OnFailure onFailure, const ImportPolicy &policy,
                                            bool refused)
{
    if (onFailure == ImportPolicy::OnFailure::Raise)
        return Left::Nothing;
    return refused && leftFiled(onFailure, policy) ? Left::Runnable : Left::Record;
}

void ImportRunner::logRowAfterHandler(const ImportPolicy &policy)
{
    try {
        writeLogRow(policy);
    } catch (const KvError &e) {
        FDm.addLog(QStringLiteral("Belge aktarıldı, mükerrer kontrol satırı (TBLKVONLINEDATA) yazılamadı: ")
                   + e.message());
    }
}

QString ImportRunner::logRowLine(const ImportPolicy &policy)
{
    const TKVDataKey &k = policy.key;
    const QString row =
        FDm.saveKVDataSQL(k.modul, k.personel, k.cari, k.tarih, k.tutar, k.istiyor, true, kLogDateFormat);
    return FDm.isMSSQL() ? row : row + u';';
}

ImportOutcome ImportRunner::refusedKeepingLogRow(const ImportPolicy &policy, const QStringList &script,
                                                 const KvError &refusal)
{
    // Filed before the row is written: a copy that cannot be written ends
    // the document with nothing kept.
    const QString copy = fileFailure(policy.salesman, refusal.message(), script, policy.failureSuffix, Left::Runnable);
    try {
        writeLogRow(policy);
    } catch (const KvError &row) {
        // Nothing of the document stays: the copy goes, unless the server
        // refused the row as well and the copy books it with the script.
        const QString both = refusal.message() + QStringLiteral("\r\n") + row.message();
        const bool notAnswered = lost(row);
        if (!notAnswered && dynamic_cast<const KvDatabaseError *>(&row)) {
            const QStringList booked = script + QStringList{logRowLine(policy)};
            try {
                ErrorFile::replaceFile(copy, failureCopy(both, booked, Left::Runnable));
            } catch (...) {
                QFile::remove(copy);
                std::rethrow_exception(withReason(std::current_exception(), both));
            }
            keepCollectionCopy(both, booked, Left::Runnable);
            return ImportOutcome::Failed;
        }
        QFile::remove(copy);
        if (notAnswered)
            throw KvConnectionLost(both);
        // A file of the row's failure that could not be written.
        std::rethrow_exception(withReason(std::current_exception(), refusal.message()));
    }
    // Only now that the row is known to stay: a collection that comes again
    // leaves the office's copy as it was.
    keepCollectionCopy(refusal.message(), script, Left::Runnable);
    return ImportOutcome::Failed;
}

bool ImportRunner::lost(const KvError &e)
{
    // Only what the server answered is a refusal; a failure of the program's
    // own (a value, a file) is filed as one. A driver may close a connection
    // that broke under a statement.
    if (!dynamic_cast<const KvDatabaseError *>(&e))
        return false;
    DbSession *session = FDm.conn();
    return dynamic_cast<const KvConnectionLost *>(&e) || !session || !session->stillAnswers();
}

void ImportRunner::raiseWhenLost(const KvError &e)
{
    if (lost(e))
        throw KvConnectionLost(e.message(), static_cast<const KvDatabaseError &>(e).statement());
}

bool ImportRunner::leftFiled(ImportPolicy::OnFailure onFailure, const ImportPolicy &policy)
{
    return onFailure == ImportPolicy::OnFailure::FileAndReturn && !policy.callerMarksDone;
}

bool ImportRunner::checks(const ImportPolicy &policy) const
{
    return policy.duplicateCheck != ImportPolicy::DuplicateCheck::None
           && (FDm.FCheckBelge || policy.checkedWhateverCheckBelge);
}

bool ImportRunner::isDuplicate(const ImportPolicy &policy)
{
    using Check = ImportPolicy::DuplicateCheck;
    if (!checks(policy) || policy.duplicateCheck == Check::RowOnce)
        return false;
    return keyExists(policy, policy.duplicateCheck == Check::KVData);
}

bool ImportRunner::keyExists(const ImportPolicy &policy, bool inLog)
{
    const TKVDataKey &k = policy.key;
    return FDm.checkKVDataExist(k.modul, k.personel, k.cari, k.tarih, k.tutar, k.belgeNo, true, kLogDateFormat, inLog);
}

void ImportRunner::writeLogRow(const ImportPolicy &policy)
{
    const TKVDataKey &k = policy.key;
    FDm.saveKVData(k.modul, k.personel, k.cari, k.tarih, k.tutar, k.istiyor, true, kLogDateFormat);
}

ImportOutcome ImportRunner::runStatements(const ImportPolicy &policy, const std::function<void()> &readFirst,
                                          const std::function<void(DocumentStatements &)> &build)
{
    // One transaction from the first look-up to the commit, so that a
    // document costs one commit and its duplicate test is answered by the
    // transaction that writes it, not by one committed before it. A document
    // that ends before its statements run is rolled back (a key drawn stays
    // drawn: generators and sequences are outside transactions); running its
    // statements ends it either way.
    FDm.openDocumentTransaction();
    struct Unfinished {
        TkvUniversalDataMod &dm;
        ~Unfinished()
        {
            try {
                dm.rollbackDocumentTransaction();
            } catch (const KvError &) {
                // The error that ended the document is the one to report.
            }
        }
    } unfinished{FDm};
    // The duplicate test and the building raise to the caller: nothing has
    // run yet, and a lookup that fails is no failed document.
    if (readFirst)
        readFirst();
    if (isDuplicate(policy)) {
        FDm.rollbackDocumentTransaction();
        return ImportOutcome::Duplicate;
    }
    DocumentStatements statements{StatementCopy{policy.archiveSuffix, QString(), policy.failureSuffix}};
    build(statements);
    // Every statement keeps the copies it asks for; archive names taken
    // within the same second get "_1", "_2", … instead of overwriting one
    // another, while a file of the program folder holds the last statement
    // kept under its name. Within the document's transaction the copies are
    // written while its statements run, and waited for before it commits: a
    // copy that cannot be written still ends the document rolled back, with
    // nothing filed as a failed statement, as when the copies were written
    // first.
    // One run name for the document's copies: they are made together, and
    // the numbers after it keep them apart and in order.
    ArchivePath::Copies copies;
    QString runName;
    for (qsizetype n = 0; n < statements.texts().size(); ++n) {
        const StatementCopy &keep = statements.copies().at(n);
        const QString text = statements.texts().at(n) + QStringLiteral("\r\n");
        if (!keep.archiveSuffix.isEmpty()) {
            if (runName.isEmpty())
                runName = FDm.getSaveFileName(policy.salesman, false);
            copies.add(runName + keep.archiveSuffix, text);
        }
        if (!keep.programFile.isEmpty())
            copies.add(FileResolver::resolve(FDm.ExeDir(), keep.programFile), text, ArchivePath::Copies::Replace);
    }
    const auto archived = [&] {
        // The last copy written stays known also when a later one failed.
        struct Last {
            ImportRunner &runner;
            const ArchivePath::Copies &copies;
            ~Last()
            {
                if (!copies.lastWritten().isEmpty())
                    runner.FLastFile = copies.lastWritten();
            }
        } last{*this, copies};
        copies.finish();
    };
    struct Unconditioned {
        TkvUniversalDataMod &dm;
        ~Unconditioned() { dm.setCommitCondition(nullptr); }
    } unconditioned{FDm};
    if (FDm.documentTransactionOpen()) {
        copies.start();
        FDm.setCommitCondition(archived);
    } else {
        archived();
    }
    // The statements are known one by one: they run as they are, and the
    // script, their text together, is what the engine's error file holds.
    // The duplicate-log row goes first, so that it can stay when the server
    // refuses a statement of the document. `owners` tells the statement each
    // piece run comes from (-1: the log row).
    QStringList script, pieces;
    QList<qsizetype> owners;
    const TKVDataKey &k = policy.key;
    QString logRow;
    if (policy.logRow) {
        logRow = FDm.saveKVDataSQL(k.modul, k.personel, k.cari, k.tarih, k.tutar, k.istiyor, false, kLogDateFormat);
        script << logRow + u';';
        pieces << logRow.trimmed();
        owners << -1;
    }
    for (qsizetype n = 0; n < statements.texts().size(); ++n) {
        const QString &statement = statements.texts().at(n);
        script << statement + u';';
        if (const QString piece = statement.trimmed(); !piece.isEmpty()) {
            pieces << piece;
            owners << n;
        }
    }
    const QString text = ScriptText(script);
    // What the session would cut the script into, had it to split it.
    Q_ASSERT(FDm.isMSSQL() || pieces == ScriptSplitter::split(text, FDm.dialect()));
    try {
        FDm.ExecStatements(text, pieces, policy.logRow ? 1 : 0);
        archived();
        return ImportOutcome::Imported;
    } catch (const DbRefusedStatement &e) {
        // The document stands at its log row, its transaction open; its
        // copies are written.
        return documentFailed(policy, statements, owners, logRow, e, true);
    } catch (const KvError &e) {
        // A copy that could not be written is what ended the document; the
        // error names it, and the reason of a statement that failed as well.
        bool copiesWritten = true;
        try {
            archived();
        } catch (const KvError &) {
            copiesWritten = false;
        }
        if (!copiesWritten)
            throw;
        return documentFailed(policy, statements, owners, logRow, e, false);
    }
}

ImportOutcome ImportRunner::documentFailed(const ImportPolicy &policy, const DocumentStatements &statements,
                                           const QList<qsizetype> &owners, const QString &logRow, const KvError &e,
                                           bool logRowKept)
{
    // Which statement failed: -1 the log row, -2 none known.
    qsizetype failed = -2;
    if (const auto *scriptError = dynamic_cast<const DbScriptError *>(&e)) {
        const int piece = scriptError->statementIndex();
        if (piece >= 0 && piece < owners.size())
            failed = owners.at(piece);
    }
    ImportPolicy::OnFailure onFailure = policy.onFailure;
    if (failed == -1 && policy.logRowFailure)
        onFailure = *policy.logRowFailure;
    // A document filed and left there keeps its log row, so that a second
    // delivery is set aside: the copy is the operator's to run.
    const bool keep = logRowKept && leftFiled(onFailure, policy);
    if (!keep)
        FDm.rollbackDocumentTransaction();
    if (!logRowKept)
        raiseWhenLost(e);
    // The engine's files that could not be written, after the server's
    // answer: raised with both reasons as the engine gives them, and no copy,
    // so that nothing books the document that the transport keeps.
    if (!dynamic_cast<const KvDatabaseError *>(&e))
        throw;
    const Left left = leftBehind(onFailure, policy, true);
    if (left == Left::Nothing)
        throw;
    // What the operator runs to book the document once: its statements in
    // the order they ran, the log row first, in the first statement's copy,
    // when it did not stay.
    QStringList texts, suffixes;
    qsizetype refused = -1;
    if (!logRow.isEmpty() && !keep) {
        if (failed == -1)
            refused = texts.size();
        texts << logRow;
        suffixes << (statements.copies().isEmpty() ? policy.failureSuffix : statements.copies().first().failureSuffix);
    }
    for (qsizetype n = 0; n < statements.texts().size(); ++n) {
        if (n == failed)
            refused = texts.size();
        texts << statements.texts().at(n);
        suffixes << statements.copies().at(n).failureSuffix;
    }
    // A copy that cannot be written ends the document with nothing kept.
    const QStringList written = fileDocument(policy.salesman, e.message(), texts, suffixes, refused, left);
    if (keep) {
        try {
            FDm.commitDocumentTransaction();
        } catch (const KvError &commit) {
            // Nothing of the document stays, and no copy may book it a second
            // time: the transport keeps it. Not answered, it comes again; a
            // commit the server refused (a trigger on the commit) is reported
            // as the refusal it is, not sent again for ever.
            for (const QString &file : written)
                QFile::remove(file);
            const QString both = e.message() + QStringLiteral("\r\n") + commit.message();
            if (lost(commit))
                throw KvConnectionLost(both);
            throw KvDatabaseError(both);
        }
    }
    if (raises(onFailure, policy))
        throw;
    return ImportOutcome::Failed;
}

QStringList ImportRunner::fileDocument(const QString &salesman, const QString &message, const QStringList &statements,
                                       const QStringList &suffixes, qsizetype refused, Left left)
{
    // One copy a suffix, in the order the suffixes first come.
    QStringList order;
    QHash<QString, QStringList> copies;
    const QString why = failureCopy(message, {}, Left::Runnable);
    const bool runnable = left == Left::Runnable;
    for (qsizetype n = 0; n < statements.size(); ++n) {
        const QString &suffix = suffixes.at(n);
        if (!copies.contains(suffix))
            order << suffix;
        copies[suffix] << statements.at(n) + u';';
        if (n == refused && runnable)
            copies[suffix].insert(copies[suffix].size() - 1, why.chopped(2));
    }
    QStringList written;
    try {
        const QString name = FDm.getSaveFileName(salesman, true);
        for (const QString &suffix : order) {
            const QString script = ScriptText(copies.value(suffix));
            QString text;
            if (!runnable)
                text = why + ErrorFile::commented(script);
            else if (refused < 0 && suffix == order.first())
                text = why + script;
            else
                text = script;
            FLastFile = ArchivePath::writeNewFile(name + suffix, text);
            written << FLastFile;
        }
    } catch (...) {
        for (const QString &file : written)
            QFile::remove(file);
        std::rethrow_exception(withReason(std::current_exception(), message));
    }
    return written;
}

ImportOutcome ImportRunner::runCollection(const TStream &S, ImportPolicy policy,
                                          const std::function<void(QStringList &)> &build,
                                          ImportPolicy::OnFailure afterCopies)
{
    policy.onFailure = afterCopies == ImportPolicy::OnFailure::FileAndRaise ? ImportPolicy::OnFailure::FileAndRaise
                                                                            : ImportPolicy::OnFailure::FileAndReturn;
    FCollectionCopy = collectionCopyFile();
    struct Done {
        QString &copy;
        ~Done() { copy.clear(); }
    } done{FCollectionCopy};
    return run(S, policy, build);
}

void ImportRunner::keepCollectionCopy(const QString &message, const QStringList &script, Left left)
{
    if (FCollectionCopy.isEmpty() || left == Left::Nothing)
        return;
    // A copy that cannot be written is raised rather than lost, with the
    // reason the collection failed.
    try {
        ErrorFile::replaceFile(FCollectionCopy, failureCopy(message, script, left));
    } catch (...) {
        std::rethrow_exception(withReason(std::current_exception(), message));
    }
}

QString ImportRunner::collectionCopyFile() const
{
    return FileResolver::resolve(FDm.ExeDir(), QStringLiteral("KORVANE_HATA.SQL"));
}

QString ImportRunner::failureCopy(const QString &message, const QStringList &script, Left left) const
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    lines << QStringLiteral("-- Tarih: ") + FDm.currentTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    // A message of several lines stays commented throughout, so the copy can
    // still be run as a script.
    for (const QString &line : message.split(lineBreak))
        lines << QStringLiteral("-- ") + line;
    if (left == Left::Runnable)
        return ScriptText(lines + script);
    return ScriptText(lines) + ErrorFile::commented(ScriptText(script));
}

QString ImportRunner::fileFailure(const QString &salesman, const QString &message, const QStringList &script,
                                  const QString &suffix, Left left)
{
    if (left == Left::Nothing)
        return QString();
    try {
        FLastFile = ArchivePath::writeNewFile(FDm.getSaveFileName(salesman, true) + suffix,
                                              failureCopy(message, script, left));
    } catch (...) {
        // The reason the document failed is not lost with its copy.
        std::rethrow_exception(withReason(std::current_exception(), message));
    }
    return FLastFile;
}

namespace ImportPresets {
namespace {
ImportPolicy document(qint64 minimumBytes, int personel, const char *kind, const TKVDataKey &key)
{
    ImportPolicy p;
    p.minimumBytes = minimumBytes;
    p.salesman = QString::number(personel);
    p.duplicateCheck = ImportPolicy::DuplicateCheck::KVData;
    p.duplicateKind = QLatin1String(kind);
    p.logRow = true;
    p.key = key;
    p.toExecuteHandler = true;
    return p;
}
} // namespace

ImportPolicy invoice(int modul, const TFaturaBaslikRec &h)
{
    return document(sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec), h.PERSONELID, "FATURA",
                    {modul, h.PERSONELID, h.CARIID, h.KAYITTARIHI, h.TUTARI, WideArrayToStr(h.BELGENO), h.ISTIYOR});
}

ImportPolicy collection(const TCariIslemBaslikRec &h)
{
    return document(sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec), h.PERSONELID, "TAHSILAT",
                    {KVModul::CariIslem, h.PERSONELID, h.CARIID, h.KAYITTARIHI, h.TUTAR, WideArrayToStr(h.BELGENO), 0});
}

ImportPolicy transfer(const TDepoHareketBaslikRec &h)
{
    ImportPolicy p = document(sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec), h.PERSONELID,
                              "DEPOHAREKET",
                              {KVModul::DepoHareket, h.PERSONELID, 0, h.KAYITTARIHI, h.TUTARI, WideArrayToStr(h.BELGENO), 0});
    p.toExecuteHandler = false;
    return p;
}

void unlogged(ImportPolicy &p)
{
    p.duplicateCheck = ImportPolicy::DuplicateCheck::None;
    p.logRow = false;
}

void staffRequest(ImportPolicy &p)
{
    p.duplicateCheck = ImportPolicy::DuplicateCheck::None;
    p.callerMarksDone = true;
}

ImportPolicy bankTransfer(const TGelenHavaleRec &t)
{
    return document(sizeof(TGelenHavaleRec), t.PERSONELID, "HAVALE",
                    {KVModul::GelenHavale, t.PERSONELID, t.CARIID, t.TARIH, t.TUTAR, QString(), 0});
}

ImportPolicy activity(int modul, int personel, int cari, TDateTime tarih, qint64 recordBytes)
{
    ImportPolicy p;
    p.minimumBytes = recordBytes;
    p.salesman = QString::number(personel);
    p.logRow = true;
    p.key = {modul, personel, cari, tarih, 0, QString(), 0};
    p.logRowOutlivesRefusal = true;
    p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    return p;
}
} // namespace ImportPresets
