#pragma once
// The benchmarks' table: 31 columns (1 key, 14 texts, 16 numbers), filled
// from a series "g" of row numbers.
#include <QString>
#include <QStringList>

struct BenchTable {
    static constexpr int Texts = 14;
    static constexpr int Numbers = 16;
    QStringList Columns; // column definitions
    QStringList Values;  // the value of each column as an expression of g
    QStringList Names;   // the column names
};

inline BenchTable benchTable()
{
    BenchTable t;
    t.Columns << QStringLiteral("K INTEGER NOT NULL PRIMARY KEY");
    t.Values << QStringLiteral("g");
    t.Names << QStringLiteral("K");
    for (int i = 1; i <= BenchTable::Texts; ++i) {
        t.Columns << QStringLiteral("T%1 VARCHAR(40)").arg(i);
        t.Values << QStringLiteral("'Metin %1 Çağrı ' || CAST(g AS VARCHAR(12))").arg(i);
        t.Names << QStringLiteral("T%1").arg(i);
    }
    for (int i = 1; i <= BenchTable::Numbers; ++i) {
        t.Columns << QStringLiteral("N%1 %2").arg(i).arg(i % 2 ? QStringLiteral("DOUBLE PRECISION")
                                                               : QStringLiteral("NUMERIC(15,2)"));
        t.Values << QStringLiteral("g * %1.25").arg(i);
        t.Names << QStringLiteral("N%1").arg(i);
    }
    return t;
}
