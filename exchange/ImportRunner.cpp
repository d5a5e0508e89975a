#include "ImportRunner.h"

#include "ArchivePath.h"
#include "ImportScript.h"
#include "KvError.h"
#include "kvUniDM.h"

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
    QStringList script;
    try {
        build(script);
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
        execute(policy, script);
        return ImportOutcome::Imported;
    } catch (const KvError &e) {
        if (policy.onFailure == ImportPolicy::OnFailure::Raise)
            throw;
        fileFailure(policy.salesman, e.message(), script);
        if (policy.onFailure == ImportPolicy::OnFailure::FileAndRaise)
            throw;
        return ImportOutcome::Failed;
    }
}

bool ImportRunner::isDuplicate(const ImportPolicy &policy)
{
    if (policy.duplicateCheck == ImportPolicy::DuplicateCheck::None || !FDm.FCheckBelge)
        return false;
    const TKVDataKey &k = policy.key;
    return FDm.checkKVDataExist(k.modul, k.personel, k.cari, k.tarih, k.tutar, k.belgeNo, true, kLogDateFormat,
                                policy.duplicateCheck == ImportPolicy::DuplicateCheck::KVData);
}

void ImportRunner::execute(const ImportPolicy &policy, QStringList &script)
{
    const TKVDataKey &k = policy.key;
    if (const TExecuteSQL handler = FDm.OnExecuteSQL()) {
        // The handler owns the execution; the row follows only a document it
        // took without an error.
        handler(&FDm, script);
        if (policy.logRow)
            FDm.saveKVData(k.modul, k.personel, k.cari, k.tarih, k.tutar, k.istiyor, true, kLogDateFormat);
        return;
    }
    // The row goes in the same script, so it commits with the document or not
    // at all: a failed document is not taken for a duplicate when it is sent again.
    QString text = ScriptText(script);
    if (policy.logRow) {
        QString row = FDm.saveKVDataSQL(k.modul, k.personel, k.cari, k.tarih, k.tutar, k.istiyor, true,
                                        kLogDateFormat);
        if (!FDm.isMSSQL())
            row += u';';
        text += row + QStringLiteral("\r\n");
    }
    FDm.ExecQuery(text, false, nullptr);
}

QStringList ImportRunner::failureCopy(const QString &message, const QStringList &script) const
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    lines << QStringLiteral("-- Tarih: ") + FDm.currentTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    // A message of several lines stays commented throughout, so the copy can
    // still be run as a script.
    for (const QString &line : message.split(lineBreak))
        lines << QStringLiteral("-- ") + line;
    lines << script;
    return lines;
}

QString ImportRunner::fileFailure(const QString &salesman, const QString &message, const QStringList &script)
{
    FLastFile = ArchivePath::writeNewFile(FDm.getSaveFileName(salesman, true) + QStringLiteral(".SQL"),
                                          ScriptText(failureCopy(message, script)));
    return FLastFile;
}
