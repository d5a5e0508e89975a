#pragma once
// What every .xlsx writer of the program shares over libxlsxwriter: the C
// number format while a workbook is written, a workbook written under a
// temporary name and renamed when complete, sheet names Excel accepts, and
// cells written with their type (numbers, Booleans, dates, texts).
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <xlsxwriter.h>

#include <locale.h>

namespace XlsxWriting {

// The writer formats numbers with the C library's printf, which follows the
// process locale: under a Turkish locale 1250.5 would be written "1250,5"
// and read back as text. The C number format holds on this thread while a
// workbook is built and written.
class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale &) = delete;
    CNumericLocale &operator=(const CNumericLocale &) = delete;

private:
    locale_t FC;
    locale_t FOld;
};

// The workbook is written under a temporary name in the target's folder and
// renamed when complete, so a failure leaves no half file under the name.
// Throws KvIOError.
class File {
public:
    explicit File(const QString &fileName);
    ~File();
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    lxw_workbook *book() const { return FBook; }
    void close();

private:
    QString FFileName;
    QString FTemp;
    lxw_workbook *FBook = nullptr;
};

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\.
QByteArray sheetName(const QString &title);
lxw_datetime excelDate(const QDateTime &dt);
// A null or invalid value writes nothing.
void writeCell(lxw_worksheet *sheet, int row, int column, const QVariant &value, lxw_format *numberFormat,
               lxw_format *dateFormat, lxw_format *dateTimeFormat);

} // namespace XlsxWriting
