#pragma once
// One column of a grid view: the field it shows, how (its kind picks the
// delegate), its caption and its footer summary.
#include "DbResult.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

enum class TGridColumnKind { Text, Memo, Number, Date, DateTime, Check, Lookup, Combo };

// Footer and group summaries: sum, count, average, minimum, maximum.
enum TGridSummaryKind { skNone = -1, skSum = 0, skCount = 1, skAverage = 2, skMin = 3, skMax = 4 };

// A lookup column shows, for the key in its field, the list fields of the
// list row with that key; its editor offers the list, filtered as one types.
struct TGridLookup {
    std::shared_ptr<const DbResult> ListSource;
    QStringList ListFields; // the list's columns; the first is shown in the cell
    QString KeyField;
    int DropDownWidth = 0;
};

struct TGridColumn {
    QString FieldName;
    QString Caption;
    bool Visible = true;
    bool ReadOnly = false;
    bool Focusable = true;
    TGridColumnKind Kind = TGridColumnKind::Text;
    QString DisplayFormat;   // numbers: "#,#0.#0"; empty: as the value stands
    Qt::Alignment Alignment; // empty: by kind (numbers right, check boxes centred)
    int Width = -1;          // -1: the view's default
    int FooterKind = skNone;
    QString FooterFormat;
    QVariant CheckedValue = 1; // a check column writes these
    QVariant UncheckedValue = 0;
    QStringList ComboItems; // a combo column's fixed list
    // A value combo: the value each item stands for (the field holds the
    // value, the cell shows the item); empty: the field holds the item's text.
    QVariantList ComboValues;
    TGridLookup Lookup;
};

// The item of a combo column that shows `value`; -1 when none.
int GridComboIndex(const TGridColumn &column, const QVariant &value);

// A value as a column without a kind of its own shows it: dates day first,
// null as nothing.
QString GridValueText(const QVariant &v);

// The column kind for a field of that type.
TGridColumnKind GridColumnKindFor(QMetaType type);
// The type a result's column is shown, filtered and searched by: the type the
// driver reports, except that a column reported as text (or not at all) whose
// values are all numbers is a number column: Qt's SQLite driver reports a
// DECIMAL, or any type name it does not know, as text while it hands the
// values over as numbers. Double when one of them has a fraction, LongLong
// otherwise; a column without a value keeps the reported type.
QMetaType GridFieldType(const DbResult &result, int column);
