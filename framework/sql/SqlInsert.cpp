#include "SqlInsert.h"

#include "KvError.h"
#include "SqlLiteral.h"

SqlInsert::SqlInsert(const QString &table) : FTable(table) {}

SqlInsert::SqlInsert(const CatalogueTable &table, Editions editions, const QString &namePrefix)
    : FTable(SqlLiteral::identifierPart(namePrefix) + table.name()), FCatalogue(&table), FEditions(editions)
{
}

SqlInsert &SqlInsert::add(const QString &column, const QString &value)
{
    if (FCatalogue) {
        if (!FCatalogue->has(column))
            throw KvError(QStringLiteral("%1 tablosunda %2 sütunu yok").arg(FTable, column));
        if (!FCatalogue->has(column, FEditions))
            return *this; // the edition has no such column
    }
    Row &row = FRows.last();
    if (row.columns.contains(column, Qt::CaseInsensitive))
        throw KvError(QStringLiteral("%1.%2 sütununa iki değer yazılıyor").arg(FTable, column));
    row.columns << column;
    row.values << value;
    return *this;
}

SqlInsert &SqlInsert::nextRow()
{
    FRows.append(Row());
    return *this;
}

QStringList SqlInsert::unwritten() const
{
    QStringList out;
    if (FCatalogue)
        for (const QString &c : FCatalogue->columns(FEditions))
            if (!columns().contains(c, Qt::CaseInsensitive))
                out << c;
    return out;
}

namespace {
// The items in lines as the layout's groups say, each line indented and,
// but for the last, ended by "," and a line break; `comments` names each
// value line's columns. `close` ends the last line before its comment, which
// would otherwise swallow it.
QString groupedLines(const InsertLayout &layout, const QStringList &items, const QStringList *comments,
                     const QString &close = QString())
{
    QString s;
    qsizetype at = 0;
    for (int g = 0; at < items.size(); ++g) {
        const int size = qMax(1, layout.lineGroups.at(qMin<qsizetype>(g, layout.lineGroups.size() - 1)));
        const qsizetype n = qMin<qsizetype>(size, items.size() - at);
        const bool more = at + n < items.size();
        s += layout.lineIndent + items.mid(at, n).join(layout.valueSeparator) + (more ? QStringLiteral(",") : close);
        if (comments)
            s += QStringLiteral("   -- ") + comments->mid(at, n).join(QStringLiteral(", "))
                 + (more ? QStringLiteral(",") : QString());
        if (more)
            s += QStringLiteral("\r\n");
        at += n;
    }
    return s;
}
} // namespace

QString SqlInsert::text(const InsertLayout &layout, const QString &tail) const
{
    if (isEmpty())
        return QString();
    const QStringList &cols = columns();
    for (const Row &row : FRows)
        if (row.columns != cols)
            throw KvError(QStringLiteral("%1: satırların sütunları farklı").arg(FTable));
    if (layout.form == InsertLayout::Form::Values && FRows.size() > 1)
        throw KvError(QStringLiteral("%1: VALUES biçiminde tek satır yazılır").arg(FTable));
    QString s = QStringLiteral("INSERT INTO ") + FTable + layout.open;
    if (!layout.lineGroups.isEmpty()) {
        InsertLayout columnLines = layout;
        columnLines.valueSeparator = layout.columnSeparator;
        s += groupedLines(columnLines, cols, nullptr) + layout.close;
        const QStringList *comments = layout.valueComments ? &cols : nullptr;
        if (layout.form == InsertLayout::Form::Values)
            return s + layout.values + groupedLines(layout, FRows.first().values, comments, layout.valuesClose) + tail;
        for (qsizetype r = 0; r < FRows.size(); ++r)
            s += (r == 0 ? layout.select : layout.unionAll) + groupedLines(layout, FRows.at(r).values, comments);
        return s + tail;
    }
    for (qsizetype i = 0; i < cols.size(); ++i) {
        if (i > 0) {
            s += layout.columnSeparator;
            if (layout.columnsPerLine > 0 && i % layout.columnsPerLine == 0)
                s += layout.columnLineBreak;
        }
        s += cols.at(i);
    }
    s += layout.close;
    if (layout.form == InsertLayout::Form::Values) {
        s += layout.values + FRows.first().values.join(layout.valueSeparator) + layout.valuesClose;
    } else {
        for (qsizetype r = 0; r < FRows.size(); ++r)
            s += (r == 0 ? layout.select : layout.unionAll) + FRows.at(r).values.join(layout.valueSeparator);
    }
    return s + tail;
}

QString SqlInsert::select(const QString &tail) const
{
    return text(InsertLayout(), tail.isEmpty() ? QString() : QStringLiteral("\r\n") + tail);
}

QString SqlInsert::values() const
{
    return text(InsertLayout::valuesForm());
}

QStringList SqlInsert::selectLines(const QString &tail) const
{
    return isEmpty() ? QStringList() : select(tail).split(QStringLiteral("\r\n"));
}

QStringList SqlInsert::valuesLines() const
{
    return isEmpty() ? QStringList() : values().split(QStringLiteral("\r\n"));
}
