#pragma once
// A query as the data modules hold it: its text and, once open, its whole
// result; and the value lists the distinct-value lookups fill.
#include "DbResult.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

struct DbQuery {
    QString SQL;
    DbResult Result;
    bool Active = false;
    // Display formats of fields by name (case-folded); they belong to the open
    // result and go with it, as the fields of a reopened query are new ones.
    QHash<QString, QString> DisplayFormats;
    void Close()
    {
        Active = false;
        Result = DbResult();
        DisplayFormats.clear();
    }
    QString DisplayFormat(const QString &field) const { return DisplayFormats.value(field.toCaseFolded()); }
    int RecordCount() const { return Active ? Result.rowCount() : 0; }
};

// A list of texts, each with an optional value attached (a list item's object).
struct DbValueList {
    QStringList Strings;
    QVariantList Objects;
    void Clear()
    {
        Strings.clear();
        Objects.clear();
    }
    void AddObject(const QString &s, const QVariant &object)
    {
        Strings << s;
        Objects << object;
    }
    int Count() const { return int(Strings.size()); }
};

// Adds the text of `field` of every row that the list does not hold yet,
// compared without regard to case as the original lists did, in first-seen
// order; with a non-empty `objectField` each item carries that column's value.
inline void FillDistinctValues(const DbResult &rows, const QString &field, DbValueList &list, bool clear,
                               const QString &objectField)
{
    if (clear)
        list.Clear();
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString text = rows.value(row, field).toString();
        if (list.Strings.contains(text, Qt::CaseInsensitive))
            continue;
        list.AddObject(text, objectField.isEmpty() ? QVariant() : rows.value(row, objectField));
    }
}
