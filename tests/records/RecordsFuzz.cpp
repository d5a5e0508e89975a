// libFuzzer target for the readers of incoming handheld streams. Any input
// must end in a parsed document or a KvRecordStreamError; a crash, a leak, an
// undefined operation or any other exception is a finding.
//
// Input: byte 0 picks the reader; byte 1 picks raw (the rest is the stream as
// it is) or shaped (a stream of header + n lines + a few bytes more or less,
// filled from the rest), so that the size boundaries are reached quickly.
#include "IncomingReaders.h"
#include "RecordErrors.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Turns fuzz bytes into a stream for one of the record readers and checks what the reader returns.
// The entry point picks a row of kReaders, builds the stream raw or shaped, and calls the row's
// run function. The run functions read the stream, compare the sizes of the result with the
// stream's size, and pass the records to touchTexts(). A failed check aborts, while a
// KvRecordStreamError ends the run normally.
QByteArray shapedStream(const std::uint8_t *data, std::size_t size, std::size_t header, std::size_t line)
{
    if (size < 2)
        return QByteArray();
    // 0 to 5 lines. With a 16-byte header and 16-byte lines, bytes 8 and 0 give 2 lines and a tail
    // of -4: 16 + 32 - 4 = 44 bytes.
    const std::size_t lines = data[0] % 6;
    const int tail = static_cast<int>(data[1] % 9) - 4; // -4 .. +4 bytes
    // Signed, because a reader without a header can get 0 lines and a tail of -4. The negative
    // total then becomes an empty stream.
    const std::int64_t total = static_cast<std::int64_t>(header + lines * line) + tail;
    QByteArray bytes(total > 0 ? total : 0, '\0');
    const std::uint8_t *payload = data + 2;
    const std::size_t n = size - 2;
    // A short payload repeats until the stream is full. The test of n comes first, since i % n
    // with n = 0 would divide by zero.
    for (qsizetype i = 0; n > 0 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(payload[i % n]);
    return bytes;
}

// Aborts instead of throwing, so the catch in the entry point cannot hide a failed check, and
// NDEBUG does not remove it as it would an assert.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// No document is an accepted answer. A returned one must have at least one line, and header plus
// lines must account for exactly the stream's bytes.
template <class Doc>
void checkDocument(const std::optional<Doc> &doc, qint64 streamSize)
{
    if (!doc)
        return;
    using Header = decltype(doc->header);
    using Line = typename decltype(doc->lines)::value_type;
    check(static_cast<qint64>(sizeof(Header) + doc->lines.size() * sizeof(Line)) == streamSize);
    check(!doc->lines.empty());
}

template <HandheldRecord R>
void touchTexts(const R &record)
{
    // Reading every text field must stay inside it, zero or not.
    for (const TRecordField &f : RecordFields<R>()) {
        const auto *p = reinterpret_cast<const std::byte *>(&record) + f.offset;
        if (f.kind == TRecordFieldKind::Wide)
            check(WideArrayToStr(*reinterpret_cast<const TWideArray *>(p)).size() <= 256);
        else if (f.kind == TRecordFieldKind::Short)
            check(ShortWideArrayToStr(*reinterpret_cast<const TShortWideArray *>(p)).size() <= 65);
    }
}

template <HandheldRecord H, HandheldRecord L>
void runDocument(MemoryStream &s)
{
    const auto doc = ReadRecordDocument<H, L>(s);
    checkDocument(doc, s.Size());
    if (doc) {
        touchTexts(doc->header);
        for (const L &line : doc->lines)
            touchTexts(line);
    }
}

// A stream longer than the record is accepted here, unlike in checkDocument(), which wants an
// exact size.
template <HandheldRecord R>
void runSingle(MemoryStream &s)
{
    const R r = ReadSingleRecord<R>(s);
    check(s.Size() >= static_cast<qint64>(sizeof(R)));
    touchTexts(r);
}

void runCollection(MemoryStream &s)
{
    const auto doc = ReadCariIslemDocument(s);
    if (!doc)
        return;
    // A negative lineCount turns into a huge size_t here and can match no vector, so a document
    // returned with one aborts.
    check(doc->lines.size() == static_cast<std::size_t>(doc->header.lineCount));
    std::size_t cheques = 0, notes = 0, cards = 0;
    for (const TCariIslemSatirRec &l : doc->lines) {
        cheques += l.lineKind == 1;
        notes += l.lineKind == 2;
        cards += l.lineKind == 3;
    }
    // A line's kind allows a cheque, note or card record but does not demand one, hence <=. The
    // byte sum below then shows that nothing in the stream was left over.
    check(doc->cheques.size() <= cheques && doc->notes.size() <= notes && doc->cards.size() <= cards);
    const std::size_t used = sizeof(TCariIslemBaslikRec) + doc->lines.size() * sizeof(TCariIslemSatirRec)
                             + doc->cheques.size() * sizeof(TCekRec) + doc->notes.size() * sizeof(TSenetRec)
                             + doc->cards.size() * sizeof(TVisaTahsilatRec);
    check(static_cast<qint64>(used) == s.Size());
    for (const TCekRec &c : doc->cheques)
        touchTexts(c);
    for (const TSenetRec &n : doc->notes)
        touchTexts(n);
    for (const TVisaTahsilatRec &v : doc->cards)
        touchTexts(v);
}

// The collection shape puts the line count into the header.
QByteArray shapedCollection(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = shapedStream(data, size, sizeof(TCariIslemBaslikRec), sizeof(TCariIslemSatirRec));
    if (bytes.size() >= 4 && size >= 3) {
        // Read as signed, so 0xFF gives -1 and negative counts are reached too. The count is
        // independent of the number of lines in the shape, so the two often disagree.
        const std::int32_t count = static_cast<std::int8_t>(data[2]);
        std::memcpy(bytes.data(), &count, sizeof count);
    }
    return bytes;
}

// header and line only size the shaped stream; run does the reading and checking.
struct Reader {
    std::size_t header;
    std::size_t line;
    void (*run)(MemoryStream &);
};

// The first input byte modulo the table's length picks the row, so adding or moving rows changes
// which reader a stored input reaches. Single records use a line of 1 byte, which puts shaped
// sizes between 4 bytes under and 9 over the record.
const Reader kReaders[] = {
    {sizeof(TFaturaBaslikRec), sizeof(TFaturaSatirRec), &runDocument<TFaturaBaslikRec, TFaturaSatirRec>},
    {sizeof(TDepoHareketBaslikRec), sizeof(TDepoHareketSatirRec), &runDocument<TDepoHareketBaslikRec, TDepoHareketSatirRec>},
    {sizeof(TTalepBaslikRec), sizeof(TStokMiktarRec), &runDocument<TTalepBaslikRec, TStokMiktarRec>},
    {sizeof(TAracYuklemeBaslikRec), sizeof(TAracYuklemeSatirRec), &runDocument<TAracYuklemeBaslikRec, TAracYuklemeSatirRec>},
    {sizeof(TCariIslemBaslikRec), sizeof(TCariIslemSatirRec), &runCollection},
    {sizeof(TZiyaretRec), 1, &runSingle<TZiyaretRec>},
    {sizeof(TGPSDataRec), 1, &runSingle<TGPSDataRec>},
    {sizeof(TLOGRec), 1, &runSingle<TLOGRec>},
    {sizeof(TSayimRec), 1, &runSingle<TSayimRec>},
    {sizeof(TFaturaOdemeKomisyonRec), 1, &runSingle<TFaturaOdemeKomisyonRec>},
    {sizeof(TGelenHavaleRec), 1, &runSingle<TGelenHavaleRec>},
    {sizeof(TYeniCariRec), 1, &runSingle<TYeniCariRec>},
    {sizeof(TYeniStokRec), 1, &runSingle<TYeniStokRec>},
    {sizeof(TYeniStokLocalRec), 1, &runSingle<TYeniStokLocalRec>},
    {sizeof(TStokFiyatDegistirRec), 1, &runSingle<TStokFiyatDegistirRec>},
    {sizeof(TKasaIslemRec), 1, &runSingle<TKasaIslemRec>},
    {0, sizeof(TGunSonuRec), [](MemoryStream &s) { check(ReadRecordList<TGunSonuRec>(s).size() * 32 == std::size_t(s.Size())); }},
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const Reader &reader = kReaders[data[0] % std::size(kReaders)];
    const bool shaped = data[1] & 1;
    QByteArray bytes;
    if (!shaped)
        bytes = QByteArray(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));
    else if (reader.run == &runCollection)
        bytes = shapedCollection(data + 2, size - 2);
    else
        bytes = shapedStream(data + 2, size - 2, reader.header, reader.line);
    MemoryStream s(bytes);
    try {
        reader.run(s);
    } catch (const KvRecordStreamError &) {
        // A refused stream is a correct answer.
    }
    return 0;
}
