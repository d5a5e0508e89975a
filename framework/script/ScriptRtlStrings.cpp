// Text functions of the run-time library. Positions count from 1, as in Pascal.
#include "FormatSettings.h"
#include "ScriptRtl.h"
#include "ScriptTypes.h"
#include "TurkishText.h"

namespace {
// Returns the text by value, so a function may edit it freely. A var parameter changes only when
// the result is written back to p.
QString s0(const TScriptValueList &p, int i) { return p.at(i).toString(); }
qint64 i0(const TScriptValueList &p, int i) { return p.at(i).toInt(); }

// Also serves MidStr and AnsiMidStr. An index below 1 moves to 1 while the count stays as it is:
// Copy('abc', -1, 2) gives 'ab'.
TScriptValue copyFn(TScriptValueList &p)
{
    const QString s = s0(p, 0);
    qint64 index = i0(p, 1), count = i0(p, 2);
    if (index < 1)
        index = 1;
    if (index > s.size() || count <= 0)
        return TScriptValue(QString());
    // The count is cut to what is left, which makes the huge default mean "to the end".
    // Copy('Pascal', 4, 10) has 6 - 4 + 1 = 3 characters left and gives 'cal'.
    return TScriptValue(s.mid(index - 1, qMin<qint64>(count, s.size() - index + 1)));
}

TScriptValue deleteFn(TScriptValueList &p)
{
    QString s = s0(p, 0);
    const qint64 index = i0(p, 1), count = i0(p, 2);
    // Unlike Copy, an index outside the text is not moved: nothing is deleted. A count that is too
    // large is cut, so Delete on 'abcdef' with 5, 10 removes two characters and leaves 'abcd'.
    if (index >= 1 && index <= s.size() && count > 0)
        s.remove(index - 1, qMin<qint64>(count, s.size() - index + 1));
    p[0] = TScriptValue(s);
    return TScriptValue();
}

TScriptValue insertFn(TScriptValueList &p)
{
    QString s = s0(p, 1);
    qint64 index = i0(p, 2);
    // The index is moved into 1 to size + 1, where the last value means append. Inserting 'X' into
    // 'abc' at 9 uses 4 and gives 'abcX'.
    index = qBound<qint64>(qint64(1), index, s.size() + 1);
    s.insert(index - 1, s0(p, 0));
    p[1] = TScriptValue(s);
    return TScriptValue();
}

// Resizes an array or a text in place, depending on what the var parameter holds; anything that is
// not an array is treated as text.
TScriptValue setLengthFn(TScriptValueList &p)
{
    const qint64 n = i0(p, 1);
    // Tested first, so that a negative or huge length reaches neither the multiplication nor the
    // allocation below.
    if (n < 0 || n > 100000000)
        throw EScriptError(QStringLiteral("Range check error"), QStringLiteral("ERangeError"));
    if (p.at(0).isArray()) {
        // new elements start as the element type's default: records with their fields
        const TScriptTypeRef elem = p.at(0).elemTypeRef();
        // The limit counts cells, not elements: 1000 records of 5 cells count as 5000. An array
        // without an element type counts one cell per element.
        if (n * (elem ? elem->Cells : 1) > kScriptMaxCells)
            throw EScriptError(QStringLiteral("Range check error"), QStringLiteral("ERangeError"));
        // Works on a copy of the elements. Those that still fit keep their values, shrinking drops
        // them from the end, and the rebuilt array keeps its low bound and element type.
        TScriptValueList items = p.at(0).items();
        items.resize(n, scriptTypeDefault(elem.get()));
        p[0] = TScriptValue::array(items, p.at(0).arrayLow(), elem);
    } else {
        QString s = s0(p, 0);
        // Growing a text pads it with spaces, so 'ab' set to length 4 becomes 'ab' and two spaces.
        s.resize(n, u' ');
        p[0] = TScriptValue(s);
    }
    return TScriptValue();
}

TScriptValue stringReplaceFn(TScriptValueList &p)
{
    // Flags is a set: [rfReplaceAll, rfIgnoreCase]
    bool all = false, ignoreCase = false;
    // The set holds ordinals, and both flags may be present in either order. Other ordinals are
    // ignored.
    for (const TScriptValue &f : p.at(3).items()) {
        all |= f.toInt() == 0;
        ignoreCase |= f.toInt() == 1;
    }
    QString s = s0(p, 0);
    const QString from = s0(p, 1), to = s0(p, 2);
    // An empty pattern matches at each position, so without this guard the new text would be
    // inserted where nothing was to be replaced.
    if (from.isEmpty())
        return TScriptValue(s);
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (all)
        return TScriptValue(s.replace(from, to, cs));
    // Only the first match is replaced: 'a-b-c' with '-' to '+' gives 'a+b-c'. When there is no
    // match the text comes back as it was.
    const qsizetype at = s.indexOf(from, 0, cs);
    if (at >= 0)
        s.replace(at, from.size(), to);
    return TScriptValue(s);
}

// Strips character codes up to 32, which are the space and the control characters such as tab and
// line breaks. QString::trimmed would differ: it also takes the no-break space, which stays here.
QString trimLeftPas(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).unicode() <= 32)
        ++i;
    return s.mid(i);
}
// The test n > 0 comes first, so a text of blanks alone shrinks to empty without reading before
// its start.
QString trimRightPas(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).unicode() <= 32)
        --n;
    return s.left(n);
}

