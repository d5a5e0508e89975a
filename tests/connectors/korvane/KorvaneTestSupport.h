#pragma once
// The Korvane connector in a temporary program folder, connected (directly,
// to the period database "KRV2026") to a recording session: the tests give
// the rows the ERP answers and read the statements the connector sent. Every
// statement a test makes it send is put through the structural check against
// the Korvane schema fixture, reads included, when the test ends.
#include "ConnectorRecords.h"
#include "ConnectorTestKit.h"
#include "HandheldDocuments.h"
#include "IncomingRecords.h"
#include "KorvaneTables.h"
#include "kvKorvaneDM.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvanetest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s = testkit::erpSchema("korvane");
    return s;
}

inline const QByteArray kDatabase =
    "[DATABASE]\r\nDATABASE=KORVANE\r\nSERVER=erp\r\nUSER=sa\r\nFIRMAADI=001\r\nDONEMADI=2026\r\n";
inline const QByteArray kDirect = "[GENEL]\r\nCONNECTDIRECT=1\r\nDIRECTCONNECTDATABASE=KRV2026\r\n" + kDatabase;

struct Korvane : testkit::ConnectorUnderTest<TkvKorvaneDataMod> {
    explicit Korvane(const QByteArray &settings = kDirect) : ConnectorUnderTest(settings) {}
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
    // The script statements sent (those with more than one line).
    QStringList scripts() const
    {
        QStringList out;
        for (const QString &s : sent())
            if (s.contains(QLatin1String("\r\n")))
                out << s;
        return out;
    }
};

using KorvaneTest = testkit::ConnectorTest<Korvane>;

using testkit::ownerOnly;

// --- the key reservation every keyed import makes

inline QString kartNoSql(int modul, const QString &table)
{
    return QStringLiteral("Select  (Select Coalesce(MAX(KARTNO), 0) From IDRESERV WHERE MODULID = %1) AS K1,   "
                          "(Select Coalesce(MAX(KARTNO), 0) From %2) AS K2")
        .arg(modul)
        .arg(table);
}
inline QString reserveSql(int key, int modul)
{
    return QStringLiteral("INSERT INTO IDRESERV(KARTNO,MODULID) VALUES(%1,%2)").arg(key).arg(modul);
}
inline QString releaseSql(int key, int modul)
{
    return QStringLiteral("DELETE FROM IDRESERV WHERE KARTNO = %1 AND MODULID = %2").arg(key).arg(modul);
}
// The ERP-side duplicate lookup of a document.
inline QString belgeExistSql(const QString &table, int cari, const QString &time)
{
    return QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = '%1' SELECT COUNT(*) FROM %2 WHERE  "
                          "COALESCE(DELETED, 0) = 0 AND  CARIID = %3 AND  CONVERT(VARCHAR, KAYITTARIHI, 120) = "
                          "CONVERT(VARCHAR, @T, 120)")
        .arg(time, table)
        .arg(cari);
}
// The keys the next import draws: header maximum `header`, reservations `reserved`.
inline void answerKartNo(RecordingSession &db, int modul, const QString &table, int reserved, int header)
{
    db.answer(kartNoSql(modul, table), {QStringLiteral("K1"), QStringLiteral("K2")}, {{reserved, header}});
}

// A row that answers every field of record R: 0, an empty text or a zero
// date, with `values` given by name.
template <class R>
void answerRecords(RecordingSession &db, const QString &sql, const QList<QVariantMap> &rows)
{
    QStringList fields;
    for (const TRecordField &f : RecordFields<R>())
        if (f.kind != TRecordFieldKind::Gap)
            fields << QString::fromLatin1(f.name);
    QList<QVariantList> out;
    for (const QVariantMap &values : rows) {
        QVariantList row;
        for (const TRecordField &f : RecordFields<R>()) {
            if (f.kind == TRecordFieldKind::Gap)
                continue;
            const QString name = QString::fromLatin1(f.name);
            if (values.contains(name))
                row << values.value(name);
            else if (f.kind == TRecordFieldKind::Wide || f.kind == TRecordFieldKind::Short)
                row << QString();
            else if (f.kind == TRecordFieldKind::DateTime)
                row << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
            else
                row << 0;
        }
        out << row;
    }
    db.answer(sql, fields, out);
}

