#include "RecordFillers.h"

#include "RecordErrors.h"

#include <QDateTime>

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

std::int32_t toInt32(const QVariant &v, const char *recordName, const QString &column)
{
    if (v.isNull())
        return 0;
    double d = 0;
    bool ok = false;
    switch (v.metaType().id()) {
    case QMetaType::Int:
        return v.toInt();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        d = v.toDouble(&ok);
        break;
    default: {
        const qlonglong i = v.toLongLong(&ok);
        if (ok) {
            if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
                badValue(recordName, column, v, "32 bitlik tamsayı");
            return static_cast<std::int32_t>(i);
        }
        d = v.toDouble(&ok); // "12.0" from a numeric column sent as text
    }
    }
    if (!ok || !std::isfinite(d))
        badValue(recordName, column, v, "tamsayı");
    // Floating columns holding keys are rounded as the data layer's integer
    // reading does; a value beyond the field is refused, not wrapped.
    const double r = std::round(d);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        badValue(recordName, column, v, "32 bitlik tamsayı");
    return static_cast<std::int32_t>(r);
}

double toDouble(const QVariant &v, const char *recordName, const QString &column)
{
    if (v.isNull())
        return 0;
    if (v.metaType().id() == QMetaType::Double)
        return *static_cast<const double *>(v.constData());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        badValue(recordName, column, v, "sayı");
    return d;
}

TDateTime toDateTime(const QVariant &v, const char *recordName, const QString &column)
{
    if (v.isNull())
        return 0;
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? DateTimeConv::fromDateTime(dt) : 0;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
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
        return toDouble(v, recordName, column); // a day count already
    }
}

template <std::size_t N>
void storeText(const QVariant &v, void *field, void (*convert)(QStringView, std::array<char16_t, N> &))
{
    auto &dest = *static_cast<std::array<char16_t, N> *>(field);
    if (v.isNull()) {
        convert(QStringView(), dest);
    } else if (v.metaType().id() == QMetaType::QString) {
        // No copy of the text: it is UTF-16 already.
        convert(*static_cast<const QString *>(v.constData()), dest);
    } else {
        convert(v.toString(), dest);
    }
}

template <class T>
void store(void *field, T value)
{
    std::memcpy(field, &value, sizeof value);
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

void Run(const std::vector<Step> &steps, const RecordRow &Q, void *record, const char *recordName)
{
    auto *base = static_cast<std::byte *>(record);
    for (const Step &s : steps) {
        const int index = Q.indexOf(s.name);
        if (index < 0) {
            if (s.absent != WhenAbsent::Raise)
                continue;
            throw KvRecordFieldError(QStringLiteral("%1: sorguda %2 alanı yok")
                                         .arg(QString::fromLatin1(recordName), s.name));
        }
        const QVariant v = Q.value(index);
        if (s.absent == WhenAbsent::KeepWhenNull && v.isNull())
            continue;
        void *field = base + s.offset;
        switch (s.kind) {
        case TRecordFieldKind::Int32:
            store(field, toInt32(v, recordName, s.name));
            break;
        case TRecordFieldKind::Double:
            store(field, toDouble(v, recordName, s.name));
            break;
        case TRecordFieldKind::DateTime:
            store(field, toDateTime(v, recordName, s.name));
            break;
        case TRecordFieldKind::Single:
            store(field, static_cast<float>(toDouble(v, recordName, s.name)));
            break;
        case TRecordFieldKind::Bool:
            store(field, static_cast<std::uint8_t>(toInt32(v, recordName, s.name) != 0 ? 1 : 0));
            break;
        case TRecordFieldKind::Wide:
            storeText<256>(v, field, &StrToWideArray);
            break;
        case TRecordFieldKind::Short:
            storeText<65>(v, field, &StrToShortWideArray);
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
