// Customer export speed: filling and writing TCariRec from query rows held in
// memory, against copying the same number of bytes with memcpy in the same run.
// The goal is a ratio of at most 5.
#include "MemoryStream.h"
#include "RecordFillers.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kRecords = 100000;
constexpr int kRuns = 5;

std::vector<VariantRow> makeRows()
{
    QStringList names;
    for (const TRecordField &f : RecordFields<TCariRec>())
        if (f.kind != TRecordFieldKind::Gap)
            names << QString::fromLatin1(f.name);
    auto columns = std::make_shared<const RowColumns>(names);

    std::vector<VariantRow> rows;
    rows.reserve(kRecords);
    const QDateTime recorded(QDate(2024, 6, 1), QTime(9, 30));
    for (int i = 0; i < kRecords; ++i) {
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
} // namespace

int main()
{
    const std::vector<VariantRow> rows = makeRows();
    const std::size_t bytes = std::size_t(kRecords) * sizeof(TCariRec);

    MemoryStream stream;
    const double fill = bestSeconds([&] {
        stream.Clear(); // keeps its buffer, as a reused export stream would
        TCariRec rec{};
        for (const VariantRow &row : rows) {
            FillCariRec(row, rec);
            stream.WriteRecord(rec);
        }
    });
    if (stream.Size() != static_cast<qint64>(bytes)) {
        std::fprintf(stderr, "wrote %lld bytes, expected %zu\n", static_cast<long long>(stream.Size()), bytes);
        return 1;
    }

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

    std::printf("TCariRec fill+write: %d records in %.3f s = %.0f records/s\n", kRecords, fill, kRecords / fill);
    std::printf("memcpy of the same %zu bytes: %.3f s = %.0f records/s\n", bytes, copy, kRecords / copy);
    std::printf("ratio fill/memcpy: %.2f (goal <= 5)\n", fill / copy);
    return 0;
}
