#pragma once
// The pieces an import builds its script from. A script is a list of lines, as
// it is archived; on SQL Server it runs whole (with "SET DATEFORMAT DMY" first),
// on the other servers it is split into statements at ";", so each statement
// ends with one there. Every value becomes SQL text through SqlLiteral or, for
// dates, through the checked conversions below.
#include "DateTime.h"
#include "SqlInsert.h"
#include "SqlLiteral.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ImportSql {
// A handheld date as a clock time; NaN, infinity and anything outside the
// years 1 to 9999 raise KvSqlValueError naming What.
QDateTime checkedDateTime(TDateTime value, const QString &what);
// The day of a handheld date as SQL Server's 'dd.mm.yyyy' literal; a value
// that is no date raises as checkedDateTime does.
QString checkedDay(TDateTime value, const QString &what);
// T formatted with a date format of the settings' kind: "dd", "mm", "yyyy",
// "hh", "nn", "ss", "zzz"; every other character is copied.
QString formatDateTime(const QString &format, const QDateTime &t);
// A date-time literal for the server: on SQL Server T in MssqlFormat between
// quotes (the script sets DATEFORMAT DMY); elsewhere the dialect's own literal
// (seconds precision).
QString dateTime(SqlDialect dialect, const QDateTime &t, const QString &mssqlFormat);
// T with seconds and milliseconds cut off.
QDateTime toMinute(const QDateTime &t);
// The layout of the engine's own INSERTs, as the archive has always held
// them: ")  SELECT " or ")  VALUES(" after the columns and "," between the
// values.
InsertLayout compactLayout(InsertLayout::Form form = InsertLayout::Form::Select);

// A T-SQL cursor that reads the first row of a query into variables, as the
// scripts of the SQL Server ERPs look a value up row by row:
//   Declare <name> CURSOR READ_ONLY FAST_FORWARD
//     FOR
//   <query lines>
//   Open <name>
//   FETCH NEXT FROM <name> INTO <into>
//   IF @@fetch_status = 0
//   BEGIN
//   <found lines>
//   END
//   CLOSE <name>
//   DEALLOCATE <name>
// The cursor is closed and deallocated within the block, so the same name can
// be declared again further on in the script (once per document line).
struct CursorBlock {
    QString name;
    QStringList query; // written as given, indentation included
    QStringList into;  // the variables, in the query's column order
    QStringList found; // run when a row was fetched
    QStringList lines() const;
};
} // namespace ImportSql

class ImportScript {
public:
    explicit ImportScript(SqlDialect dialect) : FDialect(dialect) {}
    SqlDialect dialect() const { return FDialect; }
    bool mssql() const { return FDialect == SqlDialect::MSSQL; }

    // The date-order line that SQL Server scripts begin with; nothing elsewhere.
    void dateFormat(const QString &line = QStringLiteral("SET DATEFORMAT DMY"));
    // A T-SQL line (DECLARE, SET @x): only on SQL Server.
    void mssqlOnly(const QString &line);
    // One statement of one or more lines; ";" after the last one except on SQL Server.
    void statement(const QString &line) { statement(QStringList{line}); }
    void statement(const QStringList &lines);

    QString text(const QString &value) const { return SqlLiteral::text(FDialect, value); }
    // A text for a text column of the product's own tables: what the column
    // cannot hold on this server becomes "?" (ServerDialect::ownTableText).
    QString ownText(const QString &value) const;

    QStringList &lines() { return FLines; }
    const QStringList &lines() const { return FLines; }

private:
    SqlDialect FDialect;
    QStringList FLines;
};

// The lines as one text, each ended by CR LF, as scripts are archived and run.
QString ScriptText(const QStringList &lines);

// A name from outside (the stock count's Adi) as one entry of a folder: path
// separators and control characters become "_", no ".." remains, and an empty
// name becomes "SAYIM". Other letters, Turkish ones included, are kept.
QString SafeFileNameComponent(const QString &name);
