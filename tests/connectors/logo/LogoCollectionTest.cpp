// LOGO collections: cash, cheques, notes and card receipts of one customer.
#include "HandheldDocuments.h"
#include "LogoTestSupport.h"

#include <QFile>

using namespace logotest;
using namespace testkit::documents;

namespace {
// The lookup of the document prefix for staff member 12, the first statement the mixed collection
// sends. Left unanswered, it makes document numbers start with KV.
const QString kPrefixSql =
    QStringLiteral("Select BELGEBASLIK from LG_001_03_TBLPERSONELHELPER WHERE PERSONEL = 12");

// One collection as a test describes it: the payment lines by kind and amount, then the detail
// records that cheque, note and card lines need. The lists default to empty, and the order of the
// fields matters because the tests fill them by position.
struct Tahsilat {
    std::vector<std::pair<CollectionLineKind, double>> lines;
    std::vector<TCekRec> cheques = {};
    std::vector<TSenetRec> notes = {};
    std::vector<TVisaTahsilatRec> cards = {};
};

// Lays the records out in the order the import reads them: header, lines, cheques, notes, cards.
// The header carries the line count. The total is passed separately and not summed: the mixed
// test's lines add up to 103.5 under a total of 100.
MemoryStream collection(const Tahsilat &t, double total = 100)
{
    MemoryStream S;
    put(S, tahsilatBaslik(int(t.lines.size()), total));
    for (const auto &[kind, tutar] : t.lines)
        put(S, tahsilatSatir(kind, tutar));
    for (const TCekRec &c : t.cheques)
        put(S, c);
    for (const TSenetRec &n : t.notes)
        put(S, n);
    for (const TVisaTahsilatRec &v : t.cards)
        put(S, v);
    return S;
}

// The tables inserted into, in order, and the amounts set, in order.
QStringList insertedTables(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (l.startsWith(QLatin1String("INSERT INTO LG_001_03_")))
            out << l.mid(22, l.indexOf(u'(') - 22);
    return out;
}

// The prefix is 21 characters including its aligning spaces, so what remains is the bare amount,
// such as 12.5000.
QStringList amounts(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines)
        if (l.startsWith(QLatin1String("Set @IslemTutari   = ")))
            out << l.mid(21);
    return out;
}

// Returns the nth insert into a table, counted from 0, as its column line and the line after it.
// The bracket in the comparison keeps a table from matching a longer name that begins the same
// way. When there is no such insert the result is empty, so a contains() check on it fails.
QString valuesOf(const QStringList &lines, const QString &table, int nth = 0)
{
    int seen = 0;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("INSERT INTO LG_001_03_") + table + u'(') && seen++ == nth)
            return lines[i] + u'\n' + lines[i + 1];
    return {};
}

// The import sends its whole script as one statement, after its lookups. script() takes that last
// statement apart into lines, and the checks work on those. The expectation does not stop the
// test, so the empty list is handled again before last() is called.
class LogoCollection : public LogoTest {
protected:
    QStringList script(Logo &k) const
    {
        const QStringList sent = k.sent();
        EXPECT_FALSE(sent.isEmpty());
        return sent.isEmpty() ? QStringList() : sent.last().split(QStringLiteral("\r\n"));
    }
};

