#include "ScriptSplitter.h"

#include <QRegularExpression>

namespace {
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The dollar-quote tag starting at i ("$" or "$name$"), or an empty string.
QString dollarTag(const QString &s, qsizetype i)
{
    if (i > 0 && isIdentChar(s.at(i - 1)))
        return QString(); // part of a name such as a$b
    qsizetype j = i + 1;
    if (j < s.size() && (s.at(j).isDigit()))
        return QString(); // $1: a parameter
    while (j < s.size() && isIdentChar(s.at(j)))
        ++j;
    if (j < s.size() && s.at(j) == u'$')
        return s.mid(i, j - i + 1);
    return QString();
}

class Splitter {
public:
    Splitter(const QString &script, SqlDialect dialect) : s(script), r(ServerDialect::of(dialect).scriptRules()) {}

    QStringList run()
    {
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = s.at(i);
            const QChar next = i + 1 < n ? s.at(i + 1) : QChar();
            if (c == u'-' && next == u'-'
                && (!r.dashCommentNeedsBlank || i + 2 >= n || s.at(i + 2).isSpace())) {
                i = skipToLineEnd(i);
                continue;
            }
            if (c == u'#' && r.hashComments) {
                i = skipToLineEnd(i);
                continue;
            }
            if (c == u'/' && next == u'*') {
                const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
                i = end < 0 ? n : end + 2;
                continue;
            }
            // Compared in place: a copy for every character of a long script
            // would cost more than the splitting itself.
            if (QStringView(s).mid(i, terminator.size()) == terminator) {
                // The terminator that ended the statement, also when the
                // statement sets another one.
                const qsizetype length = terminator.size();
                finish(i);
                i += length;
                codeStart = -1;
                continue;
            }
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (codeStart < 0)
                codeStart = i;
            if (ordinary(c)) {
                // A run of characters that start nothing goes by at once: most
                // of a statement is names, numbers, blanks and punctuation.
                do
                    ++i;
                while (i < n && ordinary(s.at(i)));
                continue;
            }
            if (c == u'\'') {
                const bool escapes = r.backslashEscapes
                                     || (r.dollarQuotes && i > 0 && (s.at(i - 1) == u'E' || s.at(i - 1) == u'e')
                                         && (i < 2 || !isIdentChar(s.at(i - 2))));
                i = skipQuoted(i, u'\'', escapes);
            } else if (c == u'"') {
                i = skipQuoted(i, u'"', r.backslashEscapes);
            } else if (c == u'`' && r.backtickNames) {
                i = skipQuoted(i, u'`', false);
            } else if (c == u'[' && r.bracketNames) {
                i = skipQuoted(i, u']', false);
            } else if (c == u'$' && r.dollarQuotes) {
                const QString tag = dollarTag(s, i);
                if (tag.isEmpty()) {
                    ++i;
                } else {
                    const qsizetype end = s.indexOf(tag, i + tag.size());
                    i = end < 0 ? n : end + tag.size();
                }
            } else {
                ++i;
            }
        }
        finish(n);
        return result;
    }

private:
    // A character that none of the rules above takes for the start of a
    // comment, quote or terminator: inside a statement all it does is to be
    // part of it (blanks too; they only matter between statements).
    bool ordinary(QChar c) const
    {
        const char16_t u = c.unicode();
        if (u == terminator.front())
            return false;
        switch (u) {
        case u'-':
        case u'#':
        case u'/':
        case u'\'':
        case u'"':
        case u'`':
        case u'[':
        case u'$':
            return false;
        default:
            return true;
        }
    }

    qsizetype skipToLineEnd(qsizetype i) const
    {
        while (i < s.size() && s.at(i) != u'\n' && s.at(i) != u'\r')
            ++i;
        return i;
    }

    // From the opening quote at i to just past the closing one; a doubled
    // closing quote stays inside.
    qsizetype skipQuoted(qsizetype i, QChar close, bool backslashEscapes) const
    {
        ++i;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (backslashEscapes && c == u'\\') {
                i += 2;
                continue;
            }
            if (c == close) {
                if (i + 1 < s.size() && s.at(i + 1) == close) {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return i;
    }

    void finish(qsizetype end)
    {
        if (codeStart < 0 || codeStart >= end)
            return;
        const QString statement = s.mid(codeStart, end - codeStart).trimmed();
        if (r.setTerm && statement.startsWith(QLatin1String("SET"), Qt::CaseInsensitive)) {
            static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch m = setTerm.match(statement);
            if (m.hasMatch()) {
                terminator = m.captured(1);
                return;
            }
        }
        result << statement;
    }

    const QString &s;
    const ScriptRules &r;
    QString terminator = QStringLiteral(";");
    qsizetype codeStart = -1;
    QStringList result;
};
} // namespace

namespace ScriptSplitter {
QStringList split(const QString &script, SqlDialect dialect)
{
    return Splitter(script, dialect).run();
}
} // namespace ScriptSplitter
