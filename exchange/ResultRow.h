#pragma once
// The one row adapter over a query's rows: one row at a time, as the record
// fillers (RecordRow) and the connectors read it; either a row of a held
// result or the current row of a query being read (DbRow). Columns are found
// by name without regard to case, each name looked up once per result however
// many rows are read; a null reads as an empty text, 0 or the zero date.
#include "DateTime.h"
#include "DbResult.h"
#include "DbRow.h"
#include "FixedText.h"
#include "RecordRow.h"

#include <string>
#include <vector>

class ResultRow final : public RecordRow {
public:
    // The rows of a held result, the first one to begin with.
    explicit ResultRow(const DbResult &result);
    // The current row of a query being read, whichever it is at the time.
    explicit ResultRow(const DbRow &row);
    ~ResultRow() override;

    // Moves to a row of a held result.
    ResultRow &at(int row)
    {
        FRow = row;
        return *this;
    }
    // The row's place in its result, from 0.
    int row() const { return FCurrent ? FCurrent->number() : FRow; }

    // RecordRow
    int indexOf(const QString &name) const override { return columns().fieldIndex(name); }
    QVariant value(int index) const override { return cell(index); }
    const QVariant *peekValues() const override { return FCurrent ? FCurrent->values() : nullptr; }
    quint64 columnsId() const override { return FColumnsId; }

    // The column of a name; KvError "Sorguda … alanı yok" when the query has none.
    int column(const char *name) const
    {
        // A filler reads the same names in the same order on every row: the
        // next name is nearly always the one after the last.
        if (FNext < FLookedUp.size() && FLookedUp[FNext].first == name)
            return FLookedUp[FNext++].second;
        // and the next row begins with the first name again
        if (!FLookedUp.empty() && FLookedUp.front().first == name) {
            FNext = 1;
            return FLookedUp.front().second;
        }
        return lookUp(name);
    }

    // Values of the current row by name.
    QString text(const char *name) const { return text(column(name)); }
    double number(const char *name) const { return number(column(name)); }
    // Rounded to the nearest integer, as the record fillers read keys.
    int integer(const char *name) const { return integer(column(name)); }
    TDateTime dateTime(const char *name) const { return dateTime(column(name)); }
    bool isNull(const char *name) const { return cell(column(name)).isNull(); }
    // A text straight into a record's text field (as StrToWideArray stores it).
    void textInto(const char *name, TWideArray &field) const { storeText(cell(column(name)), field); }
    void textInto(const char *name, TShortWideArray &field) const { storeText(cell(column(name)), field); }

    // The same by column index. The kinds the drivers deliver are read in
    // place, inline: an export reads every field of every row.
    QString text(int column) const;
    double number(int column) const
    {
        const QVariant &v = cell(column);
        switch (RecordValue::typeId(v)) {
        case QMetaType::Double: return *static_cast<const double *>(v.constData());
        case QMetaType::Int: return *static_cast<const int *>(v.constData());
        case QMetaType::LongLong: return double(*static_cast<const qlonglong *>(v.constData()));
        default: return otherNumber(v);
        }
    }
    int integer(int column) const
    {
        const QVariant &v = cell(column);
        switch (RecordValue::typeId(v)) {
        case QMetaType::Int: return *static_cast<const int *>(v.constData());
        case QMetaType::LongLong: return int(*static_cast<const qlonglong *>(v.constData()));
        default: return otherInteger(v);
        }
    }
    TDateTime dateTime(int column) const;

    // A name as looked up, kept as text: the caller's pointer may not last.
    struct KnownName {
        std::string name;
        int index;
    };

private:
    const DbResult &columns() const { return FCurrent ? FCurrent->columns() : *FResult; }
    const QVariant &cell(int column) const { return FCurrent ? FCurrent->value(column) : FResult->value(FRow, column); }
    int lookUp(const char *name) const;
    void takeKnownNames();
    // The text of a value that holds no text: empty for a null.
    static QString otherText(const QVariant &v);
    // The kinds the inline reads leave to QVariant's conversions.
    static double otherNumber(const QVariant &v);
    static int otherInteger(const QVariant &v);
    // A text the value holds is stored as it is, without a copy; a null is
    // the empty text.
    template <std::size_t N>
    static void storeText(const QVariant &v, std::array<char16_t, N> &field)
    {
        if (RecordValue::typeId(v) == QMetaType::QString)
            FixedText::store(QStringView(*static_cast<const QString *>(v.constData())), field);
        else if (RecordValue::isNull(v))
            FixedText::store(QStringView(), field);
        else
            FixedText::store(QStringView(otherText(v)), field);
    }

    const DbResult *FResult = nullptr;
    const DbRow *FCurrent = nullptr;
    quint64 FColumnsId;
    int FRow = 0;
    // Names already looked up: connectors read by literal names, so the
    // pointer finds most of them without a string comparison.
    mutable std::vector<std::pair<const char *, int>> FLookedUp;
    mutable std::size_t FNext = 0;

    // The page after page of an export are queries of the same columns, read
    // by the same filler in the same order: the names the last adapter over
    // the same columns looked up, in its order, are each taken after one
    // comparison (FKnown); this adapter's own (FLearned) are left for the next.
    QStringList FNames;
    mutable std::vector<KnownName> FKnown;
    mutable std::size_t FKnownNext = 0;
    mutable std::vector<KnownName> FLearned;
};
