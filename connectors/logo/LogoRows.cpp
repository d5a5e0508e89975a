/*
 * Turns (column, value) pairs into complete LOGO rows and appends the statements that store them
 * to a script. An importer fills Values with set, wideRow lays them over the catalogue's column
 * list, and insertKeyed writes the row and keeps its key for the child rows that refer to it. The
 * two table layouts differ in who draws the key, and wideRow and insertKeyed must be given the
 * same keyVar for it to fit.
 */
#include "LogoRows.h"

#include "KvError.h"
#include "LogoTables.h"

namespace LogoRows {

SqlInsert wideRow(const LogoNames &n, const QString &table, const Values &values, const QStringList &empty,
                  QStringList order, const QStringList &leaveOut, const QString &keyVar)
{
    if (order.isEmpty()) {
        order = allColumns(table);
        for (const QString &c : leaveOut)
            order.removeAll(c);
    }
    // The loop that writes the row walks `order` alone, so a misspelt column in `values` or
    // `empty` would vanish silently without these checks.
    for (auto it = values.begin(); it != values.end(); ++it)
        if (!order.contains(it.key()))
            throw KvError(QStringLiteral("LOGO %1: %2 bu satırda yok").arg(table, it.key()));
    for (const QString &c : empty)
        if (!order.contains(c))
            throw KvError(QStringLiteral("LOGO %1: %2 bu satırda yok").arg(table, c));
    SqlInsert r = n.insert(table);
    r.addIf(n.olderLayout() && !keyVar.isEmpty(), QStringLiteral("LOGICALREF"), keyVar);
    // A given value wins over `empty`, and `empty` wins over 0, so a column may stand in both.
    for (const QString &c : order)
        r.add(c, values.contains(c) ? values.value(c) : empty.contains(c) ? kEmpty : QStringLiteral("0"));
    return r;
}

QStringList allColumns(const QString &table)
{
    QStringList columns = LogoTables::table(table).columns(Editions(0));
    columns.removeAll(QStringLiteral("LOGICALREF"));
    return columns;
}

void set(Values &v, const char *columns, const QString &value)
{
    for (const QString &c : columnNames(columns))
        v.insert(c, value);
}

QStringList columnNames(const char *columns)
{
    return QString::fromLatin1(columns).split(u' ', Qt::SkipEmptyParts);
}

// The last line ends in a comma: the caller's next line has to declare at least one more variable.
// @LR, the default keyVar, is not declared here.
QStringList documentScriptHead()
{
    return {QStringLiteral("Set DateFormat DMY"),
            QStringLiteral("Declare"),
            QStringLiteral("  @BelgeNo nVarChar(32), @FaturaNo nVarChar(32), @FaturaTarihi DateTime, @Saat Int, "
                           "@Dakika Int, @Saniye Int, "),
            QStringLiteral("  @Time Int, @Depo Int, @KayitTarihi DateTime, @SatirIndirim Decimal(18, 8), "
                           "@ToplamIndirim Decimal(18, 8),"),
            QStringLiteral("  @FaturaTutari Decimal(18, 8), @NetTutar Decimal(18, 8), @FaturaKDV Decimal(18, 8), "
                           "@FaturaOzelKod VarChar(11),"),
            QStringLiteral("  @CariID Int, @Aciklama VarChar(40), @DepoID Int, @CostGrp Int, @PersonelID Int, "
                           "@FaturaRef Int, @ExtType Int,"),
            QStringLiteral("  @FisRef Int, @FisSatirNo Int, @SatirNo Int, @StokRef Int, @BirimRef Int, "
                           "@BirimSetRef Int, @SatirKDVDahil Int,"),
            QStringLiteral("  @SatirKDV Int, @SatirKDVTutari Decimal(18, 8), @SatirKDVMatrah Decimal(18, 8), "
                           "@FaturaSatirNetTutar Decimal(18, 8),"),
            QStringLiteral("  @Carpan1 Decimal(18, 8), @Carpan2 Decimal(18, 8), @MuhasebeKodu Int, @DovizID Int, "
                           "@Kur Decimal(18, 8), @LogicalRef Int,")};
}

void insertKeyed(QStringList &lines, const LogoNames &n, const QString &table, const SqlInsert &row,
                 const QString &refVar, const QString &keyVar)
{
    // The key must be set before the row that writes it. With a highest LOGICALREF of 41 the new
    // key is 42; an empty table starts at 1.
    if (n.olderLayout())
        lines << QStringLiteral("Set ") + keyVar + QStringLiteral(" = ISNULL((SELECT MAX(LOGICALREF) FROM ")
                     + n.period(table) + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)), 0) + 1");
    lines << row.valuesLines();
    // SCOPE_IDENTITY() gives the key of the latest insert in the scope, so it has to be read
    // before another insert follows.
    if (!refVar.isEmpty())
        lines << QStringLiteral("Set ") + refVar + QStringLiteral(" = ")
                     + (n.olderLayout() ? keyVar : QStringLiteral("SCOPE_IDENTITY()"));
}

} // namespace LogoRows
