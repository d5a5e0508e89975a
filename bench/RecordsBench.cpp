// Customer export speed: filling and writing TCariRec from query rows held in
// memory, against copying the same number of bytes with memcpy in the same run.
// The goal is a ratio of at most 5.
//
// Two row sets: the rows of one export page (MAXSENDRECCOUNT, 128 by default),
// used over and over as a paged export meets them, freshly fetched and in the
// cache; and 100,000 distinct rows held at once, where reading the rows from
// main memory adds to the filling.
#include "MemoryStream.h"
#include "RecordFillers.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr int kRecords = 100000;
constexpr int kRuns = 5;

constexpr int kPageRows = 128;

std::vector<VariantRow> makeRows(int count)
{
    QStringList names;
    for (const TRecordField &f : RecordFields<TCariRec>())
        if (f.kind != TRecordFieldKind::Gap)
            names << QString::fromLatin1(f.name);
    auto columns = std::make_shared<const RowColumns>(names);

    std::vector<VariantRow> rows;
    rows.reserve(count);
    const QDateTime recorded(QDate(2024, 6, 1), QTime(9, 30));
    for (int i = 0; i < count; ++i) {
        QList<QVariant> values;
        for (const TRecordField &f : RecordFields<TCariRec>()) {
            const QString name = QString::fromLatin1(f.name);
            switch (f.kind) {
            case TRecordFieldKind::Gap:
                continue;
            case TRecordFieldKind::Wide:
                values << QStringLiteral("Öztürk Gıda Pazarlama Ticaret ve Sanayi Ltd. Şti. %1").arg(i);
                break;
            case TRecordFieldKind::Short:
                values << QStringLiteral("%1 İĞÜŞ %2").arg(name).arg(i % 1000);
                break;
            case TRecordFieldKind::DateTime:
                values << recorded;
                break;
            case TRecordFieldKind::Double:
                values << (i * 1.25);
                break;
            default:
                values << i;
                break;
            }
        }
        rows.emplace_back(columns, values);
    }
    return rows;
}

template <class F>
double bestSeconds(F &&run)
{
    run(); // warm-up: pages of the destination touched, caches filled
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    return best;
}

double fillSeconds(const std::vector<VariantRow> &rows, MemoryStream &stream)
{
    return bestSeconds([&] {
        stream.Clear(); // keeps its buffer, as a reused export stream would
        TCariRec rec{};
        for (int i = 0; i < kRecords; ++i) {
            FillCariRec(rows[i % rows.size()], rec);
            stream.WriteRecord(rec);
        }
    });
}
} // namespace

int main()
{
    const std::size_t bytes = std::size_t(kRecords) * sizeof(TCariRec);
    MemoryStream stream;

    std::vector<std::byte> source(bytes, std::byte{1});
    std::vector<std::byte> target(bytes);
    const double copy = bestSeconds([&] {
        for (int i = 0; i < kRecords; ++i)
            std::memcpy(target.data() + i * sizeof(TCariRec), source.data() + i * sizeof(TCariRec),
                        sizeof(TCariRec));
    });
    // Keep the copies from being optimised away.
    volatile std::byte sink = target[bytes / 2];
    (void)sink;
    std::printf("memcpy of %zu bytes (%d records): %.3f s = %.0f records/s\n", bytes, kRecords, copy,
                kRecords / copy);

    const auto report = [&](const char *what, const std::vector<VariantRow> &rows) {
        const double fill = fillSeconds(rows, stream);
        if (stream.Size() != static_cast<qint64>(bytes)) {
            std::fprintf(stderr, "wrote %lld bytes, expected %zu\n", static_cast<long long>(stream.Size()), bytes);
            std::exit(1);
        }
        std::printf("TCariRec fill+write, %s: %.3f s = %.0f records/s, ratio to memcpy %.2f (goal <= 5)\n",
                    what, fill, kRecords / fill, fill / copy);
    };
    report("rows of one export page (128)", makeRows(kPageRows));
    report("100000 distinct rows in memory", makeRows(kRecords));
    return 0;
}
