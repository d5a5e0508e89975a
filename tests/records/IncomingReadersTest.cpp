// Streams as the handhelds write them, built byte by byte at the documented
// offsets, read back through the readers; short and inconsistent streams are
// refused whole.
#include "IncomingReaders.h"
#include "RecordErrors.h"
#include "RecordTestBytes.h"

#include <gtest/gtest.h>

#include <limits>

using testbytes::put;
using testbytes::putText;

namespace {
// Sizes in bytes of the invoice header and of one line; a stream with n lines is 7008 + n * 4536
// bytes long.
constexpr qsizetype kFaturaBaslik = 7008;
constexpr qsizetype kFaturaSatir = 4536;

// One character beyond the 16-bit range: four bytes in UTF-8, two units in UTF-16. A field holding
// it comes back right only if both units are kept together.
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");

// A record image with every byte set, so that fields the readers must skip
// hold something other than zero.
QByteArray image(qsizetype size, char fill = '\xEE')
{
    return QByteArray(size, fill);
}

// Fills a 512-byte text field, which has room for 256 UTF-16 units. The field is cleared first, so
// none of the 0xEE fill is left behind the text to be read as further characters.
void putWide(QByteArray &b, qsizetype offset, const QString &text)
{
    std::memset(b.data() + offset, 0, 512);
    putText(b, offset, text);
}

// The same for the 130-byte text field of 65 UTF-16 units. Clearing 512 bytes here would wipe the
// fields that follow it.
void putShort(QByteArray &b, qsizetype offset, const QString &text)
{
    std::memset(b.data() + offset, 0, 130);
    putText(b, offset, text);
}

// 2024-02-29 14:05:09.123, plus 0.4 ms that the conversion rounds away.
const QDateTime kSaved(QDate(2024, 2, 29), QTime(14, 5, 9, 123));
// Day number plus the fraction of the day. 14:05:09.123 is 50709123 ms, so the fraction is
// 50709123.4 / 86400000, about 0.586911. Readers of this value must round to the nearest
// millisecond to get kSaved back.
TDateTime savedWithJitter()
{
    return DateTimeConv::fromDate(kSaved.date()) + (kSaved.time().msecsSinceStartOfDay() + 0.4) / 86400000.0;
}

// Builds one invoice header of 7008 bytes. Bytes that no put touches keep the 0xEE fill, for
// example 4 to 7 between the integer at 0 and the double at 8, so a field read from a wrong offset
// gives a visibly wrong value.
QByteArray faturaHeader()
{
    QByteArray h = image(kFaturaBaslik);
    put<std::int32_t>(h, 0, -1);
    put<double>(h, 8, 1234.56);
    putWide(h, 16, QStringLiteral("FTR-000123"));
    putWide(h, 528, QStringLiteral("Çarşamba teslim, ödeme ağustos"));
    put<double>(h, 1040, DateTimeConv::fromDate(QDate(2024, 2, 29)));
    put<std::int32_t>(h, 1048, 2);
    // Five text fields lie back to back, 512 bytes apart. The fifth starts at 1096 + 4 * 512 =
    // 3144 and ends at 3656, so reading OK5 there also confirms the spacing of the four before it.
    for (int i = 0; i < 5; ++i)
        putWide(h, 1096 + 512 * i, QStringLiteral("OK%1").arg(i + 1));
    put<std::int32_t>(h, 3672, 7);
    put<std::int32_t>(h, 3676, 12);
    put<double>(h, 3688, 188.33);
    put<std::int32_t>(h, 3696, 2);
    put<std::int32_t>(h, 3700, 2024);
    put<double>(h, 3712, savedWithJitter());
    put<double>(h, 3728, DateTimeConv::fromDate(QDate(2024, 3, 30)));
    put<double>(h, 4272, 0.0);
    put<std::int32_t>(h, 4280, 3);
    put<std::int32_t>(h, 4284, 1);
    put<std::int32_t>(h, 4800, 555);
    putWide(h, 4804, QStringLiteral("3 al 2 öde"));
    putWide(h, 5316, QStringLiteral("Atatürk Cad. No:5"));
    putShort(h, 5828, QStringLiteral("Yılmaz Nakliyat"));
    putShort(h, 6348, QStringLiteral("34 ABC 123"));
    putShort(h, 6868, QStringLiteral("İzmir"));
    return h;
}

// Builds one invoice line of 4536 bytes. Only the stock key and the quantity vary, which is enough
// to tell one line from the next when a test reads several.
QByteArray faturaLine(std::int32_t stokId, double miktar)
{
    QByteArray l = image(kFaturaSatir);
    put<std::int32_t>(l, 0, 9001);
    put<std::int32_t>(l, 4, stokId);
    put<std::int32_t>(l, 8, 44);
    put<double>(l, 16, miktar);
    put<std::int32_t>(l, 24, 20);
    put<double>(l, 32, 40.0);
    put<double>(l, 40, 5.0);
    put<double>(l, 72, 19.99);
    put<std::int32_t>(l, 104, 1);
    putWide(l, 2668, QStringLiteral("guid-") + kClef);
    // 63 units take 126 of the field's 130 bytes, so the text is followed by zeros and must come
    // back at its full length.
    putShort(l, 3700, QStringLiteral("K").repeated(63));
    put<double>(l, 3880, 7.25);
    return l;
}
} // namespace

