// The memory stream: writing at the position, reading, seeking, size, clear,
// whole files, and records written and read back.
#include "KvError.h"
#include "MemoryStream.h"
#include "OutgoingRecords.h"
#include "RecordErrors.h"
#include "RecordTestBytes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// Exercises one growable byte buffer with a single position shared by reading and writing. Writes
// go in at the position and extend the buffer as needed, reads move the position on, and seeks
// place it anew. Because the position is shared, a test that reads back what it wrote first sets
// it to the start. Refused calls must leave position and content as they were. The record helpers
// move whole structures through the same buffer.
TEST(MemoryStream, WritesAtThePositionAndGrows)
{
    MemoryStream s;
    EXPECT_EQ(s.Write("abcdef", 6), 6);
    EXPECT_EQ(s.Position(), 6);
    EXPECT_EQ(s.Size(), 6);

    // Overwrites the middle and runs past the end.
    s.Seek(4, TSeekOrigin::soBeginning);
    s.Write("XYZ", 3);
    EXPECT_EQ(s.ToByteArray(), QByteArray("abcdXYZ"));
    EXPECT_EQ(s.Position(), 7);

    // A position past the end leaves zeros in between.
    s.SetPosition(9);
    s.Write("!", 1);
    EXPECT_EQ(s.ToByteArray(), QByteArray("abcdXYZ\0\0!", 10));
}

TEST(MemoryStream, ReadsAndSeeksFromEachOrigin)
{
    MemoryStream s(QByteArray("0123456789"));
    EXPECT_EQ(s.Position(), 0);
    char buf[8] = {};
    EXPECT_EQ(s.Read(buf, 3), 3);
    EXPECT_EQ(QByteArray(buf, 3), QByteArray("012"));
    // From position 3, two further is 5; the next call counts from the end instead, 10 - 2 = 8.
    EXPECT_EQ(s.Seek(2, TSeekOrigin::soCurrent), 5);
    EXPECT_EQ(s.Seek(-2, TSeekOrigin::soEnd), 8);
    // A read near the end copies what is left.
    EXPECT_EQ(s.Read(buf, 8), 2);
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("89"));
    EXPECT_EQ(s.Read(buf, 8), 0);
    // 10 - 11 would be -1. The seek throws and the position stays at 10, where the last read left
    // it.
    EXPECT_THROW(s.Seek(-11, TSeekOrigin::soEnd), KvRecordStreamError);
    EXPECT_EQ(s.Position(), 10);
}

TEST(MemoryStream, ReadBufferRefusesAShortRestAndKeepsThePosition)
{
    MemoryStream s(QByteArray("abc"));
    s.SetPosition(1);
    char buf[4];
    // Two bytes remain and three are asked for. Unlike Read, which copies what is left, ReadBuffer
    // delivers everything or throws without moving.
    EXPECT_THROW(s.ReadBuffer(buf, 3), KvRecordStreamError);
    EXPECT_EQ(s.Position(), 1);
    s.ReadBuffer(buf, 2);
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("bc"));
}

TEST(MemoryStream, SetSizeAndClear)
{
    MemoryStream s(QByteArray("abcdef"));
    s.SetPosition(6);
    // Shrinking pulls a position beyond the new end back to it, from 6 to 3.
    s.SetSize(3);
    EXPECT_EQ(s.Position(), 3);
    // Growing again does not bring back the bytes cut off: the new ones are zero.
    s.SetSize(5);
    EXPECT_EQ(s.ToByteArray(), QByteArray("abc\0\0", 5));
    s.Clear();
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_THROW(s.SetSize(-1), KvRecordStreamError);
}

TEST(MemoryStream, RoomReservedKeepsTheBufferWhereItIs)
{
    MemoryStream s(QByteArray("abc"));
    s.SetPosition(1);
    // Room for the three bytes present plus two 80-byte records, 163 in all.
    s.Reserve(3 + 2 * 80);
    EXPECT_EQ(s.Capacity(), 3 + 2 * 80);
    EXPECT_EQ(s.Size(), 3) << "the size stays";
    EXPECT_EQ(s.Position(), 1) << "the position stays";
    EXPECT_EQ(s.ToByteArray(), QByteArray("abc"));
    // The address is taken after reserving and compared after the writes. Writing beyond the
    // reserved room could move the buffer and make such a pointer invalid.
    const std::byte *buffer = s.Memory();
    s.SetPosition(3);
    for (int i = 0; i < 2; ++i)
        s.WriteRecordInPlace<TStartSendRec>([&](TStartSendRec &r) { r.CARI = i + 1; });
    EXPECT_EQ(s.Memory(), buffer) << "records within the room do not move the buffer";
    EXPECT_EQ(s.Size(), 3 + 2 * 80);

    // Less room than the stream holds changes nothing.
    s.Reserve(10);
    EXPECT_EQ(s.Capacity(), 3 + 2 * 80);
    EXPECT_EQ(s.Size(), 3 + 2 * 80);
}

