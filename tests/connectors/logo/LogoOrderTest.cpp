// LOGO orders: one order fiche and its lines, linked by the fiche's own key.
#include "HandheldDocuments.h"
#include "LogoTestSupport.h"
#include "ModuleNumbers.h"

using namespace logotest;
using namespace testkit::documents;

namespace {
const QString kLogFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss:zzz");

MemoryStream siparis(std::initializer_list<TFaturaSatirRec> lines, TFaturaBaslikRec h = faturaBaslik())
{
    return document(h, lines);
}

// The column list of an insert of the script: the names between
// "INSERT INTO <table>(" and the closing bracket before SELECT.
QStringList columnsOf(const QString &script, const QString &table)
{
    const QString open = QStringLiteral("INSERT INTO ") + table + u'(';
    const qsizetype from = script.indexOf(open);
    if (from < 0)
        return {};
    const qsizetype to = script.indexOf(QStringLiteral("SELECT "), from);
    QString list = script.mid(from + open.size(), to - from - open.size());
    list = list.trimmed();
    list.chop(1);
    QStringList out;
    for (const QString &c : list.split(u','))
        if (!c.trimmed().isEmpty())
            out << c.trimmed();
    return out;
}

class LogoOrder : public LogoTest {};

TEST_F(LogoOrder, OneFicheItsLinesAndTheirAmountDiscounts)
{
    for (const bool older : {false, true}) {
        Logo &k = make(older ? "[DATABASE]\r\nLOGOGO2=1\r\n" : "");
        TFaturaSatirRec l = faturaSatir(30, 31, 2, 10);
        l.ISKONTO1 = 1;
        l.ISKONTO2 = 0.5;
        MemoryStream S = siparis({l, faturaSatir(40, 41, 1, 4)});
        k.dm->ReadFatura(ftAlinanSiparis, S);

        const TFaturaBaslikRec h = faturaBaslik();
        ASSERT_EQ(k.sent().size(), 2) << k.sent().join(u'\n').toStdString();
        // A retry of the same order is found in the duplicate log.
        EXPECT_EQ(k.sent()[0],
                  k.dm->checkKVDataSQL(KVModul::AlinanSiparis, 12, 501, h.KAYITTARIHI, 118.5, true, kLogFormat));
        const QString script = k.sent()[1];
        EXPECT_EQ(script.count(QLatin1String("INSERT INTO LG_001_03_ORFICHE(")), 1);
        EXPECT_EQ(script.count(QLatin1String("INSERT INTO LG_001_03_ORFLINE(")), 2);
        EXPECT_EQ(script.count(QLatin1String("Set @FaturaRef")), 1);
        EXPECT_TRUE(script.contains(QLatin1String("\r\nSet @FaturaRef = SCOPE_IDENTITY()\r\n")));
        EXPECT_FALSE(script.contains(QLatin1String("MAX(LOGICALREF)")));
        EXPECT_EQ(columnsOf(script, QStringLiteral("LG_001_03_ORFICHE")).size(), 126) << "layout " << older;
        EXPECT_EQ(columnsOf(script, QStringLiteral("LG_001_03_ORFLINE")).size(), 176) << "layout " << older;
        EXPECT_TRUE(script.contains(QLatin1String("\r\nSet @BelgeNo = N'FT-0042'\r\n")));
        // 2 x 10 less the discount amounts 1 and 0.5.
        EXPECT_TRUE(script.contains(QLatin1String("\r\nSet @SatirKDVMatrah      = 18.500\r\n")));
        EXPECT_TRUE(script.contains(QLatin1String("\r\nSet @FaturaSatirNetTutar = 18.500\r\n")));
        EXPECT_TRUE(script.contains(QLatin1String("\r\nSet @Kur           = 0\r\n")));
        EXPECT_TRUE(script.contains(QLatin1String("INSERT INTO LG_001_TBLKVONLINEDATA")));
    }
}

TEST_F(LogoOrder, RetryIsArchivedAsADuplicateAndNotRun)
{
    Logo &k = make();
    const TFaturaBaslikRec h = faturaBaslik();
    k.db->answer(k.dm->checkKVDataSQL(KVModul::VerilenSiparis, 12, 501, h.KAYITTARIHI, 118.5, true, kLogFormat),
                 {"SAYAC"}, {{1}});
    MemoryStream S = siparis({faturaSatir(30, 31, 2, 10)});
    k.dm->ReadFatura(ftVerilenSiparis, S);
    EXPECT_EQ(k.sent().size(), 1);
    EXPECT_FALSE(k.file(QStringLiteral("_MUKERRER_FATURA.SQL")).isEmpty()) << k.files().join(u' ').toStdString();
}
} // namespace