TEST(IncomingReaders, InvoiceHeaderAndLinesAreReadAtTheirOffsets)
{
    // The stream is 7008 + 2 * 4536 = 16080 bytes long. The two lines differ in stock key and
    // quantity, so reading the first line twice would be noticed.
    MemoryStream s(faturaHeader() + faturaLine(501, 2.5) + faturaLine(502, 10));
    s.SetPosition(s.Size()); // the reader starts from the beginning itself
    const auto doc = ReadFaturaDocument(s);
    // ASSERT leaves the test here when there is no document; the reference taken on the next line
    // needs one.
    ASSERT_TRUE(doc.has_value());
    const TFaturaBaslikRec &h = doc->header;
    // The negative key must keep its sign, which it would lose if the four bytes were read as
    // unsigned.
    EXPECT_EQ(h.CARIID, -1);
    EXPECT_DOUBLE_EQ(h.TUTARI, 1234.56);
    EXPECT_EQ(WideArrayToStr(h.BELGENO), QStringLiteral("FTR-000123"));
    EXPECT_EQ(WideArrayToStr(h.ACIKLAMA), QStringLiteral("Çarşamba teslim, ödeme ağustos"));
    EXPECT_EQ(DateTimeConv::toDate(h.TARIH), QDate(2024, 2, 29));
    EXPECT_EQ(h.ISKONTOTIP, 2);
    EXPECT_EQ(WideArrayToStr(h.OZELKOD5), QStringLiteral("OK5"));
    EXPECT_EQ(h.DEPOID, 7);
    EXPECT_EQ(h.PERSONELID, 12);
    EXPECT_DOUBLE_EQ(h.KDV, 188.33);
    EXPECT_EQ(h.AY, 2);
    EXPECT_EQ(h.YIL, 2024);
    // The saving time is compared to the millisecond in the duplicate log.
    EXPECT_EQ(DateTimeConv::toDateTime(h.KAYITTARIHI), kSaved);
    EXPECT_EQ(DateTimeConv::toDate(h.VADE), QDate(2024, 3, 30));
    EXPECT_EQ(h.SUBEID, 3);
    EXPECT_EQ(h.ISTIYOR, 1);
    EXPECT_EQ(h.SIPARISNO, 555);
    EXPECT_EQ(WideArrayToStr(h.KAMPANYA), QStringLiteral("3 al 2 öde"));
    EXPECT_EQ(ShortWideArrayToStr(h.NAKLIYECI), QStringLiteral("Yılmaz Nakliyat"));
    EXPECT_EQ(ShortWideArrayToStr(h.PLAKA), QStringLiteral("34 ABC 123"));
    EXPECT_EQ(ShortWideArrayToStr(h.SEHIR), QStringLiteral("İzmir"));

    // The invoice header carries no line count that this test sets; the two lines follow from the
    // length, (16080 - 7008) / 4536 = 2. ASSERT also guards the indexing below.
    ASSERT_EQ(doc->lines.size(), 2u);
    const TFaturaSatirRec &l = doc->lines[0];
    EXPECT_EQ(l.KARTNO, 9001);
    EXPECT_EQ(l.STOKID, 501);
    EXPECT_EQ(l.BIRIMID, 44);
    EXPECT_DOUBLE_EQ(l.MIKTARI, 2.5);
    EXPECT_EQ(l.KDV, 20);
    EXPECT_DOUBLE_EQ(l.ISKONTO1, 5.0);
    EXPECT_DOUBLE_EQ(l.FIYATI, 19.99);
    EXPECT_EQ(l.SIRANO, 1);
    EXPECT_EQ(WideArrayToStr(l.STOKGUID), QStringLiteral("guid-") + kClef);
    EXPECT_EQ(ShortWideArrayToStr(l.BIRIM), QStringLiteral("K").repeated(63));
    EXPECT_DOUBLE_EQ(l.TEVKIFATTUTARI, 7.25);
    // The second line starts at byte 7008 + 4536 = 11544. Its values are right only if the reader
    // advances by exactly one line size.
    EXPECT_EQ(doc->lines[1].STOKID, 502);
    EXPECT_DOUBLE_EQ(doc->lines[1].MIKTARI, 10.0);
}

