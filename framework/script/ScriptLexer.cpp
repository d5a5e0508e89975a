/*
 * Turns script text into a flat token list in one pass from left to right. Each turn of the main
 * loop skips blanks and comments, notes the position, then lets the first character choose the
 * routine that reads the token. Those routines share one read position and leave it just behind
 * what they consumed, so the next turn starts there. Line and column are kept along the way, and
 * any error is thrown with them as a compile error. The list ends with an End token, which parsers
 * can use as a stop mark.
 */
#include "ScriptLexer.h"

#include <QLocale>

#include <cmath>

namespace {
// Holds a reference to the text, not a copy, so the text has to outlive the object. One instance
// serves one run, since nothing resets the position.
class Lexer {
public:
    Lexer(const QString &t, bool ext) : s(t), extended(ext) {}

    QList<TScriptToken> run()
    {
        QList<TScriptToken> out;
        for (;;) {
            skipBlanks();
            TScriptToken tok;
            tok.Line = line;
            tok.Col = col();
            if (pos >= s.size()) {
                out.append(tok);
                return out;
            }
            // Every branch below moves pos by at least one character or throws, which is what ends
            // the loop. A new token kind has to keep to that.
            const QChar c = s.at(pos);
            if (isIdentStart(c))
                identifier(tok);
            else if (c.isDigit())
                number(tok);
            else if (c == u'$')
                hexNumber(tok);
            else if (c == u'\'' || c == u'#')
                text(tok);
            else
                symbol(tok);
            out.append(std::move(tok));
        }
    }

private:
    const QString &s;
    bool extended;
    qsizetype pos = 0;
    int line = 1;
    // Index in s of the first character of the current line; col() subtracts it, so columns count
    // from 1 in UTF-16 units.
    qsizetype lineStart = 0;

    int col() const { return static_cast<int>(pos - lineStart) + 1; }
    [[noreturn]] void fail(const QString &msg, int l, int c) { throw TScriptCompileError{msg, l, c}; }

