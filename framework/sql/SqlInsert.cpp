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
    return repeatsNext(column) ? addRepeated(value) : addChecked(column, value);
}

SqlInsert &SqlInsert::addName(QUtf8StringView column, const QString &value)
{
    // Names in the code are ASCII but for a few; those compare and convert
    // as Latin-1, much faster than as UTF-8.
    const char *c = column.data();
    const char *const end = c + column.size();
    while (c != end && static_cast<unsigned char>(*c) < 0x80)
        ++c;
    if (c == end) {
        const QLatin1StringView name(column.data(), column.size());
        return repeatsNext(name) ? addRepeated(value) : addChecked(QString(name), value);
    }
    return repeatsNext(column) ? addRepeated(value) : addChecked(column.toString(), value);
}

bool SqlInsert::repeatsNext(QAnyStringView column) const
{
    if (!FRepeating)
        return false;
    const qsizetype n = FRows.first().columns.size();
    return n < FRepeated.size() && QAnyStringView::equal(FRepeated.at(n), column);
}

// The same name at the same place as in a statement that was checked: the
// columns before it are that statement's, so it is no second value of one of
// them, and the table and edition that had it still have it.
SqlInsert &SqlInsert::addRepeated(const QString &value)
{
    Row &row = FRows.first();
    row.columns << FRepeated.at(row.columns.size());
    row.values << value;
    return *this;
}

SqlInsert &SqlInsert::addChecked(const QString &column, const QString &value)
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
    // The statement no longer repeats the last one's columns; a column the
    // edition leaves out above did not change that.
    FRepeating = false;
    row.columns << column;
    row.values << value;
    return *this;
}

SqlInsert &SqlInsert::nextRow()
{
    FRepeating = false;
    FRows.append(Row());
    return *this;
}

SqlInsert &SqlInsert::again()
{
    // Only a single-row statement's columns are remembered: those of a
    // statement of several rows are the first row's and were not all checked
    // against each other's rows.
    if (FRows.size() == 1)
        FRepeated = std::move(FRows.first().columns);
    else
        FRepeated.clear();
    FRows = {Row()};
    Row &row = FRows.first();
    row.columns.reserve(FRepeated.size());
    row.values.reserve(FRepeated.size());
    FRepeating = !FRepeated.isEmpty();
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
    s += columnList(layout);
    s += layout.close;
    if (layout.form == InsertLayout::Form::Values) {
        s += layout.values + FRows.first().values.join(layout.valueSeparator) + layout.valuesClose;
    } else {
        for (qsizetype r = 0; r < FRows.size(); ++r)
            s += (r == 0 ? layout.select : layout.unionAll) + FRows.at(r).values.join(layout.valueSeparator);
    }
    return s + tail;
}

QString SqlInsert::columnList(const InsertLayout &layout) const
{
    const QStringList &cols = columns();
    ColumnList &kept = FColumnList;
    // Equal lists that share their names (a statement repeating the last
    // one's) compare without reading the names.
    if (kept.columns == cols && kept.separator == layout.columnSeparator && kept.perLine == layout.columnsPerLine
        && kept.lineBreak == layout.columnLineBreak && !cols.isEmpty())
        return kept.text;
    QString s;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        if (i > 0) {
            s += layout.columnSeparator;
            if (layout.columnsPerLine > 0 && i % layout.columnsPerLine == 0)
                s += layout.columnLineBreak;
        }
        s += cols.at(i);
    }
    kept = ColumnList{cols, layout.columnSeparator, layout.columnLineBreak, layout.columnsPerLine, s};
    return s;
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