// Walks the stream length through its boundaries. Nothing at all, or a header alone, gives an
// empty result without an error, while a length that ends inside a header or a line throws.
TEST(IncomingReaders, InvoiceStreamsOfEveryLength)
{
    const QByteArray header = faturaHeader();
    const QByteArray line = faturaLine(1, 1);
    struct Case {
        const char *what;
        QByteArray bytes;
        int lines; // -1: nothing to import; -2: refused
    };
    const std::vector<Case> cases = {
        {"empty stream", QByteArray(), -1},
        {"half a header", header.left(kFaturaBaslik / 2), -2},
        {"header one byte short", header.left(kFaturaBaslik - 1), -2},
        {"header without lines", header, -1},
        {"header and half a line", header + line.left(kFaturaSatir / 2), -2},
        {"header and a line one byte short", header + line.left(kFaturaSatir - 1), -2},
        {"header and one line", header + line, 1},
        // Never imported without its last line, which is cut.
        {"header, one line and half a line", header + line + line.left(100), -2},
        {"header and three lines", header + line + line + line, 3},
    };
    // The expected number picks the check: -2 must throw, -1 must return no document, and 1 or 3
    // must return exactly that many lines.
    for (const Case &c : cases) {
        MemoryStream s(c.bytes);
        if (c.lines == -2) {
            // For one line plus 100 bytes, the complete first line must not be handed over either:
            // the call throws and returns nothing.
            EXPECT_THROW(ReadFaturaDocument(s), KvRecordStreamError) << c.what;
            continue;
        }
        const auto doc = ReadFaturaDocument(s);
        // For -1 the right side is false, so an empty stream and a header without lines must both
        // give an empty optional.
        EXPECT_EQ(doc.has_value(), c.lines >= 0) << c.what;
        if (doc) {
            EXPECT_EQ(static_cast<int>(doc->lines.size()), c.lines) << c.what;
        }
    }
}