// Works on its own copy, taken by value. Only a to z move, by the fixed distance of 32 between the
// two cases, so 'i' becomes 'I' under any locale and letters such as 'ş' stay as they are.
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

// Scripts written on Windows use "\\" in paths; both separate folders here.
bool isPathDelimiter(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Gives an index from 0, or -1 when there is none, so that adding 1 gives the start of the file
// name in both cases. A colon counts only at index 1, after a drive letter: 'C:a.txt' gives 1.
qsizetype lastPathDelimiter(const QString &s)
{
    // The condition tests i and then lowers it, so the loop starts at the last character, ends at
    // index 0 and does not run for an empty text.
    for (qsizetype i = s.size(); i-- > 0;)
        if (isPathDelimiter(s.at(i)) || (i == 1 && s.at(i) == u':'))
            return i;
    return -1;
}

// The result includes the dot, and the last dot wins: 'x.tar.gz' gives '.gz'.
QString extractFileExt(const QString &s)
{
    for (qsizetype i = s.size(); i-- > 0;) {
        if (s.at(i) == u'.')
            return s.mid(i);
        // A dot in a folder name is not an extension, so the search stops at the first delimiter
        // from the end: 'a.b/c' has none.
        if (isPathDelimiter(s.at(i)) || s.at(i) == u':')
            break;
    }
    return QString();
}

TScriptValue changeFileExt(TScriptValueList &p)
{
    const QString s = s0(p, 0);
    const QString ext = extractFileExt(s);
    // The old extension is cut off by its length, which is 0 when there is none, so the new one is
    // then just appended. The caller supplies the dot: 'a.txt' with 'bak' gives 'abak'.
    return TScriptValue(s.left(s.size() - ext.size()) + s0(p, 1));
}

// The position of a text in a list of texts (IndexStr, IndexText), -1 when it is not there.
qint64 indexIn(const TScriptValueList &p, Qt::CaseSensitivity cs)
{
    const QString s = s0(p, 0);
    const TScriptValueList &items = p.at(1).items();
    // The result counts from 0, unlike text positions, and the first of several equal texts is
    // found. The Match functions only test whether it is at least 0.
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i).toString().compare(s, cs) == 0)
            return i;
    return -1;
}

// Each character of Delimiters separates on its own. Neighbouring delimiters give empty parts:
// 'a,b;;c' with ',;' gives 'a', 'b', '' and 'c'. An empty text gives one empty part.
TScriptValue splitString(TScriptValueList &p)
{
    const QString s = s0(p, 0), delims = s0(p, 1);
    TScriptValueList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        // The loop runs one step past the text to close the last part, so the end must be tested
        // before s.at(i) is read. For 'a,b' the parts are cut at i = 1 and i = 3.
        if (i == s.size() || delims.contains(s.at(i))) {
            parts.append(TScriptValue(s.mid(start, i - start)));
            start = i + 1;
        }
    }
    return TScriptValue::array(std::move(parts), 0, scriptBuiltinType(QStringLiteral("String")));
}

TScriptValue replaceAll(TScriptValueList &p, Qt::CaseSensitivity cs)
{
    QString s = s0(p, 0);
    const QString from = s0(p, 1);
    // Replaces each occurrence, as the four Replace functions need. An empty search text leaves
    // the text alone.
    return TScriptValue(from.isEmpty() ? s : s.replace(from, s0(p, 2), cs));
}

