#pragma once
// The select list of an export whose query names only some of its record's
// fields: the columns given as "expression AS FIELD", then a constant for
// every other field of the record (empty text, the server's time for dates,
// 0 for numbers), so that the record's filler finds every column it reads.
#include "RecordLayout.h"

#include <QString>
#include <QStringList>

#include <span>

// Constant columns for every field of a record that `given` does not name.
QString constantColumns(std::span<const TRecordField> fields, const QStringList &given);

class ExportColumns {
public:
    ExportColumns &add(const QString &expr, const QString &alias)
    {
        FItems << expr + QStringLiteral(" AS ") + alias;
        FAliases << alias;
        return *this;
    }
    // A field that another part of the statement answers (an outer select),
    // or whose filler has a rule of its own when the column is absent: no
    // constant for it.
    ExportColumns &elsewhere(const QString &alias)
    {
        FAliases << alias;
        return *this;
    }
    const QStringList &aliases() const { return FAliases; }
    // The columns given, then the constants of record R's other fields.
    template <HandheldRecord R>
    QString withConstants() const
    {
        return withConstants(RecordFields<R>());
    }
    QString withConstants(std::span<const TRecordField> fields) const;

private:
    QStringList FItems;
    QStringList FAliases;
};