// Runs the same pair of checks on three more document kinds: a whole stream is read at its
// offsets, then a stream with a started but unfinished further line is refused.
TEST(IncomingReaders, OtherDocumentsRefuseACutLineToo)
{
    {
        QByteArray h = image(4272);
        put<std::int32_t>(h, 3672, 1);
        put<std::int32_t>(h, 3676, 2);
        put<std::int32_t>(h, 3728, 77);
        QByteArray l = image(3856);
        put<std::int32_t>(l, 4, 900);
        put<double>(l, 16, 4.0);
        putShort(l, 3712, QStringLiteral("KOLİ"));
        // The last four bytes of the line, 3852 + 4 = 3856, so this value also checks that the
        // record's size reaches its end.
        put<std::int32_t>(l, 3852, 3);
        MemoryStream ok(h + l);
        const auto doc = ReadDepoHareketDocument(ok);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->header.DEPOID, 1);
        EXPECT_EQ(doc->header.GIRDEPOID, 2);
        EXPECT_EQ(doc->header.KARTNO, 77);
        ASSERT_EQ(doc->lines.size(), 1u);
        EXPECT_EQ(doc->lines[0].STOKID, 900);
        EXPECT_DOUBLE_EQ(doc->lines[0].MIKTAR, 4.0);
        EXPECT_EQ(ShortWideArrayToStr(doc->lines[0].BIRIM), QStringLiteral("KOLİ"));
        EXPECT_EQ(doc->lines[0].BEDENID, 3);
        // One byte beyond a complete line is enough: 4272 + 3856 + 1 bytes is neither one line nor
        // two, so the whole document is refused.
        MemoryStream cut(h + l + l.left(1));
        EXPECT_THROW(ReadDepoHareketDocument(cut), KvRecordStreamError);
    }
    {
        QByteArray h = image(16);
        put<double>(h, 0, DateTimeConv::fromDate(QDate(2025, 1, 2)));
        put<std::int32_t>(h, 8, 14);
        QByteArray l = image(16);
        put<std::int32_t>(l, 0, 300);
        put<std::int32_t>(l, 4, 301);
        put<double>(l, 8, 6.0);
        // Both lines are the same 16 bytes, so the size check and the read of index 1 show that
        // the second one was reached.
        MemoryStream ok(h + l + l);
        const auto doc = ReadTalepDocument(ok);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->header.PLASIYER, 14);
        ASSERT_EQ(doc->lines.size(), 2u);
        EXPECT_EQ(doc->lines[1].BIRIMID, 301);
        // 15 of the 16 bytes are present. All the same, the missing byte makes the stream invalid,
        // although the first line is complete.
        MemoryStream cut(h + l + l.left(15));
        EXPECT_THROW(ReadTalepDocument(cut), KvRecordStreamError);
    }
    {
        // The driver's name fills bytes 0 to 511 and the telephone number starts at 1024. The
        // space between them keeps the 0xEE fill and must not leak into either text.
        QByteArray h = image(1168);
        putWide(h, 0, QStringLiteral("Şoför Ümit"));
        putShort(h, 1024, QStringLiteral("05321234567"));
        QByteArray l = image(16);
        put<std::int32_t>(l, 0, 5);
        put<double>(l, 8, 12.0);
        MemoryStream ok(h + l);
        const auto doc = ReadAracYuklemeDocument(ok);
        ASSERT_TRUE(doc);
        EXPECT_EQ(WideArrayToStr(doc->header.SOFOR), QStringLiteral("Şoför Ümit"));
        EXPECT_EQ(ShortWideArrayToStr(doc->header.CEPTEL), QStringLiteral("05321234567"));
        EXPECT_EQ(doc->lines[0].EXTERNALID, 5);
        MemoryStream cut(h + l + l.left(8));
        EXPECT_THROW(ReadAracYuklemeDocument(cut), KvRecordStreamError);
    }
}

