// The exports from files of the program folder and from the extra tables:
// exact bytes and stream positions.
#include "ImportTestSupport.h"
#include "OutgoingRecords.h"

using namespace importtest;

namespace {
// Calls the exports on a prepared program folder or on database tables and checks the resulting
// streams byte by byte: size as a multiple of the record size, field values, zero filling and
// where the position is left. Tests assert the size first and then copy records out by index,
// which does not depend on the stream's position. Several also set the engine's current document
// or customer fields beforehand to see them reset. The tests at the end run once for each
// configured server.
template <class R>
R recordAt(const TStream &s, int index)
{
    R r;
    // Copying avoids reading a record through a pointer that may not be aligned for it. The index
    // is not checked against the stream, so the size has to be asserted before.
    std::memcpy(&r, s.Memory() + index * sizeof(R), sizeof(R));
    return r;
}

// A start at or past the end gives true, as no byte is left to contradict it; callers make sure of
// the length first.
bool zeroFrom(const QByteArray &bytes, qsizetype from)
{
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (bytes.at(i) != 0)
            return false;
    return true;
}
} // namespace

// Each line becomes 516 bytes, a 4-byte number and then zeros, so three lines give 1548. The line
// end after 23 makes no fourth record.
TEST(GenericExports, FlagCodesFromTheFileInAnyCase)
{
    Engine e;
    e.home.write(QStringLiteral("BayrakKod.txt"), "21\r\n22\r\n23\r\n");
    TStream s;
    e.dm->CreateBayrakKodStream(s);
    ASSERT_EQ(s.Size(), 3 * 516);
    EXPECT_EQ(s.Position(), 0);
    const QByteArray bytes = s.ToByteArray();
    for (int i = 0; i < 3; ++i) {
        const QByteArray rec = bytes.mid(i * 516, 516);
        std::int32_t kod = 0;
        std::memcpy(&kod, rec.constData(), 4);
        EXPECT_EQ(kod, 21 + i);
        EXPECT_TRUE(zeroFrom(rec, 4));
    }
}

// Records are written as the lines are read: 21 is already in the stream when abc raises the
// error, and 23 is never reached.
TEST(GenericExports, FlagCodeThatIsNoNumberEndsTheExport)
{
    Engine e;
    e.home.write(QStringLiteral("BAYRAKKOD.TXT"), "21\nabc\n23\n");
    TStream s;
    EXPECT_THROW(e.dm->CreateBayrakKodStream(s), KvError);
    EXPECT_EQ(s.Size(), 516);
}

TEST(GenericExports, MissingFilesGiveEmptyRewoundStreams)
{
    Engine e;
    TStream flags, cards;
    e.dm->CreateBayrakKodStream(flags);
    e.dm->CreateVISAKartStream(cards);
    EXPECT_EQ(flags.Size(), 0);
    EXPECT_EQ(cards.Size(), 0);
    TStream barkod;
    // The stream starts with content so that the size of 0 below proves it was emptied, not merely
    // left alone.
    barkod.Write("old", 3);
    e.dm->FCurrentFaturaBelgeNo = QStringLiteral("F1");
    e.dm->FCurrentTahsilatBelgeNo = QStringLiteral("T1");
    e.dm->FCurrentCariID = 9;
    e.dm->createBarkodPrintStream(1, barkod);
    EXPECT_EQ(barkod.Size(), 0);
    EXPECT_EQ(barkod.Position(), 0);
    // The current document numbers and customer are cleared even though no template was found, so
    // a caller has to set them again before each call.
    EXPECT_TRUE(e.dm->FCurrentFaturaBelgeNo.isEmpty());
    EXPECT_TRUE(e.dm->FCurrentTahsilatBelgeNo.isEmpty());
    EXPECT_EQ(e.dm->FCurrentCariID, -1);
}

TEST(GenericExports, CardKindsOneRecordPerLine)
{
    Engine e;
    // 300 characters do not fit KARTADI. The line still yields a record, which keeps the count at
    // three.
    const QString longName(300, u'K');
    e.home.write(QStringLiteral("kartlar.TXT"), (QStringLiteral("Bonus Kart\r\nAxess Şık\n") + longName + u'\n').toUtf8());
    TStream s;
    e.dm->CreateVISAKartStream(s);
    ASSERT_EQ(s.Size(), 3 * 1560);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(WideArrayToStr(recordAt<TVISAKartRec>(s, 0).KARTADI), QStringLiteral("Bonus Kart"));
    EXPECT_EQ(WideArrayToStr(recordAt<TVISAKartRec>(s, 1).KARTADI), QStringLiteral("Axess Şık"));
    const TVISAKartRec third = recordAt<TVISAKartRec>(s, 2);
    EXPECT_TRUE(WideArrayToStr(third.KARTADI).isEmpty()) << "too long for the field: stored empty";
    EXPECT_TRUE(zeroFrom(s.ToByteArray().mid(2 * 1560, 1560), 0)) << "and nothing else set";

    // As Notepad of an older Windows saves it, and as newer editors do, with a
    // byte-order mark.
    const std::pair<QByteArray, const char *> files[] = {{"Axess \xDE\xFDk\r\nWorld \xC7\xF0\r\n", "windows-1254"},
                                                         {"\xEF\xBB\xBF" "Axess Şık\r\nWorld Çğ\r\n", "utf-8"}};
    // Both files must give the same text as the unmarked UTF-8 above, and the mark must not end up
    // in the first name. Its last escape and the A after it are separate literals because a hex
    // escape would take the A as another digit.
    for (const auto &[bytes, what] : files) {
        e.home.write(QStringLiteral("kartlar.TXT"), bytes);
        TStream t;
        e.dm->CreateVISAKartStream(t);
        ASSERT_EQ(t.Size(), 2 * 1560) << what;
        EXPECT_EQ(WideArrayToStr(recordAt<TVISAKartRec>(t, 0).KARTADI), QStringLiteral("Axess Şık")) << what;
        EXPECT_EQ(WideArrayToStr(recordAt<TVISAKartRec>(t, 1).KARTADI), QStringLiteral("World Çğ")) << what;
    }
}