// Searches from the end for a character of Delimiters. The result is a position from 1, or 0 when
// none is found: '.:' in 'a.b:c' gives 4.
TScriptValue lastDelimiter(TScriptValueList &p)
{
    const QString delims = s0(p, 0), s = s0(p, 1);
    for (qsizetype i = s.size(); i-- > 0;)
        if (delims.contains(s.at(i)))
            return TScriptValue(qint64(i + 1));
    return TScriptValue(qint64(0));
}

TScriptValue quotedText(TScriptValueList &p)
{
    // Only the first character of Quote is used. With no quote character the text comes back
    // unchanged.
    const QString q = s0(p, 1).left(1);
    if (q.isEmpty())
        return TScriptValue(s0(p, 0));
    QString inner = s0(p, 0);
    // Quotes inside are doubled so that dequotedText can tell them from the closing one: it's
    // becomes 'it''s'.
    inner.replace(q, q + q);
    return TScriptValue(q + inner + q);
}

TScriptValue dequotedText(TScriptValueList &p)
{
    const QString s = s0(p, 0), q = s0(p, 1).left(1);
    // A text that does not begin with the quote is not a quoted one and is returned whole.
    if (q.isEmpty() || !s.startsWith(q))
        return TScriptValue(s);
    QString out;
    // Starts at 1 to skip the opening quote. If no closing quote comes, everything up to the end
    // is taken.
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s.at(i) == q.at(0)) {
            // A doubled quote stands for one: it is added once, and the extra step skips its
            // partner. The bound is tested before the next character is read.
            if (i + 1 < s.size() && s.at(i + 1) == q.at(0)) {
                out += q;
                ++i;
                continue;
            }
            break; // the closing quote: what follows is dropped, as AnsiDequotedStr does
        }
        out += s.at(i);
    }
    return TScriptValue(out);
}

// Val(S, V, Code): V the number of S, Code 0, or Code the position of the first bad character.
TScriptValue valFn(TScriptValueList &p)
{
    const QString s = s0(p, 0);
    qint64 i = 0;
    double d = 0;
    // The integer is tried first, so that whole numbers reach V as integers and not as floats. A
    // text that ends in a blank is kept out of this branch.
    if (scriptTryStrToInt(s, i) && !s.endsWith(u' ')) {
        p[1] = TScriptValue(i);
        p[2] = TScriptValue(qint64(0));
    } else if (scriptTryStrToFloat(s, d, FormatSettings{u'.', QChar()})) { // Val knows no separators but "."
        p[1] = TScriptValue(d);
        p[2] = TScriptValue(qint64(0));
    } else {
        // V is left untouched here and only Code is set. The scan passes digits, points and a sign
        // in first place: '12x4' stops at index 2 and gives Code 3, and an empty text gives 1.
        qsizetype bad = 0;
        while (bad < s.size() && (s.at(bad).isDigit() || (bad == 0 && (s.at(0) == u'-' || s.at(0) == u'+'))
                                  || s.at(bad) == u'.'))
            ++bad;
        p[2] = TScriptValue(qint64(qMax<qsizetype>(bad, 0) + 1));
    }
    return TScriptValue();
}
} // namespace

