#pragma once
// The byte stream the exports write records into and the imports read them
// from: a growable buffer with a position, as the handheld transport hands it
// over. Writing past the end grows it; the gap before a far position is zero.
#include "RecordLayout.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class MemoryStream {
public:
    MemoryStream() = default;
    explicit MemoryStream(const QByteArray &bytes);

    // Copies Count bytes at the position and moves past them; returns Count.
    qint64 Write(const void *Buffer, qint64 Count);
    // Copies up to Count bytes from the position; returns how many it copied.
    qint64 Read(void *Buffer, qint64 Count);
    // Like Read, but raises KvRecordStreamError (and moves nothing) when fewer
    // than Count bytes remain.
    void ReadBuffer(void *Buffer, qint64 Count);

    // New position from Origin; a position before the start raises.
    qint64 Seek(qint64 Offset, TSeekOrigin Origin);
    qint64 Position() const { return FPosition; }
    void SetPosition(qint64 Value) { Seek(Value, TSeekOrigin::soBeginning); }
    qint64 Size() const { return static_cast<qint64>(FData.size()); }
    // Grows with zeros or cuts; the position stays unless past the new end.
    void SetSize(qint64 NewSize);
    qint64 Remaining() const { return FPosition < Size() ? Size() - FPosition : 0; }
    // Empty, at position 0.
    void Clear();

    // The whole file, at position 0; raises KvIOError when it cannot be read.
    void LoadFromFile(const QString &FileName);
    // Raises KvIOError when the file cannot be written.
    void SaveToFile(const QString &FileName) const;

    const std::byte *Memory() const { return FData.data(); }
    QByteArray ToByteArray() const;

    // Room for Capacity bytes in all, so that writing up to there moves the
    // buffer no more; size and position stay.
    void Reserve(qint64 Capacity)
    {
        if (Capacity > Size())
            FData.reserve(static_cast<std::size_t>(Capacity));
    }
    // The bytes the stream holds room for without moving its buffer.
    qint64 Capacity() const { return static_cast<qint64>(FData.capacity()); }

    template <HandheldRecord R>
    void WriteRecord(const R &Record)
    {
        Write(&Record, sizeof(R));
    }

    // A zeroed record written at the position, to be filled where it lies:
    // an export of wide records then copies each one once instead of twice.
    // The reference holds until the stream next changes size. Falls back to a
    // copy of `scratch` where the position does not suit the record's alignment.
    template <HandheldRecord R, class Fill>
    void WriteRecordInPlace(Fill fill)
    {
        const auto pos = static_cast<std::size_t>(FPosition);
        if (pos % alignof(R) != 0 || reinterpret_cast<std::uintptr_t>(FData.data()) % alignof(R) != 0) {
            R scratch{};
            fill(scratch);
            WriteRecord(scratch);
            return;
        }
        zeroed(pos, sizeof(R));
        fill(*reinterpret_cast<R *>(FData.data() + pos));
        FPosition += static_cast<qint64>(sizeof(R));
    }

    // One whole record; raises KvRecordStreamError when fewer bytes remain.
    template <HandheldRecord R>
    R ReadRecord()
    {
        R record;
        ReadBuffer(&record, sizeof(R));
        return record;
    }

private:
    // Bytes [pos, pos + count) zero, the buffer grown as needed.
    void zeroed(std::size_t pos, std::size_t count);

    std::vector<std::byte> FData;
    qint64 FPosition = 0;
};

// The contract's operations name the platform's stream type.
using TStream = MemoryStream;