TEST(MemoryStream, LoadsAndSavesWholeFiles)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("KARTLAR.TXT"));
    QByteArray content("VISA\r\nMASTER\r\n");
    // A zero byte and 0xFF, together with the CR LF pairs above, show that files are carried as
    // bytes, without text conversion or a stop at zero.
    content.append('\0').append("\xFF", 1);
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    MemoryStream s;
    s.Write("old", 3);
    // Loading replaces the old content and puts the position back to 0.
    s.LoadFromFile(name);
    EXPECT_EQ(s.ToByteArray(), content);
    EXPECT_EQ(s.Position(), 0);

    const QString copy = dir.filePath(QStringLiteral("copy.bin"));
    s.SaveToFile(copy);
    MemoryStream back;
    back.LoadFromFile(copy);
    EXPECT_EQ(back.ToByteArray(), content);

    EXPECT_THROW(s.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), KvIOError);
    EXPECT_EQ(s.ToByteArray(), content); // a failed load changes nothing
    // The folder does not exist and is not created; saving reports the failure.
    EXPECT_THROW(s.SaveToFile(dir.filePath(QStringLiteral("no/such/folder/x.bin"))), KvIOError);
}

TEST(MemoryStream, RecordsWrittenAndReadBack)
{
    std::vector<TCariRec> written(3);
    for (int i = 0; i < 3; ++i) {
        TCariRec &r = written[i];
        r = TCariRec{};
        StrToShortWideArray(QStringLiteral("C%1").arg(i), r.FIRMAKODU);
        StrToWideArray(QStringLiteral("Müşteri Ünvanı %1").arg(i), r.FIRMAADI);
        r.KARTNO = 100 + i;
        r.BAKIYE = -12.5 * i;
        r.KAYITTARIHI = 45000.25 + i;
    }
    MemoryStream s;
    for (const TCariRec &r : written)
        s.WriteRecord(r);
    ASSERT_EQ(s.Size(), 3 * 4240);
    // The bytes are the records' bytes, back to back with nothing between.
    const QByteArray bytes = s.ToByteArray();
    // KARTNO of the second record: one record of 4240 bytes plus its offset 3172, giving 100 + 1.
    EXPECT_EQ(testbytes::at<std::int32_t>(bytes, 4240 + 3172), 101);
    EXPECT_EQ(testbytes::textAt(bytes, 2 * 4240 + 130, 256), QStringLiteral("Müşteri Ünvanı 2"));

    s.SetPosition(0);
    for (const TCariRec &expected : written) {
        const TCariRec r = s.ReadRecord<TCariRec>();
        // Compares the full 4240 bytes, so the order of the records and every field are checked at
        // once.
        EXPECT_EQ(std::memcmp(&r, &expected, sizeof r), 0);
    }
    EXPECT_THROW(s.ReadRecord<TCariRec>(), KvRecordStreamError);
}

TEST(MemoryStream, RecordsFilledWhereTheyLie)
{
    MemoryStream s;
    // The record must arrive zeroed, also the second time, when the one before it held 7 and 1.5.
    const auto fill = [](TEnvanterRec &r) {
        EXPECT_EQ(r.DEPOID, 0) << "zeroed before it is filled";
        r.DEPOID = 7;
        r.DEPO = 1.5;
    };
    s.WriteRecordInPlace<TEnvanterRec>(fill);
    s.WriteRecordInPlace<TEnvanterRec>(fill);
    EXPECT_EQ(s.Size(), 2 * qint64(sizeof(TEnvanterRec)));
    // Over bytes already written, and at a position the record's alignment
    // does not suit: the same bytes as a copy.
    s.SetPosition(0);
    s.WriteRecordInPlace<TEnvanterRec>([](TEnvanterRec &r) { r.STOKID = 3; });
    // Three bytes past the end, so the write first has to extend the stream and then place a
    // record at an unaligned address.
    const qint64 odd = 2 * qint64(sizeof(TEnvanterRec)) + 3;
    s.SetPosition(odd);
    s.WriteRecordInPlace<TEnvanterRec>([](TEnvanterRec &r) { r.DEPOID = 9; });
    EXPECT_EQ(s.Position(), odd + qint64(sizeof(TEnvanterRec)));
    s.SetPosition(0);
    const TEnvanterRec first = s.ReadRecord<TEnvanterRec>();
    EXPECT_EQ(first.STOKID, 3);
    EXPECT_EQ(first.DEPO, 0.0) << "the earlier contents are not kept";
    s.SetPosition(odd);
    EXPECT_EQ(s.ReadRecord<TEnvanterRec>().DEPOID, 9);
}
