/*
 * Rewrites the report notation inside expressions and memo texts by scanning characters, without
 * building a syntax tree. The scanners run from left to right, step over literals and comments as
 * a whole and copy what they do not recognise, so that the Pascal parser judges it later. The
 * helpers share one convention: they return the index after what they read, or the index they were
 * given when nothing starts there, and callers compare the two. No state is kept between calls;
 * what a name means comes from the callbacks passed in.
 */
#include "ReportExpr.h"

#include "ReportError.h"

namespace {
bool identStart(QChar c)
{
    // Letters beyond ASCII count too, so a dataset or variable may be named with ş or ğ.
    return c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c.unicode() > 127 && c.isLetter());
}
bool identChar(QChar c)
{
    return identStart(c) || (c >= u'0' && c <= u'9');
}

// Where the literal or comment that starts at i ends (exclusive); i itself
// when nothing starts there.
qsizetype skipLiteral(const QString &s, qsizetype i)
{
    // The caller must pass an index inside the text: s[i] is read before any check.
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'') {
        for (qsizetype j = i + 1; j < n; ++j) {
            if (s[j] == u'\'') {
                // A doubled quote stays inside the string: in 'a''b' the quotes at 2 and 3 are
                // passed together, the one at 5 closes it, and 6 is returned.
                if (j + 1 < n && s[j + 1] == u'\'') {
                    ++j;
                    continue;
                }
                return j + 1;
            }
        }
        // An unclosed string takes the rest of the text, as do the unclosed comments and names
        // below, so nothing after it is translated.
        return n;
    }
    if (c == u'{') {
        const qsizetype e = s.indexOf(u'}', i + 1);
        return e < 0 ? n : e + 1;
    }
    if (c == u'(' && i + 1 < n && s[i + 1] == u'*') {
        // The search starts after "(*", so the star of "(*)" cannot close the comment it opens.
        const qsizetype e = s.indexOf(QLatin1String("*)"), i + 2);
        return e < 0 ? n : e + 2;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'/') {
        const qsizetype e = s.indexOf(u'\n', i + 2);
        // The line break stays outside the comment, and the caller copies it like any other
        // character.
        return e < 0 ? n : e;
    }
    if (c == u'"') {
        const qsizetype e = s.indexOf(u'"', i + 1);
        return e < 0 ? n : e + 1;
    }
    return i;
}

qsizetype identEnd(const QString &s, qsizetype i)
{
    while (i < s.size() && identChar(s[i]))
        ++i;
    return i;
}

qsizetype skipSpaces(const QString &s, qsizetype i)
{
    while (i < s.size() && s[i].isSpace())
        ++i;
    return i;
}

// A reference at i: Ident."Field", Ident# or a bare Ident. Fills the parts and
// returns its end; i when there is none.
struct Ref {
    QString Name;
    QString Field;
    // Tells a reference with an empty field name (X."") from one without a field.
    bool HasField = false;
    bool System = false;
};

qsizetype readRef(const QString &s, qsizetype i, Ref &ref)
{
    if (i >= s.size() || !identStart(s[i]))
        return i;
    const qsizetype e = identEnd(s, i);
    ref = Ref();
    ref.Name = s.mid(i, e - i);
    if (e + 1 < s.size() && s[e] == u'.' && s[e + 1] == u'"') {
        const qsizetype close = s.indexOf(u'"', e + 2);
        // Without a closing quote there is no reference. Name is already filled by then, but
        // HasField and System are still false, so reportTranslate treats the text as a plain
        // identifier.
        if (close < 0)
            return i;
        ref.Field = s.mid(e + 2, close - e - 2);
        ref.HasField = true;
        return close + 1;
    }
    if (e < s.size() && s[e] == u'#') {
        ref.System = true;
        return e + 1;
    }
    return e;
}

