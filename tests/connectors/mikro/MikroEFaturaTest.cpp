// The Mikro side of the e-invoice work as the e-document component calls it:
// the documents to send and the five queries of one, the integrator log, the
// existence test and import of an incoming document, and the matching of its
// customer, products and units, replayed against a recording session in both
// key modes; the live layer of these statements runs only on a named server.
#include "HandheldDocuments.h"
#include "KvError.h"
#include "MikroEFatura.h"
#include "MikroTestSupport.h"
#include "ModuleNumbers.h"
#include "QtDbSession.h"
#include "TsqlStructure.h"

#include <QDate>
#include <QRegularExpression>

using namespace mikrotest;

// Statements print as text when a comparison fails.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class MikroEFaturaTest : public MikroTest {
protected:
    // A code-mode (version 15) or GUID-mode (version 16) firm.
    Mikro &firm(bool guid) { return make(settingsFor(guid ? "16" : "15")); }
};

QString baslik15()
{
    return MikroEFatura::baslikSql(MikroSql::Keys(false), 55);
}

// --- module numbers of the log

TEST(MikroEFaturaModul, OutgoingDocumentsHaveTheirLogModules)
{
    using MikroEFatura::outgoingModul;
    EXPECT_EQ(outgoingModul(ftSatis, QStringLiteral("SATIS")), 12);
    EXPECT_EQ(outgoingModul(ftSatis, QStringLiteral("IADE")), 15);
    EXPECT_EQ(outgoingModul(ftSatisIrsaliye, QStringLiteral("SATIS")), 72);
    EXPECT_EQ(outgoingModul(ftSatisIrsaliye, QStringLiteral("IADE")), 111);
    EXPECT_EQ(outgoingModul(ftAlis, QStringLiteral("SATIS")), 0);
    // The incoming documents' modules are the toolkit's (ToolkitTest).
}

// --- outgoing documents

TEST_F(MikroEFaturaTest, SaveEFaturaOIDLogsTheDocumentUnderItsModule)
{
    struct Case {
        TFaturaTip ft;
        const char *tip;
        const char *sql;
    };
    const Case cases[] = {
        {ftSatis, "IADE", "INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) VALUES(15,55,N'G1',GETDATE(),N'O1')"},
        {ftSatis, "SATIS", "INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) VALUES(12,55,N'G1',GETDATE(),N'O1')"},
        {ftAlis, "SATIS", "INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) VALUES(0,55,N'G1',GETDATE(),N'O1')"},
    };
    Mikro &k = firm(false);
    TkvQuery q;
    q.Result = DbResult({QStringLiteral("FATURATIP"), QStringLiteral("KARTNO")});
    q.Result.appendRow({QStringLiteral("IADE"), 55});
    q.Active = true;
    for (const Case &c : cases) {
        k.db->statements.clear();
        k.dm->saveEFaturaOID(c.ft, QLatin1String(c.tip), QStringLiteral("G1"), QStringLiteral("O1"), &q);
        EXPECT_EQ(k.sent(), QStringList{QLatin1String(c.sql)}) << c.tip;
    }
    // The integrator's ids are outside text.
    k.db->statements.clear();
    k.dm->saveEFaturaOID(ftSatis, QStringLiteral("SATIS"), QStringLiteral("a'b"), QStringLiteral("x';--"), &q);
    EXPECT_EQ(k.sent(), QStringList{QStringLiteral("INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) "
                                                   "VALUES(12,55,N'a''b',GETDATE(),N'x'';--')")});
    // No document under the query: nothing logged, and the caller is told.
    k.db->statements.clear();
    TkvQuery empty;
    EXPECT_THROW(k.dm->saveEFaturaOID(ftSatis, QStringLiteral("SATIS"), QStringLiteral("G"), QStringLiteral("O"), &empty),
                 KvError);
    EXPECT_TRUE(k.sent().isEmpty());
}

