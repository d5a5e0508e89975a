/*
 * Keeps all bytes in one vector and a separate position that reads, writes and seeks share. The
 * position may lie past the end: reading there yields nothing, and only a write closes the gap.
 * Writing and then reading the same stream therefore needs a seek back to the start in between.
 * Failures in seeking, resizing, whole-record reads and file access are raised as exceptions,
 * while a plain read reports a shortage through its count.
 */
#include "MemoryStream.h"

#include "RecordErrors.h"

#include <QFile>

#include <cstring>

MemoryStream::MemoryStream(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const std::byte *>(bytes.constData());
    FData.assign(p, p + bytes.size());
}

qint64 MemoryStream::Write(const void *Buffer, qint64 Count)
{
    // Returning before the gap is filled means that an empty write past the end does not grow the
    // stream.
    if (Count <= 0)
        return 0;
    const auto *src = static_cast<const std::byte *>(Buffer);
    const auto pos = static_cast<std::size_t>(FPosition);
    const auto count = static_cast<std::size_t>(Count);
    if (pos > FData.size())
        FData.resize(pos); // zeros up to a position set past the end
    // Splits the write at the old end. With 10 bytes stored, position 6 and Count 8, 4 bytes are
    // overwritten and 4 appended, giving size and position 14.
    const std::size_t overwrite = std::min(count, FData.size() - pos);
    if (overwrite > 0)
        std::memcpy(FData.data() + pos, src, overwrite);
    // Appending lets the buffer grow geometrically without zeroing first.
    FData.insert(FData.end(), src + overwrite, src + count);
    FPosition += Count;
    return Count;
}

void MemoryStream::zeroed(std::size_t pos, std::size_t count)
{
    // The old size must be taken before the resize, as it divides the bytes to clear from those
    // that arrive as zeros. FPosition is left to the caller, which moves it once the record is
    // filled.
    const std::size_t old = FData.size();
    if (pos < old)
        std::memset(FData.data() + pos, 0, std::min(count, old - pos));
    // The new bytes come zeroed (a memset) and, with the room reserved, stay
    // where they are.
    if (pos + count > old)
        FData.resize(pos + count);
}

qint64 MemoryStream::Read(void *Buffer, qint64 Count)
{
    // A negative Count becomes 0, and past the end Remaining() is 0, so neither case copies or
    // moves anything.
    const qint64 n = std::min(std::max<qint64>(Count, 0), Remaining());
    if (n > 0)
        std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

void MemoryStream::ReadBuffer(void *Buffer, qint64 Count)
{
    // Has to come before Read, which would accept a shorter piece and leave the record half
    // filled.
    if (Count > Remaining())
        throw KvRecordStreamError(
            QStringLiteral("Akışta kayıt eksik: %1 bayt gerekiyor, %2. bayttan sonra %3 bayt var")
                .arg(Count)
                .arg(FPosition)
                .arg(Remaining()));
    Read(Buffer, Count);
}

qint64 MemoryStream::Seek(qint64 Offset, TSeekOrigin Origin)
{
    qint64 base = 0;
    switch (Origin) {
    case TSeekOrigin::soBeginning:
        base = 0;
        break;
    case TSeekOrigin::soCurrent:
        base = FPosition;
        break;
    case TSeekOrigin::soEnd:
        base = Size();
        break;
    }
    const qint64 target = base + Offset;
    if (target < 0)
        throw KvRecordStreamError(QStringLiteral("Akışın başından önceye konumlanılamaz: %1").arg(target));
    // May exceed the size; FData is not touched here.
    FPosition = target;
    return FPosition;
}

void MemoryStream::SetSize(qint64 NewSize)
{
    if (NewSize < 0)
        throw KvRecordStreamError(QStringLiteral("Akış boyu negatif olamaz: %1").arg(NewSize));
    // Resizing first means a failed allocation leaves the position as it was.
    FData.resize(static_cast<std::size_t>(NewSize));
    if (FPosition > NewSize)
        FPosition = NewSize;
}

void MemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void MemoryStream::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw KvIOError(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(FileName, file.errorString()));
    // The content goes into a local array, so a read error leaves the stream's old bytes and
    // position in place.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw KvIOError(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(FileName, file.errorString()));
    *this = MemoryStream(bytes);
}

void MemoryStream::SaveToFile(const QString &FileName) const
{
    // Writes from byte 0 whatever the position is, and a short write counts as a failure.
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(FData.data()), Size()) != Size())
        throw KvIOError(QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(FileName, file.errorString()));
}

QByteArray MemoryStream::ToByteArray() const
{
    // Copies the whole buffer, including bytes before the position, so later writes to the stream
    // do not change the result.
    return QByteArray(reinterpret_cast<const char *>(FData.data()), Size());
}