    bool isIdentStart(QChar c) const
    {
        if (c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return true;
        // Non-ASCII letters count only in extended mode; otherwise such a letter outside texts and
        // comments ends in symbol() as an illegal character.
        return extended && c.unicode() > 127 && c.isLetter();
    }
    bool isIdentChar(QChar c) const { return isIdentStart(c) || (c >= u'0' && c <= u'9'); }

    // Anything that can step over a line feed has to go through here, or the positions of later
    // tokens and errors go wrong. Plain ++pos is enough where the character is known not to be
    // one.
    void advance()
    {
        if (s.at(pos) == u'\n') {
            ++line;
            lineStart = pos + 1;
        }
        ++pos;
    }

    void skipBlanks()
    {
        while (pos < s.size()) {
            const QChar c = s.at(pos);
            if (c.isSpace()) {
                advance();
            } else if (c == u'/' && pos + 1 < s.size() && s.at(pos + 1) == u'/') {
                // Stops in front of the line feed, so that the next turn takes it as a blank and
                // advance() counts the line.
                while (pos < s.size() && s.at(pos) != u'\n')
                    ++pos;
            } else if (c == u'{') {
                // The opening position is kept because an unterminated comment is reported where
                // it starts, not at the end of the text.
                const int l = line, cc = col();
                while (pos < s.size() && s.at(pos) != u'}')
                    advance();
                if (pos >= s.size())
                    fail(QStringLiteral("Unterminated comment"), l, cc);
                ++pos;
            } else if (c == u'(' && pos + 1 < s.size() && s.at(pos + 1) == u'*') {
                const int l = line, cc = col();
                // Steps over both opening characters first, so the star of "(*)" can't also serve
                // as the start of the closing mark. Comments don't nest: the first closing mark
                // ends them.
                pos += 2;
                while (pos + 1 < s.size() && !(s.at(pos) == u'*' && s.at(pos + 1) == u')'))
                    advance();
                if (pos + 1 >= s.size())
                    fail(QStringLiteral("Unterminated comment"), l, cc);
                pos += 2;
            } else {
                return;
            }
        }
    }

    void identifier(TScriptToken &tok)
    {
        const qsizetype start = pos;
        while (pos < s.size() && isIdentChar(s.at(pos)))
            ++pos;
        tok.Kind = TTokKind::Ident;
        tok.Text = s.mid(start, pos - start);
        tok.Upper = tok.Text.toUpper();
    }

    // Reads an Int when there is neither a fraction nor an exponent, otherwise a Float: "12" is an
    // Int, "1.5" and "1e3" are Floats.
    void number(TScriptToken &tok)
    {
        const qsizetype start = pos;
        while (pos < s.size() && s.at(pos).isDigit())
            ++pos;
        bool isFloat = false;
        // "1..5" is a range, not a float
        if (pos + 1 < s.size() && s.at(pos) == u'.' && s.at(pos + 1).isDigit()) {
            isFloat = true;
            ++pos;
            while (pos < s.size() && s.at(pos).isDigit())
                ++pos;
        }
        if (pos < s.size() && (s.at(pos) == u'e' || s.at(pos) == u'E')) {
            // Looks ahead with p and moves pos only once a digit is found. In "2e+" the number is
            // just 2, and "e" and "+" become tokens of their own.
            qsizetype p = pos + 1;
            if (p < s.size() && (s.at(p) == u'+' || s.at(p) == u'-'))
                ++p;
            if (p < s.size() && s.at(p).isDigit()) {
                isFloat = true;
                pos = p;
                while (pos < s.size() && s.at(pos).isDigit())
                    ++pos;
            }
        }
        const QString txt = s.mid(start, pos - start);
        tok.Text = txt;
        bool ok = false;
        if (!isFloat) {
            tok.Kind = TTokKind::Int;
            tok.IntVal = txt.toLongLong(&ok);
            if (ok)
                return;
            // too large for Int64: a float, as Delphi reads it
        }
        tok.Kind = TTokKind::Float;
        tok.FloatVal = QLocale::c().toDouble(txt, &ok);
        if (!ok || !std::isfinite(tok.FloatVal))
            fail(QStringLiteral("Invalid number '%1'").arg(txt), tok.Line, tok.Col);
    }

    // Reads the digits after '$', for number tokens and for character codes alike. The 64 bits are
    // taken as they are, so sixteen F digits give -1. A '$' without digits, or with more than 16,
    // is an error.
    qint64 hexValue(TScriptToken &tok)
    {
        ++pos; // '$'
        const qsizetype start = pos;
        while (pos < s.size() && isxdigit(s.at(pos).toLatin1()) && s.at(pos).unicode() < 128)
            ++pos;
        bool ok = false;
        const quint64 v = s.mid(start, pos - start).toULongLong(&ok, 16);
        if (!ok || pos - start > 16)
            fail(QStringLiteral("Invalid hexadecimal number"), tok.Line, tok.Col);
        return static_cast<qint64>(v);
    }

    void hexNumber(TScriptToken &tok)
    {
        tok.Kind = TTokKind::Int;
        tok.IntVal = hexValue(tok);
    }

    // Joins quoted parts and character codes that touch into one token: 'a'#13#10'b' is a single
    // text of four characters. A blank between two parts ends the token.
    void text(TScriptToken &tok)
    {
        tok.Kind = TTokKind::Str;
        QString out;
        while (pos < s.size()) {
            const QChar c = s.at(pos);
            if (c == u'\'') {
                ++pos;
                for (;;) {
                    if (pos >= s.size() || s.at(pos) == u'\n' || s.at(pos) == u'\r')
                        fail(QStringLiteral("Unterminated string"), tok.Line, tok.Col);
                    if (s.at(pos) == u'\'') {
                        // A doubled quote inside a text stands for one quote, so '''' is a text
                        // holding a single quote.
                        if (pos + 1 < s.size() && s.at(pos + 1) == u'\'') {
                            out += u'\'';
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    out += s.at(pos++);
                }
            } else if (c == u'#') {
                ++pos;
                qint64 code = 0;
                if (pos < s.size() && s.at(pos) == u'$') {
                    code = hexValue(tok);
                } else {
                    const qsizetype start = pos;
                    // At most eight digits are taken, so the conversion below can't overflow; the
                    // range check then rejects codes above 65535.
                    while (pos < s.size() && s.at(pos).isDigit() && pos - start < 8)
                        ++pos;
                    if (pos == start)
                        fail(QStringLiteral("Invalid character code"), tok.Line, tok.Col);
                    code = s.mid(start, pos - start).toLongLong();
                }
                // The negative case comes from hexValue(), where sixteen digits can set the sign
                // bit. A code fills one UTF-16 unit, so a character beyond U+FFFF takes two codes.
                if (code < 0 || code > 0xFFFF)
                    fail(QStringLiteral("Invalid character code"), tok.Line, tok.Col);
                out += QChar(static_cast<char16_t>(code));
            } else {
                break;
            }
        }
        tok.Text = out;
    }

    void symbol(TScriptToken &tok)
    {
        static const char *const two[] = {":=", "<>", "<=", ">=", ".."};
        tok.Kind = TTokKind::Sym;
        // Pairs are tried before single characters; otherwise ":=" would come out as ":" and "=".
        if (pos + 1 < s.size()) {
            const QString pair = s.mid(pos, 2);
            for (const char *t : two) {
                if (pair == QLatin1String(t)) {
                    tok.Text = tok.Upper = pair;
                    pos += 2;
                    return;
                }
            }
        }
        const QChar c = s.at(pos);
        if (QStringLiteral("+-*/=<>()[],;:.@^").contains(c)) {
            tok.Text = tok.Upper = QString(c);
            ++pos;
            return;
        }
        fail(QStringLiteral("Illegal character '%1'").arg(c), tok.Line, tok.Col);
    }
};
} // namespace

QList<TScriptToken> scriptTokenize(const QString &text, bool extendedIdentifiers)
{
    return Lexer(text, extendedIdentifiers).run();
}
