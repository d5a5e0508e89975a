// The LOGO side of the e-invoice work, for the e-document component outside
// this system: the invoices to send and their queries, the integrator's id
// log, and the matching and import of incoming e-invoices.
#include "kvLOGODM.h"

#include "HandheldKeys.h"
#include "ImportScript.h"
#include "KvError.h"
#include "LogoEFaturaSql.h"
#include "ModuleNumbers.h"

namespace {
qint64 key(const QVariant &value, const QString &what)
{
    return ParseHandheldKey(value.toString().trimmed(), what);
}

void requireQueries(std::initializer_list<TkvQuery *> queries)
{
    for (TkvQuery *q : queries)
        if (!q)
            throw KvError(QStringLiteral("E-fatura sorgusu verilmedi"));
}
} // namespace

QString TkvLOGODataMod::EFaturaListSQL(TDateTime, TDateTime)
{
    return LogoEFaturaSql(names()).efaturaList();
}

void TkvLOGODataMod::createEFAtSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                                    TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ)
{
    requireQueries({saticiQ, cariQ, baslikQ, detayQ, KDVQ});
    for (TkvQuery *q : {saticiQ, cariQ, baslikQ, detayQ, KDVQ})
        q->Close();
    const LogoEFaturaSql sql(names());
    const qint64 kartNo = key(KNo, QStringLiteral("KNo"));
    openQ(sql.satici(), saticiQ);
    openQ(sql.baslik(Tip, kartNo), baslikQ);
    openQ(sql.detay(kartNo), detayQ);
    openQ(sql.kdv(kartNo), KDVQ);
    // The customer is the invoice's own: without the invoice there is none to ask for.
    if (baslikQ->RecordCount() < 1)
        throw KvError(QStringLiteral("LOGO faturası bulunamadı: %1").arg(kartNo));
    openQ(sql.cari(key(baslikQ->Result.value(0, QStringLiteral("CARIID")), QStringLiteral("CARIID"))), cariQ);
}

void TkvLOGODataMod::saveEFaturaOID(TFaturaTip FT, const QString &Tip, const QString &guid, const QString &oid,
                                    TkvQuery *Q)
{
    if (!Q || Q->RecordCount() < 1)
        throw KvError(QStringLiteral("E-fatura kimliği kaydedilemedi: belge seçili değil"));
    const qint64 kartNo = key(Q->Result.value(0, QStringLiteral("KARTNO")), QStringLiteral("KARTNO"));
    ExecQuery(LogoEFaturaSql(names()).oidLog(LogoEFaturaSql::oidModule(FT, Tip), kartNo, guid, oid), false);
}

bool TkvLOGODataMod::EFaturaExists(int modul, int, const QString &BNo)
{
    return GetDBValue(LogoEFaturaSql(names()).exists(modul, BNo), 0).toInt() > 0;
}

void TkvLOGODataMod::ReadEFatura(TFaturaTip tip, TStream &S, const QString &ETTN)
{
    const LogoEFaturaSql sql(names());
    const int modul = IncomingEDocumentModul(tip);
    // The variable of the import script that holds the key of the document
    // it wrote: the invoice's, or a waybill's own stock fiche.
    QString imported;
    if (tip == ftAlis || tip == ftSatis || tip == ftAlisIade || tip == ftSatisIade)
        imported = QStringLiteral("@FaturaRef");
    else if (tip == ftAlisIrsaliye || tip == ftSatisIrsaliye)
        imported = QStringLiteral("@FisRef");

    // Income, expense and the other kinds LOGO's import books no document
    // for (its import refuses them): the e-invoice is only logged as read,
    // without a key.
    if (imported.isEmpty() && tip != ftAlinanSiparis && tip != ftVerilenSiparis) {
        ExecQuery(sql.readLog(modul, QStringLiteral("0"), ETTN), false);
        return;
    }

    // The log row goes into the import's own script, so that it names the
    // key that script wrote and commits with the document or not at all.
    bool logged = false;
    const TExecuteSQL outer = FExecuteSQL;
    if (!imported.isEmpty())
        FExecuteSQL = [&](TkvUniversalDataMod *sender, QStringList &lines) {
            const bool first = !logged;
            if (first)
                lines << sql.readLog(modul, imported, ETTN);
            if (outer)
                outer(sender, lines);
            else
                ExecQuery(ScriptText(lines), false);
            logged = logged || first;
        };
    struct Restore {
        TExecuteSQL &handler;
        const TExecuteSQL saved;
        ~Restore() { handler = saved; }
    } restore{FExecuteSQL, outer};
    ReadFatura(tip, S);
    // The e-invoice was read all the same: its row names no document.
    if (!logged)
        ExecQuery(sql.readLog(modul, QStringLiteral("0"), ETTN), false);
}

void TkvLOGODataMod::updateEFatura(bool, const QString &TN, const QString &DN, const QString &FNC, const QString &FN0,
                                   const QString &FN1, const QString &FN8, const QString &FN10, const QString &FN18,
                                   const QString &FN20, const QString &, const QString &, const QString &,
                                   const QString &, const QString &, const QString &)
{
    // Each runs on its own: what ran before a failure stays done.
    for (const QString &s : LogoEFaturaSql(names()).updateEFatura(TN, DN, FNC, {FN0, FN1, FN8, FN10, FN18, FN20}))
        ExecQuery(s, false);
}

void TkvLOGODataMod::saveStok(const QString &TN)
{
    ExecQuery(LogoEFaturaSql(names()).saveStok(TN), false);
}

QString TkvLOGODataMod::checkEFaturaEmptySQL(const QString &MN, const QString &DN)
{
    return LogoEFaturaSql(names()).checkEmpty(MN, DN);
}

void TkvLOGODataMod::updateTahsilatCari(const QString &TName)
{
    for (const QString &s : LogoEFaturaSql(names()).updateTahsilatCari(TName))
        ExecQuery(s, false);
}