QString systemName(const QString &name)
{
    // Returns an empty string for an unknown name; callers test for that first, so that "Foo#" is
    // left as it stands instead of vanishing.
    if (name.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
        return ReportSystemNames::Page;
    if (name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
        return ReportSystemNames::TotalPages;
    if (name.compare(QLatin1String("Line"), Qt::CaseInsensitive) == 0)
        return ReportSystemNames::Line;
    return QString();
}

QString translateRef(const Ref &ref, const ReportExprNames &names)
{
    if (ref.HasField) {
        // The field turns into a call with its number: a field numbered 3 becomes __F(3). Without
        // a Field callback every field reference is an error.
        const int k = names.Field ? names.Field(ref.Name, ref.Field) : -1;
        if (k < 0)
            throw KvReportError(QStringLiteral("Veri kümesi bulunamadı: %1").arg(ref.Name));
        return ReportSystemNames::Field + u'(' + QString::number(k) + u')';
    }
    if (ref.System)
        return systemName(ref.Name);
    return ref.Name;
}
} // namespace

QList<ReportTextPart> reportSplitMemo(const QString &text)
{
    QList<ReportTextPart> parts;
    QString literal;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (text[i] != u'[') {
            literal += text[i++];
            continue;
        }
        // The matching "]", with strings and field names read as such.
        int depth = 0;
        // Starts on the "[" itself, which brings the depth to 1; the "]" that brings it back to 0
        // closes the expression. "No [a[1]] x" gives "No ", the expression "a[1]" and " x".
        qsizetype j = i;
        qsizetype close = -1;
        while (j < n) {
            const QChar c = text[j];
            // Just the two kinds of quotes are skipped here; a bracket inside a Pascal comment
            // still counts.
            if (c == u'\'' || c == u'"') {
                const qsizetype e = skipLiteral(text, j);
                j = e > j ? e : j + 1;
                continue;
            }
            if (c == u'[')
                ++depth;
            else if (c == u']' && --depth == 0) {
                close = j;
                break;
            }
            ++j;
        }
        if (close < 0) {
            literal += text.mid(i);
            break;
        }
        if (!literal.isEmpty())
            parts.append({false, literal});
        literal.clear();
        // "[]" still gives an expression part, with an empty text.
        parts.append({true, text.mid(i + 1, close - i - 1)});
        i = close + 1;
    }
    if (!literal.isEmpty())
        parts.append({false, literal});
    return parts;
}

