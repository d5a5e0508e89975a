#include "RecordFillers.h"

#include "RecordErrors.h"

#include <QDateTime>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace RecordFill {
namespace {
[[noreturn]] void badValue(const char *recordName, const QString &column, const QVariant &v,
                           const char *expected)
{
    throw KvRecordFieldError(QStringLiteral("%1: %2 sütunundaki değer %3 değil: %4")
                                 .arg(QString::fromLatin1(recordName), column,
                                      QString::fromLatin1(expected), v.toString()));
}

std::int32_t checkedInt32(double d, const QVariant &v, const char *recordName, const QString &column)
{
    // Floating columns holding keys are rounded as the data layer's integer
    // reading does; a value beyond the field is refused, not wrapped.
    const double r = std::round(d);
    if (!std::isfinite(d) || r < std::numeric_limits<std::int32_t>::min()
        || r > std::numeric_limits<std::int32_t>::max())
        badValue(recordName, column, v, "32 bitlik tamsayı");
    return static_cast<std::int32_t>(r);
}

// The converters see non-null values only.
std::int32_t toInt32(const QVariant &v, int type, const char *recordName, const QString &column)
{
    bool ok = false;
    switch (type) {
    case QMetaType::Int:
        return *static_cast<const int *>(v.constData());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
        return checkedInt32(*static_cast<const double *>(v.constData()), v, recordName, column);
    case QMetaType::Float:
        return checkedInt32(v.toDouble(), v, recordName, column);
    default: {
        const qlonglong i = v.toLongLong(&ok);
        if (ok) {
            if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
                badValue(recordName, column, v, "32 bitlik tamsayı");
            return static_cast<std::int32_t>(i);
        }
        const double d = v.toDouble(&ok); // "12.0" from a numeric column sent as text
        if (!ok)
            badValue(recordName, column, v, "tamsayı");
        return checkedInt32(d, v, recordName, column);
    }
    }
}

double toDouble(const QVariant &v, int type, const char *recordName, const QString &column)
{
    if (type == QMetaType::Double)
        return *static_cast<const double *>(v.constData());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        badValue(recordName, column, v, "sayı");
    return d;
}

TDateTime toDateTime(const QVariant &v, int type, const char *recordName, const QString &column)
{
    switch (type) {
    case QMetaType::QDateTime: {
        const QDateTime &dt = *static_cast<const QDateTime *>(v.constData());
        return dt.isValid() ? DateTimeConv::fromDateTime(dt) : 0;
    }
    case QMetaType::QDate: {
        const QDate &d = *static_cast<const QDate *>(v.constData());
        return d.isValid() ? DateTimeConv::fromDate(d) : 0;
    }
    case QMetaType::QTime:
        return static_cast<double>(v.toTime().msecsSinceStartOfDay()) / 86400000.0;
    case QMetaType::QString: {
        const QDateTime dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
        if (!dt.isValid())
            badValue(recordName, column, v, "tarih");
        return DateTimeConv::fromDateTime(dt);
    }
    default:
        return toDouble(v, type, recordName, column); // a day count already
    }
}

template <std::size_t N>
void storeText(const QVariant &v, int type, void *field, void (*convert)(QStringView, std::array<char16_t, N> &))
{
    auto &dest = *static_cast<std::array<char16_t, N> *>(field);
    if (type == QMetaType::QString)
        convert(*static_cast<const QString *>(v.constData()), dest); // UTF-16 already: no copy
    else
        convert(v.toString(), dest);
}

template <class T>
void store(void *field, T value)
{
    std::memcpy(field, &value, sizeof value);
}

void storeZero(void *field, TRecordFieldKind kind)
{
    switch (kind) {
    case TRecordFieldKind::Int32:
    case TRecordFieldKind::Single:
        std::memset(field, 0, 4);
        break;
    case TRecordFieldKind::Double:
    case TRecordFieldKind::DateTime:
        std::memset(field, 0, 8);
        break;
    case TRecordFieldKind::Bool:
        std::memset(field, 0, 1);
        break;
    case TRecordFieldKind::Wide:
        std::memset(field, 0, sizeof(TWideArray));
        break;
    case TRecordFieldKind::Short:
        std::memset(field, 0, sizeof(TShortWideArray));
        break;
    case TRecordFieldKind::Gap:
        break;
    }
}
} // namespace

std::vector<Step> Plan(std::span<const TRecordField> fields, std::span<const Optional> optional)
{
    std::vector<Step> steps;
    for (const TRecordField &f : fields) {
        if (f.kind == TRecordFieldKind::Gap)
            continue;
        WhenAbsent absent = WhenAbsent::Raise;
        for (const Optional &o : optional)
            if (std::strcmp(o.name, f.name) == 0)
                absent = o.absent;
        steps.push_back(Step{QString::fromLatin1(f.name), f.offset, f.kind, absent});
    }
    return steps;
}

