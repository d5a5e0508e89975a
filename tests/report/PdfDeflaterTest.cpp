// The compressing of a PDF's pages: whichever of the two threads compresses a
// page (the thread when it keeps up, the writer when it falls behind or at the
// end), every page comes back once, in the order it was handed over, and
// inflates to what was handed over.
#include "PdfDeflater.h"

#include <QByteArray>
#include <QList>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {
// A page's drawing of its own: rows of text operators that differ by page.
QByteArray drawing(int page)
{
    QByteArray d;
    for (int row = 0; row < 60; ++row)
        d += "56.7 0 Td(row " + QByteArray::number(page * 1000 + row) + ")Tj\n";
    return d;
}

QByteArray inflated(const QByteArray &stream)
{
    QByteArray out(1 << 16, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(stream.constData()),
                   uLong(stream.size()))
        != Z_OK)
        return QByteArray("not a zlib stream");
    out.resize(qsizetype(size));
    return out;
}
} // namespace

TEST(PdfDeflater, EveryPageComesBackOnceInItsOrderWhoeverCompressedIt)
{
    for (const int pages : {1, 7, 40, 200}) {
        SCOPED_TRACE(pages);
        std::unique_ptr<PdfDeflater> deflater = PdfDeflater::acquire();
        std::unique_ptr<PdfCompressor> helper = PdfCompressor::acquire();
        std::vector<PdfDeflater::Done> all;
        // Handed over as fast as they come, the thread falls behind and the
        // writer compresses some itself; what is done is taken now and then.
        for (int p = 0; p < pages; ++p) {
            deflater->submit(100 + p, drawing(p), helper.get());
            if (p % 5 == 4)
                for (PdfDeflater::Done &d : deflater->take())
                    all.push_back(std::move(d));
        }
        for (PdfDeflater::Done &d : deflater->take(helper.get()))
            all.push_back(std::move(d));
        ASSERT_EQ(int(all.size()), pages);
        for (int p = 0; p < pages; ++p) {
            EXPECT_EQ(all[p].Object, 100 + p);
            EXPECT_EQ(inflated(all[p].Data), drawing(p)) << "page " << p;
        }
        PdfDeflater::release(std::move(deflater));
        PdfCompressor::release(std::move(helper));
    }
}

TEST(PdfDeflater, AKeptDeflaterStartsEmpty)
{
    // Given back with pages not taken, the next user sees none of them.
    {
        std::unique_ptr<PdfDeflater> deflater = PdfDeflater::acquire();
        for (int p = 0; p < 20; ++p)
            deflater->submit(p, drawing(p));
        PdfDeflater::release(std::move(deflater));
    }
    std::unique_ptr<PdfDeflater> again = PdfDeflater::acquire();
    std::unique_ptr<PdfCompressor> helper = PdfCompressor::acquire();
    EXPECT_TRUE(again->take(helper.get()).empty());
    again->submit(7, drawing(7));
    const std::vector<PdfDeflater::Done> done = again->take(helper.get());
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].Object, 7);
    EXPECT_EQ(inflated(done[0].Data), drawing(7));
    PdfDeflater::release(std::move(again));
    PdfCompressor::release(std::move(helper));
}

TEST(PdfDeflater, ACompressorGivesEachDataItsOwnStreamWhateverItsSize)
{
    // Small and large, one after another through the same compressor: the
    // large ones (an image's pixels) do not fit the room pages are compressed
    // into, and what comes after them must not carry anything of theirs.
    QByteArray large;
    quint32 seed = 12345;
    while (large.size() < 600000) {
        seed = seed * 1103515245u + 12345u;
        large += char(seed >> 24);
    }
    const QList<QByteArray> data = {drawing(1), QByteArray(), drawing(2) + drawing(3), large, QByteArray("x"),
                                    drawing(4), large.left(300000), drawing(5)};
    std::unique_ptr<PdfCompressor> compressor = PdfCompressor::acquire();
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < data.size(); ++i) {
            const QByteArray stream = compressor->compress(data[i]);
            QByteArray out(data[i].size() + 16, Qt::Uninitialized);
            uLongf size = uLongf(out.size());
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                                 reinterpret_cast<const Bytef *>(stream.constData()), uLong(stream.size())),
                      Z_OK)
                << "data " << i;
            out.resize(qsizetype(size));
            EXPECT_EQ(out, data[i]) << "data " << i;
            // The bytes zlib's one-shot compressing at that level gives:
            // nothing left over from the data before, nothing cut off.
            if (!data[i].isEmpty()) {
                EXPECT_EQ(stream, qCompress(data[i], 1).mid(4)) << "data " << i;
            }
        }
    }
    PdfCompressor::release(std::move(compressor));
}
