#pragma once
// The one row adapter over a query result: one row at a time, as the record
// fillers (RecordRow) and the connectors read it. Columns are found by name
// without regard to case, each name looked up once per result however many
// rows are read; a null reads as an empty text, 0 or the zero date.
#include "DateTime.h"
#include "DbResult.h"
#include "FixedText.h"
#include "RecordRow.h"

#include <vector>

class ResultRow final : public RecordRow {
public:
    explicit ResultRow(const DbResult &result);

    // Moves to a row of the result.
    ResultRow &at(int row)
    {
        FRow = row;
        return *this;
    }
    int row() const { return FRow; }
    const DbResult &result() const { return FResult; }

    // RecordRow
    int indexOf(const QString &name) const override { return FResult.fieldIndex(name); }
    QVariant value(int index) const override { return FResult.value(FRow, index); }
    quint64 columnsId() const override { return FColumnsId; }

    // The column of a name; KvError "Sorguda … alanı yok" when the query has none.
    int column(const char *name) const
    {
        // A filler reads the same names in the same order on every row: the
        // next name is nearly always the one after the last.
        if (FNext < FLookedUp.size() && FLookedUp[FNext].first == name)
            return FLookedUp[FNext++].second;
        return lookUp(name);
    }

    // Values of the current row by name.
    QString text(const char *name) const { return text(column(name)); }
    double number(const char *name) const { return number(column(name)); }
    // Rounded to the nearest integer, as the record fillers read keys.
    int integer(const char *name) const { return integer(column(name)); }
    TDateTime dateTime(const char *name) const { return dateTime(column(name)); }
    bool isNull(const char *name) const { return FResult.isNull(FRow, column(name)); }
    // A text straight into a record's text field (as StrToWideArray stores it).
    void textInto(const char *name, TWideArray &field) const;
    void textInto(const char *name, TShortWideArray &field) const;

    // The same by column index.
    QString text(int column) const;
    double number(int column) const;
    int integer(int column) const;
    TDateTime dateTime(int column) const;

private:
    int lookUp(const char *name) const;
    // The text of a column as a view: into the value itself when it holds a
    // text, else into `scratch`.
    QStringView textView(int column, QString &scratch) const;

    const DbResult &FResult;
    quint64 FColumnsId;
    int FRow = 0;
    // Names already looked up: connectors read by literal names, so the
    // pointer finds most of them without a string comparison.
    mutable std::vector<std::pair<const char *, int>> FLookedUp;
    mutable std::size_t FNext = 0;
};
