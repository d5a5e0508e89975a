#pragma once
// A spreadsheet workbook held in memory: named sheets of cells addressed by
// row and column from 1. It reads .xlsx files (the ZIP container through
// libzip, the parts through an XML stream reader) and writes them with
// libxlsxwriter. A workbook opened, changed and saved again keeps its
// formulas, cell formats (number formats, fonts, fills, borders,
// alignment), column widths, row heights, merged cells and frozen panes;
// what it holds beyond that (charts, comments, pictures, pivot tables, ...)
// is listed in Unkept, and Save refuses rather than drop it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <utility>

class TWorkbook {
public:
    // The largest sheet an .xlsx file can hold.
    static constexpr int MaxRow = 1048576;
    static constexpr int MaxColumn = 16384;

    // A colour as 0xRRGGBB; -1 for the automatic one.
    using Color = qint32;

    // How a cell looks, in the words of the file format (border styles
    // "thin", "double", ...; alignments "center", ...), theme and palette
    // colours already resolved.
    struct CellFormat {
        int NumberFormatId = 0;
        QString NumberFormat; // the code of a format of the file's own; empty for a built-in one
        QString FontName;
        double FontSize = 0;
        bool Bold = false, Italic = false, Strike = false;
        QString Underline; // "single", "double", "singleAccounting", "doubleAccounting"
        Color FontColor = -1;
        QString Pattern; // "solid", "gray125", ...; empty for none
        Color PatternColor = -1, BackColor = -1;
        struct Side {
            QString Style;
            Color SideColor = -1;
            bool operator==(const Side &) const = default;
        };
        Side Left, Right, Top, Bottom;
        QString HAlign, VAlign;
        bool Wrap = false, Shrink = false;
        int Indent = 0, Rotation = 0;
        bool Locked = true, Hidden = false;
        bool operator==(const CellFormat &) const = default;
    };

    struct Range {
        int FirstRow = 0, FirstColumn = 0, LastRow = 0, LastColumn = 0;
        bool operator==(const Range &) const = default;
    };

    struct Formula {
        QString Text;  // as the file stores it, without "="
        Range Array{}; // an array formula's cells; FirstRow 0 for an ordinary one
    };

    struct Columns {
        int First = 0, Last = 0;
        double Width = 0; // as the file stores it (characters and padding); 0: the default
        bool Hidden = false, Collapsed = false;
        int Level = 0;   // of an outline
        int Format = -1; // into CellFormats
    };

    struct RowLook {
        double Height = 0; // points; 0: the default
        bool Hidden = false, Collapsed = false;
        int Level = 0;
        int Format = -1;
    };

    struct Page {
        bool Landscape = false;
        int Paper = 0, Scale = 0;
        bool Fit = false;
        int FitWidth = 1, FitHeight = 1;
        double Margins[4] = {-1, -1, -1, -1}; // left, right, top, bottom (inches); -1: not given
        QString Header, Footer;
        bool Gridlines = false, Headings = false, CenterH = false, CenterV = false;
        bool AcrossFirst = false; // pages numbered across, then down
        int FirstPage = 0;        // the number of the first page; 0: automatic
    };

    struct Sheet {
        QString Name;
        // (row, column) from 1: a text, a number (double), a Boolean, or a
        // date (QDate, or QDateTime when it has a time). A formula cell holds
        // the result the file stored.
        std::map<std::pair<int, int>, QVariant> Cells;
        std::map<std::pair<int, int>, Formula> Formulas;
        std::map<std::pair<int, int>, int> Formats; // into CellFormats; also of empty cells
        QList<Columns> ColumnLooks;
        std::map<int, RowLook> Rows;
        QList<Range> Merged;
        int FrozenRows = 0, FrozenColumns = 0;
        int Zoom = 0;
        bool HideGridlines = false, RightToLeft = false, Hidden = false;
        Color TabColor = -1;
        double DefaultRowHeight = 0; // points; 0: the default
        Page Setup;
        Range PrintArea{}; // FirstRow 0: none
        QList<int> RowBreaks, ColumnBreaks; // page breaks after these rows and columns (from 1)
        // Warnings the user turned off: (the file's name of the kind, the cells).
        QList<std::pair<QString, QString>> IgnoredErrors;
    };

    TWorkbook();
    QList<Sheet> Sheets;
    int ActiveSheet = 0;
    QList<CellFormat> CellFormats;
    // Names of cells: (name, or "Sheet!name" for a sheet's own, formula).
    QList<std::pair<QString, QString>> Names;
    // What the file holds that Save cannot write again: "what (where)",
    // e.g. "açıklama (xl/comments1.xml)".
    QStringList Unkept;

    // Reads an .xlsx file; KvIOError when it cannot be read or is no workbook.
    static TWorkbook Load(const QString &fileName);
    // Writes the workbook as .xlsx; KvIOError, leaving no half file. Refused
    // (KvIOError naming them, nothing written) while Unkept lists anything.
    void Save(const QString &fileName) const;

    // The active sheet's cell; an invalid QVariant when it is empty or out of
    // the sheet.
    QVariant Cell(int row, int column) const;
    // Sets the active sheet's cell, in place of its formula; its format
    // stays. A null or invalid value empties it. KvError for a position
    // outside the sheet.
    void SetCell(int row, int column, const QVariant &value);
};
