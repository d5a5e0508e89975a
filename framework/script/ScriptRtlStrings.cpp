// Text functions of the run-time library. Positions count from 1, as in Pascal.
#include "ScriptRtl.h"

namespace {
QString s0(const TScriptValueList &p, int i) { return p.at(i).toString(); }
qint64 i0(const TScriptValueList &p, int i) { return p.at(i).toInt(); }

TScriptValue copyFn(TScriptValueList &p)
{
    const QString s = s0(p, 0);
    qint64 index = i0(p, 1), count = i0(p, 2);
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return TScriptValue(QString());
    return TScriptValue(s.mid(index - 1, qMin<qint64>(count, s.size() - index + 1)));
}

TScriptValue deleteFn(TScriptValueList &p)
{
    QString s = s0(p, 0);
    const qint64 index = i0(p, 1), count = i0(p, 2);
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(index - 1, qMin<qint64>(count, s.size() - index + 1));
    p[0] = TScriptValue(s);
    return TScriptValue();
}

TScriptValue insertFn(TScriptValueList &p)
{
    QString s = s0(p, 1);
    qint64 index = i0(p, 2);
    index = qBound<qint64>(qint64(1), index, s.size() + 1);
    s.insert(index - 1, s0(p, 0));
    p[1] = TScriptValue(s);
    return TScriptValue();
}

TScriptValue setLengthFn(TScriptValueList &p)
{
    const qint64 n = i0(p, 1);
    if (n < 0 || n > 100000000)
        throw EScriptError(QStringLiteral("Range check error"), QStringLiteral("ERangeError"));
    if (p.at(0).isArray()) {
        TScriptValueList items = p.at(0).items();
        items.resize(n);
        p[0] = TScriptValue::array(items, p.at(0).arrayLow());
    } else {
        QString s = s0(p, 0);
        s.resize(n, u' ');
        p[0] = TScriptValue(s);
    }
    return TScriptValue();
}

TScriptValue stringReplaceFn(TScriptValueList &p)
{
    // Flags is a set: [rfReplaceAll, rfIgnoreCase]
    bool all = false, ignoreCase = false;
    for (const TScriptValue &f : p.at(3).items()) {
        all |= f.toInt() == 0;
        ignoreCase |= f.toInt() == 1;
    }
    QString s = s0(p, 0);
    const QString from = s0(p, 1), to = s0(p, 2);
    if (from.isEmpty())
        return TScriptValue(s);
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (all)
        return TScriptValue(s.replace(from, to, cs));
    const qsizetype at = s.indexOf(from, 0, cs);
    if (at >= 0)
        s.replace(at, from.size(), to);
    return TScriptValue(s);
}

QString trimLeftPas(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).unicode() <= 32)
        ++i;
    return s.mid(i);
}
QString trimRightPas(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= 32)
        --n;
    return s.left(n);
}

QString asciiUpper(QString s)
{
    for (QChar &c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return s;
}
QString asciiLower(QString s)
{
    for (QChar &c : s)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return s;
}
} // namespace