TEST_F(LogoCollection, BlocksFollowCashThenChequesNotesAndCardsWithTheirAmounts)
{
    Logo &k = make();
    // The lines are deliberately out of order, with the card first and cash third, to show that
    // the blocks follow the kind of payment and not the order of entry.
    MemoryStream S = collection({{{CollectionLineKind::Card, 40},
                                  {CollectionLineKind::Note, 20},
                                  {CollectionLineKind::Cash, 12.5},
                                  {CollectionLineKind::Cheque, 30},
                                  {CollectionLineKind::Other, 1}},
                                 {cek(u"Garanti", 30)},
                                 {senet(20)},
                                 {visa(40)}});
    k.dm->ReadCariIslem(0, S);
    ASSERT_EQ(k.sent().first(), kPrefixSql);
    const QStringList lines = script(k);
    EXPECT_EQ(insertedTables(lines),
              (QStringList{"KSLINES", "CLFLINE", "PAYTRANS",                        // cash
                           "CSROLL", "CLFLINE", "PAYTRANS", "CSCARD", "CSTRANS",   // cheque
                           "CSROLL", "CLFLINE", "PAYTRANS", "CSCARD", "CSTRANS",   // note
                           "CLFICHE", "CLFLINE", "PAYTRANS", "BNFICHE", "BNFLINE"})); // card receipt
    // Four amounts for five lines: the line of kind Other sets the customer but writes no block,
    // so its 1 appears nowhere.
    EXPECT_EQ(amounts(lines), (QStringList{"12.5000", "30.0000", "20.0000", "40.0000"}));
    EXPECT_EQ(lines.filter(QStringLiteral("Set @CariID = 77")).size(), 5) << "one for each line read";

    // Account lines: module and code by kind; the card receipt's carries its card and approval.
    const QString cash = valuesOf(lines, QStringLiteral("CLFLINE"), 0);
    EXPECT_TRUE(cash.contains(QLatin1String("@IslemRef, @IslemTarihi, 0, 0, 10, 1, 0,"))) << cash.toStdString();
    // The account lines are picked by block order: 0 cash, 1 cheque, 2 note, 3 card. The leading
    // comma and space anchor the match, so that 6 cannot be the end of a longer number.
    EXPECT_TRUE(valuesOf(lines, QStringLiteral("CLFLINE"), 1).contains(QLatin1String(", 6, 61, 0,")));
    EXPECT_TRUE(valuesOf(lines, QStringLiteral("CLFLINE"), 2).contains(QLatin1String(", 6, 62, 0,")));
    const QString card = valuesOf(lines, QStringLiteral("CLFLINE"), 3);
    EXPECT_TRUE(card.contains(QLatin1String(", 5, 70, 1,")));
    EXPECT_TRUE(card.contains(QLatin1String("N'4111********1111'")));
    EXPECT_TRUE(card.contains(QLatin1String("N'778899'")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @BankaAdi = N'Garanti'")));
    EXPECT_TRUE(valuesOf(lines, QStringLiteral("CSCARD"), 0)
                    .contains(QLatin1String("@IslemNo, '', @BankaAdi, '', '', N'Ankara', N'Ali Veli'")));
    EXPECT_TRUE(valuesOf(lines, QStringLiteral("CSCARD"), 0).contains(QLatin1String("'31.01.2027', '01.12.2026'")));
    // The card block pads this assignment differently from the cheque block. The list is searched
    // for whole lines, so the spaces have to match exactly.
    EXPECT_TRUE(lines.contains(QStringLiteral("Set @BankaAdi      = N'POS-1'")));
    EXPECT_TRUE(valuesOf(lines, QStringLiteral("BNFLINE")).contains(QLatin1String("160, @IslemTutari, 1, @IslemTutari")));
    // The cash-desk line points to its account line once that has its key.
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "UPDATE LG_001_03_KSLINES SET TRANSREF = @IslemTuru WHERE LOGICALREF = @IslemRef")));
}

