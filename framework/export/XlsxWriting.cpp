/*
 * Builds a workbook with typed cells and puts it under its real name only once it is complete.
 * Keep a CNumericLocale alive on the thread from before the first cell until File::close()
 * returns, since numbers are formatted during the write. File's constructor opens the workbook,
 * callers fill it through book() and writeCell, and close() writes and renames it; without close()
 * the destructor discards it.
 */
#include "XlsxWriting.h"

#include "KvError.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace XlsxWriting {

CNumericLocale::CNumericLocale()
    : FC(newlocale(LC_NUMERIC_MASK, "C", duplocale(uselocale(nullptr)))), FOld(uselocale(FC))
{
}

CNumericLocale::~CNumericLocale()
{
    // The thread's old locale goes back first: freeing FC while it is still in use is undefined.
    uselocale(FOld);
    freelocale(FC);
}

File::File(const QString &fileName) : FFileName(fileName)
{
    const QFileInfo info(fileName);
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.kvxlsx-XXXXXX"));
    if (!probe.open())
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2").arg(fileName, probe.errorString()));
    // The probe deletes its own file when the constructor ends, so the workbook takes a longer
    // name built on the probe's unique one.
    FTemp = probe.fileName() + QStringLiteral(".xlsx");
    probe.close();
    lxw_workbook_options options{};
    // With constant memory off, cells may be written in any row order.
    options.constant_memory = LXW_FALSE;
    FBook = workbook_new_opt(QFile::encodeName(FTemp).constData(), &options);
    if (!FBook)
        throw KvIOError(QStringLiteral("%1 yazılamadı").arg(fileName));
}

File::~File()
{
    if (FBook) {
        workbook_close(FBook); // only after a failure on the way: the file is dropped
        QFile::remove(FTemp);
    }
}

void File::close()
{
    const lxw_error error = workbook_close(FBook);
    // Cleared before anything can throw: workbook_close frees the book even on an error, and the
    // destructor must not close it again.
    FBook = nullptr;
    if (error != LXW_NO_ERROR) {
        QFile::remove(FTemp);
        throw KvIOError(QStringLiteral("%1 yazılamadı: %2").arg(FFileName, QString::fromUtf8(lxw_strerror(error))));
    }
    // QFile::rename does not overwrite, so an existing target has to go first.
    QFile::remove(FFileName);
    if (!QFile::rename(FTemp, FFileName)) {
        QFile::remove(FTemp);
        throw KvIOError(QStringLiteral("%1 yazılamadı").arg(FFileName));
    }
}

QByteArray sheetName(const QString &title)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = title;
    name.remove(bad);
    // Forbidden characters are removed before the cut and do not count towards the 31: "Rapor
    // [1/2]" becomes "Rapor 12".
    name = name.trimmed().left(31);
    if (name.isEmpty())
        name = QStringLiteral("Sayfa1");
    return name.toUtf8();
}

lxw_datetime excelDate(const QDateTime &dt)
{
    lxw_datetime d{};
    d.year = dt.date().year();
    d.month = dt.date().month();
    d.day = dt.date().day();
    d.hour = dt.time().hour();
    d.min = dt.time().minute();
    // Milliseconds become a fraction: 5 s and 250 ms give 5.25.
    d.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return d;
}

void writeCell(lxw_worksheet *sheet, int row, int column, const QVariant &value, lxw_format *numberFormat,
               lxw_format *dateFormat, lxw_format *dateTimeFormat)
{
    if (value.isNull() || !value.isValid())
        return;
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
    case QMetaType::Long: case QMetaType::ULong:
        worksheet_write_number(sheet, row, column, value.toDouble(), numberFormat);
        return;
    case QMetaType::Bool:
        worksheet_write_boolean(sheet, row, column, value.toBool(), nullptr);
        return;
    case QMetaType::QDate: {
        lxw_datetime d = excelDate(QDateTime(value.toDate(), QTime(0, 0)));
        worksheet_write_datetime(sheet, row, column, &d, dateFormat);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        lxw_datetime d = excelDate(dt);
        // A moment at exactly midnight is shown as a plain date.
        worksheet_write_datetime(sheet, row, column, &d, dt.time() == QTime(0, 0) ? dateFormat : dateTimeFormat);
        return;
    }
    default:
        worksheet_write_string(sheet, row, column, value.toString().toUtf8().constData(), nullptr);
    }
}

} // namespace XlsxWriting