void scriptInstallRtlStrings(TScriptEngine &e)
{
    scriptRtl(e, "function Length(S: Variant): Integer", [](TScriptValueList &p) {
        return p.at(0).isArray() ? TScriptValue(qint64(p.at(0).items().size()))
                                 : TScriptValue(qint64(p.at(0).toString().size()));
    });
    scriptRtl(e, "function Copy(S: String; Index: Integer; Count: Integer = 2147483647): String", copyFn);
    scriptRtl(e, "function Pos(SubStr, S: String): Integer", [](TScriptValueList &p) {
        if (s0(p, 0).isEmpty())
            return TScriptValue(qint64(0));
        return TScriptValue(qint64(s0(p, 1).indexOf(s0(p, 0)) + 1));
    });
    scriptRtl(e, "procedure Delete(var S: String; Index, Count: Integer)", deleteFn);
    scriptRtl(e, "procedure Insert(Source: String; var S: String; Index: Integer)", insertFn);
    scriptRtl(e, "procedure SetLength(var S: Variant; NewLength: Integer)", setLengthFn);
    // UpperCase/LowerCase change ASCII letters only, as in Delphi; the Ansi forms all letters
    scriptRtl(e, "function UpperCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(asciiUpper(s0(p, 0))); });
    scriptRtl(e, "function LowerCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(asciiLower(s0(p, 0))); });
    scriptRtl(e, "function AnsiUpperCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).toUpper()); });
    scriptRtl(e, "function AnsiLowerCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).toLower()); });
    scriptRtl(e, "function Trim(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(trimRightPas(trimLeftPas(s0(p, 0)))); });
    scriptRtl(e, "function TrimLeft(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(trimLeftPas(s0(p, 0))); });
    scriptRtl(e, "function TrimRight(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(trimRightPas(s0(p, 0))); });
    scriptRtl(e, "function StringReplace(S, OldPattern, NewPattern: String; Flags: Variant): String",
              stringReplaceFn);
    scriptRtl(e, "function StringOfChar(Ch: Char; Count: Integer): String", [](TScriptValueList &p) {
        const qint64 n = qBound<qint64>(qint64(0), i0(p, 1), qint64(100000000));
        const QString c = s0(p, 0);
        return TScriptValue(c.isEmpty() ? QString() : QString(n, c.at(0)));
    });
    scriptRtl(e, "function CompareText(S1, S2: String): Integer", [](TScriptValueList &p) {
        return TScriptValue(qint64(asciiUpper(s0(p, 0)).compare(asciiUpper(s0(p, 1)))));
    });
    scriptRtl(e, "function CompareStr(S1, S2: String): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(s0(p, 0).compare(s0(p, 1)))); });
    scriptRtl(e, "function AnsiCompareText(S1, S2: String): Integer", [](TScriptValueList &p) {
        return TScriptValue(qint64(s0(p, 0).compare(s0(p, 1), Qt::CaseInsensitive)));
    });
    scriptRtl(e, "function Chr(X: Integer): Char", [](TScriptValueList &p) {
        const qint64 c = i0(p, 0);
        if (c < 0 || c > 0xFFFF)
            throw EScriptError(QStringLiteral("Range check error"), QStringLiteral("ERangeError"));
        return TScriptValue(QString(QChar(static_cast<char16_t>(c))));
    });
    scriptRtl(e, "function Ord(X: Variant): Integer", [](TScriptValueList &p) {
        const TScriptValue &v = p.at(0);
        if (v.isString()) {
            if (v.rawString().size() != 1)
                throw EScriptError(QStringLiteral("Ordinal type required"), QStringLiteral("EConvertError"));
            return TScriptValue(qint64(v.rawString().at(0).unicode()));
        }
        if (v.type() == TScriptType::Boolean)
            return TScriptValue(qint64(v.rawBool() ? 1 : 0));
        return TScriptValue(v.toInt());
    });
    scriptRtl(e, "function LeftStr(S: String; Count: Integer): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).left(qMax<qint64>(0, i0(p, 1)))); });
    scriptRtl(e, "function RightStr(S: String; Count: Integer): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).right(qMax<qint64>(0, i0(p, 1)))); });
    scriptRtl(e, "function AnsiPos(SubStr, S: String): Integer", [](TScriptValueList &p) {
        return TScriptValue(s0(p, 0).isEmpty() ? qint64(0) : qint64(s0(p, 1).indexOf(s0(p, 0)) + 1));
    });
    scriptRtl(e, "function PosEx(SubStr, S: String; Offset: Integer = 1): Integer", [](TScriptValueList &p) {
        const qint64 from = i0(p, 2);
        if (s0(p, 0).isEmpty() || from < 1)
            return TScriptValue(qint64(0));
        return TScriptValue(qint64(s0(p, 1).indexOf(s0(p, 0), from - 1) + 1));
    });
    scriptRtl(e, "function NameCase(S: String): String", [](TScriptValueList &p) {
        QString s = s0(p, 0).toLower();
        bool start = true;
        for (QChar &c : s) {
            if (start && c.isLetter())
                c = c.toUpper();
            start = !c.isLetterOrNumber();
        }
        return TScriptValue(s);
    });
    scriptRtl(e, "function DupeString(S: String; Count: Integer): String", [](TScriptValueList &p) {
        const qint64 n = qBound<qint64>(qint64(0), i0(p, 1), qint64(10000000));
        return TScriptValue(s0(p, 0).repeated(n));
    });
    scriptRtl(e, "function ReverseString(S: String): String", [](TScriptValueList &p) {
        QString s = s0(p, 0);
        std::reverse(s.begin(), s.end());
        return TScriptValue(s);
    });
    scriptRtl(e, "function AnsiSameText(S1, S2: String): Boolean", [](TScriptValueList &p) {
        return TScriptValue(s0(p, 0).compare(s0(p, 1), Qt::CaseInsensitive) == 0);
    });
    e.AddConst(QStringLiteral("rfReplaceAll"), QStringLiteral("Integer"), TScriptValue(qint64(0)));
    e.AddConst(QStringLiteral("rfIgnoreCase"), QStringLiteral("Integer"), TScriptValue(qint64(1)));
}