TEST_F(MikroEFaturaTest, TheListLooksReturnsUpUnderTheModuleTheyAreLoggedUnder)
{
    for (const bool guid : {false, true}) {
        Mikro &k = firm(guid);
        const QString sql = k.dm->EFaturaListSQL(DateTimeConv::fromDate(QDate(2026, 12, 1)),
                                                 DateTimeConv::fromDate(QDate(2026, 12, 17)));
        const QStringList parts = sql.split(QStringLiteral(" UNION ALL "));
        ASSERT_EQ(parts.size(), 2) << sql.toStdString();
        EXPECT_TRUE(parts[0].startsWith(QLatin1String("Set DATEFORMAT DMY\r\nSELECT 0 AS SEC, 'SATIS' AS FATURATIP")));
        EXPECT_TRUE(parts[1].startsWith(QLatin1String("SELECT 0 AS SEC, 'IADE' AS FATURATIP")));
        EXPECT_TRUE(parts[0].contains(QLatin1String("WHERE MODULID = 12\r\nAND KARTNO = F.cha_RECno ORDER BY TARIH DESC), '') AS OID")));
        EXPECT_TRUE(parts[1].contains(QLatin1String("WHERE MODULID = 15\r\nAND KARTNO = F.cha_RECno ORDER BY TARIH DESC), '') AS OID")));
        EXPECT_TRUE(parts[0].endsWith(QLatin1String("WHERE cha_evrak_tip = 63 AND cha_cinsi = 6 AND cha_normal_Iade = 0 "
                                                    "AND cha_tarihi  BETWEEN N'01.12.2026' AND N'17.12.2026'")));
        EXPECT_TRUE(parts[1].endsWith(QLatin1String("WHERE cha_evrak_tip = 0 AND cha_cinsi = 6 AND cha_normal_Iade = 1 "
                                                    "AND cha_tip = 1 AND cha_tarihi  BETWEEN N'01.12.2026' AND N'17.12.2026'")));
        const QString recNo = guid ? QStringLiteral("C.cari_RECno AS CARIID") : QStringLiteral("C.cari_RECid_RECno AS CARIID");
        EXPECT_EQ(sql.count(recNo), 2) << guid;
        EXPECT_EQ(sql.count(QLatin1String("LEFT OUTER JOIN CARI_HESAPLAR C ON C.cari_kod = F.cha_ciro_cari_kodu")), 2);
        k.dm->openQ(sql, &k.dm->tempQ);
    }
}

// The e-document component's sequence for one outgoing invoice: the five
// queries, then the log row once the integrator answered.
TEST_F(MikroEFaturaTest, CreateEFAtSQLSOpensTheFiveQueriesOfOneInvoice)
{
    for (const bool guid : {false, true}) {
        Mikro &k = firm(guid);
        const MikroSql::Keys keys(guid);
        k.db->answer(MikroEFatura::baslikSql(keys, 55), {QStringLiteral("FATURATIPI"), QStringLiteral("CARIID"), QStringLiteral("KARTNO")},
                     {{QStringLiteral("SATIS"), 7, 55}});
        TkvQuery satici, cari, baslik, detay, kdv;
        detay.SQL = QStringLiteral("old");
        k.dm->createEFAtSQLS(QStringLiteral("ignored"), QVariant(55), &satici, &cari, &baslik, &detay, &kdv);
        const QStringList sent = k.sent();
        ASSERT_EQ(sent.size(), 5);
        EXPECT_EQ(sent[0], "SELECT TOP 1 * from TBLEFATURAGONDERICI");
        EXPECT_EQ(sent[1], MikroEFatura::baslikSql(keys, 55));
        EXPECT_TRUE(sent[1].endsWith(QLatin1String("WHERE cha_RECno = 55")));
        EXPECT_TRUE(sent[1].contains(QLatin1String("ROUND((cha_meblag - cha_vergi4), 2) AS MATRAH")));
        EXPECT_TRUE(sent[2].startsWith(QLatin1String("SELECT S.sto_isim AS CINSI")));
        EXPECT_TRUE(sent[3].startsWith(QLatin1String("SELECT KDV, SUM(MATRAH) AS MATRAH, SUM(KDVTUTARI) AS KDVTUTARI")));
        // The lines of a version 16/17 invoice are tied to it by its GUID.
        const QString lines = guid ? QStringLiteral("WHERE H.sth_fat_uid = (SELECT cha_Guid FROM CARI_HESAP_HAREKETLERI WHERE cha_RECno = 55)")
                                   : QStringLiteral("WHERE H.sth_fat_recid_recno = 55");
        EXPECT_TRUE(sent[2].contains(lines)) << sent[2].toStdString();
        EXPECT_TRUE(sent[3].contains(lines)) << sent[3].toStdString();
        // A line of quantity 0 gives no division by zero.
        EXPECT_TRUE(sent[2].contains(QLatin1String(
            "CASE WHEN sth_miktar = 0 THEN 0 ELSE ROUND(sth_tutar / sth_miktar, 2) END AS FIYATI")));
        EXPECT_TRUE(sent[4].startsWith(QLatin1String("SELECT cari_kod AS FIRMAKODU")));
        EXPECT_TRUE(sent[4].endsWith(guid ? QLatin1String("WHERE cari_RECno = 7") : QLatin1String("WHERE cari_RECid_RECno = 7")));
        EXPECT_EQ(detay.SQL, sent[2]);
        EXPECT_TRUE(baslik.Active);
        EXPECT_EQ(baslik.RecordCount(), 1);

        k.db->statements.clear();
        k.dm->saveEFaturaOID(ftSatis, QStringLiteral("SATIS"), QStringLiteral("ETTN-1"), QStringLiteral("OID-1"), &baslik);
        EXPECT_EQ(k.sent(), QStringList{QStringLiteral("INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH, OID) "
                                                       "VALUES(12,55,N'ETTN-1',GETDATE(),N'OID-1')")});
    }
}