namespace {
// The column index of every step for the rows of one columns id: an export
// fills many rows of one result, and looking the names up once is enough.
struct ResolvedColumns {
    const std::vector<Step> *steps = nullptr;
    quint64 columnsId = 0;
    std::vector<int> indexes;
};

const std::vector<int> &resolve(const std::vector<Step> &steps, const RecordRow &Q, std::vector<int> &scratch)
{
    const quint64 id = Q.columnsId();
    if (id != 0) {
        // Per thread, a few plans at a time: exports fill one kind per call.
        thread_local std::array<ResolvedColumns, 8> cache;
        thread_local std::size_t nextSlot = 0;
        for (ResolvedColumns &entry : cache)
            if (entry.steps == &steps && entry.columnsId == id)
                return entry.indexes;
        ResolvedColumns &entry = cache[nextSlot++ % cache.size()];
        entry.steps = &steps;
        entry.columnsId = id;
        entry.indexes.clear();
        for (const Step &s : steps)
            entry.indexes.push_back(Q.indexOf(s.name));
        return entry.indexes;
    }
    scratch.clear();
    for (const Step &s : steps)
        scratch.push_back(Q.indexOf(s.name));
    return scratch;
}
} // namespace

void Run(const std::vector<Step> &steps, const RecordRow &Q, void *record, const char *recordName)
{
    auto *base = static_cast<std::byte *>(record);
    std::vector<int> scratch;
    const std::vector<int> &indexes = resolve(steps, Q, scratch);
    const QVariant *values = Q.peekValues();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step &s = steps[i];
        const int index = indexes[i];
        if (index < 0) {
            if (s.absent != WhenAbsent::Raise)
                continue;
            throw KvRecordFieldError(QStringLiteral("%1: sorguda %2 alanı yok")
                                         .arg(QString::fromLatin1(recordName), s.name));
        }
        QVariant copied;
        if (!values)
            copied = Q.value(index);
        const QVariant &v = values ? values[index] : copied;
        void *field = base + s.offset;
        // A null column is an empty text, 0 or the zero date.
        if (RecordValue::isNull(v)) {
            if (s.absent != WhenAbsent::KeepWhenNull)
                storeZero(field, s.kind);
            continue;
        }
        const int type = RecordValue::typeId(v);
        switch (s.kind) {
        case TRecordFieldKind::Int32:
            store(field, toInt32(v, type, recordName, s.name));
            break;
        case TRecordFieldKind::Double:
            store(field, toDouble(v, type, recordName, s.name));
            break;
        case TRecordFieldKind::DateTime:
            store(field, toDateTime(v, type, recordName, s.name));
            break;
        case TRecordFieldKind::Single:
            store(field, static_cast<float>(toDouble(v, type, recordName, s.name)));
            break;
        case TRecordFieldKind::Bool:
            store(field, static_cast<std::uint8_t>(toInt32(v, type, recordName, s.name) != 0 ? 1 : 0));
            break;
        case TRecordFieldKind::Wide:
            storeText<256>(v, type, field, &StrToWideArray);
            break;
        case TRecordFieldKind::Short:
            storeText<65>(v, type, field, &StrToShortWideArray);
            break;
        case TRecordFieldKind::Gap:
            break;
        }
    }
}
} // namespace RecordFill

using RecordFill::Optional;
using RecordFill::WhenAbsent;

void FillCariRec(const RecordRow &Q, TCariRec &R)
{
    FillRecord(Q, R);
}

void FillStokRec(const RecordRow &Q, TStokRec &R)
{
    FillRecord(Q, R);
}

void FillBirimRec(const RecordRow &Q, TBirimRec &R)
{
    static const Optional optional[] = {
        {"SATISFIYATI5", WhenAbsent::KeepWhenNull},
        {"SATISFIYATIPB5", WhenAbsent::KeepWhenNull},
        {"ALISFIYATI5", WhenAbsent::KeepWhenNull},
        {"ALISFIYATIPB5", WhenAbsent::KeepWhenNull},
    };
    static const auto steps = RecordFill::Plan(RecordFields<TBirimRec>(), optional);
    R = TBirimRec{};
    RecordFill::Run(steps, Q, &R, TRecordLayout<TBirimRec>::name);
}

void FillDepoRec(const RecordRow &Q, TDepoRec &R)
{
    FillRecord(Q, R);
}

void FillPersonelRec(const RecordRow &Q, TPersonelRec &R)
{
    static const Optional optional[] = {
        {"EARSIVBELGEBASLIK", WhenAbsent::Keep},
        {"EARSIVFATURANO", WhenAbsent::Keep},
        {"NAKLIYECI", WhenAbsent::Keep},
        {"PLAKA", WhenAbsent::Keep},
        {"DORSEPLAKA", WhenAbsent::Keep},
        {"EIRSALIYEBELGEBASLIK", WhenAbsent::Keep},
        {"EIRSALIYENO", WhenAbsent::Keep},
    };
    static const auto steps = RecordFill::Plan(RecordFields<TPersonelRec>(), optional);
    RecordFill::Run(steps, Q, &R, TRecordLayout<TPersonelRec>::name);
    // Salesmen without their own e-archive series use the invoice series.
    if (Q.indexOf(QStringLiteral("EARSIVBELGEBASLIK")) < 0)
        R.EARSIVBELGEBASLIK = R.BELGEBASLIK;
    if (Q.indexOf(QStringLiteral("EARSIVFATURANO")) < 0)
        R.EARSIVFATURANO = R.FATURANO;
}

void FillBankaRec(const RecordRow &Q, TBankaRec &R)
{
    FillRecord(Q, R);
}

void FillCariSubeRec(const RecordRow &Q, TCariSubeRec &R)
{
    FillRecord(Q, R);
}

void FillBayrakKodRec(const RecordRow &Q, TBayrakKodRec &R)
{
    FillRecord(Q, R);
}