namespace {
// Record sizes in bytes for a collection: its header, one line, and the cheque, note and card
// blocks that can follow the lines.
constexpr qsizetype kCariIslemBaslik = 4184;
constexpr qsizetype kCariIslemSatir = 1080;
constexpr qsizetype kCek = 4176;
constexpr qsizetype kSenet = 5704;
constexpr qsizetype kVisa = 3128;

// The line count is whatever the caller says and is not tied to the lines appended later. The
// bounds test uses this to announce 3 lines and supply 2.
QByteArray collectionHeader(std::int32_t lineCount)
{
    QByteArray h = image(kCariIslemBaslik);
    put<std::int32_t>(h, 0, lineCount);
    putWide(h, 4, QStringLiteral("Tahsilat açıklaması"));
    putWide(h, 516, QStringLiteral("THS-9"));
    put<double>(h, 1032, DateTimeConv::fromDate(QDate(2024, 12, 31)));
    put<std::int32_t>(h, 1040, 321);
    put<std::int32_t>(h, 1044, 12);
    put<double>(h, 1064, 350.0);
    putWide(h, 3128, QStringLiteral("İŞLEM"));
    put<double>(h, 3640, savedWithJitter());
    put<std::int32_t>(h, 3664, 4);
    return h;
}

// The kind at offset 1072 tells which block belongs to the line. In these tests 1 goes with a
// cheque, 2 with a note and 3 with a card, while 0, 5 and 7 bring none.
QByteArray collectionLine(std::int32_t kind, double amount)
{
    QByteArray l = image(kCariIslemSatir);
    put<double>(l, 1040, amount);
    put<std::int32_t>(l, 1072, kind);
    return l;
}

// A cheque block of 4176 bytes. Its amount and due date are neighbouring doubles at 3592 and 3600,
// so an offset wrong by eight would swap one for the other.
QByteArray cheque()
{
    QByteArray c = image(kCek);
    putWide(c, 4, QStringLiteral("Ziraat Bankası"));
    putWide(c, 1540, QStringLiteral("ÇEK-77"));
    putWide(c, 3076, QStringLiteral("Gökçe Öztürk"));
    put<double>(c, 3592, 150.0);
    put<double>(c, 3600, DateTimeConv::fromDate(QDate(2025, 6, 1)));
    putWide(c, 3660, QStringLiteral("Ciro Eden"));
    return c;
}

// A note block. Its number lies at 2576 and its amount at 4624, unlike the cheque's 1540 and 3592,
// so the two kinds cannot be read through one layout.
QByteArray note()
{
    QByteArray n = image(kSenet);
    putWide(n, 516, QStringLiteral("Borçlu"));
    putWide(n, 2576, QStringLiteral("SNT-1"));
    put<double>(n, 4624, 75.0);
    putWide(n, 5192, QStringLiteral("Son Ciro"));
    return n;
}

// A card block of 3128 bytes, the shortest of the three, with the instalment count at 3104.
QByteArray card()
{
    QByteArray v = image(kVisa);
    put<std::int32_t>(v, 516, 0);
    putWide(v, 520, QStringLiteral("POS-1"));
    putWide(v, 1032, QStringLiteral("Bonus"));
    put<double>(v, 3096, 100.0);
    put<std::int32_t>(v, 3104, 3);
    return v;
}
} // namespace