void scriptInstallRtlStrings(TScriptEngine &e)
{
    scriptRtl(e, "function Length(S: Variant): Integer", [](TScriptValueList &p) {
        // An array is measured in elements, everything else in UTF-16 units of its text.
        return p.at(0).isArray() ? TScriptValue(qint64(p.at(0).items().size()))
                                 : TScriptValue(qint64(p.at(0).toString().size()));
    });
    scriptRtl(e, "function Copy(S: String; Index: Integer; Count: Integer = 2147483647): String", copyFn);
    scriptRtl(e, "function Pos(SubStr, S: String): Integer", [](TScriptValueList &p) {
        // indexOf finds an empty text at 0, which would become position 1, so this case is
        // answered apart. A text that is not found gives -1 + 1 = 0.
        if (s0(p, 0).isEmpty())
            return TScriptValue(qint64(0));
        return TScriptValue(qint64(s0(p, 1).indexOf(s0(p, 0)) + 1));
    });
    scriptRtl(e, "procedure Delete(var S: String; Index, Count: Integer)", deleteFn);
    scriptRtl(e, "procedure Insert(Source: String; var S: String; Index: Integer)", insertFn);
    scriptRtl(e, "procedure SetLength(var S: Variant; NewLength: Integer)", setLengthFn);
    // UpperCase/LowerCase change ASCII letters only, as in Delphi; the Ansi
    // forms all letters, and compare, the Turkish way (the users' Windows locale)
    scriptRtl(e, "function UpperCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(asciiUpper(s0(p, 0))); });
    scriptRtl(e, "function LowerCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(asciiLower(s0(p, 0))); });
    scriptRtl(e, "function AnsiUpperCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(TurkishText::ToUpper(s0(p, 0))); });
    scriptRtl(e, "function AnsiLowerCase(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(TurkishText::ToLower(s0(p, 0))); });
    scriptRtl(e, "function Trim(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(trimRightPas(trimLeftPas(s0(p, 0)))); });
    scriptRtl(e, "function TrimLeft(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(trimLeftPas(s0(p, 0))); });
    scriptRtl(e, "function TrimRight(S: String): String",
              [](TScriptValueList &p) { return TScriptValue(trimRightPas(s0(p, 0))); });
    scriptRtl(e, "function StringReplace(S, OldPattern, NewPattern: String; Flags: Variant): String",
              stringReplaceFn);
    scriptRtl(e, "function StringOfChar(Ch: Char; Count: Integer): String", [](TScriptValueList &p) {
        // A count out of range is moved to the nearest limit instead of raising, as SetLength
        // does; a negative one gives an empty text.
        const qint64 n = qBound<qint64>(qint64(0), i0(p, 1), qint64(100000000));
        const QString c = s0(p, 0);
        return TScriptValue(c.isEmpty() ? QString() : QString(n, c.at(0)));
    });
    scriptRtl(e, "function CompareText(S1, S2: String): Integer", [](TScriptValueList &p) {
        // Both sides go through asciiUpper first, so case is ignored for A to Z only. Callers
        // should rely on the sign of the result, not its size.
        return TScriptValue(qint64(asciiUpper(s0(p, 0)).compare(asciiUpper(s0(p, 1)))));
    });
    scriptRtl(e, "function CompareStr(S1, S2: String): Integer",
              [](TScriptValueList &p) { return TScriptValue(qint64(s0(p, 0).compare(s0(p, 1)))); });
    scriptRtl(e, "function AnsiCompareText(S1, S2: String): Integer", [](TScriptValueList &p) {
        // Brings the collation result to -1, 0 or 1.
        return TScriptValue(qint64(qBound(-1, TurkishText::Collate(s0(p, 0), s0(p, 1)), 1)));
    });
    scriptRtl(e, "function Chr(X: Integer): Char", [](TScriptValueList &p) {
        const qint64 c = i0(p, 0);
        // A Char is one UTF-16 unit. Without this test the cast would wrap around: 65601 would
        // turn into 65, an 'A'.
        if (c < 0 || c > 0xFFFF)
            throw EScriptError(QStringLiteral("Range check error"), QStringLiteral("ERangeError"));
        return TScriptValue(QString(QChar(static_cast<char16_t>(c))));
    });
    scriptRtl(e, "function Ord(X: Variant): Integer", [](TScriptValueList &p) {
        const TScriptValue &v = p.at(0);
        if (v.isString()) {
            // Characters are held as texts of length 1, so Ord('A') gives 65 here. An empty or
            // longer text has no ordinal and raises.
            if (v.rawString().size() != 1)
                throw EScriptError(QStringLiteral("Ordinal type required"), QStringLiteral("EConvertError"));
            return TScriptValue(qint64(v.rawString().at(0).unicode()));
        }
        if (v.type() == TScriptType::Boolean)
            return TScriptValue(qint64(v.rawBool() ? 1 : 0));
        return TScriptValue(v.toInt());
    });
    // A negative count must become 0, because QString::left returns the whole text for a negative
    // length. RightStr and the Ansi forms do the same.
    scriptRtl(e, "function LeftStr(S: String; Count: Integer): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).left(qMax<qint64>(0, i0(p, 1)))); });
    scriptRtl(e, "function RightStr(S: String; Count: Integer): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).right(qMax<qint64>(0, i0(p, 1)))); });
    scriptRtl(e, "function AnsiPos(SubStr, S: String): Integer", [](TScriptValueList &p) {
        return TScriptValue(s0(p, 0).isEmpty() ? qint64(0) : qint64(s0(p, 1).indexOf(s0(p, 0)) + 1));
    });
    scriptRtl(e, "function PosEx(SubStr, S: String; Offset: Integer = 1): Integer", [](TScriptValueList &p) {
        const qint64 from = i0(p, 2);
        // An offset below 1 is refused, since indexOf would count a negative start from the end of
        // the text.
        if (s0(p, 0).isEmpty() || from < 1)
            return TScriptValue(qint64(0));
        // The offset only sets where the search begins; the result still counts from the start of
        // S. PosEx('a', 'banana', 3) gives 4.
        return TScriptValue(qint64(s0(p, 1).indexOf(s0(p, 0), from - 1) + 1));
    });
    scriptRtl(e, "function NameCase(S: String): String", [](TScriptValueList &p) {
        QString s = s0(p, 0).toLower();
        bool start = true;
        for (QChar &c : s) {
            if (start && c.isLetter())
                c = c.toUpper();
            // A letter begins a word after any character that is neither letter nor digit, so
            // "o'neil" becomes "O'Neil", while '2nd' keeps its small n.
            start = !c.isLetterOrNumber();
        }
        return TScriptValue(s);
    });
    scriptRtl(e, "function DupeString(S: String; Count: Integer): String", [](TScriptValueList &p) {
        // Limits the number of copies; a negative count gives an empty text.
        const qint64 n = qBound<qint64>(qint64(0), i0(p, 1), qint64(10000000));
        return TScriptValue(s0(p, 0).repeated(n));
    });
    scriptRtl(e, "function ReverseString(S: String): String", [](TScriptValueList &p) {
        QString s = s0(p, 0);
        std::reverse(s.begin(), s.end());
        return TScriptValue(s);
    });
    scriptRtl(e, "function AnsiSameText(S1, S2: String): Boolean", [](TScriptValueList &p) {
        return TScriptValue(TurkishText::Collate(s0(p, 0), s0(p, 1)) == 0);
    });
    scriptRtl(e, "function UpCase(Ch: Char): Char",
              [](TScriptValueList &p) { return TScriptValue(asciiUpper(s0(p, 0))); });
    scriptRtl(e, "function MidStr(S: String; Start, Count: Integer): String", copyFn);
    scriptRtl(e, "function AnsiMidStr(S: String; Start, Count: Integer): String", copyFn);
    scriptRtl(e, "function AnsiLeftStr(S: String; Count: Integer): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).left(qMax<qint64>(0, i0(p, 1)))); });
    scriptRtl(e, "function AnsiRightStr(S: String; Count: Integer): String",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0).right(qMax<qint64>(0, i0(p, 1)))); });
    scriptRtl(e, "function Concat(S1, S2: String; S3: String = ''; S4: String = ''; S5: String = ''; S6: String = ''; S7: String = ''; S8: String = ''): String",
              [](TScriptValueList &p) {
                  QString out;
                  // Walks over all the arguments, so S3 to S8 add nothing while they hold their
                  // empty defaults.
                  for (const TScriptValue &v : p)
                      out += v.toString();
                  return TScriptValue(out);
              });
    scriptRtl(e, "function SameStr(S1, S2: String): Boolean",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0) == s0(p, 1)); });
    scriptRtl(e, "function AnsiSameStr(S1, S2: String): Boolean",
              [](TScriptValueList &p) { return TScriptValue(s0(p, 0) == s0(p, 1)); });
    scriptRtl(e, "function AnsiCompareStr(S1, S2: String): Integer", [](TScriptValueList &p) {
        return TScriptValue(qint64(qBound(-1, TurkishText::Collate(s0(p, 0), s0(p, 1), Qt::CaseSensitive), 1)));
    });
    // the StrUtils tests: Text ignores letter case, Str does not
    struct Test {
        const char *signature;
        // Receives the two arguments in signature order. The Contains tests take the text first
        // and the Starts and Ends tests take it second, so the lambda's parameters must be named
        // to match.
        bool (*fn)(const QString &, const QString &);
    };
    const Test tests[] = {
        {"function ContainsText(AText, ASubText: String): Boolean", [](const QString &t, const QString &x) { return t.contains(x, Qt::CaseInsensitive); }},
        {"function ContainsStr(AText, ASubText: String): Boolean", [](const QString &t, const QString &x) { return t.contains(x); }},
        {"function AnsiContainsText(AText, ASubText: String): Boolean", [](const QString &t, const QString &x) { return t.contains(x, Qt::CaseInsensitive); }},
        {"function AnsiContainsStr(AText, ASubText: String): Boolean", [](const QString &t, const QString &x) { return t.contains(x); }},
        {"function StartsText(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.startsWith(x, Qt::CaseInsensitive); }},
        {"function StartsStr(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.startsWith(x); }},
        {"function EndsText(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.endsWith(x, Qt::CaseInsensitive); }},
        {"function EndsStr(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.endsWith(x); }},
        {"function AnsiStartsText(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.startsWith(x, Qt::CaseInsensitive); }},
        {"function AnsiStartsStr(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.startsWith(x); }},
        {"function AnsiEndsText(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.endsWith(x, Qt::CaseInsensitive); }},
        {"function AnsiEndsStr(ASubText, AText: String): Boolean", [](const QString &x, const QString &t) { return t.endsWith(x); }},
    };
    for (const Test &t : tests) {
        // Copied because the registered lambda outlives this local array; capturing t by reference
        // would leave it dangling.
        auto fn = t.fn;
        e.AddMethod(QString::fromLatin1(t.signature),
                    [fn](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &p) {
                        return TScriptValue(fn(s0(p, 0), s0(p, 1)));
                    },
                    QStringLiteral("RTL"));
    }
    scriptRtl(e, "function ReplaceStr(AText, AFromText, AToText: String): String",
              [](TScriptValueList &p) { return replaceAll(p, Qt::CaseSensitive); });
    scriptRtl(e, "function AnsiReplaceStr(AText, AFromText, AToText: String): String",
              [](TScriptValueList &p) { return replaceAll(p, Qt::CaseSensitive); });
    scriptRtl(e, "function ReplaceText(AText, AFromText, AToText: String): String",
              [](TScriptValueList &p) { return replaceAll(p, Qt::CaseInsensitive); });
    scriptRtl(e, "function AnsiReplaceText(AText, AFromText, AToText: String): String",
              [](TScriptValueList &p) { return replaceAll(p, Qt::CaseInsensitive); });
    scriptRtl(e, "function IndexStr(AText: String; AValues: array of String): Integer",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseSensitive)); });
    scriptRtl(e, "function AnsiIndexStr(AText: String; AValues: array of String): Integer",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseSensitive)); });
    scriptRtl(e, "function IndexText(AText: String; AValues: array of String): Integer",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseInsensitive)); });
    scriptRtl(e, "function AnsiIndexText(AText: String; AValues: array of String): Integer",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseInsensitive)); });
    scriptRtl(e, "function MatchStr(AText: String; AValues: array of String): Boolean",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseSensitive) >= 0); });
    scriptRtl(e, "function AnsiMatchStr(AText: String; AValues: array of String): Boolean",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseSensitive) >= 0); });
    scriptRtl(e, "function MatchText(AText: String; AValues: array of String): Boolean",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseInsensitive) >= 0); });
    scriptRtl(e, "function AnsiMatchText(AText: String; AValues: array of String): Boolean",
              [](TScriptValueList &p) { return TScriptValue(indexIn(p, Qt::CaseInsensitive) >= 0); });
    scriptRtl(e, "function SplitString(S, Delimiters: String): Variant", splitString);
    // Gives the same answer as the script's own "in" operator.
    scriptRtl(e, "function CharInSet(C: Char; CharSet: Variant): Boolean",
              [](TScriptValueList &p) { return scriptBinary(TScriptOp::In, p.at(0), p.at(1)); });
    // both values are computed before the choice, as in Pascal
    scriptRtl(e, "function IfThen(AValue: Boolean; ATrue: Variant; AFalse: Variant = ''): Variant",
              [](TScriptValueList &p) { return p.at(0).toBool() ? p.at(1) : p.at(2); });
    scriptRtl(e, "function LastDelimiter(Delimiters, S: String): Integer", lastDelimiter);
    scriptRtl(e, "function IsDelimiter(Delimiters, S: String; Index: Integer): Boolean", [](TScriptValueList &p) {
        const QString s = s0(p, 1);
        const qint64 i = i0(p, 2);
        // The index is tested against both ends before it is used to read a character.
        return TScriptValue(i >= 1 && i <= s.size() && s0(p, 0).contains(s.at(i - 1)));
    });
    scriptRtl(e, "function AnsiQuotedStr(S: String; Quote: Char): String", quotedText);
    scriptRtl(e, "function AnsiDequotedStr(S: String; AQuote: Char): String", dequotedText);
    // The default is four quote marks, which in Pascal is a single quote character.
    scriptRtl(e, "function DequotedStr(S: String; AQuote: Char = ''''): String", dequotedText);
    scriptRtl(e, "procedure Val(S: String; var V: Variant; var Code: Integer)", valFn);
    // file names as texts (nothing is read from the disk)
    scriptRtl(e, "function ExtractFileName(FileName: String): String", [](TScriptValueList &p) {
        const QString s = s0(p, 0);
        // Without a delimiter the index is -1, so mid(0) returns the whole text.
        return TScriptValue(s.mid(lastPathDelimiter(s) + 1));
    });
    scriptRtl(e, "function ExtractFilePath(FileName: String): String", [](TScriptValueList &p) {
        const QString s = s0(p, 0);
        // Keeps the closing delimiter, so path and file name joined give the full name again.
        return TScriptValue(s.left(lastPathDelimiter(s) + 1));
    });
    scriptRtl(e, "function ExtractFileDir(FileName: String): String", [](TScriptValueList &p) {
        // the folder without its closing delimiter, unless that is the root ("/", "C:\\")
        const QString s = s0(p, 0);
        const qsizetype i = lastPathDelimiter(s);
        // The test i <= 0 must come first, as it guards the reads at i and i - 1. For '/usr/a' i
        // is 4 and the result is '/usr'; for 'C:\a' the colon before index 2 keeps the delimiter,
        // giving 'C:\'. With no delimiter i + 1 is 0 and the result is empty.
        const bool root = i <= 0 || !isPathDelimiter(s.at(i)) || s.at(i - 1) == u':' || isPathDelimiter(s.at(i - 1));
        return TScriptValue(s.left(root ? i + 1 : i));
    });
    scriptRtl(e, "function ExtractFileExt(FileName: String): String",
              [](TScriptValueList &p) { return TScriptValue(extractFileExt(s0(p, 0))); });
    scriptRtl(e, "function ChangeFileExt(FileName, Extension: String): String", changeFileExt);
    scriptRtl(e, "function IncludeTrailingPathDelimiter(S: String): String", [](TScriptValueList &p) {
        const QString s = s0(p, 0);
        // Either kind of closing delimiter is accepted as it stands; if there is none, a slash is
        // added, even to a path written with backslashes. An empty text becomes '/'.
        return TScriptValue(!s.isEmpty() && isPathDelimiter(s.back()) ? s : s + u'/');
    });
    scriptRtl(e, "function IncludeTrailingBackslash(S: String): String", [](TScriptValueList &p) {
        const QString s = s0(p, 0);
        // A slash is added here too, despite the function's name.
        return TScriptValue(!s.isEmpty() && isPathDelimiter(s.back()) ? s : s + u'/');
    });
    scriptRtl(e, "function ExcludeTrailingPathDelimiter(S: String): String", [](TScriptValueList &p) {
        QString s = s0(p, 0);
        // Takes off one delimiter at most, and leaves a text of one character alone so that the
        // root '/' does not become empty.
        if (s.size() > 1 && isPathDelimiter(s.back()))
            s.chop(1);
        return TScriptValue(s);
    });
    e.AddConst(QStringLiteral("PathDelim"), QStringLiteral("Char"), TScriptValue(QStringLiteral("/")));
    // The Windows pair, two characters long, on every platform.
    e.AddConst(QStringLiteral("sLineBreak"), QStringLiteral("String"), TScriptValue(QStringLiteral("\r\n")));
    // These two values are the ordinals that stringReplaceFn compares the flags with, so they must
    // change together.
    e.AddConst(QStringLiteral("rfReplaceAll"), QStringLiteral("Integer"), TScriptValue(qint64(0)));
    e.AddConst(QStringLiteral("rfIgnoreCase"), QStringLiteral("Integer"), TScriptValue(qint64(1)));
}
