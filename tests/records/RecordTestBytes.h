#pragma once
// Reading and writing values at byte offsets, as the handheld sees a record,
// so the tests state offsets as plain numbers and never through the structs.
#include "MemoryStream.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <QString>

#include <cstdint>
#include <cstring>

namespace testbytes {
template <class T>
T at(const QByteArray &bytes, qsizetype offset)
{
    T v{};
    EXPECT_LE(offset + qsizetype(sizeof(T)), bytes.size()) << "offset " << offset;
    if (offset + qsizetype(sizeof(T)) <= bytes.size())
        std::memcpy(&v, bytes.constData() + offset, sizeof(T));
    return v;
}

template <class T>
void put(QByteArray &bytes, qsizetype offset, T v)
{
    ASSERT_LE(offset + qsizetype(sizeof(T)), bytes.size());
    std::memcpy(bytes.data() + offset, &v, sizeof(T));
}

// A text field of `units` UTF-16 code units: the text followed by zeros.
inline void putText(QByteArray &bytes, qsizetype offset, const QString &text)
{
    std::memcpy(bytes.data() + offset, text.utf16(), text.size() * 2);
}

// The code units of a text field up to its first zero.
inline QString textAt(const QByteArray &bytes, qsizetype offset, qsizetype units)
{
    QString s;
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t c = at<char16_t>(bytes, offset + 2 * i);
        if (c == 0)
            break;
        s.append(QChar(c));
    }
    return s;
}

inline bool allZero(const QByteArray &bytes, qsizetype offset, qsizetype count)
{
    for (qsizetype i = offset; i < offset + count; ++i)
        if (bytes.at(i) != 0)
            return false;
    return true;
}

template <class R>
QByteArray bytesOf(const R &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), sizeof(R));
}
} // namespace testbytes
