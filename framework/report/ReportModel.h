#pragma once
// A report template: pages of bands holding printable objects, the named
// queries and variables the bands read, and the report's script. The engine
// prints a template, the designer edits one, ReportXml reads and writes it.
// Every length is in millimetres from the paper's top-left corner (objects:
// from their band's top-left), font sizes in points.
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

enum class ReportBandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    ReportSummary,
    ColumnFooter,
    PageFooter,
};

enum class ReportObjectKind { Memo, Line, Shape, Picture, Barcode };
enum class ReportHAlign { Left, Center, Right };
enum class ReportVAlign { Top, Center, Bottom };
// Grow: the memo grows downwards until its text fits (its band grows with it);
// BandHeight: the memo is as tall as its band once the band's height is known.
enum class ReportStretch { None, Grow, BandHeight };
enum class ReportFormatKind { Text, Numeric, DateTime };
enum class ReportBarcodeType { EAN8, EAN13 };

struct ReportFont {
    QString Family = QStringLiteral("Arial");
    double Size = 10;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    QColor Color = QColor(0, 0, 0); // black, without a colour lookup
    bool operator==(const ReportFont &) const = default;
};

struct ReportFrame {
    bool Left = false;
    bool Top = false;
    bool Right = false;
    bool Bottom = false;
    double Width = 0.2;
    QColor Color = QColor(0, 0, 0); // black, without a colour lookup
    bool any() const { return Left || Top || Right || Bottom; }
    bool operator==(const ReportFrame &) const = default;
};

// One printable object. The kinds share one structure; each reads the fields
// that concern it (a memo its text and font, a line its line width, ...).
struct ReportObject {
    ReportObjectKind Kind = ReportObjectKind::Memo;
    QString Name;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    bool Visible = true;
    QString OnBeforePrint; // a procedure of the report script

    // Memo: literal text with [expression] parts.
    QString Text;
    ReportFont Font;
    ReportHAlign HAlign = ReportHAlign::Left;
    ReportVAlign VAlign = ReportVAlign::Top;
    bool WordWrap = true;
    ReportStretch Stretch = ReportStretch::None;
    ReportFrame Frame;
    QColor Fill; // invalid: transparent
    ReportFormatKind FormatKind = ReportFormatKind::Text;
    QString Format; // FormatFloat / FormatDateTime pattern of the expression values
    double GapX = 0.5;
    double GapY = 0.3;

    // Line (from Left,Top to Left+Width,Top+Height) and shape outline.
    double LineWidth = 0.2;
    QColor LineColor = QColor(0, 0, 0); // black, without a colour lookup

    // Picture: an embedded image, or a file read when the report runs.
    QImage Image;
    QString File;
    bool KeepAspect = true;

    // Barcode: the expression gives the digits; without the check digit it is
    // added, with it the digit is checked.
    ReportBarcodeType BarType = ReportBarcodeType::EAN13;
    QString Expression;
    bool ShowText = true;

    bool operator==(const ReportObject &) const = default;
};

struct ReportBand {
    ReportBandKind Kind = ReportBandKind::MasterData;
    QString Name;
    double Height = 10;
    bool Visible = true;
    QString OnBeforePrint;
    QString OutlineText; // an expression; its value becomes an outline entry

    // Data bands: the dataset walked, or RowCount rows without one; a filter
    // expression that skips the rows for which it is false.
    QString DataSet;
    int RowCount = 1;
    QString Filter;
    QString Master; // detail data: its master band (default: the data band before it)

    QString Condition; // group header: a new group starts when its value changes
    QString Group;     // group footer: its group header (default: paired by order)
    bool ReprintOnNewPage = false; // group header repeated at the top of a new page

    bool StartNewPage = false;
    bool PrintOnFirstPage = true; // page header

    QList<ReportObject> Objects;

    bool isData() const { return Kind == ReportBandKind::MasterData || Kind == ReportBandKind::DetailData; }
    bool operator==(const ReportBand &) const = default;
};

struct ReportPage {
    QString Name;
    double PaperWidth = 210;
    double PaperHeight = 297;
    double LeftMargin = 10;
    double TopMargin = 10;
    double RightMargin = 10;
    double BottomMargin = 10;
    QList<ReportBand> Bands;
    bool operator==(const ReportPage &) const = default;
};

// A query parameter: the value of its expression when it has one, else Value.
struct ReportParam {
    QString Name;
    QString Expression;
    QVariant Value;
    bool operator==(const ReportParam &) const = default;
};

// A named query on the report's connection; :NAME placeholders in its SQL
// become literals of the connection's dialect when it opens.
struct ReportQuery {
    QString Name;
    QString SQL;
    QList<ReportParam> Params;
    bool LoadAllRecords = false;
    ReportParam *param(const QString &name);
    bool operator==(const ReportQuery &) const = default;
};

// A report variable: the value of its expression when it has one, else Value.
struct ReportVariable {
    QString Name;
    QVariant Value;
    QString Expression;
    bool operator==(const ReportVariable &) const = default;
};

struct ReportTemplate {
    QList<ReportVariable> Variables;
    QList<ReportQuery> Queries;
    QString Script;
    QList<ReportPage> Pages;

    bool isEmpty() const { return Pages.isEmpty() && Queries.isEmpty() && Variables.isEmpty() && Script.isEmpty(); }
    // Found without regard to case; none when absent.
    ReportVariable *variable(const QString &name);
    ReportQuery *query(const QString &name);
    ReportBand *band(const QString &name);
    ReportObject *object(const QString &name);
    // Every band, object, query and page name in use (for new unique names).
    QStringList names() const;
    QString uniqueName(const QString &stem) const;
    bool operator==(const ReportTemplate &) const = default;
};

QString reportBandKindName(ReportBandKind kind);
bool reportBandKindFromName(const QString &name, ReportBandKind &kind);
QString reportObjectKindName(ReportObjectKind kind);
bool reportObjectKindFromName(const QString &name, ReportObjectKind &kind);

// Images are kept in one pixel format, so that an image read back from a
// saved template equals the one saved.
QImage reportImage(const QImage &image);

// A new object of the kind with the sizes a designer starts from.
ReportObject reportNewObject(ReportObjectKind kind);