TEST(GenericExports, TemplatesLoadedWholeByNumber)
{
    struct Case {
        int I;
        const char *file;
    };
    // 1 and 2 have templates of their own; 7 and 0 both fall to the general one. The names differ
    // in case from the files the engine finds.
    const Case cases[] = {{1, "ean8.cod"}, {2, "EAN13.COD"}, {7, "GenelBarkod.cod"}, {0, "GENELBARKOD.COD"}};
    for (const Case &c : cases) {
        Engine e;
        e.home.write(QStringLiteral("EAN8.COD"), "eight");
        e.home.write(QStringLiteral("EAN13.COD"), "thirteen");
        // The length is given because the content has a zero byte in the middle; without it the
        // array would end after "gen". The export must copy past that byte as well.
        e.home.write(QStringLiteral("GENELBARKOD.COD"), QByteArray("gen\0eral", 8));
        TStream s;
        // Longer than each template, so a stream overwritten but not cut would keep a tail of the
        // old text.
        s.Write("previous content", 16);
        e.dm->createBarkodPrintStream(c.I, s);
        const QByteArray want = c.I == 1 ? QByteArray("eight") : c.I == 2 ? QByteArray("thirteen") : QByteArray("gen\0eral", 8);
        EXPECT_EQ(s.ToByteArray(), want) << c.I;
        EXPECT_EQ(s.Position(), 0);
    }
    Engine e;
    e.home.write(QStringLiteral("logo.cod"), "\x89PNG");
    TStream s;
    e.dm->FCurrentCariID = 3;
    // The image is copied unchanged from logo.cod, and this call too sets the current customer
    // back to -1.
    e.dm->createDizaynImageStream(s);
    EXPECT_EQ(s.ToByteArray(), QByteArray("\x89PNG"));
    EXPECT_EQ(e.dm->FCurrentCariID, -1);
}

namespace {
// Adds nothing to the fixture but gives these tests a suite name of their own, to which the
// servers are bound at the end.
class Exports : public OnServer {};
} // namespace

TEST_P(Exports, CommissionsAndRestrictionsFromTheExtraTables)
{
    db().execute(QStringLiteral("INSERT INTO ") + t("TBLODEMEKOMISYON")
                 + QStringLiteral("(ODEMETIPI, KOMISYON, URUNGRUBU, FIELDNAME) VALUES(3, 1.25, 'GIDA', 2)"));
    db().execute(QStringLiteral("INSERT INTO ") + t("TBLURUNKISITLAMA")
                 + QStringLiteral("(FILTREALANI, MAXIMUMMIKTAR, FILTREDEGERI) VALUES(4, 12.5, 'Sigara')"));
    db().execute(QStringLiteral("INSERT INTO ") + t("TBLURUNKISITLAMA")
                 + QStringLiteral("(FILTREALANI, MAXIMUMMIKTAR, FILTREDEGERI) VALUES(5, 1, 'İçki')"));
    TStream k;
    e.dm->CreateOdemeKomisyonStream(k);
    ASSERT_EQ(k.Size(), 152);
    EXPECT_EQ(k.Position(), 0);
    const TOdemeKomisyonRec c = recordAt<TOdemeKomisyonRec>(k, 0);
    EXPECT_EQ(c.ODEMETIPI, 3);
    // FIELDNAME holds a number, not text.
    EXPECT_EQ(c.FIELDNAME, 2);
    EXPECT_DOUBLE_EQ(c.KOMISYON, 1.25);
    EXPECT_EQ(ShortWideArrayToStr(c.URUNGRUBU), QStringLiteral("GIDA"));

    TStream u;
    e.dm->CreateUrunKisitlamaStream(u);
    ASSERT_EQ(u.Size(), 2 * 144);
    // Unlike the commission stream, this one is not rewound, so a reader has to go back to the
    // start first.
    EXPECT_EQ(u.Position(), u.Size()) << "left after the last record";
    QStringList values;
    for (int i = 0; i < 2; ++i)
        values << ShortWideArrayToStr(recordAt<TUrunKisitlamaRec>(u, i).FILTREDEGERI);
    // The rows may arrive in either order. Sorting goes by character code, which puts S before İ.
    values.sort();
    EXPECT_EQ(values, (QStringList{QStringLiteral("Sigara"), QStringLiteral("İçki")}));

    // A missing table: the commission export leaves the engine's error file,
    // the restriction export raises the query error alone.
    e.dm->donemPrefix = prefix + QStringLiteral("X");
    TStream none;
    EXPECT_THROW(e.dm->CreateOdemeKomisyonStream(none), KvDatabaseError);
    EXPECT_EQ(e.files().filter(QStringLiteral("SQL/HATA/")).size(), 1);
    EXPECT_THROW(e.dm->CreateUrunKisitlamaStream(none), KvDatabaseError);
    // The count is still 1, so the second failure added no file to the one from the commission
    // export.
    EXPECT_EQ(e.files().filter(QStringLiteral("SQL/HATA/")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Servers, Exports, ::testing::ValuesIn(kServers), serverName);