TEST(IncomingReaders, CollectionWithItsChequeNoteAndCardBlocks)
{
    // Layout: the header, then all the lines, then the cheque, the note and the card. That is 4184
    // + 6 * 1080 + 4176 + 5704 + 3128 = 23672 bytes. A line's block does not follow the line
    // directly, so the reader needs the kinds of all the lines before it can tell which blocks to
    // expect.
    const QByteArray bytes = collectionHeader(6) + collectionLine(0, 25) + collectionLine(1, 150)
                             + collectionLine(2, 75) + collectionLine(3, 100) + collectionLine(7, 10)
                             + collectionLine(5, 99) // an unknown kind brings no block
                             + cheque() + note() + card();
    MemoryStream s(bytes);
    const auto doc = ReadCariIslemDocument(s);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->header.lineCount, 6);
    EXPECT_EQ(WideArrayToStr(doc->header.ACIKLAMA), QStringLiteral("Tahsilat açıklaması"));
    EXPECT_EQ(WideArrayToStr(doc->header.BELGENO), QStringLiteral("THS-9"));
    EXPECT_EQ(doc->header.CARIID, 321);
    EXPECT_EQ(doc->header.PERSONELID, 12);
    // The total is taken as stored. 350 is the sum of the first four lines, while all six add up
    // to 459, and the stream is still accepted.
    EXPECT_DOUBLE_EQ(doc->header.TUTAR, 350.0);
    EXPECT_EQ(WideArrayToStr(doc->header.ISLEMOZELKOD), QStringLiteral("İŞLEM"));
    EXPECT_EQ(DateTimeConv::toDateTime(doc->header.KAYITTARIHI), kSaved);
    EXPECT_EQ(doc->header.KASAID, 4);
    ASSERT_EQ(doc->lines.size(), 6u);
    EXPECT_DOUBLE_EQ(doc->lines[0].TUTAR, 25.0);
    // A line whose kind brings no block is still kept as a line, with its kind number unchanged.
    EXPECT_EQ(doc->lines[4].lineKind, 7);
    // Each list holds exactly one entry, so kinds 7 and 5 added nothing and no block was read as
    // another kind.
    ASSERT_EQ(doc->cheques.size(), 1u);
    EXPECT_EQ(WideArrayToStr(doc->cheques[0].BANKA), QStringLiteral("Ziraat Bankası"));
    EXPECT_EQ(WideArrayToStr(doc->cheques[0].BELGENO), QStringLiteral("ÇEK-77"));
    EXPECT_EQ(WideArrayToStr(doc->cheques[0].KESIDEEDEN), QStringLiteral("Gökçe Öztürk"));
    EXPECT_DOUBLE_EQ(doc->cheques[0].TUTARI, 150.0);
    EXPECT_EQ(DateTimeConv::toDate(doc->cheques[0].VADE), QDate(2025, 6, 1));
    EXPECT_EQ(WideArrayToStr(doc->cheques[0].CIROEDEN), QStringLiteral("Ciro Eden"));
    ASSERT_EQ(doc->notes.size(), 1u);
    EXPECT_EQ(WideArrayToStr(doc->notes[0].BELGENO), QStringLiteral("SNT-1"));
    EXPECT_DOUBLE_EQ(doc->notes[0].TUTARI, 75.0);
    EXPECT_EQ(WideArrayToStr(doc->notes[0].CIROEDEN), QStringLiteral("Son Ciro"));
    ASSERT_EQ(doc->cards.size(), 1u);
    EXPECT_EQ(WideArrayToStr(doc->cards[0].KARTADI), QStringLiteral("Bonus"));
    EXPECT_DOUBLE_EQ(doc->cards[0].TUTARI, 100.0);
    EXPECT_EQ(doc->cards[0].TAKSITSAYISI, 3);
}

// The announced count must agree with the bytes that are there, and so must the blocks the lines
// call for. Too few bytes and bytes left over are both refused.
TEST(IncomingReaders, CollectionLineCountIsBoundedByTheStream)
{
    // Both lines have kind 0 and bring no blocks, so in the cases built on them the count alone
    // decides.
    const QByteArray two = collectionLine(0, 1) + collectionLine(0, 2);
    struct Case {
        const char *what;
        QByteArray bytes;
        bool refused;
    };
    // With the largest count, 2147483647 lines of 1080 bytes would be about 2.3 terabytes, a
    // product far outside 32 bits. The count has to be held against the stream's length before it
    // is used to size anything.
    const std::vector<Case> cases = {
        {"count above the lines present", collectionHeader(3) + two, true},
        {"negative count", collectionHeader(-1) + two, true},
        {"largest count", collectionHeader(std::numeric_limits<std::int32_t>::max()) + two, true},
        {"lines announced, none present", collectionHeader(2), true},
        {"count matches", collectionHeader(2) + two, false},
        {"lines beyond the count", collectionHeader(1) + two, true},
        {"cheque block cut", collectionHeader(1) + collectionLine(1, 5) + cheque().left(kCek - 1), true},
        {"cheque block and a cut note", collectionHeader(2) + collectionLine(1, 5) + collectionLine(2, 5) + cheque() + note().left(10), true},
        {"bytes after the last block", collectionHeader(1) + collectionLine(3, 5) + card() + QByteArray(4, '\0'), true},
        {"no block for a cheque line", collectionHeader(1) + collectionLine(1, 5), false},
    };
    for (const Case &c : cases) {
        MemoryStream s(c.bytes);
        if (c.refused) {
            EXPECT_THROW(ReadCariIslemDocument(s), KvRecordStreamError) << c.what;
        } else {
            // This covers the case where a cheque line is last and the stream ends right after it:
            // a block that is absent altogether is accepted, whereas one cut by a single byte is
            // refused.
            EXPECT_NO_THROW(ReadCariIslemDocument(s)) << c.what;
        }
    }
    // A count of 0 with nothing behind it means there is nothing to import, the same answer as for
    // an empty stream. A header cut at 100 bytes is an error.
    MemoryStream headerOnly(collectionHeader(0));
    EXPECT_FALSE(ReadCariIslemDocument(headerOnly).has_value());
    MemoryStream empty;
    EXPECT_FALSE(ReadCariIslemDocument(empty).has_value());
    MemoryStream cutHeader(collectionHeader(0).left(100));
    EXPECT_THROW(ReadCariIslemDocument(cutHeader), KvRecordStreamError);
}