TEST_F(MikroEFaturaTest, CreateEFAtSQLSRefusesAForeignNumberAndAMissingInvoice)
{
    Mikro &k = firm(false);
    TkvQuery satici, cari, baslik, detay, kdv;
    EXPECT_THROW(k.dm->createEFAtSQLS(QString(), QVariant(QStringLiteral("55 OR 1=1")), &satici, &cari, &baslik, &detay, &kdv),
                 KvSqlValueError);
    EXPECT_TRUE(k.sent().isEmpty());
    // No header row: the caller is told instead of a customer query without a number.
    EXPECT_THROW(k.dm->createEFAtSQLS(QString(), QVariant(55), &satici, &cari, &baslik, &detay, &kdv), KvError);
    EXPECT_EQ(k.sent(), (QStringList{MikroEFatura::saticiSql(), baslik15()}));
    // The server's failure reaches the caller.
    k.db->statements.clear();
    k.db->failWhen = [](const QString &sql) { return sql.startsWith(QLatin1String("SELECT S.")) ? QStringLiteral("boom") : QString(); };
    k.db->answer(baslik15(), {QStringLiteral("CARIID")}, {{7}});
    EXPECT_THROW(k.dm->createEFAtSQLS(QString(), QVariant(55), &satici, &cari, &baslik, &detay, &kdv), KvDatabaseError);
}

// --- incoming documents

TEST_F(MikroEFaturaTest, EFaturaExistsCountsTheMovementsOfTheKind)
{
    struct Case {
        int modul;
        const char *kind;
    };
    const Case cases[] = {
        {12, "cha_evrak_tip = 63 AND  cha_tip = 0 AND  cha_cinsi = 6 AND  cha_normal_Iade = 0"},
        {13, "cha_evrak_tip = 0 AND  cha_tip = 1 AND  cha_cinsi = 6 AND  cha_normal_Iade = 0"},
        {14, "cha_evrak_tip = 0 AND  cha_tip = 0 AND  cha_cinsi = 6 AND  cha_normal_Iade = 1"},
        {15, "cha_evrak_tip = 0 AND  cha_tip = 1 AND  cha_cinsi = 6 AND  cha_normal_Iade = 1"},
        {99, "cha_evrak_tip = 0 AND  cha_tip = 0 AND  cha_cinsi = 0 AND  cha_normal_Iade = 0"},
    };
    Mikro &k = firm(true);
    for (const Case &c : cases) {
        const QString sql = QStringLiteral("SET DATEFORMAT DMY  SELECT COUNT(*) FROM CARI_HESAP_HAREKETLERI WHERE  ")
                            + QLatin1String(c.kind) + QStringLiteral(" AND  cha_belge_no = N'ABC2026''1'");
        k.db->answer(sql, {QStringLiteral("N")}, {{c.modul == 12 ? 1 : 0}});
        EXPECT_EQ(k.dm->EFaturaExists(c.modul, 4, QStringLiteral("ABC2026'1")), c.modul == 12) << c.modul;
        EXPECT_EQ(k.sent().last(), sql);
    }
}

// --- one return through the import, the existence test and the list

