// The Codes connection and exports: settings and firm/period resolution,
// rows answered by the test -> exact record bytes, paging, rewind rules,
// edition differences, the send summary and the list texts.
#include "CodesSql.h"
#include "CodesTestSupport.h"
#include "ConnectorRecords.h"
#include "KvError.h"
#include "RecordErrors.h"

#include <QRegularExpression>

#include <cstring>

using namespace codestest;

namespace {
using testkit::recordAt;
// Runs the exports against a recording session: a test registers rows under the exact SQL text,
// calls a Create method on a MemoryStream, then checks the statements sent and the records
// written. A query with no registered answer returns no rows, so a changed SQL text shows up as an
// empty stream. make() gives a connected object and comes before any answer or failWhen; tests
// about connecting build Codes themselves and call ConnectToDB. The MARKET setting chooses the
// edition, and several queries depend on it.
class CodesExports : public CodesTest {};


// Compares whole records as memory, including fields the test never set and the unused ends of
// text arrays. Expected records therefore start from {} or give a value for each field.
template <class R>
void expectBytes(const MemoryStream &S, const std::vector<R> &records)
{
    // Stops here when the size is wrong, so the loop never reads past the end of the stream.
    ASSERT_EQ(S.Size(), qint64(records.size() * sizeof(R)));
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(std::memcmp(S.Memory() + i * sizeof(R), &records[i], sizeof(R)), 0) << "record " << i;
}

// --- connecting

TEST_F(CodesExports, ConnectReadsCodesSettingsAndResolvesFirmAndPeriod)
{
    // The firm name holds a quote on purpose: 0'1 must appear in the lookup as N'0''1'.
    Codes k("[CODES]\r\nUSER=7\r\nMARKET=0\r\n[DATABASE]\r\nDATABASE=FIRMA01\r\nSERVER=erp\\SQL\r\nUSER=sa\r\n"
            "FIRMAADI=0'1\r\nDONEMADI=2026\r\n");
    const QString lookup = QStringLiteral("SELECT Id, FirmaId FROM vtmaster.dbo.Donemler  Where FirmaId = (Select Id "
                                          "From vtmaster.dbo.Firmalar Where Kodu = N'0''1') And Kodu = N'2026'");
    // The opener has to be in place before ConnectToDB, which calls it with the settings it has
    // read.
    k.dm->setSessionOpener([&](const DbConnectionSettings &s) {
        k.opened = s;
        auto session = std::make_unique<RecordingSession>();
        // The row is the period's Id, 14, followed by its firm's Id, 3; they end up in FDonem and
        // FFirma in that sense.
        session->answer(lookup, {"Id", "FirmaId"}, {{14, 3}});
        // The plain pointer is taken before ownership moves to the caller, and it stays valid only
        // as long as the connector keeps the session.
        k.db = session.get();
        return std::unique_ptr<DbSession>(std::move(session));
    });
    k.dm->ConnectToDB();
    EXPECT_EQ(k.opened.serverType, ssMSSQL);
    EXPECT_EQ(k.opened.database, "FIRMA01");
    EXPECT_EQ(k.opened.server, "erp\\SQL");
    EXPECT_EQ(k.opened.user, "sa");
    // Finding the firm and period takes this one query and nothing more.
    EXPECT_EQ(k.db->statements, QStringList{lookup});
    EXPECT_EQ(k.dm->FFirma, "3");
    EXPECT_EQ(k.dm->FDonem, "14");
    EXPECT_EQ(k.dm->CodesUser(), "7");
    EXPECT_FALSE(k.dm->Market());
}

TEST_F(CodesExports, UnknownFirmLeavesFirmAndPeriodEmpty)
{
    // The recorder has no row for the lookup, and connecting still succeeds without an exception.
    Codes &k = make();
    EXPECT_TRUE(k.dm->FFirma.isEmpty());
    EXPECT_TRUE(k.dm->FDonem.isEmpty());
    EXPECT_TRUE(k.dm->Market()); // MARKET missing: market edition
}

TEST_F(CodesExports, NoDatabaseNameStaysDisconnectedWithoutError)
{
    // With no DATABASE key no session is opened, so both pointers below stay null.
    Codes k("[CODES]\r\nUSER=7\r\n[DATABASE]\r\nSERVER=erp\r\n");
    EXPECT_NO_THROW(k.dm->ConnectToDB());
    EXPECT_EQ(k.dm->conn(), nullptr);
    EXPECT_EQ(k.db, nullptr);
}

TEST_F(CodesExports, CodesUserMustBeAnInteger)
{
    // Letters, a number with text after it, a fraction and a lone blank are all refused.
    for (const char *user : {"abc", "1; DROP TABLE Cariler", "1.5", " "}) {
        Codes k(QByteArray("[CODES]\r\nUSER=") + user + "\r\n");
        EXPECT_THROW(k.dm->ConnectToDB(), KvConfigError) << user;
        // The check comes before the session is opened, so a wrong user never reaches the server.
        EXPECT_EQ(k.db, nullptr) << user;
    }
    // A missing USER is not an error, unlike the blank one above: it falls back to 1.
    Codes k("[DATABASE]\r\nDATABASE=F\r\n");
    k.dm->ConnectToDB();
    EXPECT_EQ(k.dm->CodesUser(), "1"); // the default
}

// --- paged exports

TEST_F(CodesExports, ProductPageSqlAndRecords)
{
    Codes &k = make();
    // The page size goes into the query as TOP 2, so it must be set before the export and match
    // the number given to stokSql.
    k.dm->MAXSENDRECCOUNT = 2;
    const QString sql = CodesSql::stokSql(2, QStringLiteral("10"));
    EXPECT_TRUE(sql.startsWith(QLatin1String("SELECT TOP 2 * FROM (SELECT S.StokKodu AS STOKKODU, S.StokAdi AS CINSI,")));
    // Parts whose loss would change which products or amounts are sent: left-out document types,
    // type 41 counted only when something came in or went out, products without movements added
    // with 0, and the key condition for the page.
    for (const char *part : {"BelgeTipi NOT IN(12,13,26,27,30,31,42,45,46,53,60) AND ((Giren>0 AND BelgeTipi=41) OR "
                             "(Cikan>0 AND BelgeTipi=41) OR (BelgeTipi<>41))",
                             "SELECT 0, Id FROM Stoklar Where Id not In (Select StokId From dbo.StokHareketleri)",
                             "WHERE S.Durum = 0 AND S.Id > 10) AS X Order By KARTNO", "GETDATE() AS SATF4DTARIH",
                             "'' AS ETKENMADDE", "0 AS IKRAM"})
        EXPECT_TRUE(sql.contains(QLatin1String(part))) << part;

    // Names the columns in the order of the values in rows a and b; the two have to be kept in
    // step.
    const QStringList fields{"STOKKODU", "CINSI", "GIREN", "CIKAN", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5", "ANABIRIM",
                             "KDV", "KARTNO", "KAYITTARIHI", "SATF1DTARIH", "SATF2DTARIH", "SATF3DTARIH", "SATF4DTARIH",
                             "IKRAM", "ALTSEVIYE", "USTSEVIYE", "DELETED", "KDVDAHIL", "STOKTIPI", "TEDARIKCI",
                             "MALIYET", "KARORANI", "OTVYUZDE", "ISTIHBARAT", "ETKENMADDE", "GRUPADI", "ISLEMUYARISI",
                             "UYARIACIKLAMA"};
    const QDateTime t(QDate(2026, 12, 17), QTime(8, 0));
    // KOD2 is null here, as a database column can be, and the export has to cope with it.
    QVariantList a{"S-1", "Çay 1 kg", 12.5, 0, "A", QVariant(), "", "", "", 11, 18, 11, t, t, t, t};
    QVariantList b{"S-2", "Şeker", 0, -3, "", "", "", "", "", 12, 8, 12, t, t, t, t};
    // The rows above hold 16 values, up to SATF3DTARIH. The rest are filled by position: 0 for 16
    // to 26, and empty text from 27, ISTIHBARAT, to the end.
    for (int i = 16; i < fields.size(); ++i) {
        a << (i >= 27 ? QVariant("") : QVariant(0));
        b << (i >= 27 ? QVariant("") : QVariant(0));
    }
    k.db->answer(sql, fields, {a, b});
    MemoryStream S;
    k.dm->CreateStokStream(S, QStringLiteral("10"));
    EXPECT_EQ(k.sent(), QStringList{sql});
    EXPECT_EQ(S.Position(), 0); // rewound
    ASSERT_EQ(S.Size(), qint64(2 * sizeof(TStokRec)));
    const TStokRec r0 = recordAt<TStokRec>(S, 0), r1 = recordAt<TStokRec>(S, 1);
    EXPECT_EQ(WideArrayToStr(r0.CINSI), "Çay 1 kg");
    // STOKKODU and KOD1 use the short array layout and CINSI the other one, so each needs its own
    // reading function.
    EXPECT_EQ(ShortWideArrayToStr(r0.STOKKODU), "S-1");
    EXPECT_EQ(r0.GIREN, 12.5);
    EXPECT_EQ(r0.CIKAN, 0);
    EXPECT_EQ(r0.KARTNO, 11);
    EXPECT_EQ(r0.KDV, 18);
    EXPECT_EQ(ShortWideArrayToStr(r0.KOD1), "A");
    EXPECT_EQ(r0.KAYITTARIHI, DateTimeConv::fromDateTime(t));
    EXPECT_EQ(r1.CIKAN, -3);
    EXPECT_EQ(r1.KARTNO, 12);

    // The page after the last is empty.
    MemoryStream empty;
    // The last KARTNO received, 12, is the key for the next page. It gives a different SQL text,
    // for which no rows are registered.
    k.dm->CreateStokStream(empty, QStringLiteral("12"));
    EXPECT_EQ(empty.Size(), 0);
}

TEST_F(CodesExports, PagingKeyIsAnInteger)
{
    Codes &k = make();
    // An empty key and 1e3 are refused as well; the first page is asked for with 0.
    for (const char *key : {"0 OR 1=1", "1;DROP TABLE Stoklar", "", "1e3"}) {
        MemoryStream S;
        EXPECT_THROW(k.dm->CreateStokStream(S, QString::fromLatin1(key)), KvHandheldKeyError) << key;
        EXPECT_THROW(k.dm->CreateBirimStream(S, QString::fromLatin1(key)), KvHandheldKeyError) << key;
        EXPECT_THROW(k.dm->CreateCariStream(S, QString::fromLatin1(key)), KvHandheldKeyError) << key;
    }
    // The key is checked before any SQL is sent.
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(CodesExports, UnitPricesAreSentWithoutVat)
{
    Codes &k = make();
    // 128 is the page size when MAXSENDRECCOUNT is left alone.
    const QString sql = CodesSql::birimSql(128, QStringLiteral("0"));
    // A price that includes VAT is divided by the rate: 118 at 18 per cent is 118 / 1.18 = 100. A
    // price without VAT stays as it is, and a missing or zero rate divides by 1.
    EXPECT_TRUE(sql.contains(QLatin1String(
        "CASE KDVDahil WHEN 0 THEN Fiyat3 Else Fiyat3 / (CASE When ISNULL(K.Orani, 0) = 0 Then 1 Else ((100 + K.Orani) "
        "/ 100.00) End)  END AS SATISFIYATI3")));
    EXPECT_TRUE(sql.endsWith(QLatin1String(" FROM Birimler B LEFT OUTER JOIN Barkodlar Bk On Bk.Id = B.BarkodId LEFT "
                                           "OUTER JOIN KDVGruplari K On B.KDVGrubu = K.Id WHERE B.Id > 0 ORDER BY B.Id")));
    MemoryStream S;
    k.dm->CreateBirimStream(S, QStringLiteral("0"));
    EXPECT_EQ(S.Size(), 0);
    EXPECT_EQ(k.sent(), QStringList{sql});
}

TEST_F(CodesExports, CustomerPageOnlyActiveCustomers)
{
    Codes &k = make();
    const QString sql = CodesSql::cariSql(128, QStringLiteral("5"));
    // Parts that fix who is sent and in what form: active customers after the key, in KARTNO
    // order, with a null discount sent as 0 and a null delivery address as empty text.
    for (const char *part :
         {"(Select Bakiye From CariHesapListesiOzet Where Id = C.Id) AS BAKIYE", "Convert(VarChar(60), C.EMail) AS EMAIL",
          "Convert(Text, ISNULL(C.SevkAdresi, '')) AS SEVKADRES", "ISNULL(Convert(Integer, C.Iskonto), 0) AS SATISISKONTO",
          "2 AS FIRMATIPI", "Where C.Durum = 0 AND C.Id > 5 ORDER BY KARTNO"})
        EXPECT_TRUE(sql.contains(QLatin1String(part))) << part;
    MemoryStream S;
    k.dm->CreateCariStream(S, QStringLiteral("5"));
    EXPECT_EQ(k.sent(), QStringList{sql});
}

TEST_F(CodesExports, PicturesOnlyInTheStandardEdition)
{
    {
        // The default is the market edition, which leaves the stream empty without asking the
        // server.
        Codes &k = make();
        MemoryStream S;
        k.dm->CreatePictureStream(S, QStringLiteral("0"));
        EXPECT_EQ(S.Size(), 0);
        EXPECT_TRUE(k.sent().isEmpty());
    }
    Codes &k = make("[CODES]\r\nMARKET=0\r\n");
    // Pictures go one at a time: the next product after the key that has one.
    const QString sql = QStringLiteral(
        "Select TOP 1 Id AS KARTNO, resim AS RESIM FROM Stoklar WHERE Id > 4 AND Resim IS NOT NULL ORDER BY Id");
    k.db->answer(sql, {"KARTNO", "RESIM"}, {{9, QByteArray("\x89PNG", 4)}});
    MemoryStream S;
    k.dm->CreatePictureStream(S, QStringLiteral("4"));
    // The record is the product number as four bytes, lowest first, followed by the picture's own
    // bytes with no length. The size 8 must be given because the literal contains zero bytes.
    EXPECT_EQ(S.ToByteArray(), QByteArray("\x09\x00\x00\x00\x89PNG", 8));
    MemoryStream none;
    k.dm->CreatePictureStream(none, QStringLiteral("9"));
    EXPECT_EQ(none.Size(), 0);
}

// --- whole exports

TEST_F(CodesExports, CashDesksAndCardAgreementsAreFilledByTheConnector)
{
    Codes &k = make();
    // The answer has no KAYITTARIHI column; that field comes from the connector.
    k.db->answer(CodesSql::kasaSql(), {"IND", "KASAADI"}, {{2, "01 - Merkez Kasa"}});
    k.db->answer(CodesSql::visaKartSql(), {"BASLIKID", "KARTNO", "BANKA", "KARTADI", "ANLASMANO"},
                 {{1, 5, "POS-1", "Bonus", "AN-9"}});
    MemoryStream kasa, visa;
    k.dm->CreateKasalarStream(kasa);
    k.dm->CreateVISAKartStream(visa);
    TKasaRec ek{};
    ek.KARTNO = 2;
    StrToWideArray(u"01 - Merkez Kasa", ek.KASAADI);
    // The date is today's without the time, taken from the test clock, so the bytes are the same
    // on every run.
    ek.KAYITTARIHI = DateTimeConv::fromDate(kNow.date());
    expectBytes(kasa, std::vector<TKasaRec>{ek});
    TVISAKartRec ev{};
    ev.BASLIKID = 1;
    ev.KARTNO = 5;
    StrToWideArray(u"POS-1", ev.BANKA);
    StrToWideArray(u"AN-9", ev.ANLASMANO);
    StrToWideArray(u"Bonus", ev.KARTADI);
    ev.KAYITTARIHI = DateTimeConv::fromDate(kNow.date());
    expectBytes(visa, std::vector<TVISAKartRec>{ev});
    // The position is left at the end of what was written, so a reader has to go back to the start
    // itself.
    EXPECT_EQ(kasa.Position(), kasa.Size()); // these are not rewound
}

TEST_F(CodesExports, StatementRecords)
{
    Codes &k = make();
    const QString sql = CodesSql::ekstreSql(77);
    EXPECT_EQ(sql.count(u'\r'), 2);
    EXPECT_TRUE(sql.contains(QStringLiteral("WHEN 29 THEN N'SATIŞ İADE FATURASI'")));
    EXPECT_TRUE(sql.contains(QLatin1String(" INNER JOIN OdemeBaslik AS OB ON OH.BaslikId = OB.Id ")));
    EXPECT_TRUE(sql.contains(QLatin1String(" AND OB.BelgeTipi = 112 ")));
    const QDateTime t(QDate(2026, 11, 3), QTime(15, 20));
    // The names cross over: ISLEMADI, the text, goes to the record's ISLEM, and ISLEM, the number
    // 20, goes to ISLEMTIPI.
    k.db->answer(sql, {"TARIH", "BELGEID", "ISLEMADI", "ISLEM", "BORC", "ALACAK"},
                 {{t, 300, QStringLiteral("GELEN HAVALE"), 20, 0, 125.25}});
    MemoryStream S;
    k.dm->CreateEkstreStream(77, S);
    TEkstreRec e{};
    e.TARIH = DateTimeConv::fromDateTime(t);
    e.ISLEMTIPI = 20;
    e.KARTNO = 300;
    // 125.25 has an exact float value, so the byte comparison is not upset by rounding.
    e.ALACAK = 125.25f;
    StrToWideArray(u"GELEN HAVALE", e.ISLEM);
    expectBytes(S, std::vector<TEkstreRec>{e});
    MemoryStream none;
    // A customer without movements gives an empty stream, not an error.
    k.dm->CreateEkstreStream(78, none);
    EXPECT_EQ(none.Size(), 0);
}

TEST_F(CodesExports, StockOnHandAndInvoiceLines)
{
    Codes &k = make();
    // A negative stock, -1 here, is passed on as it is.
    k.db->answer(CodesSql::envanterSql(), {"DEPOID", "STOKID", "DEPO"}, {{1, 30, 4.25}, {4, 30, -1}});
    // BirimId is answered as 31 but set in no expected field, so the comparison fails if it ever
    // finds its way into the record.
    k.db->answer(CodesSql::faturaDetaySql(55),
                 {"BirimId", "STOKKODU", "CINSI", "BIRIMADI", "ISKONTO1", "ISKONTO2", "ISKONTO3", "ISKONTO4", "FIYATI",
                  "MIKTARI", "TUTARI"},
                 {{31, "S-1", "Çay", "KOLİ", 10, 0, 0, 0, 2.5, 4, 10.0}});
    MemoryStream env, det;
    k.dm->CreateEnvanterStream(env);
    k.dm->CreateFaturaDetayStream(0, 55, det);
    expectBytes(env, std::vector<TEnvanterRec>{{1, 30, 4.25}, {4, 30, -1}});
    TFaturaDetayRec d{};
    StrToWideArray(u"S-1", d.STOKKODU);
    StrToWideArray(u"Çay", d.CINSI);
    // The unit name has the short array layout, while the code and the product name beside it do
    // not.
    StrToShortWideArray(u"KOLİ", d.BIRIMADI);
    d.ISKONTO1 = 10;
    d.FIYATI = 2.5;
    d.MIKTARI = 4;
    d.TUTARI = 10;
    expectBytes(det, std::vector<TFaturaDetayRec>{d});
}

TEST_F(CodesExports, WarehousesSalesmenAndBanksAreAnsweredByEveryRecordColumn)
{
    Codes &k = make();
    // The answer has exactly the query's aliases: the fillers find every column they need.
    const auto aliases = [](const QString &sql) {
        QStringList names;
        // Takes the word after each AS, in capitals or not, as a column name.
        static const QRegularExpression as(QStringLiteral("\\bAS\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        for (auto it = as.globalMatch(sql); it.hasNext();)
            names << it.next().captured(1);
        return names;
    };
    // The columns come from the queries themselves, so an alias renamed or dropped there leaves a
    // filler without its column and shows up as an exception below.
    for (const QString &sql : {CodesSql::depoSql(), CodesSql::personelSql(), CodesSql::bankaSql()}) {
        const QStringList names = aliases(sql);
        QVariantList row;
        // Even text columns are answered with 0, since this test is about column names and record
        // counts, not contents.
        for (int i = 0; i < names.size(); ++i)
            row << QVariant(0);
        k.db->answer(sql, names, {row});
    }
    MemoryStream depo, personel, banka;
    EXPECT_NO_THROW(k.dm->CreateDepoStream(depo));
    EXPECT_NO_THROW(k.dm->CreatePersonelStream(personel));
    EXPECT_NO_THROW(k.dm->CreateBankalarStream(banka));
    EXPECT_EQ(depo.Size(), qint64(sizeof(TDepoRec)));
    EXPECT_EQ(personel.Size(), qint64(sizeof(TPersonelRec)));
    EXPECT_EQ(banka.Size(), qint64(sizeof(TBankaRec)));
    // Warehouses and salesmen are rewound and can be read at once; banks are left at the end.
    EXPECT_EQ(depo.Position(), 0);
    EXPECT_EQ(personel.Position(), 0);
    EXPECT_EQ(banka.Position(), banka.Size());
    EXPECT_TRUE(CodesSql::personelSql().contains(QStringLiteral("N'İSLAM' AS DINI")));
    EXPECT_TRUE(CodesSql::personelSql().endsWith(
        QLatin1String(" FROM Personel P LEFT OUTER JOIN VTMASTER.dbo.Kullanicilar k ON k.Id = P.PersonelKullaniciId")));
}

TEST_F(CodesExports, FailingExportRaisesTheDatabaseError)
{
    Codes &k = make();
    // Refuses every statement. It is set after make(), so connecting is not affected.
    k.db->failWhen = [](const QString &) { return QStringLiteral("Invalid object name 'Subeler'"); };
    MemoryStream S;
    // An export lets the database error through, where the collection import files it, and no
    // partial record is left in the stream.
    EXPECT_THROW(k.dm->CreateDepoStream(S), KvDatabaseError);
    EXPECT_EQ(S.Size(), 0);
}

// --- send summary

struct SummaryCase {
    // Also used as the end of the test's name, so it may hold only letters, digits and
    // underscores.
    const char *name;
    QByteArray settings;
    QByteArray flags; // BAYRAKKOD.TXT; empty: no file
    // The commission as text, with a comma or a point for the decimals.
    const char *commission;
    // The expected number of flag codes: 2 for a file of two lines, and 3 when there is no file.
    int flagCodes;
    double cardCommission;
    // Has to agree with MARKET in settings, as the test uses it to choose the expected query.
    bool market;
};

class SendSummary : public CodesTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SendSummary, CountsAndSettings)
{
    const SummaryCase &p = GetParam();
    Codes &k = make(p.settings);
    // Written before StartSend, which takes the flag codes from it.
    if (!p.flags.isEmpty())
        k.home.write(QStringLiteral("BAYRAKKOD.TXT"), p.flags);
    k.dm->FKrediKartKomisyon = QString::fromLatin1(p.commission);
    const QString sql = CodesSql::startSendSql(p.market);
    // The market edition sends no pictures, so its query has a fixed 0 in place of a count.
    EXPECT_EQ(sql.contains(QLatin1String(" 0 AS PICTURE")), p.market);
    // One row of counts, each different apart from a market picture count of 0, so that two
    // swapped fields would be noticed.
    k.db->answer(sql, {"CARI", "STOK", "PICTURE", "BIRIM", "PERSONEL", "ANLASMA", "DEPO", "KASA", "BANKA"},
                 {{10, 20, p.market ? 0 : 3, 40, 5, 2, 6, 7, 8}});
    MemoryStream S;
    k.dm->StartSend(S);
    ASSERT_EQ(S.Size(), qint64(sizeof(TStartSendRec)));
    const TStartSendRec r = recordAt<TStartSendRec>(S, 0);
    EXPECT_EQ(r.CARI, 10);
    EXPECT_EQ(r.STOK, 20);
    EXPECT_EQ(r.PICTURE, p.market ? 0 : 3);
    EXPECT_EQ(r.BIRIM, 40);
    EXPECT_EQ(r.PERSONEL, 5);
    EXPECT_EQ(r.DEPO, 6);
    EXPECT_EQ(r.flagCodes, p.flagCodes);
    EXPECT_EQ(r.KASA, 7);
    EXPECT_EQ(r.BANKA, 8);
    // This is the ANLASMA count; the record's field has another name than the column.
    EXPECT_EQ(r.cardAgreements, 2);
    EXPECT_EQ(r.connectorFlag, 0);
    EXPECT_EQ(r.gpsCheck, 0);
    // 2,5 and 1.75 must both be understood, and 1.500 must come out as 1.5, not fifteen hundred.
    EXPECT_DOUBLE_EQ(r.cardCommission, p.cardCommission);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SendSummary,
    ::testing::Values(SummaryCase{"market_no_flag_file", "[CODES]\r\nUSER=1\r\n", "", "2,5", 3, 2.5, true},
                      SummaryCase{"standard_two_flags", "[CODES]\r\nMARKET=0\r\n", "1\r\n2\r\n", "1.75", 2, 1.75, false},
                      // "." decimals, as the settings are kept: one and a half per cent.
                      SummaryCase{"point_and_three_decimals", "[CODES]\r\nMARKET=0\r\n", "", "1.500", 3, 1.5, false}),
    [](const auto &info) { return std::string(info.param.name); });

// --- list texts

TEST_F(CodesExports, CustomerListTexts)
{
    Codes &k = make();
    // The text common to all the variants below; it ends in a space, and the optional Id condition
    // goes between it and ORDER BY.
    const QString base = QStringLiteral(
        "SELECT    C.Id AS KARTNO, CAST(0 AS SMALLINT) AS ISSEL, Kodu AS FIRMAKODU, Adi AS FIRMAADI, Unvani AS "
        "FIRMAUNVANI,    K1.Kod AS KOD1, K2.Kod AS KOD2, K3.Kod AS KOD3, '' AS KOD4, '' AS KOD5  FROM Cariler c  LEFT "
        "OUTER JOIN OzelKodlar K1 On K1.Id = C.OzelKod1  LEFT OUTER JOIN OzelKodlar K2 On K2.Id = C.OzelKod2  LEFT OUTER "
        "JOIN OzelKodlar K3 On K3.Id = C.OzelKod3  WHERE C.Durum = 0 ");
    // Without a list there is no Id condition, so the second argument makes no difference.
    EXPECT_EQ(k.dm->SelectCariSQL(QString(), true), base + " ORDER BY Adi");
    EXPECT_EQ(k.dm->SelectCariSQL(QString(), false), base + " ORDER BY Adi");
    // With a list, true leaves those customers out and false keeps only them. Blanks in the list
    // are dropped: "3, 4" becomes IN(3,4).
    EXPECT_EQ(k.dm->SelectCariSQL("3,4", true), base + " AND C.Id NOT IN(3,4) ORDER BY Adi");
    EXPECT_EQ(k.dm->SelectCariSQL("3, 4", false), base + " AND C.Id IN(3,4) ORDER BY Adi");
    EXPECT_EQ(k.dm->ReadCariSQL(QString()),
              "Select Id As KARTNO, Kodu As FIRMAKODU, Adi As FIRMAADI, Unvani AS FIRMAUNVANI from Cariler");
    // This text has no condition on Durum, so unlike SelectCariSQL it also finds customers that
    // are not active.
    EXPECT_EQ(k.dm->ReadCariSQL("8"),
              "Select Id As KARTNO, Kodu As FIRMAKODU, Adi As FIRMAADI, Unvani AS FIRMAUNVANI from Cariler WHERE Id IN(8)");
    // Every entry must be an integer; one wrong entry, as in 1,x, refuses the whole list before
    // any text is returned.
    EXPECT_THROW(k.dm->SelectCariSQL("1) OR (1=1", true), KvHandheldKeyError);
    EXPECT_THROW(k.dm->ReadCariSQL("1,x"), KvHandheldKeyError);
}

TEST_F(CodesExports, ListTextsGoToTheServerAsTheyStand)
{
    Codes &k = make();
    // Codes has no vehicle loading list, and an empty text says so without an exception.
    EXPECT_EQ(k.dm->CreateAracYuklemeListSQL(), QString());
    EXPECT_EQ(k.dm->SelectDepoSQL(), "Select Id As IND, Adi AS DEPOADI, Kodu AS DEPOKODU From vtmaster.dbo.Subeler");
    // The number passed in does not appear in the text, and DEPO is a fixed 0.
    EXPECT_EQ(k.dm->SelectStokSQL(3),
              "SELECT Id AS KARTNO, StokKodu AS STOKKODU, StokAdi AS CINSI, 0 AS DEPO FROM Stoklar");
    EXPECT_TRUE(k.dm->LOGDataSQL().startsWith(QLatin1String("SET DATEFORMAT DMY  Select  CASE Z.MODUL WHEN 1 THEN")));
    EXPECT_TRUE(k.dm->LOGDataSQL().contains(QStringLiteral("WHEN 999 THEN N'GÜN KAPATMA KM' ELSE N'BİLİNMİYOR' END")));
    for (const QString &sql : {k.dm->SelectCariSQL("1,2", true), k.dm->ReadCariSQL("1"), k.dm->SelectPersonelSQL(),
                               k.dm->SelectDepoSQL(), k.dm->SelectKasaSQL(), k.dm->SelectStokSQL(0),
                               k.dm->ziyaretSQL(), k.dm->GPSDataSQL(), k.dm->LOGDataSQL()})
        k.dm->openQ(sql, &k.dm->tempQ); // recorded for the parse check
    MemoryStream S;
    // A key that is not a number raises nothing here, unlike in the paged exports: the stream just
    // stays empty.
    k.dm->CreateFaturaStream(S, QStringLiteral("X"));
    EXPECT_EQ(S.Size(), 0);
}

TEST_F(CodesExports, OperationsCodesLeavesOutStayAbstract)
{
    Codes &k = make();
    // These raise when called, not when the object is made, so a caller must be ready for the
    // exception.
    EXPECT_THROW(k.dm->ReadStokSQL(QString()), KvAbstractCallError);
    EXPECT_THROW(k.dm->SelectBankaSQL(), KvAbstractCallError);
    EXPECT_THROW(k.dm->YeniSatisBelgeNo(), KvAbstractCallError);
}
} // namespace