// These streams hold one record and no lines. Each is read at its offsets, and for two of the
// types a copy one byte short must throw.
TEST(IncomingReaders, SingleRecordsNeedTheWholeRecord)
{
    QByteArray visit = image(528);
    put<std::int32_t>(visit, 0, 12);
    put<std::int32_t>(visit, 4, 321);
    put<double>(visit, 8, savedWithJitter());
    // The line break is part of the text and must come back unchanged. The field starts at 16 and
    // its 512 bytes end the record at 528.
    putWide(visit, 16, QStringLiteral("Birinci satır\nİkinci satır"));
    {
        MemoryStream s(visit);
        const TZiyaretRec r = ReadSingleRecord<TZiyaretRec>(s);
        EXPECT_EQ(r.PERSONEL, 12);
        EXPECT_EQ(r.CARIID, 321);
        EXPECT_EQ(DateTimeConv::toDateTime(r.TARIH), kSaved);
        EXPECT_EQ(WideArrayToStr(r.ACIKLAMA), QStringLiteral("Birinci satır\nİkinci satır"));
    }
    MemoryStream shortVisit(visit.left(527));
    EXPECT_THROW(ReadSingleRecord<TZiyaretRec>(shortVisit), KvRecordStreamError);

    QByteArray stok = image(1448);
    putShort(stok, 0, QStringLiteral("YENİ-01"));
    putShort(stok, 130, QStringLiteral("Çikolatalı gofret"));
    put<double>(stok, 1432, 12.75);
    put<std::int32_t>(stok, 1440, 10);
    // A single byte. The three after it up to 1448 keep the 0xEE fill, so reading this flag as a
    // four-byte integer would not give 1.
    put<std::uint8_t>(stok, 1444, 1);
    {
        MemoryStream s(stok);
        const TYeniStokRec r = ReadSingleRecord<TYeniStokRec>(s);
        EXPECT_EQ(ShortWideArrayToStr(r.STOKKODU), QStringLiteral("YENİ-01"));
        EXPECT_EQ(ShortWideArrayToStr(r.CINSI), QStringLiteral("Çikolatalı gofret"));
        EXPECT_DOUBLE_EQ(r.SATISFIYATI, 12.75);
        EXPECT_EQ(r.KDV, 10);
        EXPECT_EQ(r.KDVDAHIL, 1);
    }
    // The byte cut off lies behind the last field, at 1444. Every value set above is still
    // present, yet the record is refused because its full size counts.
    MemoryStream shortStok(stok.left(1447));
    EXPECT_THROW(ReadSingleRecord<TYeniStokRec>(shortStok), KvRecordStreamError);

    QByteArray cari = image(1820);
    putShort(cari, 0, QStringLiteral("120.01.999"));
    putShort(cari, 1560, QStringLiteral("KOD4"));
    MemoryStream cariStream(cari);
    const TYeniCariRec yc = ReadSingleRecord<TYeniCariRec>(cariStream);
    EXPECT_EQ(ShortWideArrayToStr(yc.FIRMAKODU), QStringLiteral("120.01.999"));
    EXPECT_EQ(ShortWideArrayToStr(yc.KOD4), QStringLiteral("KOD4"));

    QByteArray kasa = image(160);
    put<std::int32_t>(kasa, 8, 2);
    putShort(kasa, 20, QStringLiteral("Kasa çıkışı"));
    // The amount ends the record, 152 + 8 = 160, and is negative to show that the sign is kept.
    put<double>(kasa, 152, -40.5);
    MemoryStream kasaStream(kasa);
    const TKasaIslemRec k = ReadSingleRecord<TKasaIslemRec>(kasaStream);
    EXPECT_EQ(k.KASA, 2);
    EXPECT_EQ(ShortWideArrayToStr(k.ACIKLAMA), QStringLiteral("Kasa çıkışı"));
    EXPECT_DOUBLE_EQ(k.TUTAR, -40.5);
}

