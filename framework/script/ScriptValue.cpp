#include "ScriptValue.h"

#include "DateTime.h"
#include "ScriptCurrency.h"
#include "FormatSettings.h"
#include "ScriptError.h"
#include "ScriptFormat.h"
#include "ScriptTypes.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

// What QString::number writes, without its locale machinery: reports show
// integers by the ten thousand.
void scriptIntToStr(qint64 v, QString &out)
{
    char16_t buf[24];
    int pos = 24;
    quint64 u = v < 0 ? 0 - quint64(v) : quint64(v);
    do {
        buf[--pos] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (v < 0)
        buf[--pos] = u'-';
    out.resize(24 - pos);
    std::copy(buf + pos, buf + 24, reinterpret_cast<char16_t *>(out.data()));
}

namespace {
QString decimalText(qint64 v)
{
    QString out;
    scriptIntToStr(v, out);
    return out;
}

[[noreturn]] void cannotConvert(TScriptType from, const QString &to)
{
    throw EScriptError(QStringLiteral("Could not convert variant of type (%1) into type (%2)")
                           .arg(TScriptValue::typeName(from), to), QStringLiteral("EVariantTypeCastError"));
}

const TScriptValueList &emptyList()
{
    static const TScriptValueList list;
    return list;
}

// Delphi's Round: halves go to the even neighbour.
qint64 bankersRound(double d)
{
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
        throw EScriptError(QStringLiteral("Invalid floating point operation"), QStringLiteral("EInvalidOp"));
    return static_cast<qint64>(std::nearbyint(d));
}
} // namespace

namespace {
struct TScriptArrayData {
    TScriptValueList Items;
    qint64 Low = 0;
    TScriptTypeRef Type; // element type of an array, the record's own type
};
} // namespace

TScriptValue TScriptValue::array(TScriptValueList items, qint64 low, TScriptTypeRef elem)
{
    TScriptValue v;
    v.FType = TScriptType::Array;
    v.FShared = std::make_shared<TScriptArrayData>(TScriptArrayData{std::move(items), low, std::move(elem)});
    return v;
}

TScriptValue TScriptValue::record(TScriptValueList fields, TScriptTypeRef type)
{
    TScriptValue v;
    v.FType = TScriptType::Record;
    v.FShared = std::make_shared<TScriptArrayData>(TScriptArrayData{std::move(fields), 0, std::move(type)});
    return v;
}

qint64 TScriptValue::arrayLow() const
{
    return FType == TScriptType::Array && FShared ? static_cast<const TScriptArrayData *>(FShared.get())->Low : 0;
}

const TScriptTypeInfo *TScriptValue::elemType() const
{
    return FType == TScriptType::Array && FShared ? static_cast<const TScriptArrayData *>(FShared.get())->Type.get() : nullptr;
}

TScriptTypeRef TScriptValue::elemTypeRef() const
{
    return FType == TScriptType::Array && FShared ? static_cast<const TScriptArrayData *>(FShared.get())->Type : nullptr;
}

const TScriptTypeInfo *TScriptValue::recordType() const
{
    return FType == TScriptType::Record ? static_cast<const TScriptArrayData *>(FShared.get())->Type.get() : nullptr;
}

TScriptValue TScriptValue::proc(std::shared_ptr<const TScriptProcRef> ref)
{
    TScriptValue v;
    v.FType = TScriptType::Proc;
    v.FShared = std::const_pointer_cast<TScriptProcRef>(ref);
    return v;
}

const TScriptValueList &TScriptValue::items() const
{
    if ((FType != TScriptType::Array && FType != TScriptType::Record) || !FShared)
        return emptyList();
    return static_cast<const TScriptArrayData *>(FShared.get())->Items;
}

TScriptValueList &TScriptValue::itemsForWrite()
{
    if (FType != TScriptType::Array && FType != TScriptType::Record)
        throw EScriptError(QStringLiteral("Array type required"));
    if (FShared.use_count() > 1)
        FShared = std::make_shared<TScriptArrayData>(*static_cast<const TScriptArrayData *>(FShared.get()));
    return static_cast<TScriptArrayData *>(FShared.get())->Items;
}

const TScriptProcRef *TScriptValue::procRef() const
{
    return FType == TScriptType::Proc ? static_cast<const TScriptProcRef *>(FShared.get()) : nullptr;
}

QString TScriptValue::typeName(TScriptType t)
{
    switch (t) {
    case TScriptType::Empty: return QStringLiteral("Empty");
    case TScriptType::Null: return QStringLiteral("Null");
    case TScriptType::Boolean: return QStringLiteral("Boolean");
    case TScriptType::Integer: return QStringLiteral("Int64");
    case TScriptType::Float: return QStringLiteral("Double");
    case TScriptType::Date: return QStringLiteral("Date");
    case TScriptType::String: return QStringLiteral("String");
    case TScriptType::Object: return QStringLiteral("Object");
    case TScriptType::Array: return QStringLiteral("Array");
    case TScriptType::Proc: return QStringLiteral("Procedure");
    case TScriptType::Record: return QStringLiteral("Record");
    case TScriptType::Currency: return QStringLiteral("Currency");
    }
    return QString();
}

bool scriptTryStrToInt(const QString &text, qint64 &out)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool neg = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        neg = text.at(i++) == u'-';
    int base = 10;
    if (i < text.size() && text.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // unsigned, so that the smallest Int64 (whose magnitude no Int64 holds) reads too
    quint64 mag = 0;
    qsizetype digits = 0;
    for (; i < text.size(); ++i, ++digits) {
        const char16_t c = text.at(i).unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            break;
        if (__builtin_mul_overflow(mag, quint64(base), &mag) || __builtin_add_overflow(mag, quint64(d), &mag))
            return false;
    }
    while (i < text.size() && text.at(i).isSpace()) // StrToInt itself refuses trailing blanks
        ++i;
    if (digits == 0 || i < text.size())
        return false;
    // a hexadecimal text is the value's bits ($FFFFFFFFFFFFFFFF is -1), as Val reads it
    if (base == 10 && mag > (neg ? quint64(1) << 63 : (quint64(1) << 63) - 1))
        return false;
    out = neg ? static_cast<qint64>(0 - mag) : static_cast<qint64>(mag);
    return true;
}

bool scriptNumberText(const QString &text, const FormatSettings &pair, QString &plain)
{
    const QChar decimal = pair.DecimalSeparator.isNull() ? QChar(u'.') : pair.DecimalSeparator;
    // The library takes no grouping at all: "1,500" under "." is no number,
    // rather than one thousand five hundred.
    if (!pair.ThousandSeparator.isNull() && pair.ThousandSeparator != decimal && text.contains(pair.ThousandSeparator))
        return false;
    if (decimal != u'.' && text.contains(u'.'))
        return false;
    plain = text;
    const qsizetype at = plain.indexOf(decimal);
    if (at >= 0)
        plain[at] = u'.';
    plain = plain.trimmed();
    return true;
}

namespace {
// The number Val reads from a text with "." as its point: an optional sign,
// digits with at most one point (at least one digit), an optional exponent.
bool readReal(const QString &t, double &out)
{
    qsizetype i = 0;
    QString canonical;
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        canonical += t.at(i++);
    const auto digitsFrom = [&t](qsizetype &at) {
        const qsizetype start = at;
        while (at < t.size() && t.at(at) >= u'0' && t.at(at) <= u'9')
            ++at;
        return t.mid(start, at - start);
    };
    const QString whole = digitsFrom(i);
    QString fraction;
    if (i < t.size() && t.at(i) == u'.') {
        ++i;
        fraction = digitsFrom(i);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    canonical += (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    if (i < t.size() && (t.at(i) == u'e' || t.at(i) == u'E')) {
        ++i;
        canonical += u'e';
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
            canonical += t.at(i++);
        const QString exponent = digitsFrom(i);
        if (exponent.isEmpty())
            return false;
        canonical += exponent;
    }
    if (i != t.size())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(canonical, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}
} // namespace

bool scriptTryStrToFloat(const QString &text, double &out, const FormatSettings &pair)
{
    QString plain;
    return scriptNumberText(text, pair, plain) && readReal(plain, out);
}

bool scriptTryStrToFloat(const QString &text, double &out)
{
    return scriptTryStrToFloat(text, out, FormatSettings::global());
}

QString scriptFloatToStr(double v, int precision)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString s = QString::asprintf("%.*g", precision, v);
    const qsizetype e = s.indexOf(u'e');
    if (e >= 0) {
        // Delphi writes 1E20 and 1.5E-5: no "+" and no leading exponent zeros.
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        QString sign;
        if (exp.startsWith(u'-'))
            sign = QStringLiteral("-");
        exp.remove(0, 1);
        while (exp.size() > 1 && exp.startsWith(u'0'))
            exp.remove(0, 1);
        s = mant + u'E' + sign + exp;
    }
    const QChar dec = FormatSettings::global().DecimalSeparator;
    if (dec != u'.')
        s.replace(u'.', dec);
    return s;
}

QString scriptDateTimeToStr(double v)
{
    const QDateTime dt = DateTimeConv::toDateTime(v);
    QString s = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    if (dt.time().msecsSinceStartOfDay() != 0)
        s += u' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
    return s;
}

qint64 TScriptValue::toInt() const
{
    switch (FType) {
    case TScriptType::Empty: return 0;
    case TScriptType::Null: return 0;
    case TScriptType::Boolean: return FNum.b ? -1 : 0;
    case TScriptType::Integer: return FNum.i;
    case TScriptType::Object: return FNum.i;
    case TScriptType::Float:
    case TScriptType::Date: return bankersRound(FNum.d);
    case TScriptType::Currency: return ScriptCurrency::toInt(FNum.i);
    case TScriptType::String: {
        qint64 v = 0;
        if (scriptTryStrToInt(FStr, v))
            return v;
        double d = 0;
        if (scriptTryStrToFloat(FStr, d))
            return bankersRound(d);
        cannotConvert(FType, QStringLiteral("Integer"));
    }
    default: cannotConvert(FType, QStringLiteral("Integer"));
    }
}

double TScriptValue::toFloat() const
{
    switch (FType) {
    case TScriptType::Empty:
    case TScriptType::Null: return 0;
    case TScriptType::Boolean: return FNum.b ? -1 : 0;
    case TScriptType::Integer: return static_cast<double>(FNum.i);
    case TScriptType::Float:
    case TScriptType::Date: return FNum.d;
    case TScriptType::Currency: return ScriptCurrency::toFloat(FNum.i);
    case TScriptType::String: {
        double d = 0;
        if (scriptTryStrToFloat(FStr, d))
            return d;
        cannotConvert(FType, QStringLiteral("Double"));
    }
    default: cannotConvert(FType, QStringLiteral("Double"));
    }
}

bool TScriptValue::toBool() const
{
    switch (FType) {
    case TScriptType::Empty:
    case TScriptType::Null: return false;
    case TScriptType::Boolean: return FNum.b;
    case TScriptType::Integer:
    case TScriptType::Currency:
    case TScriptType::Object: return FNum.i != 0;
    case TScriptType::Float:
    case TScriptType::Date: return FNum.d != 0;
    case TScriptType::String: {
        if (FStr.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (FStr.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        double d = 0;
        if (scriptTryStrToFloat(FStr, d))
            return d != 0;
        cannotConvert(FType, QStringLiteral("Boolean"));
    }
    default: cannotConvert(FType, QStringLiteral("Boolean"));
    }
}

QString TScriptValue::toString() const
{
    switch (FType) {
    case TScriptType::Empty:
    case TScriptType::Null: return QString();
    case TScriptType::Boolean: return FNum.b ? QStringLiteral("True") : QStringLiteral("False");
    case TScriptType::Integer:
    case TScriptType::Object: return decimalText(FNum.i);
    case TScriptType::Float: return scriptFloatToStr(FNum.d);
    case TScriptType::Date: return scriptDateTimeToStr(FNum.d);
    case TScriptType::Currency: return ScriptCurrency::toText(FNum.i);
    case TScriptType::String: return FStr;
    default: cannotConvert(FType, QStringLiteral("String"));
    }
}

qint64 TScriptValue::toHandle() const
{
    switch (FType) {
    case TScriptType::Empty:
    case TScriptType::Null: return 0;
    case TScriptType::Object:
    case TScriptType::Integer: return FNum.i;
    default: cannotConvert(FType, QStringLiteral("Object"));
    }
}

TScriptVarType scriptVarTypeFromName(const QString &typeName)
{
    const QString t = typeName.trimmed().toUpper();
    if (t == u"INTEGER" || t == u"LONGINT" || t == u"WORD" || t == u"BYTE" || t == u"SMALLINT" || t == u"SHORTINT")
        return TScriptVarType::Integer;
    if (t == u"INT64" || t == u"CARDINAL" || t == u"LONGWORD")
        return TScriptVarType::Int64;
    if (t == u"DOUBLE" || t == u"SINGLE" || t == u"EXTENDED" || t == u"REAL")
        return TScriptVarType::Float;
    if (t == u"CURRENCY")
        return TScriptVarType::Currency;
    if (t == u"STRING" || t == u"WIDESTRING" || t == u"ANSISTRING" || t == u"UNICODESTRING"
        || t == u"SHORTSTRING")
        return TScriptVarType::String;
    if (t == u"CHAR" || t == u"WIDECHAR" || t == u"ANSICHAR")
        return TScriptVarType::Char;
    if (t == u"BOOLEAN" || t == u"BOOL" || t == u"WORDBOOL" || t == u"LONGBOOL")
        return TScriptVarType::Boolean;
    if (t == u"TDATETIME" || t == u"TDATE" || t == u"TTIME")
        return TScriptVarType::Date;
    if (t == u"VARIANT" || t == u"OLEVARIANT" || t.isEmpty())
        return TScriptVarType::Variant;
    if (t.startsWith(u"ARRAY"))
        return TScriptVarType::Array;
    return TScriptVarType::Object; // a class name
}

TScriptValue scriptDefaultValue(TScriptVarType t)
{
    switch (t) {
    case TScriptVarType::Integer:
    case TScriptVarType::Int64: return TScriptValue(qint64(0));
    case TScriptVarType::Float: return TScriptValue(0.0);
    case TScriptVarType::Currency: return TScriptValue::currency(0);
    case TScriptVarType::String:
    case TScriptVarType::Char: return TScriptValue(QString());
    case TScriptVarType::Boolean: return TScriptValue(false);
    case TScriptVarType::Date: return TScriptValue::date(0);
    case TScriptVarType::Object: return TScriptValue::object(0);
    case TScriptVarType::Array: return TScriptValue::array({});
    case TScriptVarType::Variant:
    case TScriptVarType::Record: return TScriptValue();
    }
    return TScriptValue();
}

TScriptValue scriptConvert(const TScriptValue &v, TScriptVarType t)
{
    switch (t) {
    case TScriptVarType::Variant: return v;
    case TScriptVarType::Integer: {
        const qint64 x = v.type() == TScriptType::Integer ? v.rawInt() : v.toInt();
        if (x < std::numeric_limits<qint32>::min() || x > std::numeric_limits<qint32>::max())
            scriptRangeError(x, QStringLiteral("Integer"));
        return v.type() == TScriptType::Integer ? v : TScriptValue(x);
    }
    case TScriptVarType::Int64:
        return v.type() == TScriptType::Integer ? v : TScriptValue(v.toInt());
    case TScriptVarType::Float:
        return v.type() == TScriptType::Float ? v : TScriptValue(v.toFloat());
    case TScriptVarType::Currency: return scriptToCurrency(v);
    case TScriptVarType::String:
        return v.type() == TScriptType::String ? v : TScriptValue(v.toString());
    case TScriptVarType::Char: {
        if (v.type() == TScriptType::Integer) { // Char(65)
            if (v.rawInt() < 0 || v.rawInt() > 0xFFFF)
                scriptRangeError(v.rawInt(), QStringLiteral("Char"));
            return TScriptValue(QString(QChar(static_cast<char16_t>(v.rawInt()))));
        }
        return TScriptValue(v.toString().left(1));
    }
    case TScriptVarType::Boolean:
        return v.type() == TScriptType::Boolean ? v : TScriptValue(v.toBool());
    case TScriptVarType::Date:
        if (v.type() == TScriptType::String) {
            // a date text converts the way StrToDateTime reads it
            double d = 0;
            if (scriptTryStrToDateTime(v.rawString(), d))
                return TScriptValue::date(d);
        }
        return TScriptValue::date(v.toFloat());
    case TScriptVarType::Object:
        if (v.type() == TScriptType::Object)
            return v;
        return TScriptValue::object(v.toHandle());
    case TScriptVarType::Array:
        if (v.isArray())
            return v;
        cannotConvert(v.type(), QStringLiteral("Array"));
    case TScriptVarType::Record:
        if (v.isRecord())
            return v;
        cannotConvert(v.type(), QStringLiteral("Record"));
    }
    return v;
}

TScriptValue scriptToCurrency(const TScriptValue &v)
{
    switch (v.type()) {
    case TScriptType::Currency: return v;
    case TScriptType::Float:
    case TScriptType::Date: return TScriptValue::currency(ScriptCurrency::fromFloat(v.rawFloat()));
    case TScriptType::String: {
        qint64 c = 0;
        if (ScriptCurrency::tryFromText(v.rawString(), c))
            return TScriptValue::currency(c);
        cannotConvert(v.type(), QStringLiteral("Currency"));
    }
    default: return TScriptValue::currency(ScriptCurrency::fromInt(v.toInt()));
    }
}

namespace {
bool isIntLike(const TScriptValue &v)
{
    return v.type() == TScriptType::Integer || v.type() == TScriptType::Empty
        || v.type() == TScriptType::Boolean;
}

// Integer-valued text stays integral in arithmetic ('5' + 1 is 6, not 6.0).
bool intOperand(const TScriptValue &v, qint64 &out)
{
    if (v.type() == TScriptType::Integer || v.type() == TScriptType::Empty) {
        out = v.rawInt();
        return true;
    }
    if (v.type() == TScriptType::String)
        return scriptTryStrToInt(v.rawString(), out);
    return false;
}

TScriptValue arith(TScriptOp op, const TScriptValue &a, const TScriptValue &b)
{
    qint64 x = 0, y = 0;
    const bool ints = a.type() != TScriptType::Date && b.type() != TScriptType::Date
        && a.type() != TScriptType::Float && b.type() != TScriptType::Float && intOperand(a, x) && intOperand(b, y);
    if (ints && op != TScriptOp::Div) {
        qint64 r = 0;
        bool overflow = false;
        switch (op) {
        case TScriptOp::Add: overflow = __builtin_add_overflow(x, y, &r); break;
        case TScriptOp::Sub: overflow = __builtin_sub_overflow(x, y, &r); break;
        case TScriptOp::Mul: overflow = __builtin_mul_overflow(x, y, &r); break;
        default: break;
        }
        if (!overflow)
            return TScriptValue(r);
        throw EScriptError(QStringLiteral("Integer overflow"), QStringLiteral("EIntOverflow"));
    }
    if ((a.isCurrency() || b.isCurrency()) && op != TScriptOp::Div) {
        // Currency with Currency or a whole number stays exact; with a float it is a float
        const TScriptValue &other = a.isCurrency() ? b : a;
        if (other.isCurrency() || intOperand(other, x) || other.type() == TScriptType::Boolean) {
            const bool both = a.isCurrency() && b.isCurrency();
            const qint64 ca = a.isCurrency() ? a.rawInt() : 0, cb = b.isCurrency() ? b.rawInt() : 0;
            const qint64 whole = other.isCurrency() ? 0 : other.toInt();
            switch (op) {
            case TScriptOp::Add:
                return TScriptValue::currency(ScriptCurrency::add(a.isCurrency() ? ca : ScriptCurrency::fromInt(whole),
                                                                  b.isCurrency() ? cb : ScriptCurrency::fromInt(whole)));
            case TScriptOp::Sub:
                return TScriptValue::currency(ScriptCurrency::sub(a.isCurrency() ? ca : ScriptCurrency::fromInt(whole),
                                                                  b.isCurrency() ? cb : ScriptCurrency::fromInt(whole)));
            case TScriptOp::Mul:
                return TScriptValue::currency(both ? ScriptCurrency::mul(ca, cb)
                                                   : ScriptCurrency::mulInt(a.isCurrency() ? ca : cb, whole));
            default: break;
            }
        }
    }
    const double fa = a.toFloat(), fb = b.toFloat();
    switch (op) {
    case TScriptOp::Add:
        if (a.type() == TScriptType::Date || b.type() == TScriptType::Date)
            return TScriptValue::date(fa + fb);
        return TScriptValue(fa + fb);
    case TScriptOp::Sub:
        if (a.type() == TScriptType::Date && b.type() != TScriptType::Date)
            return TScriptValue::date(fa - fb);
        return TScriptValue(fa - fb);
    case TScriptOp::Mul: return TScriptValue(fa * fb);
    case TScriptOp::Div:
        if (fb == 0) {
            if (fa == 0 || std::isnan(fa))
                throw EScriptError(QStringLiteral("Invalid floating point operation"), QStringLiteral("EInvalidOp"));
            throw EScriptError(QStringLiteral("Floating point division by zero"), QStringLiteral("EZeroDivide"));
        }
        return TScriptValue(fa / fb);
    default: return TScriptValue();
    }
}
} // namespace

int scriptCompare(const TScriptValue &a, const TScriptValue &b)
{
    const TScriptType ta = a.type(), tb = b.type();
    if (ta == TScriptType::String && tb == TScriptType::String) {
        const int c = a.rawString().compare(b.rawString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if ((ta == TScriptType::String && tb == TScriptType::Empty) || (ta == TScriptType::Empty && tb == TScriptType::String)) {
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ta == TScriptType::Boolean && tb == TScriptType::Boolean)
        return int(a.rawBool()) - int(b.rawBool());
    if (ta == TScriptType::Array || tb == TScriptType::Array || ta == TScriptType::Proc || tb == TScriptType::Proc
        || ta == TScriptType::Record || tb == TScriptType::Record)
        throw EScriptError(QStringLiteral("Invalid variant operation"), QStringLiteral("EVariantInvalidOpError"));
    qint64 x = 0, y = 0;
    if ((ta == TScriptType::Currency || tb == TScriptType::Currency) && (ta == TScriptType::Currency || isIntLike(a))
        && (tb == TScriptType::Currency || isIntLike(b))) {
        // exact, in ten-thousandths
        const __int128 ca = ta == TScriptType::Currency ? __int128(a.rawInt()) : __int128(a.toInt()) * ScriptCurrency::kScale;
        const __int128 cb = tb == TScriptType::Currency ? __int128(b.rawInt()) : __int128(b.toInt()) * ScriptCurrency::kScale;
        return ca < cb ? -1 : (ca > cb ? 1 : 0);
    }
    if (isIntLike(a) && isIntLike(b)) {
        x = a.toInt();
        y = b.toInt();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if ((ta == TScriptType::Object || tb == TScriptType::Object)) {
        x = a.toHandle();
        y = b.toHandle();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double fa = a.toFloat(), fb = b.toFloat();
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

bool scriptEquals(const TScriptValue &a, const TScriptValue &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.type() == TScriptType::Proc || b.type() == TScriptType::Proc)
        return a.procRef() == b.procRef();
    if (a.isArray() || b.isArray() || a.isRecord() || b.isRecord()) {
        if (a.type() != b.type() || a.recordType() != b.recordType() || a.items().size() != b.items().size())
            return false;
        for (qsizetype i = 0; i < a.items().size(); ++i)
            if (!scriptEquals(a.items().at(i), b.items().at(i)))
                return false;
        return true;
    }
    return scriptCompare(a, b) == 0;
}

TScriptValue scriptBinary(TScriptOp op, const TScriptValue &a, const TScriptValue &b)
{
    switch (op) {
    case TScriptOp::Eq: return TScriptValue(scriptEquals(a, b));
    case TScriptOp::Ne: return TScriptValue(!scriptEquals(a, b));
    case TScriptOp::Lt:
    case TScriptOp::Le:
    case TScriptOp::Gt:
    case TScriptOp::Ge: {
        if (a.isNull() || b.isNull())
            return TScriptValue(false);
        const int c = scriptCompare(a, b);
        switch (op) {
        case TScriptOp::Lt: return TScriptValue(c < 0);
        case TScriptOp::Le: return TScriptValue(c <= 0);
        case TScriptOp::Gt: return TScriptValue(c > 0);
        default: return TScriptValue(c >= 0);
        }
    }
    case TScriptOp::In: {
        if (!b.isArray())
            throw EScriptError(QStringLiteral("Set or array required for 'in'"));
        for (const TScriptValue &item : b.items())
            if (scriptEquals(a, item))
                return TScriptValue(true);
        return TScriptValue(false);
    }
    default: break;
    }
    if (a.isNull() || b.isNull())
        return TScriptValue::null();
    switch (op) {
    case TScriptOp::Add:
        if ((a.isString() || a.isEmpty()) && (b.isString() || b.isEmpty()) && (a.isString() || b.isString()))
            return TScriptValue(a.rawString() + b.rawString());
        return arith(op, a, b);
    case TScriptOp::Sub:
    case TScriptOp::Mul:
    case TScriptOp::Div: return arith(op, a, b);
    case TScriptOp::IntDiv:
    case TScriptOp::Mod: {
        const qint64 x = a.toInt(), y = b.toInt();
        if (y == 0)
            throw EScriptError(QStringLiteral("Division by zero"), QStringLiteral("EDivByZero"));
        if (y == -1) // INT64_MIN / -1 overflows in C++; Pascal gives the negation
            return op == TScriptOp::IntDiv ? TScriptValue(qint64(0) - x) : TScriptValue(qint64(0));
        return TScriptValue(op == TScriptOp::IntDiv ? x / y : x % y);
    }
    case TScriptOp::And:
    case TScriptOp::Or:
    case TScriptOp::Xor:
        if (a.type() == TScriptType::Boolean || b.type() == TScriptType::Boolean) {
            const bool x = a.toBool(), y = b.toBool();
            return TScriptValue(op == TScriptOp::And ? (x && y) : op == TScriptOp::Or ? (x || y) : (x != y));
        } else {
            const qint64 x = a.toInt(), y = b.toInt();
            return TScriptValue(op == TScriptOp::And ? (x & y) : op == TScriptOp::Or ? (x | y) : (x ^ y));
        }
    case TScriptOp::Shr: return scriptShr(a, b, false);
    case TScriptOp::Shl: {
        const quint64 x = static_cast<quint64>(a.toInt());
        const qint64 n = b.toInt();
        if (n < 0 || n > 63)
            return TScriptValue(qint64(0));
        return TScriptValue(static_cast<qint64>(x << n));
    }
    default: return TScriptValue();
    }
}

TScriptValue scriptShr(const TScriptValue &a, const TScriptValue &b, bool int64Operand)
{
    if (a.isNull() || b.isNull())
        return TScriptValue::null();
    const qint64 x = a.toInt();
    const qint64 n = b.toInt();
    if (x < 0 && x >= std::numeric_limits<qint32>::min() && !int64Operand) {
        // a negative Integer shifts its 32 bits, the count taken modulo 32 as Pascal documents
        return TScriptValue(qint64(static_cast<quint32>(x) >> (n & 31)));
    }
    if (n < 0 || n > 63)
        return TScriptValue(qint64(0));
    return TScriptValue(static_cast<qint64>(static_cast<quint64>(x) >> n));
}

TScriptValue scriptNegate(const TScriptValue &a)
{
    switch (a.type()) {
    case TScriptType::Null: return a;
    case TScriptType::Integer:
        if (a.rawInt() == std::numeric_limits<qint64>::min())
            throw EScriptError(QStringLiteral("Integer overflow"), QStringLiteral("EIntOverflow"));
        return TScriptValue(-a.rawInt());
    case TScriptType::Date: return TScriptValue::date(-a.rawFloat());
    case TScriptType::Float: return TScriptValue(-a.rawFloat());
    case TScriptType::Currency: return TScriptValue::currency(ScriptCurrency::negate(a.rawInt()));
    default: {
        qint64 i = 0;
        if (a.isString() && scriptTryStrToInt(a.rawString(), i))
            return TScriptValue(-i);
        return TScriptValue(-a.toFloat());
    }
    }
}

TScriptValue scriptNot(const TScriptValue &a)
{
    if (a.isNull())
        return a;
    if (a.type() == TScriptType::Boolean)
        return TScriptValue(!a.rawBool());
    if (a.type() == TScriptType::Integer)
        return TScriptValue(~a.rawInt());
    return TScriptValue(!a.toBool());
}
