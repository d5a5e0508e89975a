#pragma once
// The variant value of the script engine. Scripts are dynamically typed the way
// Pascal variants are: every variable holds one of these, declared types only
// convert on assignment, and operators follow the variant conversion rules
// (a numeric text takes part in arithmetic as a number, Null propagates).
// Objects are carried as integer handles into the handle table, never as
// addresses.
#include <QList>
#include <QString>

#include <memory>

class TScriptValue;
using TScriptValueList = QList<TScriptValue>;
struct TScriptProcRef;
struct FormatSettings;
struct TScriptTypeInfo;
using TScriptTypeRef = std::shared_ptr<const TScriptTypeInfo>;

// Currency holds a count of ten-thousandths in the integer (ScriptCurrency.h).
enum class TScriptType : quint8 { Empty, Null, Boolean, Integer, Float, Date, String, Object, Array, Proc, Record, Currency };

class TScriptValue {
public:
    TScriptValue() = default;
    TScriptValue(bool v) : FType(TScriptType::Boolean) { FNum.b = v; }
    TScriptValue(int v) : FType(TScriptType::Integer) { FNum.i = v; }
    TScriptValue(qint64 v) : FType(TScriptType::Integer) { FNum.i = v; }
    TScriptValue(double v) : FType(TScriptType::Float) { FNum.d = v; }
    TScriptValue(const QString &v) : FType(TScriptType::String), FStr(v) {}
    TScriptValue(QString &&v) : FType(TScriptType::String), FStr(std::move(v)) {}
    TScriptValue(const char16_t *v) : FType(TScriptType::String), FStr(QString::fromUtf16(v)) {}
    TScriptValue(const char *) = delete; // texts are always QString

    static TScriptValue null() { TScriptValue v; v.FType = TScriptType::Null; return v; }
    static TScriptValue date(double v) { TScriptValue r(v); r.FType = TScriptType::Date; return r; }
    static TScriptValue object(qint64 handle) { TScriptValue r(handle); r.FType = TScriptType::Object; return r; }
    // A Currency of `tenThousandths` / 10000.
    static TScriptValue currency(qint64 tenThousandths) { TScriptValue r(tenThousandths); r.FType = TScriptType::Currency; return r; }
    // An array; `elem` is its declared element type (none: any value).
    static TScriptValue array(TScriptValueList items, qint64 low = 0, TScriptTypeRef elem = {});
    // A record of a declared record type, its fields in declaration order.
    static TScriptValue record(TScriptValueList fields, TScriptTypeRef type);
    static TScriptValue proc(std::shared_ptr<const TScriptProcRef> ref);

    TScriptType type() const { return FType; }
    bool isEmpty() const { return FType == TScriptType::Empty; }
    bool isNull() const { return FType == TScriptType::Null; }
    bool isString() const { return FType == TScriptType::String; }
    bool isNumeric() const
    {
        return FType == TScriptType::Integer || FType == TScriptType::Float || FType == TScriptType::Date
            || FType == TScriptType::Currency;
    }
    bool isCurrency() const { return FType == TScriptType::Currency; }
    bool isObject() const { return FType == TScriptType::Object; }
    bool isArray() const { return FType == TScriptType::Array; }
    bool isRecord() const { return FType == TScriptType::Record; }

    // Conversions follow the variant rules; a value that cannot convert raises
    // EScriptError ("Could not convert variant of type (String) into type (Integer)").
    qint64 toInt() const;
    double toFloat() const;
    bool toBool() const;
    QString toString() const;
    // 0 is nil; an Integer is taken as a handle, as scripts hand objects around as integers.
    qint64 toHandle() const;

    qint64 rawInt() const { return FNum.i; }
    double rawFloat() const { return FNum.d; }
    bool rawBool() const { return FNum.b; }
    const QString &rawString() const { return FStr; }
    QString &rawStringRef() { return FStr; }

