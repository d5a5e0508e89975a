#pragma once
// A spreadsheet workbook held in memory: named sheets of cells addressed by
// row and column from 1. It reads .xlsx files (the ZIP container through
// libzip, the sheets through an XML stream reader: shared and inline texts,
// numbers, Booleans, dates by their number formats, formulas by their stored
// results) and writes them with libxlsxwriter.
#include <QList>
#include <QString>
#include <QVariant>

#include <map>
#include <utility>

class TWorkbook {
public:
    // The largest sheet an .xlsx file can hold.
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    struct Sheet {
        QString Name;
        // (row, column) from 1: a text, a number (double), a Boolean, or a
        // date (QDate, or QDateTime when it has a time).
        std::map<std::pair<int, int>, QVariant> Cells;
    };

    TWorkbook();
    QList<Sheet> Sheets;
    int ActiveSheet = 0;

    // Reads an .xlsx file; KvIOError when it cannot be read or is no workbook.
    static TWorkbook Load(const QString &fileName);
    // Writes the workbook as .xlsx; KvIOError, leaving no half file.
    void Save(const QString &fileName) const;

    // The active sheet's cell; an invalid QVariant when it is empty or out of
    // the sheet.
    QVariant Cell(int row, int column) const;
    // Sets the active sheet's cell; a null or invalid value empties it.
    // KvError for a position outside the sheet.
    void SetCell(int row, int column, const QVariant &value);
};
