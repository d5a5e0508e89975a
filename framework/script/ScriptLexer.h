#pragma once
// Tokens of the Pascal-syntax scripts: case-insensitive identifiers and key
// words, decimal and hexadecimal ($FF) numbers, quoted texts joined with
// #13#10-style characters, and the three comment forms.
#include <QString>
#include <QList>

enum class TTokKind : quint8 { End, Ident, Int, Float, Str, Sym };

struct TScriptToken {
    TTokKind Kind = TTokKind::End;
    QString Text;  // identifiers as written, texts decoded, symbols as written
    QString Upper; // identifiers and symbols in upper case, for comparison
    qint64 IntVal = 0;
    double FloatVal = 0;
    int Line = 1;
    int Col = 1;
};

// A compile error with its position; Compile() turns it into the engine's
// error message and "line:column".
struct TScriptCompileError {
    QString Message;
    int Line;
    int Col;
};

// Splits the whole text into tokens; throws TScriptCompileError on a bad
// character, an unterminated text or comment, or a bad number.
QList<TScriptToken> scriptTokenize(const QString &text, bool extendedIdentifiers);