// SCOPE_IDENTITY() returns the key this script's own insert drew, while a highest LOGICALREF could
// belong to a row another session has just added.
TEST_F(LogoCollection, RowsAreLinkedByTheKeysTheirInsertsDrew)
{
    Logo &k = make();
    MemoryStream S = collection({{{CollectionLineKind::Cash, 50}, {CollectionLineKind::Cheque, 50}}, {cek(u"Akbank", 50)}});
    k.dm->ReadCariIslem(0, S);
    const QStringList lines = script(k);
    // The filter is case-sensitive, so both spellings are looked for.
    EXPECT_TRUE(lines.filter(QStringLiteral("Max(LOGICALREF)")).isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("MAX(LOGICALREF)")).isEmpty());
    // In the cash block @IslemRef holds the cash-desk row and @IslemTuru its account line. The
    // cheque block sets @IslemRef again, so the update that links the two cash rows has to run
    // before it.
    EXPECT_EQ(lines.filter(QStringLiteral("SCOPE_IDENTITY()")),
              (QStringList{"Set @IslemRef = SCOPE_IDENTITY()", "Set @IslemTuru = SCOPE_IDENTITY()",
                           "Set @IslemRef = SCOPE_IDENTITY()", "Set @LogicalRef = SCOPE_IDENTITY()"}));
    // The cheque's movement row carries two of the drawn keys, which is why both variables must
    // still hold their values here.
    EXPECT_TRUE(valuesOf(lines, QStringLiteral("CSTRANS")).contains(QLatin1String("@IslemTarihi, @LogicalRef, @IslemRef, 1,")));
}

// The first pass leaves the prefix lookup unanswered and expects KV. The second answers A'B, whose
// quote must be doubled in the script.
TEST_F(LogoCollection, NumberIsThePrefixAndTheKeyPaddedToSixDigits)
{
    for (const bool helper : {false, true}) {
        Logo &k = make();
        if (helper)
            k.db->answer(kPrefixSql, {"BELGEBASLIK"}, {{QStringLiteral("A'B")}});
        MemoryStream S = collection({{{CollectionLineKind::Card, 100}}, {}, {}, {visa(100)}});
        k.dm->ReadCariIslem(0, S);
        const QStringList lines = script(k);
        const QString P = helper ? QStringLiteral("N'A''B'") : QStringLiteral("N'KV'");
        // This value serves the document number: the last identity generated for CLFICHE plus one,
        // with IsNull making a missing identity count as 0.
        EXPECT_TRUE(lines.contains(QStringLiteral("Set @LogicalRef    = (Select IsNull(IDENT_CURRENT('LG_001_03_CLFICHE'), 0)) + 1")));
        // Key 42 has two digits, so four zeros are put before it and the number reads KV000042.
        // For a key of seven digits the count is negative and REPLICATE gives NULL. IsNull turns
        // that into an empty text, as otherwise the whole number would become NULL.
        EXPECT_TRUE(lines.contains(
            QStringLiteral("Set @IslemNo       = ") + P
            + QStringLiteral(" + IsNull(REPLICATE('0', 6 - DataLength(LTrim(RTrim(Convert(VarChar(32), @LogicalRef))))), '') "
                             "+ LTrim(RTrim((Convert(VarChar(32), @LogicalRef))))")))
            << helper;
        // Two plus signs with nothing between them would mean that an empty piece was joined into
        // the expression.
        EXPECT_TRUE(lines.filter(QStringLiteral("+  +")).isEmpty());
        // A card-only collection still writes its document number.
        EXPECT_TRUE(lines.contains(QStringLiteral("Set @BelgeNo       = '' ")));
        EXPECT_TRUE(valuesOf(lines, QStringLiteral("BNFLINE")).contains(P + QStringLiteral(", @IslemNo, @Aciklama")));
    }
}

