/*
 * Completes a select list so that it covers a whole record: the explicit columns come first, then
 * typed constants for the fields whose names were not registered as aliases.
 */
#include "ExportColumns.h"

QString constantColumns(std::span<const TRecordField> fields, const QStringList &given)
{
    QStringList out;
    for (const TRecordField &f : fields) {
        const QString name = QString::fromLatin1(f.name);
        // Gaps get no column, and case is ignored so that an alias spelled in another case does
        // not produce a second column.
        if (f.kind == TRecordFieldKind::Gap || given.contains(name, Qt::CaseInsensitive))
            continue;
        switch (f.kind) {
        case TRecordFieldKind::Wide:
        case TRecordFieldKind::Short: out << QStringLiteral("'' AS ") + name; break;
        case TRecordFieldKind::DateTime: out << QStringLiteral("GETDATE() AS ") + name; break;
        default: out << QStringLiteral("0 AS ") + name; break;
        }
    }
    return out.join(QStringLiteral(", "));
}

QString ExportColumns::withConstants(std::span<const TRecordField> fields) const
{
    const QString given = FItems.join(QStringLiteral(", "));
    const QString rest = constantColumns(fields, FAliases);
    // Either part may be empty; the comma is added only when both have text, since a stray one
    // would break the statement.
    if (rest.isEmpty())
        return given;
    return given.isEmpty() ? rest : given + QStringLiteral(", ") + rest;
}
