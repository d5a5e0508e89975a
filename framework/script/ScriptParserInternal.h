#pragma once
// Shared by the parser's files: reserved words and the nesting guard.
#include "ScriptParser.h"

#include <QSet>

inline const QSet<QString> &reserved()
{
    static const QSet<QString> words = {
        QStringLiteral("AND"), QStringLiteral("ARRAY"), QStringLiteral("AS"), QStringLiteral("BEGIN"),
        QStringLiteral("CASE"), QStringLiteral("CONST"), QStringLiteral("DIV"), QStringLiteral("DO"),
        QStringLiteral("DOWNTO"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("EXCEPT"),
        QStringLiteral("FINALLY"), QStringLiteral("FOR"), QStringLiteral("FUNCTION"), QStringLiteral("IF"),
        QStringLiteral("IN"), QStringLiteral("IS"), QStringLiteral("MOD"), QStringLiteral("NIL"),
        QStringLiteral("NOT"), QStringLiteral("OF"), QStringLiteral("OR"), QStringLiteral("PROCEDURE"),
        QStringLiteral("PROGRAM"), QStringLiteral("RAISE"), QStringLiteral("REPEAT"), QStringLiteral("SHL"),
        QStringLiteral("SHR"), QStringLiteral("THEN"), QStringLiteral("TO"), QStringLiteral("TRY"),
        QStringLiteral("TYPE"), QStringLiteral("UNTIL"), QStringLiteral("USES"), QStringLiteral("VAR"),
        QStringLiteral("WHILE"), QStringLiteral("WITH"), QStringLiteral("XOR"), QStringLiteral("CONSTRUCTOR")};
    return words;
}

constexpr int kMaxNesting = 200; // deeper expressions or blocks are refused, not recursed into

struct TScriptParser::DepthGuard {
    TScriptParser &p;
    explicit DepthGuard(TScriptParser &parser) : p(parser)
    {
        if (++p.Nesting > kMaxNesting)
            p.fail(QStringLiteral("Expression or block nested too deeply"));
    }
    ~DepthGuard() { --p.Nesting; }
};


template <class N>
std::unique_ptr<N> TScriptParser::node(const TScriptToken &at)
{
    auto n = std::make_unique<N>();
    n->Line = at.Line;
    n->Col = at.Col;
    return n;
}
