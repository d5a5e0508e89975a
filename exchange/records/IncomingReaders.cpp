/*
 * Takes a collection stream apart in one forward pass and writes the replies for new cards. The
 * stream's position is the shared state: each record read moves it on, so the order of the reads
 * is the format itself. The header gives the number of lines, and the kinds of those lines give
 * how many cheque, note and card blocks to look for. The two Raise functions are the error exits,
 * also used by the reader templates of the header. The document is built in a local variable, so
 * an exception hands the caller no part of it.
 */
#include "IncomingReaders.h"

#include "RecordErrors.h"

namespace RecordStreamDetail {
// The position is where the incomplete record starts, not where the stream ends, and remaining is
// the number of its bytes that are present.
void RaiseTruncated(const char *recordName, qint64 position, qint64 remaining)
{
    throw KvRecordStreamError(
        QStringLiteral("Eksik kayıt: %1 için %2. bayttan sonra %3 bayt var; akış aktarılmadı")
            .arg(QString::fromLatin1(recordName))
            .arg(position)
            .arg(remaining));
}

void RaiseTrailing(const char *what, qint64 position, qint64 remaining)
{
    throw KvRecordStreamError(
        QStringLiteral("%1 sonrasında %2. bayttan itibaren fazladan %3 bayt var; akış aktarılmadı")
            .arg(QString::fromLatin1(what))
            .arg(position)
            .arg(remaining));
}
} // namespace RecordStreamDetail

namespace {
// Expected is an upper limit: a stream that ends exactly between two blocks stops the loop without
// an error, so into can hold fewer records than expected.
template <HandheldRecord R>
void readBlocks(MemoryStream &S, qint64 expected, std::vector<R> &into)
{
    // A block is read while a whole one remains; a stream that ends inside
    // one is refused rather than imported without it.
    while (static_cast<qint64>(into.size()) < expected && S.Remaining() > 0) {
        if (S.Remaining() < static_cast<qint64>(sizeof(R)))
            RecordStreamDetail::RaiseTruncated(TRecordLayout<R>::name, S.Position(), S.Remaining());
        into.push_back(S.ReadRecord<R>());
    }
}
} // namespace

std::optional<TCariIslemDocument> ReadCariIslemDocument(MemoryStream &S)
{
    constexpr qint64 headerSize = sizeof(TCariIslemBaslikRec);
    constexpr qint64 lineSize = sizeof(TCariIslemSatirRec);
    // Reading starts at the first byte wherever earlier use left the position.
    S.SetPosition(0);
    const qint64 size = S.Size();
    if (size == 0)
        return std::nullopt;
    if (size < headerSize)
        RecordStreamDetail::RaiseTruncated(TRecordLayout<TCariIslemBaslikRec>::name, 0, size);

    TCariIslemDocument doc;
    doc.header = S.ReadRecord<TCariIslemBaslikRec>();
    const qint64 count = doc.header.lineCount;
    // A zero count with bytes still left does not return here: no line or block is read, and the
    // trailing check at the end raises.
    if (count == 0 && S.Remaining() == 0)
        return std::nullopt; // a header without lines is not imported
    // The count comes from the handheld: it is believed only as far as the
    // stream can back it, so no lie about it can make the reader allocate.
    if (count < 0 || count > S.Remaining() / lineSize)
        throw KvRecordStreamError(
            QStringLiteral("Tahsilat başlığı %1 satır bildiriyor, akışta en çok %2 satır var; akış aktarılmadı")
                .arg(count)
                .arg(S.Remaining() / lineSize));
    doc.lines.reserve(static_cast<std::size_t>(count));
    // The counts are taken from the lines because the blocks that follow are told apart by order
    // and number alone.
    qint64 cheques = 0, notes = 0, cards = 0;
    for (qint64 i = 0; i < count; ++i) {
        doc.lines.push_back(S.ReadRecord<TCariIslemSatirRec>());
        switch (static_cast<CollectionLineKind>(doc.lines.back().lineKind)) {
        case CollectionLineKind::Cheque:
            ++cheques;
            break;
        case CollectionLineKind::Note:
            ++notes;
            break;
        case CollectionLineKind::Card:
            ++cards;
            break;
        default:
            break;
        }
    }
    // Cheques, notes and cards must be read in this order. With two cheque lines and one card
    // line, two TCekRec blocks are taken, no note, then one TVisaTahsilatRec; another order would
    // read the bytes as the wrong record.
    readBlocks(S, cheques, doc.cheques);
    readBlocks(S, notes, doc.notes);
    readBlocks(S, cards, doc.cards);
    // Bytes beyond the blocks the lines call for mean that lines and blocks disagree, so the whole
    // document is refused.
    if (S.Remaining() > 0)
        RecordStreamDetail::RaiseTrailing("Tahsilat", S.Position(), S.Remaining());
    return doc;
}

void WriteNoCardReply(MemoryStream &OStream)
{
    OStream.Clear();
    // The variable's type sets the width of the reply: four bytes here, against eight or sixteen
    // for a created card.
    const std::int32_t none = -1;
    OStream.Write(&none, sizeof none);
}

void WriteNewCariReply(MemoryStream &OStream, qint64 CariID)
{
    OStream.Clear();
    const std::int64_t key = CariID;
    OStream.Write(&key, sizeof key);
}

void WriteNewStokReply(MemoryStream &OStream, qint64 StokID, qint64 BirimID)
{
    OStream.Clear();
    // One array puts both keys into a single write, the stock's in the first eight bytes and the
    // unit's in the next eight.
    const std::int64_t keys[2] = {StokID, BirimID};
    OStream.Write(keys, sizeof keys);
}