// One cash and one card line reach both forms of PAYTRANS. The older layout is switched on by
// LOGOGO2, and the same collection under default settings gives the counts to compare with.
TEST_F(LogoCollection, OlderLayoutWritesKeysFirstAndLeavesOutTheNewerColumns)
{
    Logo &k = make("[DATABASE]\r\nLOGOGO2=1\r\n");
    MemoryStream S = collection({{{CollectionLineKind::Cash, 10}, {CollectionLineKind::Card, 90}}, {}, {}, {visa(90)}});
    k.dm->ReadCariIslem(0, S);
    const QStringList lines = script(k);
    // Counts the commas in the first line of valuesOf(), the column list, so commas inside the
    // values do not matter.
    const auto columns = [](const QString &insert) { return insert.section(u'\n', 0, 0).count(u',') + 1; };
    for (const char *t : {"KSLINES", "CLFLINE", "PAYTRANS", "CLFICHE", "BNFICHE", "BNFLINE"})
        EXPECT_TRUE(valuesOf(lines, QLatin1String(t)).contains(QLatin1String("(LOGICALREF,"))) << t;
    // The older layout gains LOGICALREF and loses 36 newer columns: 1 + 128 - 36 = 93 here and 92
    // for CLFLINE.
    EXPECT_EQ(columns(valuesOf(lines, QStringLiteral("KSLINES"))), 1 + 128 - 36);
    EXPECT_EQ(columns(valuesOf(lines, QStringLiteral("CLFLINE"))), 1 + 127 - 36);
    // Index 1 is the card receipt's row. It has 70 columns in the current layout; without DEVIR
    // and DEVIRCARDREF but with the key, 69 remain.
    EXPECT_EQ(columns(valuesOf(lines, QStringLiteral("PAYTRANS"), 1)), 1 + 68);

    Logo &current = make();
    MemoryStream C = collection({{{CollectionLineKind::Cash, 10}, {CollectionLineKind::Card, 90}}, {}, {}, {visa(90)}});
    current.dm->ReadCariIslem(0, C);
    const QStringList now = script(current);
    EXPECT_EQ(columns(valuesOf(now, QStringLiteral("KSLINES"))), 128);
    EXPECT_EQ(columns(valuesOf(now, QStringLiteral("CLFLINE"))), 127);
    EXPECT_EQ(columns(valuesOf(now, QStringLiteral("PAYTRANS"), 0)), 68);
    EXPECT_EQ(columns(valuesOf(now, QStringLiteral("PAYTRANS"), 1)), 70) << "the card receipt's adds DEVIR, DEVIRCARDREF";
}

TEST_F(LogoCollection, NothingHappensWithoutALineOrATotal)
{
    Logo &k = make();
    // This header announces one line, but none follows it in the stream.
    MemoryStream headerOnly;
    put(headerOnly, tahsilatBaslik(1, 100));
    k.dm->ReadCariIslem(0, headerOnly);
    MemoryStream zero = collection({{{CollectionLineKind::Cash, 0}}}, 0);
    k.dm->ReadCariIslem(0, zero);
    // Not even the prefix lookup is sent, and no archive file is left behind.
    EXPECT_TRUE(k.sent().isEmpty());
    EXPECT_TRUE(k.files().isEmpty()) << k.files().join(u' ').toStdString();
}

TEST_F(LogoCollection, ArchiveHoldingCardNumbersIsTheOwnersOnly)
{
    Logo &k = make();
    MemoryStream S = collection({{{CollectionLineKind::Card, 100}}, {}, {}, {visa(100)}});
    k.dm->ReadCariIslem(0, S);
    const QString archive = k.file(QStringLiteral(".SQL"));
    ASSERT_FALSE(archive.isEmpty()) << k.files().join(u' ').toStdString();
    // The archive keeps the first and last four digits of the card number, as the script does.
    EXPECT_TRUE(k.text(archive).contains(QLatin1String("4111********1111")));
    const QFileDevice::Permissions p = QFile(k.home.path() + archive).permissions();
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    // The mask joins four permissions, so a single one of them being set fails the check.
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}
} // namespace