// The equality conditions of a WHERE ("col = value" joined by AND); others
// (BETWEEN) are left out.
QList<std::pair<QString, QString>> equalities(const QString &where)
{
    static const QRegularExpression equality(QStringLiteral("^(\\w+)\\s*=\\s*(.+)$"));
    QList<std::pair<QString, QString>> out;
    for (const QString &part : where.split(QStringLiteral(" AND "), Qt::SkipEmptyParts, Qt::CaseInsensitive)) {
        const QRegularExpressionMatch m = equality.match(part.trimmed());
        if (m.hasMatch())
            out.append({m.captured(1).toLower(), m.captured(2).trimmed()});
    }
    return out;
}

// Whether the row holds every equality of the WHERE; a column the row does
// not have fails the test.
bool holds(const QHash<QString, QString> &row, const QString &where)
{
    const auto conditions = equalities(where);
    EXPECT_FALSE(conditions.isEmpty()) << where.toStdString();
    bool all = true;
    for (const auto &[column, value] : conditions) {
        EXPECT_TRUE(row.contains(column)) << column.toStdString();
        all = all && row.value(column) == value;
    }
    return all;
}

// The account movement an import wrote, its variables resolved by the
// script's assignments ("Set @CHATip = 0").
QHash<QString, QString> accountMovement(const QStringList &sent)
{
    static const QRegularExpression assignment(QStringLiteral("^Set (@\\w+)\\s*=\\s*(.+)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> vars;
    QHash<QString, QString> row;
    for (const QString &script : sent) {
        for (const QString &line : script.split(QStringLiteral("\r\n"))) {
            const QRegularExpressionMatch m = assignment.match(line.trimmed());
            if (m.hasMatch() && !vars.contains(m.captured(1).toLower()))
                vars.insert(m.captured(1).toLower(), m.captured(2).trimmed());
        }
        for (const TsqlInsert &i : TsqlStructure::inserts(script))
            if (i.table == QLatin1String("CARI_HESAP_HAREKETLERI") && row.isEmpty())
                for (int c = 0; c < i.columns.size(); ++c) {
                    const QString v = i.rows.value(0).value(c);
                    row.insert(i.columns[c].toLower(), v.startsWith(u'@') ? vars.value(v.toLower(), v) : v);
                }
    }
    return row;
}

// An incoming return is imported, then found by the existence test of its
// module; only what this firm issues (sales invoices, purchase returns) is
// in the list of documents to send. A sales return is the customer's
// document: found as module 14, never sent as this firm's return.
TEST_F(MikroEFaturaTest, AReturnIsFoundAsImportedAndOnlyTheFirmsOwnAreListed)
{
    struct Case {
        TFaturaTip tip;
        const char *kinds; // cha_evrak_tip cha_tip cha_cinsi, as the import's table gives them
        const char *listed; // the list's SELECT that takes it, "" for none
    };
    const Case cases[] = {
        {ftSatisIade, "0 0 6", ""},
        {ftAlisIade, "0 1 6", "IADE"},
        {ftSatis, "63 0 6", "SATIS"},
        {ftAlis, "0 1 6", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tip));
        Mikro &k = firm(true);
        MemoryStream S;
        testkit::documents::put(S, testkit::documents::faturaBaslik());
        testkit::documents::put(S, testkit::documents::faturaSatir(11, 1, 2, 10));
        S.SetPosition(0);
        k.dm->ReadEFatura(c.tip, S, QStringLiteral("ETTN-1"));
        const QHash<QString, QString> row = accountMovement(k.sent());
        ASSERT_FALSE(row.isEmpty());
        const QStringList kinds = QString::fromLatin1(c.kinds).split(u' ');
        EXPECT_EQ(row.value("cha_evrak_tip"), kinds[0]);
        EXPECT_EQ(row.value("cha_tip"), kinds[1]);
        EXPECT_EQ(row.value("cha_cinsi"), kinds[2]);

        k.db->statements.clear();
        k.dm->EFaturaExists(IncomingEDocumentModul(c.tip), 4, QStringLiteral("FT-0042"));
        ASSERT_EQ(k.sent().size(), 1);
        EXPECT_TRUE(holds(row, k.sent().first().section(QStringLiteral(" WHERE "), -1)))
            << k.sent().first().toStdString();

        const QString list = k.dm->EFaturaListSQL(DateTimeConv::fromDate(QDate(2026, 12, 1)),
                                                  DateTimeConv::fromDate(QDate(2026, 12, 17)));
        QStringList takenBy;
        for (const QString &select : list.split(QStringLiteral(" UNION ALL "))) {
            const QString kind = select.section(QStringLiteral("AS SEC, '"), 1).section(u'\'', 0, 0);
            if (holds(row, select.section(QStringLiteral("WHERE "), -1)))
                takenBy << kind;
        }
        EXPECT_EQ(takenBy.join(u','), QLatin1String(c.listed)) << list.toStdString();
        this->c->expectSound();
        this->c.reset();
    }
}

// ReadFatura is the connector's invoice import; here it is replaced so the
// sequence around it shows.
class MikroImporting : public TkvMikroDataMod {
public:
    using TkvMikroDataMod::TkvMikroDataMod;
    bool fail = false;
    void ReadFatura(TFaturaTip, TStream &) override
    {
        if (fail)
            throw KvDatabaseError(QStringLiteral("import failed"), QString());
        ExecQuery(QStringLiteral("SELECT 1 AS IMPORT"), true);
    }
};

TEST(MikroEFaturaImport, ReadEFaturaLogsAfterTheImportAndNothingWhenItFails)
{
    testkit::ConnectorUnderTest<MikroImporting> k(settingsFor("16"));
    k.connect();
    MemoryStream S;
    k.dm->ReadEFatura(ftAlisIade, S, QStringLiteral("E'1"));
    EXPECT_EQ(k.sent(), (QStringList{QStringLiteral("SELECT 1 AS IMPORT"),
                                     QStringLiteral("INSERT INTO TBLEFATURALOG(MODULID, KARTNO, ETTN, TARIH) VALUES(15,0,N'E''1',GETDATE())")}));
    k.db->statements.clear();
    k.dm->fail = true;
    EXPECT_THROW(k.dm->ReadEFatura(ftAlis, S, QStringLiteral("E2")), KvDatabaseError);
    EXPECT_TRUE(k.sent().isEmpty());
    k.expectSound(schema());
}

// The component's matching sequence: updateEFatura, the unmatched counts,
// then saveStok of what the user matched.
TEST_F(MikroEFaturaTest, UpdateEFaturaMatchesCustomersProductsAndUnitsInOrder)
{
    for (const bool guid : {false, true}) {
        Mikro &k = firm(guid);
        k.dm->updateEFatura(true, QStringLiteral("EFAT_H"), QStringLiteral("EFAT_D"), QStringLiteral("120.01"),
                            QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S8"), QStringLiteral("S10"),
                            QStringLiteral("S18"), QStringLiteral("S'20"), QStringLiteral("unused"), QStringLiteral("T1"),
                            QStringLiteral("T8"), QStringLiteral("T10"), QStringLiteral("T18"), QStringLiteral("T20"));
        const QStringList sent = k.sent();
        ASSERT_EQ(sent.size(), 21);
        const QString key = guid ? QStringLiteral("cari_Guid") : QStringLiteral("cari_kod");
        // The caller's tax number against the customer's, the pattern against the account code.
        EXPECT_EQ(sent[0], QStringLiteral("UPDATE [EFAT_H] SET  FIRMAID = (SELECT ID FROM TBLKVCARIDATA WHERE DATA = "
                                          "(SELECT TOP 1 %1 FROM CARI_HESAPLAR WHERE cari_kod LIKE N'120.%' AND "
                                          "cari_vdaire_no = [EFAT_H].VERGINO))  WHERE FATURATIPI <> 'TEVKIFAT' AND "
                                          "ISNULL(FIRMAID, 0) < 1 ")
                               .arg(key));
        EXPECT_EQ(sent[1], "UPDATE [EFAT_H] SET FIRMAID = (SELECT TOP 1 TEVKIFATCIKISCARIID FROM TBLEFATURACARI WHERE "
                           "VERGINO = [EFAT_H].VERGINO)  WHERE FATURATIPI = 'TEVKIFAT' AND ISNULL(FIRMAID, 0) < 1");
        EXPECT_EQ(sent[2], "UPDATE [EFAT_H] SET FIRMAID = (SELECT TOP 1 CIKISCARIID FROM TBLEFATURACARI WHERE "
                           "VERGINO = [EFAT_H].VERGINO)  WHERE FATURATIPI <> 'TEVKIFAT' AND ISNULL(FIRMAID, 0) < 1");
        EXPECT_TRUE(sent[3].contains(QLatin1String("WHERE cari_vdaire_no = [EFAT_H].VERGINO  COLLATE Turkish_CS_AI)) WHERE ISNULL(FIRMAID, 0) < 1")));
        EXPECT_TRUE(sent[4].contains(QStringLiteral("(SELECT TOP 1 %1 FROM CARI_HESAPLAR WHERE cari_kod  = N'120.01'))").arg(key)));
        EXPECT_EQ(sent[5], QStringLiteral("UPDATE [EFAT_H] SET UNVAN = (SELECT TOP 1 cari_kod FROM CARI_HESAPLAR WHERE "
                                          "%1 = (SELECT DATA FROM TBLKVCARIDATA WHERE ID = [EFAT_H].FIRMAID))").arg(key));
        EXPECT_EQ(sent[6], "UPDATE [EFAT_D] SET STOKID = ISNULL((SELECT TOP 1 KARTNO FROM TBLEFATURASTOK WHERE "
                           "FATURATIPI <> 'TEVKIFAT' AND CINSI = [EFAT_D].KODU), 0) ");
        const int rates[] = {0, 1, 8, 10, 18, 20};
        const char *codes[] = {"N'S0'", "N'S1'", "N'S8'", "N'S10'", "N'S18'", "N'S''20'"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(sent[7 + i], QStringLiteral("UPDATE [EFAT_D] SET STOKID = ISNULL((SELECT TOP 1 sto_plu_no FROM STOKLAR "
                                                  "WHERE sto_kod = %1), 0) WHERE FATURATIPI <> 'TEVKIFAT' AND "
                                                  "ISNULL(STOKID, 0) = 0 AND KDVYUZDE = %2")
                                       .arg(QLatin1String(codes[i])).arg(rates[i]));
        EXPECT_TRUE(sent[13].contains(QLatin1String("FATURATIPI = 'TEVKIFAT' AND CINSI = [EFAT_D].KODU), 0)   WHERE ISNULL(STOKID, 0) = 0 ")));
        // Withholding lines have no fallback product at rate 0.
        const int tRates[] = {1, 8, 10, 18, 20};
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(sent[14 + i].endsWith(QStringLiteral("WHERE FATURATIPI = 'TEVKIFAT' AND ISNULL(STOKID, 0) = 0 AND KDVYUZDE = %1")
                                                  .arg(tRates[i])))
                << sent[14 + i].toStdString();
        EXPECT_EQ(sent[19], "UPDATE [EFAT_D] SET  CINSI = (SELECT sto_isim FROM STOKLAR WHERE sto_plu_no = [EFAT_D].STOKID)");
        EXPECT_EQ(sent[20], "UPDATE [EFAT_D] SET BIRIMI = ISNULL((SELECT TOP 1 BIRIMADI FROM TBLEFATURABIRIM WHERE "
                            "EFATURABIRIMADI = [EFAT_D].BIRIMI), [EFAT_D].BIRIMI)");

        k.db->statements.clear();
        EXPECT_EQ(k.dm->checkEFaturaEmptySQL(QStringLiteral("EFAT_H"), QStringLiteral("EFAT_D")),
                  "Select  (Select Count(*) from(SELECT DISTINCT(VERGINO) FROM [EFAT_H] WHERE COALESCE(FIRMAID, 0) < 1 OR "
                  "FIRMAID = '') AS A) AS CARIID,  (Select Count(*) from [EFAT_D] WHERE COALESCE(STOKID, 0) BETWEEN "
                  "-999999 AND 0) AS STOKID");
        k.dm->saveStok(QStringLiteral("EFAT_D"));
        ASSERT_EQ(k.sent().size(), 1) << "the old matches go only together with the new ones";
        const QString script = k.sent().first();
        EXPECT_TRUE(script.startsWith(QLatin1String("DELETE FROM TBLEFATURASTOK WHERE CINSI IN(SELECT KODU FROM [EFAT_D])\r\n "
                                                    "INSERT INTO TBLEFATURASTOK(KARTNO, CINSI, GIRISKDVKODU,")));
        EXPECT_TRUE(script.contains(QLatin1String("TEVKIFATCIKISIADEKODU)  SELECT STOKID, KODU, GIRISKDVKODU,")));
        EXPECT_TRUE(script.contains(QLatin1String(", CIKISIADETEVKIFATKODU FROM [EFAT_D] WHERE ISNULL(STOKID, 0) <> 0 OR ")));
    }
}

TEST_F(MikroEFaturaTest, CallerTableNamesAreCheckedIdentifiers)
{
    Mikro &k = firm(true);
    const QString bad = QStringLiteral("T]; DROP TABLE STOKLAR; --");
    const auto update = [&](const QString &tn, const QString &dn) {
        k.dm->updateEFatura(false, tn, dn, QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                            QString(), QString(), QString(), QString(), QString(), QString());
    };
    EXPECT_THROW(update(bad, QStringLiteral("D")), KvSqlValueError);
    EXPECT_THROW(update(QStringLiteral("H"), bad), KvSqlValueError);
    EXPECT_THROW(update(QString(), QStringLiteral("D")), KvSqlValueError);
    EXPECT_THROW(k.dm->saveStok(bad), KvSqlValueError);
    EXPECT_THROW(k.dm->checkEFaturaEmptySQL(bad, QStringLiteral("D")), KvSqlValueError);
    EXPECT_THROW(k.dm->checkEFaturaEmptySQL(QStringLiteral("H"), bad), KvSqlValueError);
    EXPECT_TRUE(k.sent().isEmpty());
    // Purchases look among the payable accounts and the purchase columns.
    update(QStringLiteral("H"), QStringLiteral("D"));
    EXPECT_TRUE(k.sent()[0].contains(QLatin1String("WHERE cari_kod LIKE N'320.%' AND cari_vdaire_no = [H].VERGINO")));
    EXPECT_TRUE(k.sent()[1].contains(QLatin1String("SELECT TOP 1 TEVKIFATCARIID FROM TBLEFATURACARI")));
    EXPECT_TRUE(k.sent()[2].contains(QLatin1String("SELECT TOP 1 CARIID FROM TBLEFATURACARI")));
}

TEST_F(MikroEFaturaTest, TheEmptyOperationsSendNothing)
{
    Mikro &k = firm(false);
    EXPECT_EQ(k.dm->hesapPlaniSQL(), "Select muh_hesap_kod As Kod, muh_hesap_isim1 As Aciklama from MUHASEBE_HESAP_PLANI");
    EXPECT_EQ(k.dm->EIrsaliyeListSQL(0, 0), QString());
    TkvQuery q;
    q.SQL = QStringLiteral("kept");
    k.dm->createEIrsaliyeSQLS(QString(), 5, &q, &q, &q, &q, &q, &q);
    EXPECT_EQ(q.SQL, "kept");
    k.dm->updateEfaturaField(DbResult());
    k.dm->muhasebeFisiYaz(ftSatis, QString(), QString(), QString());
    EXPECT_EQ(k.dm->FindBirimID(QStringLiteral("1"), QStringLiteral("2")).toInt(), 0);
    EXPECT_EQ(k.dm->findCariID(QStringLiteral("120.01")), 0);
    EXPECT_TRUE(k.sent().isEmpty());
}

// The e-invoice statements of both key modes, for the live layer.
std::vector<Generated> eFaturaStatements()
{
    std::vector<Generated> out;
    for (const bool guid : {true, false}) {
        const MikroSql::Keys keys(guid);
        const QString mode = guid ? QStringLiteral("guid ") : QStringLiteral("code ");
        const QList<MikroEFatura::FallbackStok> plain{{0, QStringLiteral("S0")}, {18, QStringLiteral("S18")}};
        for (const QString &sql :
             QStringList{MikroEFatura::listSql(keys, QDate(2026, 12, 1), QDate(2026, 12, 17)), MikroEFatura::saticiSql(),
                         MikroEFatura::baslikSql(keys, 1), MikroEFatura::detaySql(keys, 1), MikroEFatura::kdvSql(keys, 1),
                         MikroEFatura::cariSql(keys, 1), MikroEFatura::existsSql(12, QStringLiteral("A1")),
                         MikroEFatura::hesapPlaniSql()})
            out.push_back({mode + QStringLiteral("e-fatura"), sql});
    }
    return out;
}

TEST(MikroEFaturaLive, ServerParsesTheEFaturaQueries)
{
    const std::unique_ptr<QtDbSession> server = testkit::liveMssql();
    if (!server)
        GTEST_SKIP() << "KORVANE_TEST_MSSQL is not set: no SQL Server here to run the e-invoice queries on";
    testkit::expectServerParses(*server, eFaturaStatements());
}

} // namespace
