#pragma once
// The report's own notation inside Pascal expressions and the report script,
// turned into plain Pascal for the interpreter:
//   DataSet."FIELD" and <DataSet."FIELD">  a field of the dataset's current row
//   Page#, TotalPages#, Line#              page number, page count, row number
//   <Name>                                 a report variable (the same as Name)
//   SUM/AVG/MIN/MAX(expr[, Band]), COUNT([Band])   aggregates over a data band
// Strings, comments and double-quoted field names are read as Pascal reads
// them, so nothing inside a literal is ever changed.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct ReportTextPart {
    bool Expression = false;
    QString Text;
};

// A memo's text as literal parts and [expression] parts. Brackets inside an
// expression nest ("[a[1]]" is the expression "a[1]"); a "[" that is never
// closed is literal text.
QList<ReportTextPart> reportSplitMemo(const QString &text);

struct ReportExprNames {
    // The number under which a field is read (the __F argument); -1 when the
    // dataset is unknown, which makes the text an error.
    std::function<int(const QString &dataSet, const QString &field)> Field;
    std::function<bool(const QString &name)> IsVariable;
};

// The text in plain Pascal. Throws KvReportError naming an unknown dataset.
QString reportTranslate(const QString &pascal, const ReportExprNames &names);

// The system names the translation produces.
namespace ReportSystemNames {
inline const QString Page = QStringLiteral("__Page");
inline const QString TotalPages = QStringLiteral("__TotalPages");
inline const QString Line = QStringLiteral("__Line");
inline const QString Field = QStringLiteral("__F");
inline const QString Aggregate = QStringLiteral("__Agg");
} // namespace ReportSystemNames

// Calls `replace` for every call of SUM, COUNT, AVG, MIN or MAX outside
// literals, with the upper-case name and the argument texts; a non-null answer
// replaces the whole call, a null one leaves it (MIN and MAX of two numbers are
// the library's own).
QString reportReplaceAggregates(const QString &pascal,
                                const std::function<QString(const QString &name, const QStringList &args)> &replace);

// True when the text names TotalPages# anywhere outside literals.
bool reportUsesTotalPages(const QString &pascal);