// --- records of the handhelds: the toolkit's documents, with the fields
// Korvane reads beyond them

using testkit::documents::at;
using testkit::documents::depoSatir;
using testkit::documents::put;
using testkit::documents::senet;
using testkit::documents::tahsilatSatir;

// With month and year, the discount amounts, the branch and the carrier.
inline TFaturaBaslikRec faturaBaslik()
{
    TFaturaBaslikRec h = testkit::documents::faturaBaslik();
    h.ALTISKONTO1 = 6.25;
    h.SATIRISKONTOSU = 1.5;
    h.AY = 12;
    h.YIL = 2026;
    h.SUBEID = 4;
    StrToShortWideArray(u"Aras", h.NAKLIYECI);
    StrToShortWideArray(u"Ali", h.SOFORAD);
    StrToShortWideArray(u"06 ABC 12", h.PLAKA);
    StrToShortWideArray(u"Kızılay", h.ILCE);
    return h;
}

// With colour, pattern and size, which find the pending order.
inline TFaturaSatirRec faturaSatir(int stok, int birim, double miktar, double fiyat)
{
    TFaturaSatirRec l = testkit::documents::faturaSatir(stok, birim, miktar, fiyat);
    l.KDVTUTARI = 18;
    l.RENKID = 2;
    l.DESEN = 3;
    l.BEDENID = 4;
    return l;
}

inline MemoryStream fatura(std::initializer_list<TFaturaSatirRec> lines, const TFaturaBaslikRec &h = faturaBaslik())
{
    return testkit::documents::document(h, lines);
}

// A stock movement of kind 5 with month, year and due date; registered at a
// time with seconds, which the ERP's duplicate lookup compares.
inline TDepoHareketBaslikRec depoBaslik()
{
    TDepoHareketBaslikRec h = testkit::documents::depoBaslik();
    h.ISLEMTIPI = 5;
    h.AY = 12;
    h.YIL = 2026;
    h.VADE = at(2026, 12, 15);
    h.KAYITTARIHI = at(2026, 12, 15, 8, 0, 7);
    return h;
}

inline MemoryStream depo(std::initializer_list<TDepoHareketSatirRec> lines, const TDepoHareketBaslikRec &h = depoBaslik())
{
    return testkit::documents::document(h, lines);
}

// With its description and first special code, registered at a time with seconds.
inline TCariIslemBaslikRec tahsilatBaslik(int lines, double total)
{
    TCariIslemBaslikRec h = testkit::documents::tahsilatBaslik(lines, total);
    StrToWideArray(u"Tahsilat", h.ACIKLAMA);
    StrToWideArray(u"K1", h.OZELKOD1);
    h.KAYITTARIHI = at(2026, 12, 14, 10, 0, 33);
    return h;
}

inline TCekRec cek(double tutar)
{
    TCekRec c = testkit::documents::cek(u"Garanti", tutar);
    StrToWideArray(u"Ciro", c.CIROEDEN);
    return c;
}

// A card payment whose bank is `banka`, or found by its code when 0.
inline TVisaTahsilatRec visa(double tutar, int banka = 0)
{
    TVisaTahsilatRec v = testkit::documents::visa(tutar);
    v.BANKA = banka;
    v.ISLEMTARIHI = at(2026, 12, 14);
    return v;
}

inline TGelenHavaleRec havale(double tutar)
{
    TGelenHavaleRec t{};
    t.CARIID = 77;
    t.PERSONELID = 12;
    t.BANKA = 6;
    t.TARIH = at(2026, 12, 13);
    StrToWideArray(u"EFT O'Neil", t.ACIKLAMA);
    t.TUTAR = tutar;
    return t;
}

// Every import script and export query, as a recording session received them.
std::vector<testkit::GeneratedScript> generatedScripts();

} // namespace korvanetest
