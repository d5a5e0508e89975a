#pragma once
// Readers of the streams the handhelds send. A stream holds one document, read
// from its start; it is taken apart completely before anything is imported,
// so a stream that ends inside a record, or whose header promises more lines
// than it holds, raises KvRecordStreamError and nothing of it is imported.
#include "ConnectorRecords.h"
#include "IncomingRecords.h"
#include "MemoryStream.h"

#include <optional>
#include <vector>

template <class Header, class Line>
struct TRecordDocument {
    Header header;
    std::vector<Line> lines;
};

using TFaturaDocument = TRecordDocument<TFaturaBaslikRec, TFaturaSatirRec>;
using TDepoHareketDocument = TRecordDocument<TDepoHareketBaslikRec, TDepoHareketSatirRec>;
using TTalepDocument = TRecordDocument<TTalepBaslikRec, TStokMiktarRec>;
using TAracYuklemeDocument = TRecordDocument<TAracYuklemeBaslikRec, TAracYuklemeSatirRec>;

// A collection: its payment lines, then one block per cheque, note and card
// line, in that order.
struct TCariIslemDocument {
    TCariIslemBaslikRec header;
    std::vector<TCariIslemSatirRec> lines;
    std::vector<TCekRec> cheques;
    std::vector<TSenetRec> notes;
    std::vector<TVisaTahsilatRec> cards;
};

namespace RecordStreamDetail {
[[noreturn]] void RaiseTruncated(const char *recordName, qint64 position, qint64 remaining);
[[noreturn]] void RaiseTrailing(const char *what, qint64 position, qint64 remaining);
} // namespace RecordStreamDetail

// A header followed by whole lines up to the end. Nothing (nullopt) when the
// stream holds no line after the header, as the imports skip such a stream;
// an error when it ends inside the header or inside a line.
template <HandheldRecord Header, HandheldRecord Line>
std::optional<TRecordDocument<Header, Line>> ReadRecordDocument(MemoryStream &S)
{
    S.SetPosition(0);
    const qint64 size = S.Size();
    if (size == 0 || size == static_cast<qint64>(sizeof(Header)))
        return std::nullopt;
    if (size < static_cast<qint64>(sizeof(Header)))
        RecordStreamDetail::RaiseTruncated(TRecordLayout<Header>::name, 0, size);
    TRecordDocument<Header, Line> doc;
    doc.header = S.ReadRecord<Header>();
    const qint64 rest = S.Remaining();
    if (rest % static_cast<qint64>(sizeof(Line)) != 0)
        RecordStreamDetail::RaiseTruncated(TRecordLayout<Line>::name,
                                           S.Position() + rest / sizeof(Line) * sizeof(Line),
                                           rest % static_cast<qint64>(sizeof(Line)));
    doc.lines.reserve(static_cast<std::size_t>(rest / static_cast<qint64>(sizeof(Line))));
    while (S.Remaining() > 0)
        doc.lines.push_back(S.ReadRecord<Line>());
    return doc;
}

inline std::optional<TFaturaDocument> ReadFaturaDocument(MemoryStream &S)
{
    return ReadRecordDocument<TFaturaBaslikRec, TFaturaSatirRec>(S);
}
inline std::optional<TDepoHareketDocument> ReadDepoHareketDocument(MemoryStream &S)
{
    return ReadRecordDocument<TDepoHareketBaslikRec, TDepoHareketSatirRec>(S);
}
inline std::optional<TTalepDocument> ReadTalepDocument(MemoryStream &S)
{
    return ReadRecordDocument<TTalepBaslikRec, TStokMiktarRec>(S);
}
inline std::optional<TAracYuklemeDocument> ReadAracYuklemeDocument(MemoryStream &S)
{
    return ReadRecordDocument<TAracYuklemeBaslikRec, TAracYuklemeSatirRec>(S);
}

// The header's line count must be one the stream can hold, and the blocks
// must fill the stream exactly; nothing (nullopt) for an empty stream or a
// header that announces no lines and has none.
std::optional<TCariIslemDocument> ReadCariIslemDocument(MemoryStream &S);

// The one record of a single-record import, from the stream's start; an error
// when the stream is shorter than the record. Bytes after it are not read.
template <HandheldRecord R>
R ReadSingleRecord(MemoryStream &S)
{
    S.SetPosition(0);
    if (S.Size() < static_cast<qint64>(sizeof(R)))
        RecordStreamDetail::RaiseTruncated(TRecordLayout<R>::name, 0, S.Size());
    return S.ReadRecord<R>();
}

// Records back to back from the stream's start, such as the day records of
// the end-of-day comparison; an error when the stream ends inside one.
template <HandheldRecord R>
std::vector<R> ReadRecordList(MemoryStream &S)
{
    S.SetPosition(0);
    const qint64 size = S.Size();
    const qint64 whole = size / static_cast<qint64>(sizeof(R));
    if (size % static_cast<qint64>(sizeof(R)) != 0)
        RecordStreamDetail::RaiseTruncated(TRecordLayout<R>::name, whole * sizeof(R),
                                           size % static_cast<qint64>(sizeof(R)));
    std::vector<R> records;
    records.reserve(static_cast<std::size_t>(whole));
    while (S.Remaining() > 0)
        records.push_back(S.ReadRecord<R>());
    return records;
}

// Replies of the new-card imports, each written to a cleared stream and left
// positioned after the answer.
// No card created: one 32-bit -1 (four bytes).
void WriteNoCardReply(MemoryStream &OStream);
// The new customer's key: one 64-bit integer (eight bytes).
void WriteNewCariReply(MemoryStream &OStream, qint64 CariID);
// The new stock's and unit's keys: two 64-bit integers (sixteen bytes).
void WriteNewStokReply(MemoryStream &OStream, qint64 StokID, qint64 BirimID);