QString reportTranslate(const QString &pascal, const ReportExprNames &names)
{
    QString out;
    out.reserve(pascal.size() + 16);
    const qsizetype n = pascal.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pascal[i];
        // A double quote is not skipped as a literal here: those of a field name are consumed by
        // readRef along with the dataset's name, and a lone one is copied as a single character.
        const qsizetype lit = c == u'"' ? i : skipLiteral(pascal, i);
        if (lit > i) {
            out += QStringView(pascal).mid(i, lit - i);
            i = lit;
            continue;
        }
        if (c == u'<') {
            Ref ref;
            // "<" may also be the comparison. It is dropped only when a reference and ">" follow
            // and the name is a field, a system name or a known variable; in "a < b" no ">"
            // follows, so the sign is copied.
            const qsizetype start = skipSpaces(pascal, i + 1);
            const qsizetype end = readRef(pascal, start, ref);
            const qsizetype close = end > start ? skipSpaces(pascal, end) : end;
            if (end > start && close < n && pascal[close] == u'>'
                && (ref.HasField || (ref.System && !systemName(ref.Name).isEmpty())
                    || (names.IsVariable && names.IsVariable(ref.Name)))) {
                out += translateRef(ref, names);
                i = close + 1;
                continue;
            }
            out += c;
            ++i;
            continue;
        }
        // Keeps a name from being found in the middle of a word, such as the letters after the
        // digits in "12Page#".
        if (identStart(c) && (i == 0 || !identChar(pascal[i - 1]))) {
            Ref ref;
            const qsizetype end = readRef(pascal, i, ref);
            if (ref.HasField || (ref.System && !systemName(ref.Name).isEmpty())) {
                out += translateRef(ref, names);
            } else {
                // A plain identifier (and a "#" after it stays for the parser to judge).
                const qsizetype e = identEnd(pascal, i);
                out += QStringView(pascal).mid(i, e - i);
                i = e;
                continue;
            }
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString reportReplaceAggregates(const QString &pascal,
                                const std::function<QString(const QString &name, const QStringList &args)> &replace)
{
    static const QStringList kNames = {QStringLiteral("SUM"), QStringLiteral("COUNT"), QStringLiteral("AVG"),
                                       QStringLiteral("MIN"), QStringLiteral("MAX")};
    QString out;
    const qsizetype n = pascal.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lit = skipLiteral(pascal, i);
        if (lit > i) {
            out += QStringView(pascal).mid(i, lit - i);
            i = lit;
            continue;
        }
        // A name after a dot is a member of something else, so obj.Count(x) is not taken for an
        // aggregate.
        if (!identStart(pascal[i]) || (i > 0 && (identChar(pascal[i - 1]) || pascal[i - 1] == u'.'))) {
            out += pascal[i++];
            continue;
        }
        const qsizetype e = identEnd(pascal, i);
        const QString name = pascal.mid(i, e - i).toUpper();
        const qsizetype open = skipSpaces(pascal, e);
        if (!kNames.contains(name) || open >= n || pascal[open] != u'(') {
            out += QStringView(pascal).mid(i, e - i);
            i = e;
            continue;
        }
        // The arguments up to the matching ")", split at commas of this level.
        QStringList args;
        int depth = 0;
        // Commas split at depth 1 alone: SUM(Max(a, b), Band) gives "Max(a, b)" and "Band". Index
        // brackets count as depth too.
        qsizetype j = open, argStart = open + 1, close = -1;
        while (j < n) {
            const qsizetype l = skipLiteral(pascal, j);
            if (l > j) {
                j = l;
                continue;
            }
            const QChar c = pascal[j];
            if (c == u'(' || c == u'[')
                ++depth;
            else if (c == u')' || c == u']') {
                if (--depth == 0) {
                    close = j;
                    break;
                }
            } else if (c == u',' && depth == 1) {
                args << pascal.mid(argStart, j - argStart).trimmed();
                argStart = j + 1;
            }
            ++j;
        }
        if (close < 0) {
            out += QStringView(pascal).mid(i, e - i);
            i = e;
            continue;
        }
        // "COUNT()" gives an empty list, while "SUM(a,)" gives "a" and an empty second argument.
        const QString last = pascal.mid(argStart, close - argStart).trimmed();
        if (!last.isEmpty() || !args.isEmpty())
            args << last;
        const QString replacement = replace(name, args);
        if (replacement.isNull()) {
            // Just the name is passed over, so the scan goes on inside the parentheses and finds
            // an aggregate nested in a call that was left alone. A replacement, in contrast, is
            // not scanned again.
            out += QStringView(pascal).mid(i, e - i);
            i = e;
            continue;
        }
        out += replacement;
        i = close + 1;
    }
    return out;
}

bool reportUsesTotalPages(const QString &pascal)
{
    // Follows the same rules for literals and names as reportTranslate, so both recognise the same
    // TotalPages#. The "#" must follow the name directly, and case does not matter.
    const qsizetype n = pascal.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype lit = pascal[i] == u'"' ? i : skipLiteral(pascal, i);
        if (lit > i) {
            i = lit;
            continue;
        }
        if (identStart(pascal[i]) && (i == 0 || !identChar(pascal[i - 1]))) {
            const qsizetype e = identEnd(pascal, i);
            if (e < n && pascal[e] == u'#' && pascal.mid(i, e - i).compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0)
                return true;
            i = e;
            continue;
        }
        ++i;
    }
    return false;
}