// Without CHECKBELGE a collection is neither tested nor logged.
TEST_F(LogoCollection, WithCheckBelgeOffNeitherTestedNorLogged)
{
    Logo &k = make();
    k.dm->FCheckBelge = false;
    // Counting queries now report a match, so a duplicate test that still ran would find one and
    // keep the script from being sent.
    k.everyCountFindsOne();
    MemoryStream S = collection({{{CollectionLineKind::Cash, 100}}});
    k.dm->ReadCariIslem(0, S);
    ASSERT_FALSE(k.sent().isEmpty());
    EXPECT_TRUE(k.sent().last().contains(QLatin1String("INSERT INTO LG_001_03_KSLINES")));
    for (const QString &sql : k.sent())
        EXPECT_FALSE(sql.contains(QLatin1String("TBLKVONLINEDATA"))) << sql.toStdString();
    EXPECT_EQ(k.sent().filter(QStringLiteral("CLFLINE")).size(), 1) << "the script alone: no lookup of the account lines";
    EXPECT_TRUE(k.files().filter(QStringLiteral("_MUKERRER_")).isEmpty());
}

// The first run, in its own block, learns the text of the duplicate lookup. The second imports the
// same collection with that lookup answered by 1, so the test need not spell the SQL out.
TEST_F(LogoCollection, DuplicateFoundInLogoIsArchivedAndNotRun)
{
    QString lookup;
    {
        Logo &k = make();
        k.dm->FCheckBelge = true;
        MemoryStream S = collection({{{CollectionLineKind::Cash, 100}}});
        k.dm->ReadCariIslem(0, S);
        const QStringList sent = k.sent();
        // At least three statements are needed: the prefix lookup, the duplicate lookup and the
        // script. The duplicate lookup is the one just before the script.
        ASSERT_GE(sent.size(), 3) << sent.join(u'\n').toStdString();
        lookup = sent[sent.size() - 2];
        EXPECT_TRUE(lookup.contains(QLatin1String("CLFLINE"))) << lookup.toStdString();
        EXPECT_TRUE(sent.last().contains(QLatin1String("INSERT INTO LG_001_03_KSLINES")));
    }
    Logo &k = make();
    k.dm->FCheckBelge = true;
    k.db->answer(lookup, {"N"}, {{1}});
    MemoryStream S = collection({{{CollectionLineKind::Cash, 100}}});
    k.dm->ReadCariIslem(0, S);
    EXPECT_EQ(k.sent().last(), lookup) << "nothing runs after the lookup";
    // The refused script is kept whole in a file of its own, so the collection is not lost
    // although nothing was written to LOGO.
    const QString archived = k.file(QStringLiteral("_MUKERRER_TAHSILAT.SQL"));
    ASSERT_FALSE(archived.isEmpty()) << k.files().join(u' ').toStdString();
    EXPECT_TRUE(k.text(archived).contains(QLatin1String("INSERT INTO LG_001_03_KSLINES")));
}

// A collection LOGO refuses is filed in the error archive with its script and
// raised; no other connector's file is written.
TEST_F(LogoCollection, FailedCollectionIsFiledAndRaised)
{
    Logo &k = make();
    // A non-empty text makes the matching statement fail with that message, and an empty one lets
    // it pass. The lookups therefore succeed and the failure hits the script itself.
    k.db->failWhen = [](const QString &sql) {
        return sql.contains(QLatin1String("INSERT INTO LG_001_03_KSLINES")) ? QStringLiteral("deadlock") : QString();
    };
    MemoryStream S = collection({{{CollectionLineKind::Cash, 100}}});
    EXPECT_THROW(k.dm->ReadCariIslem(0, S), KvError);
    k.db->failWhen = {};
    const QStringList copies = k.failureCopies();
    // A single copy holds both the server's message and the script, so the failure can be
    // understood from that one file.
    ASSERT_EQ(copies.size(), 1) << k.files().join(u' ').toStdString();
    EXPECT_TRUE(copies.first().contains(QLatin1String("deadlock")));
    EXPECT_TRUE(copies.first().contains(QLatin1String("INSERT INTO LG_001_03_KSLINES")));
    EXPECT_FALSE(k.files().contains(QStringLiteral("KORVANE_HATA.SQL"), Qt::CaseInsensitive)) << k.files().join(u' ').toStdString();
}
