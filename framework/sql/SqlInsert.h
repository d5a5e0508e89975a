#pragma once
// The one INSERT builder: a column and the value written to it are always
// named together, so the two lists can never drift apart, whatever an
// edition adds or leaves out. One builder writes "INSERT … VALUES(…)",
// "INSERT … SELECT …" and several rows as "UNION ALL SELECT …".
//
// Built on a table of a ColumnCatalogue and an edition, every column is
// checked: a column the table does not have raises KvError (a slip caught by
// the first test that builds the statement); a column the table has but not
// in this edition is left out, with its value, so one piece of code writes
// every edition's statement.
//
// Values are SQL text already: a literal from SqlLiteral, a variable, an
// expression, a sub-select.
#include "ColumnCatalogue.h"

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>

#include <cstddef>

// How the statement is laid out, for the texts whose spacing is fixed by the
// ERP's own tools or the system's archive. The defaults give
//   INSERT INTO T(a, b)
//   SELECT 1, 2                      or   VALUES(1, 2)
//   UNION ALL SELECT 3, 4
// with CR LF between the lines.
struct InsertLayout {
    enum class Form { Select, Values };
    Form form = Form::Select;
    QString open = QStringLiteral("(");            // after the table name
    QString columnSeparator = QStringLiteral(", ");
    int columnsPerLine = 0;                         // 0: the columns on one line
    QString columnLineBreak;                        // after the separator that ends such a line
    QString close = QStringLiteral(")");            // after the last column
    QString select = QStringLiteral("\r\nSELECT ");  // Select: before the first row's values
    QString unionAll = QStringLiteral("\r\nUNION ALL SELECT ");
    QString values = QStringLiteral("\r\nVALUES(");  // Values: before the values
    QString valuesClose = QStringLiteral(")");
    QString valueSeparator = QStringLiteral(", ");

    // Wide tables: the columns and the values in lines of these many items
    // each (the last size repeats), columns and values side by side, each
    // line indented by `lineIndent` and ended by a line break; with
    // `valueComments` every value line ends in "   -- " and its columns, so
    // an archived script says which value goes where. Overrides
    // columnsPerLine; empty: no such lines.
    QList<int> lineGroups;
    QString lineIndent = QStringLiteral("  ");
    bool valueComments = false;

    static InsertLayout valuesForm()
    {
        InsertLayout l;
        l.form = Form::Values;
        return l;
    }
};

class SqlInsert {
public:
    // Any table; nothing is checked.
    explicit SqlInsert(const QString &table);
    // A table of a catalogue, written in `editions`. `namePrefix` goes in
    // front of the catalogue's name, for ERPs whose firm or period is part of
    // every table's name (a checked identifier part).
    SqlInsert(const CatalogueTable &table, Editions editions, const QString &namePrefix = QString());

    SqlInsert &add(const QString &column, const QString &value);
    SqlInsert &operator()(const QString &column, const QString &value) { return add(column, value); }
    // A name written in the code: no string is made of it when the
    // statement repeats the last one's columns (see again()).
    template <std::size_t N>
    SqlInsert &add(const char (&column)[N], const QString &value)
    {
        return addName(QUtf8StringView(column), value);
    }
    template <std::size_t N>
    SqlInsert &operator()(const char (&column)[N], const QString &value)
    {
        return addName(QUtf8StringView(column), value);
    }
    // Only when `when` holds: the columns of one kind of document.
    SqlInsert &addIf(bool when, const QString &column, const QString &value)
    {
        return when ? add(column, value) : *this;
    }
    // Starts the next row; every row must name the first row's columns in
    // its order (KvError when the statement is written otherwise).
    SqlInsert &nextRow();
    // Starts another statement on the same table, the values and rows of
    // this one gone. A run of statements with the same columns in the same
    // order (a document's lines) has each column checked and the column list
    // joined once: a column that repeats the last statement's at its place
    // needs neither again. A statement that names other columns is checked
    // and written as a new one.
    SqlInsert &again();

    const QString &table() const { return FTable; }
    bool isEmpty() const { return FRows.size() == 1 && FRows.first().columns.isEmpty(); }
    // The columns of the first row.
    const QStringList &columns() const { return FRows.first().columns; }
    // The values of a row, in column order.
    const QStringList &rowValues(int row = 0) const { return FRows.at(row).values; }
    int rowCount() const { return isEmpty() ? 0 : int(FRows.size()); }
    // With a catalogue: the columns of the edition the first row does not write.
    QStringList unwritten() const;

    // The statement in the default layout as lines: "INSERT INTO T(…)", one
    // "SELECT …" line per row ("UNION ALL SELECT …" after the first) and the
    // tail as a line of its own ("FROM rdb$database" on Firebird); nothing
    // when no column was added.
    QStringList selectLines(const QString &tail = QString()) const;
    // "INSERT INTO T(…)" and "VALUES(…)"; one row only.
    QStringList valuesLines() const;
    // The same lines joined by CR LF.
    QString select(const QString &tail = QString()) const;
    QString values() const;
    // In a layout of one's own, the tail appended as it stands.
    QString text(const InsertLayout &layout, const QString &tail = QString()) const;

private:
    struct Row {
        QStringList columns, values;
    };
    SqlInsert &addName(QUtf8StringView column, const QString &value);
    // Whether `column` is the last statement's column at the place the next
    // one goes, every column before it having been the last statement's too.
    bool repeatsNext(QAnyStringView column) const;
    SqlInsert &addRepeated(const QString &value);
    SqlInsert &addChecked(const QString &column, const QString &value);
    // The column list as the layout writes it, kept for the next statement
    // with the same columns.
    QString columnList(const InsertLayout &layout) const;

    QString FTable;
    const CatalogueTable *FCatalogue = nullptr;
    Editions FEditions = AllEditions;
    QList<Row> FRows{Row()};
    // The columns of the statement before again(), and whether this one has
    // named them in order so far.
    QStringList FRepeated;
    bool FRepeating = false;
    struct ColumnList {
        QStringList columns;
        QString separator, lineBreak;
        int perLine = 0;
        QString text;
    };
    mutable ColumnList FColumnList;
};