    // Elements of an array, fields of a record.
    const TScriptValueList &items() const;
    qint64 arrayLow() const; // first index of a declared array[Low..High]
    TScriptValueList &itemsForWrite(); // detaches a shared array or record first
    // The declared element type of an array, the type of a record; none otherwise.
    const TScriptTypeInfo *elemType() const;
    const TScriptTypeInfo *recordType() const;
    TScriptTypeRef elemTypeRef() const;
    const TScriptProcRef *procRef() const;

    // The Delphi name of the variant type, for messages.
    static QString typeName(TScriptType t);
    QString typeName() const { return typeName(FType); }

private:
    TScriptType FType = TScriptType::Empty;
    union {
        bool b;
        qint64 i;
        double d;
    } FNum{};
    QString FStr;
    std::shared_ptr<void> FShared; // TScriptArrayData for arrays and records, TScriptProcRef for procedures
};

// Declared types of variables, parameters and results. Assignment to a typed
// variable converts the value; tVariant keeps it as it is. Integer is 32-bit:
// a value outside its range is a range error, never kept as a wider number.
enum class TScriptVarType : quint8 { Variant, Integer, Int64, Float, String, Boolean, Date, Char, Object, Array, Record, Currency };
TScriptVarType scriptVarTypeFromName(const QString &typeName);
TScriptValue scriptDefaultValue(TScriptVarType t);
TScriptValue scriptConvert(const TScriptValue &v, TScriptVarType t);
// The value as a Currency: a float rounded half to even to four decimals,
// a text read exactly; EInvalidOp past Currency's range.
TScriptValue scriptToCurrency(const TScriptValue &v);

// Operators by the variant rules.
enum class TScriptOp : quint8 {
    Add, Sub, Mul, Div, IntDiv, Mod, And, Or, Xor, Shl, Shr,
    Eq, Ne, Lt, Le, Gt, Ge, In
};
TScriptValue scriptBinary(TScriptOp op, const TScriptValue &a, const TScriptValue &b);
// x shr n: a negative Integer (a value in Integer's range, unless the operand
// is declared Int64) shifts its 32 bits, as Pascal's Integer does.
TScriptValue scriptShr(const TScriptValue &a, const TScriptValue &b, bool int64Operand);
TScriptValue scriptNegate(const TScriptValue &a);
TScriptValue scriptNot(const TScriptValue &a);
// -1, 0, 1; raises when the values cannot be ordered.
int scriptCompare(const TScriptValue &a, const TScriptValue &b);
bool scriptEquals(const TScriptValue &a, const TScriptValue &b);

// Text of floats and dates as FloatToStr / DateTimeToStr write them
// (FloatToStrF's general format with fewer significant digits).
QString scriptFloatToStr(double v, int precision = 15);
// The text of an Integer, as toString writes it, into `out` (which keeps its
// room when it has enough: a report writes thousands of these).
void scriptIntToStr(qint64 v, QString &out);
QString scriptDateTimeToStr(double v);
// A text as the run-time library's conversions (StrToFloat, StrToCurr and
// their family) take it under a pair of separators: no thousands separator
// anywhere, no "." unless "." is the decimal separator, and the first decimal
// separator as the point. `plain` is the text with "." as its point, ready
// for the number's own reading; false when the pair does not read the text.
bool scriptNumberText(const QString &text, const FormatSettings &pair, QString &plain);
// Text to number as StrToFloat reads it: under the process-wide pair, or the
// given one; an optional sign, digits with the point, an optional exponent.
bool scriptTryStrToFloat(const QString &text, double &out);
bool scriptTryStrToFloat(const QString &text, double &out, const FormatSettings &pair);
// Decimal within Int64, or "$"/"0x" hexadecimal of up to 64 bits read as the
// value's bits ($FFFFFFFFFFFFFFFF is -1); a sign and blanks around are allowed.
bool scriptTryStrToInt(const QString &text, qint64 &out);
