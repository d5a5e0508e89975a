// The e-invoice and accounting group of the Mikro connector: what the
// e-document component asks of the Mikro side. The e-waybill and accounting
// voucher operations have nothing to do in Mikro.
#include "kvMikroDM.h"

#include "DateTime.h"
#include "KvError.h"
#include "MikroEFatura.h"
#include "ModuleNumbers.h"

using namespace MikroEFatura;

namespace {
// A record number the caller hands over, as an integer or nothing.
qint64 recordNumber(const QVariant &value, const char *what)
{
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        throw KvSqlValueError(QStringLiteral("%1 bir kayıt numarası değil: '%2'")
                                  .arg(QLatin1String(what), value.toString()));
    return n;
}
} // namespace

QString TkvMikroDataMod::EFaturaListSQL(TDateTime T1, TDateTime T2)
{
    return listSql(keys(), DateTimeConv::toDate(T1), DateTimeConv::toDate(T2));
}

QString TkvMikroDataMod::EIrsaliyeListSQL(TDateTime, TDateTime)
{
    return QString();
}

void TkvMikroDataMod::createEFAtSQLS(const QString &, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                                     TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ)
{
    for (TkvQuery *q : {saticiQ, cariQ, baslikQ, detayQ, KDVQ})
        closeQ(q);
    const qint64 kartNo = recordNumber(KNo, "KARTNO");
    openQ(saticiSql(), saticiQ);
    openQ(baslikSql(keys(), kartNo), baslikQ);
    if (baslikQ->RecordCount() < 1)
        throw KvError(QStringLiteral("Mikro'da %1 numaralı fatura bulunamadı").arg(kartNo));
    openQ(detaySql(keys(), kartNo), detayQ);
    openQ(kdvSql(keys(), kartNo), KDVQ);
    // A document whose customer is not in CARI_HESAPLAR finds no customer row.
    const QVariant cariId = baslikQ->Result.value(0, QStringLiteral("CARIID"));
    openQ(cariSql(keys(), cariId.isNull() ? 0 : recordNumber(cariId, "CARIID")), cariQ);
}

void TkvMikroDataMod::createEIrsaliyeSQLS(const QString &, const QVariant &, TkvQuery *, TkvQuery *, TkvQuery *,
                                          TkvQuery *, TkvQuery *, TkvQuery *)
{
}

void TkvMikroDataMod::saveEFaturaOID(TFaturaTip FT, const QString &Tip, const QString &guid, const QString &oid,
                                     TkvQuery *Q)
{
    if (!Q || Q->RecordCount() < 1)
        throw KvError(QStringLiteral("e-Fatura kaydı için belge seçili değil"));
    const qint64 kartNo = recordNumber(Q->Result.value(0, QStringLiteral("KARTNO")), "KARTNO");
    ExecQuery(logOidSql(outgoingModul(FT, Tip), kartNo, guid, oid), false);
}

bool TkvMikroDataMod::EFaturaExists(int modul, int, const QString &BNo)
{
    return GetDBValue(existsSql(modul, BNo), 0).toLongLong() > 0;
}

void TkvMikroDataMod::ReadEFatura(TFaturaTip tip, TStream &S, const QString &ETTN)
{
    // A failing import raises here and leaves no log row; a document the
    // import set aside as a duplicate is logged all the same.
    ReadFatura(tip, S);
    ExecQuery(logIncomingSql(IncomingEDocumentModul(tip), ETTN), false);
}

void TkvMikroDataMod::updateEFatura(bool isSatis, const QString &TN, const QString &DN, const QString &FNC,
                                    const QString &FN0, const QString &FN1, const QString &FN8, const QString &FN10,
                                    const QString &FN18, const QString &FN20, const QString &,
                                    const QString &FTN1, const QString &FTN8, const QString &FTN10,
                                    const QString &FTN18, const QString &FTN20)
{
    const QList<FallbackStok> plain{{0, FN0}, {1, FN1}, {8, FN8}, {10, FN10}, {18, FN18}, {20, FN20}};
    const QList<FallbackStok> tevkifat{{1, FTN1}, {8, FTN8}, {10, FTN10}, {18, FTN18}, {20, FTN20}};
    for (const QString &sql : matchSql(keys(), isSatis, TN, DN, FNC, plain, tevkifat))
        ExecQuery(sql, false);
}

void TkvMikroDataMod::saveStok(const QString &TN)
{
    ExecQuery(saveStokSql(TN), false);
}

QString TkvMikroDataMod::checkEFaturaEmptySQL(const QString &MN, const QString &DN)
{
    return emptyCountSql(MN, DN);
}

QString TkvMikroDataMod::hesapPlaniSQL()
{
    return hesapPlaniSql();
}

void TkvMikroDataMod::updateEfaturaField(const DbResult &)
{
}
