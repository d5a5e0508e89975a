#pragma once
// The pieces the Mikro import scripts share: the literals they write, the
// wide inserts archived column beside value, and the stock movement
// (STOK_HAREKETLERI) and account movement (CARI_HESAP_HAREKETLERI) rows of
// every layout, whose values differ from one document kind to the next.
#include "MikroSql.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"

#include <QStringList>

namespace MikroMovements {

inline QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

inline QString integer(qint64 value)
{
    return SqlLiteral::integer(value);
}

// Amounts are written with four decimals.
inline QString number(double value)
{
    return SqlLiteral::number(value, 4);
}

inline const QString kSeri = QStringLiteral("'KV'");
inline const QString kToday = QStringLiteral("Convert(DateTime, Convert(Char(8), getdate(), 112))");

// The columns of a value, "a, b, c" in the order of the table.
void addAll(SqlInsert &ins, const QString &columns, const QString &value);
void addAll(SqlInsert &ins, const QStringList &columns, const QString &value);
// stem + from … stem + to.
QStringList numbered(const QString &stem, int from, int to);
// The wide inserts are archived with their columns beside their values, five
// a line, so that a script in the archive says which value went where.
QStringList wideLines(const SqlInsert &ins, const QString &values);
// The ERP code of the record a mapping id stands for.
QString codeOf(const MikroSql::Keys &k, MikroSql::Kind kind, const QString &codeColumn, qint64 id);

// The values a stock movement differs in: an invoice line's by default.
struct SthValues {
    QString tip = QStringLiteral("@CHATip");
    QString cins = QStringLiteral("0");
    QString evrakTip = QStringLiteral("@SthEvrakTip");
    QString seri = QStringLiteral("@BelgeNo");
    QString belgeNo = QStringLiteral("@FaturaNo");
    QString iskMas1 = QStringLiteral("0");
    QString cariKodu = QStringLiteral("@FaturaMusteri");
    QString iskonto1 = QStringLiteral("@SatirIndirim");
    QString vergi = QStringLiteral("@FaturaKDV");
    QString fatRecNo = QStringLiteral("@RecNo");
    QString fisTarihi = QStringLiteral("-1");
    QString fiyatListeNo = QStringLiteral("1");
    QString tevkifat = QStringLiteral("@Tevkifat");
    QString fatUid = QStringLiteral("@BelgeGUID"); // empty: not written
    QString menuNo = QStringLiteral("360025");
};

QStringList stokHareketLines(Editions edition, const SthValues &v);

// The values an account movement differs in: an invoice's by default.
struct ChaValues {
    QString guid = QStringLiteral("@BelgeGUID");
    QString checkSum = QStringLiteral("0");
    QString createDate = QStringLiteral("@FaturaZaman");
    QString lastupDate = QStringLiteral("@FaturaZaman");
    QString special1 = QStringLiteral("@FaturaOzelKod");
    QString tarih = QStringLiteral("@FaturaTarihi");
    bool iade = false;
    QString satirNo = QStringLiteral("0");
    QString seri = QStringLiteral("@BelgeNo");
    QString sira = QStringLiteral("@EvrakSira");
    QString belgeNo = QStringLiteral("@FaturaNo");
    QString kod = QStringLiteral("@FaturaMusteri");
    QString kasaHizmet = QStringLiteral("0");
    QString kasaHizkod = QStringLiteral("''");
    QString meblag = QStringLiteral("@NetTutar + @FaturaKDV - @ToplamIndirim");
    QString vade = QStringLiteral("0");
    QString fisTarih = QStringLiteral("-1");
    QString iskonto = QStringLiteral("@ToplamIndirim");
    QString vergi = QStringLiteral("@FaturaKDV");
    QString trefNo = QStringLiteral("''");
    QString araToplam = QStringLiteral("@NetTutar");
    QString saticiKodu = QStringLiteral("@PlasiyerKodu");
    bool ticaretTuru = true;
    QString ciroCariKodu = QStringLiteral("@FaturaMusteri");
    QString firmaNo = QStringLiteral("0");
    QString tevkifatToplam = QStringLiteral("@TevkifatToplam");
    QString eIslemTuru = QStringLiteral("@EIslemTuru");
    bool mikro17Columns = true;
};

QStringList cariHareketLines(Editions edition, const ChaValues &v);

} // namespace MikroMovements