// A stream of records without a header: the number of records is the length divided by 32, here 64
// / 32 = 2.
TEST(IncomingReaders, DayRecordsAreReadWholeAndPassBackUnchanged)
{
    QByteArray day = image(32);
    put<std::int32_t>(day, 0, 3);
    put<std::int32_t>(day, 4, 321);
    put<double>(day, 16, 99.5);
    put<double>(day, 24, DateTimeConv::fromDate(QDate(2024, 5, 5)));
    const QByteArray bytes = day + day;
    MemoryStream in(bytes);
    const auto records = ReadRecordList<TGunSonuRec>(in);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].documentKind, 3);
    EXPECT_EQ(records[1].CARIID, 321);
    EXPECT_DOUBLE_EQ(records[1].TUTAR, 99.5);
    // Bytes 8 to 15 are the handheld's own and go back as they came.
    MemoryStream out;
    out.WriteRecord(records[0]);
    // Compares all 32 bytes, including 8 to 15, which still hold the 0xEE fill. A reader that
    // dropped or zeroed them would fail here.
    EXPECT_EQ(out.ToByteArray(), day);

    // 64 + 31 = 95 bytes is one short of a third record, so the two complete ones are not returned
    // either.
    MemoryStream cut(bytes + QByteArray(31, 'x'));
    EXPECT_THROW(ReadRecordList<TGunSonuRec>(cut), KvRecordStreamError);
    MemoryStream none;
    // An empty stream gives an empty list here, not an error.
    EXPECT_TRUE(ReadRecordList<TGunSonuRec>(none).empty());
}

// One stream is used for all the replies without clearing it in between, so each function has to
// replace what the stream held and leave the position at the end.
TEST(IncomingReaders, NewCardRepliesHaveTheirStatedSizes)
{
    MemoryStream o;
    // Sixteen bytes, longer than the reply that follows. A reply that only wrote over the start
    // would leave the size at 16 instead of 4.
    o.Write("previous content", 16);
    WriteNoCardReply(o);
    ASSERT_EQ(o.Size(), 4);
    EXPECT_EQ(o.Position(), 4);
    EXPECT_EQ(testbytes::at<std::int32_t>(o.ToByteArray(), 0), -1);

    // Larger than 32 bits can hold. Cut to its low half the key would arrive as 705032704.
    WriteNewCariReply(o, 5000000000LL);
    ASSERT_EQ(o.Size(), 8);
    EXPECT_EQ(o.Position(), 8);
    EXPECT_EQ(testbytes::at<std::int64_t>(o.ToByteArray(), 0), 5000000000LL);

    // Two 64-bit keys in a row, the first at 0 and the second at 8.
    WriteNewStokReply(o, 77, 78);
    ASSERT_EQ(o.Size(), 16);
    EXPECT_EQ(o.Position(), 16);
    EXPECT_EQ(testbytes::at<std::int64_t>(o.ToByteArray(), 0), 77);
    EXPECT_EQ(testbytes::at<std::int64_t>(o.ToByteArray(), 8), 78);
}
