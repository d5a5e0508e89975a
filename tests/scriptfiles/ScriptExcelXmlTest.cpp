// The spreadsheet and XML classes as scripts use them, and the workbook and
// ZIP pieces beneath them. Workbooks to open are made with the spreadsheet
// writer directly and read back apart from the program's reader.
#include "ScriptExcelXml.h"
#include "ScriptTestSupport.h"
#include "TableExport.h"
#include "XlsxReader.h"
#include "XlsxWriting.h"
#include "ZipArchive.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <functional>

namespace {

// Runs scripts that write and read workbooks and XML documents in a temporary directory, then
// examines the files from C++. The fixture installs the script classes in one engine and passes
// the directory as the variable Dir, so both sides name the same files. In the tests of what a
// save keeps, a helper writes a workbook, a script opens it, sets a cell and saves it, and
// SavedLook takes the result apart. The archive tests call ZipArchive directly, without a script.
class ScriptFiles : public ::testing::Test {
protected:
    ScriptFiles()
    {
        ScriptExcelXml::InstallExcelClass(engine);
        ScriptExcelXml::InstallXmlClasses(engine);
        // The slash is part of the value because scripts append the bare file name, as in Dir +
        // 'out.xlsx'.
        engine.AddVariable(QStringLiteral("Dir"), QStringLiteral("String"), TScriptValue(dir.path() + u'/'));
    }
    // Several runs in one test share the engine: runScript replaces its lines and compiles again,
    // while the installed classes and Dir stay.
    ScriptOutcome run(const QString &text) { return runScript(text, &engine); }
    QString path(const QString &name) const { return dir.filePath(name); }
    // The ASSERT returns from this function only, so a test goes on after a failed open. The file
    // is closed when `f` leaves scope, so the bytes are on disk before a script opens it.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Declared first and so destroyed last: the old separators come back only after the engine is
    // gone.
    ScriptSeparators sep{u'.', QChar()};
    // Stands before the engine, so the directory is removed only after the engine has been
    // destroyed.
    QTemporaryDir dir;
    TScriptEngine engine;
};

TEST_F(ScriptFiles, SpreadsheetWrittenAndReadBack)
{
    // Cells are addressed by column, then row, both from 1. The first object is freed and a new
    // one opens the file, so the texts come from disk and not from memory. An empty cell, (3, 3),
    // and a column outside the sheet, (0, 1), both read as empty text.
    const ScriptOutcome o = run(QStringLiteral(
        "var X: TKVExcelIO; R: String;\n"
        "begin\n"
        "  X := TKVExcelIO.Create;\n"
        "  X.SetText(1, 1, 'Kod'); X.SetText(2, 1, 'Ad');\n"
        "  X.SetText(1, 2, 'A-1'); X.SetText(2, 5, 'Çağrı');\n"
        "  X.Save(Dir + 'out.xlsx');\n"
        "  X.Free;\n"
        "  X := TKVExcelIO.Create;\n"
        "  X.Open(Dir + 'out.xlsx');\n"
        "  R := X.GetText(1, 1) + '|' + X.GetText(2, 5) + '|' + X.GetText(1, 2) + '|' + X.GetText(3, 3) + '|' + X.GetText(0, 1);\n"
        "  X.Free;\n"
        "end."));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QString::fromUtf8("Kod|Çağrı|A-1||"));
    // an independent reader finds the cells where the script put them
    const QList<QStringList> sheet = XlsxReader::readSheet(path(QStringLiteral("out.xlsx")));
    // The last cell used is in row 5, so the rows without cells between 2 and 5 must be counted as
    // well. This stops the test before sheet[4] is read from a shorter list.
    ASSERT_EQ(sheet.size(), 5);
    EXPECT_EQ(sheet[0], (QStringList{QStringLiteral("Kod"), QStringLiteral("Ad")}));
    // The lists count from 0, so this is column 2 of row 5. value() gives an empty text when the
    // row is too short, which fails the comparison instead of ending the program.
    EXPECT_EQ(sheet[4].value(1), QString::fromUtf8("Çağrı"));
}

TEST_F(ScriptFiles, SpreadsheetReadsNumbersDatesAndBooleansAsText)
{
    // The titles fill row 1, so the first record is row 2 for the script. The empty QVariant
    // stands for a missing date.
    TableExport::WriteXlsx(path(QStringLiteral("in.xlsx")), {QStringLiteral("Tutar"), QStringLiteral("Tarih"), QStringLiteral("Var")},
                           {{12.5, QDate(2024, 2, 1), true}, {-3, QVariant(), false}});
    // Opening a file that does not exist raises nothing and keeps the workbook already loaded, so
    // the last GetText still finds 'Tutar'.
    const ScriptOutcome o = run(QStringLiteral(
        "var X: TKVExcelIO; R: String;\n"
        "begin X := TKVExcelIO.Create; X.Open(Dir + 'in.xlsx');\n"
        "  R := X.GetText(1, 1) + '|' + X.GetText(1, 2) + '|' + X.GetText(2, 2) + '|' + X.GetText(3, 2) + '|'\n"
        "     + X.GetText(1, 3) + '|' + X.GetText(2, 3) + '|' + X.GetText(3, 3);\n"
        "  X.Open(Dir + 'missing.xlsx');\n" // nothing happens
        "  R := R + '|' + X.GetText(1, 1);\n"
        "  X.Free; end."));
    EXPECT_EQ(o.Error, QString());
    // The number takes its point from the fixture's separators, the date is written as
    // day.month.year, and the missing date leaves nothing between the two bars after -3.
    EXPECT_EQ(o.Result, QStringLiteral("Tutar|12.5|01.02.2024|True|-3||False|Tutar"));

    write(QStringLiteral("bad.xlsx"), "not a zip");
    // A file that exists but is no workbook is an error with its name in the message, unlike the
    // missing file above.
    const ScriptOutcome bad = run(QStringLiteral("var X: TKVExcelIO; begin X := TKVExcelIO.Create; X.Open(Dir + 'bad.xlsx'); end."));
    EXPECT_TRUE(bad.Error.contains(QStringLiteral("bad.xlsx"))) << bad.Error;
    // Writing outside the sheet raises, whereas GetText(0, 1) in the test before only returned an
    // empty text.
    const ScriptOutcome outside = run(QStringLiteral("var X: TKVExcelIO; begin X := TKVExcelIO.Create; X.SetText(0, 1, 'x'); end."));
    EXPECT_EQ(outside.Error, QStringLiteral("Geçersiz hücre: sütun 0, satır 1"));
}

namespace {
// A price list as an office keeps one, written by the spreadsheet writer
// itself: A1 in bold red 12-point Arial, B1 shown as "#,##0.00", C1 the
// formula A1+B1 shown as amounts in TL, A3:C3 merged, column A 20 characters
// wide. `extra` adds what a save cannot carry.
void writePriceList(const QString &file, const std::function<void(lxw_workbook *, lxw_worksheet *)> &extra = {})
{
    // the writer prints its numbers in the process locale's format otherwise
    const XlsxWriting::CNumericLocale numbers;
    lxw_workbook *book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Fiyatlar");
    lxw_format *strong = workbook_add_format(book);
    format_set_bold(strong);
    format_set_font_name(strong, "Arial");
    format_set_font_size(strong, 12);
    format_set_font_color(strong, LXW_COLOR_RED);
    lxw_format *amount = workbook_add_format(book);
    format_set_num_format(amount, "#,##0.00");
    lxw_format *lira = workbook_add_format(book);
    format_set_num_format(lira, "#,##0.00 \"TL\"");
    worksheet_set_column(sheet, 0, 0, 20, nullptr);
    // The writer takes the row first and counts from 0, the reverse of the scripts: its (0, 1) is
    // B1, which a script calls (2, 1).
    worksheet_write_number(sheet, 0, 0, 1, strong);
    worksheet_write_number(sheet, 0, 1, 2, amount);
    // The writer does not calculate, so the result 3 = 1 + 2 is given along with the formula and
    // stored as the cell's value.
    worksheet_write_formula_num(sheet, 0, 2, "=A1+B1", lira, 3);
    worksheet_merge_range(sheet, 2, 0, 2, 2, "Toplam", nullptr);
    // Runs before the book is closed, because afterwards neither pointer may be used.
    if (extra)
        extra(book, sheet);
    // Closing writes the file and frees the book with its sheets and formats. The ASSERT leaves
    // only this function, so a caller that depends on the file has to check for it.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// The parts of a saved workbook that say how a cell looks, read apart from
// the program's own reader.
struct SavedLook {
    // One cell format. Font, Fill and Border are positions in the lists of the same kind, counted
    // from 0; NumFmt is an id, looked up in Codes.
    struct Xf {
        int NumFmt = 0, Font = 0, Fill = 0, Border = 0;
        QString Alignment; // "horizontal=center vertical=center wrapText=1"
    };
    QString Sheet;
    // A cell's s attribute is a position in this list, so the order of the file must be kept and
    // nothing else may be added to it.
    QList<Xf> Xfs;
    QHash<int, QString> Codes; // numFmtId -> code, the file's own
    QStringList Fonts;         // "b|name|size|rgb"
    QStringList Fills;         // "patternType|fgColor rgb"
    QStringList Borders;       // "left=thin right=thin bottom=double FFFF0000"

    // Walks once through the styles. `section` remembers the list being read, and `item` gathers
    // the text of one entry until its end tag stores it. The section matters because the same
    // element names occur elsewhere: xf also stands under cellStyleXfs, and counting those would
    // shift every index a cell refers to.
    explicit SavedLook(const QString &file)
    {
        const QHash<QString, QByteArray> parts = XlsxReader::unzip(file);
        // The sheet is kept as raw XML, since the tests search it for exact pieces of text. A part
        // that is missing gives an empty string.
        Sheet = QString::fromUtf8(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
        QXmlStreamReader x(parts.value(QStringLiteral("xl/styles.xml")));
        QString section, item, side;
        // Reads from the element the reader stands on, so it is of use only at a start tag. An
        // attribute that is absent gives an empty text.
        const auto attr = [&x](const char *name) { return x.attributes().value(QLatin1String(name)).toString(); };
        while (!x.atEnd()) {
            x.readNext();
            const QString name = x.name().toString();
            if (x.isStartElement()) {
                if (name == u"numFmt")
                    Codes.insert(attr("numFmtId").toInt(), attr("formatCode"));
                else if (name == u"fonts" || name == u"fills" || name == u"borders" || name == u"cellXfs")
                    section = name;
                else if (section == u"fonts" && name == u"font")
                    item = QStringLiteral("|||");
                else if (section == u"fonts") {
                    // The three bars set at the start of a font split into four empty fields, so
                    // whatever a font leaves out keeps its place.
                    QStringList f = item.split(u'|');
                    // The position in this list is the field to fill, whatever order the file
                    // uses. Elements not listed, such as family or scheme, give -1 and change
                    // nothing. For bold b, size 11, rgb FF4472C4 and name Calibri the result is
                    // "b|Calibri|11|FF4472C4".
                    const int at = QStringList{"b", "name", "sz", "color"}.indexOf(name);
                    // Bold counts by the presence of its element. Only an rgb colour is taken, so
                    // a theme colour left unresolved would show as an empty last field.
                    if (at >= 0)
                        f[at] = at == 0 ? QStringLiteral("b") : at == 3 ? attr("rgb") : attr("val");
                    item = f.join(u'|');
                } else if (section == u"fills" && name == u"patternFill")
                    item = attr("patternType") + u'|';
                else if (section == u"fills" && name == u"fgColor")
                    item += attr("rgb");
                else if (section == u"borders" && name == u"border")
                    item.clear();
                else if (section == u"borders" && name != u"color" && !attr("style").isEmpty())
                    item += (item.isEmpty() ? QString() : QStringLiteral(" ")) + name + u'=' + attr("style");
                else if (section == u"borders" && name == u"color" && !attr("rgb").isEmpty())
                    item += u' ' + attr("rgb");
                else if (section == u"cellXfs" && name == u"xf")
                    Xfs.append({attr("numFmtId").toInt(), attr("fontId").toInt(), attr("fillId").toInt(), attr("borderId").toInt(), {}});
                else if (section == u"cellXfs" && name == u"alignment") {
                    // The attributes are joined in file order, which is why a test splits the text
                    // again and looks for single parts.
                    QStringList a;
                    for (const QXmlStreamAttribute &at : x.attributes())
                        a << at.name().toString() + u'=' + at.value().toString();
                    // The alignment is nested in its xf, whose start tag has already added the
                    // entry, so the list is not empty here.
                    Xfs.last().Alignment = a.join(u' ');
                }
            } else if (x.isEndElement()) {
                // The reader reports an empty element as a start and an end, so an entry without
                // content is stored too and later indexes stay right. Clearing the section at its
                // own end tag keeps what follows out of the lists.
                if (name == section)
                    section.clear();
                else if (name == u"font" && section == u"fonts")
                    Fonts << item;
                else if (name == u"fill" && section == u"fills")
                    Fills << item;
                else if (name == u"border" && section == u"borders")
                    Borders << item;
            }
        }
    }
    // The cell's format; the first when it has none of its own.
    Xf xf(const QString &ref) const
    {
        // [^>] holds the search within the cell's own tag, and the blank before s= keeps it from
        // matching the end of a longer attribute name. An index past the list yields a default
        // format with zeros.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*? s=\"([0-9]+)\"").arg(ref)).match(Sheet);
        return Xfs.value(m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    // "#,##0.00" is also Excel's built-in format 4
    QString numberFormatCode(const QString &ref) const
    {
        // Only id 4 is translated here. Another built-in id gives an empty text unless the file
        // lists a code for it.
        const int id = xf(ref).NumFmt;
        return id == 4 ? QStringLiteral("#,##0.00") : Codes.value(id);
    }
    // This and the two lookups below give an empty text for an index outside the list, so a
    // damaged style table fails a comparison instead of ending the program.
    QString font(const QString &ref) const { return Fonts.value(xf(ref).Font); }
    QString fill(const QString &ref) const { return Fills.value(xf(ref).Fill); }
    QString border(const QString &ref) const { return Borders.value(xf(ref).Border); }
    QString formula(const QString &ref) const
    {
        // Matches only an <f> without attributes, so a cell that still holds a shared formula
        // gives an empty text. The result is raw XML: an & in the formula stays &amp;.
        return QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*><f>([^<]*)</f>").arg(ref)).match(Sheet).captured(1);
    }
};

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    // A file that cannot be opened gives empty bytes, which a caller must tell apart before it
    // compares two results.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST_F(ScriptFiles, AWorkbookSavedOverItselfKeepsItsFormulasAndFormats)
{
    const QString file = path(QStringLiteral("fiyat.xlsx"));
    writePriceList(file);
    // The script saves to the path it opened, then reads with a new object. It sets A1, a cell
    // that has a format and is used by the formula in C1, so the change touches both. GetText(1,
    // 3) is the first cell of the merged range.
    const ScriptOutcome o = run(QStringLiteral(
        "var X: TKVExcelIO; R: String;\n"
        "begin\n"
        "  X := TKVExcelIO.Create;\n"
        "  X.Open(Dir + 'fiyat.xlsx');\n"
        "  X.SetText(1, 1, '7');\n"
        "  X.Save(Dir + 'fiyat.xlsx');\n"
        "  X.Free;\n"
        "  X := TKVExcelIO.Create;\n"
        "  X.Open(Dir + 'fiyat.xlsx');\n"
        "  R := X.GetText(1, 1) + '|' + X.GetText(2, 1) + '|' + X.GetText(1, 3);\n"
        "  X.Free;\n"
        "end."));
    // Stops here on an error, because the checks below would otherwise judge the workbook as it
    // was before the save.
    ASSERT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("7|2|Toplam"));

    const SavedLook saved(file);
    // the formula stays a formula, whatever the cell it adds changed to
    EXPECT_EQ(saved.formula(QStringLiteral("C1")), QStringLiteral("A1+B1")) << saved.Sheet.toStdString();
    EXPECT_EQ(saved.numberFormatCode(QStringLiteral("B1")), QStringLiteral("#,##0.00"));
    EXPECT_EQ(saved.numberFormatCode(QStringLiteral("C1")), QStringLiteral("#,##0.00 \"TL\""));
    // the cell set keeps its font: bold, Arial, 12 points, red
    EXPECT_EQ(saved.font(QStringLiteral("A1")), QStringLiteral("b|Arial|12|FFFF0000"));
    EXPECT_TRUE(saved.Sheet.contains(QStringLiteral("<mergeCell ref=\"A3:C3\"/>"))) << saved.Sheet.toStdString();
    // 20 characters of 7 pixels and 5 pixels of padding: 145 / 7, kept to 1/256: 5302 / 256
    EXPECT_TRUE(saved.Sheet.contains(QStringLiteral("<col min=\"1\" max=\"1\" width=\"20.7109375\" customWidth=\"1\"/>")))
        << saved.Sheet.toStdString();
}

namespace {
// A workbook as Excel itself writes one: shared formulas, theme colours, the
// parts Excel adds of its own (theme, calculation chain, printer settings,
// document properties) and a print area.
void writeExcelPackage(const QString &file)
{
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                            "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
                            "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" mc:Ignorable=\"x14ac\"";
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // The parts refer to one another by number, so a change in one list needs the same in the
    // others. A1 has s=1, the second cell format, which takes font 1, fill 2 and border 1; C1 to
    // C3 have s=2 with number format 164. D3 is of type s with the value 0, the first shared
    // string, 'Toplam'. The relationship ids link the workbook to its sheet and the sheet to its
    // printer settings.
    QList<std::pair<const char *, QByteArray>> parts{
        {"[Content_Types].xml",
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/>"
                               "</Relationships>"},
        {"docProps/core.xml", head + "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                                     "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>Muhasebe</dc:creator></cp:coreProperties>"},
        {"xl/workbook.xml",
         head + "<workbook " + main + "><fileVersion appName=\"xl\" lastEdited=\"6\" lowestEdited=\"6\" rupBuild=\"14420\"/>"
                "<workbookPr defaultThemeVersion=\"164011\"/>"
                "<mc:AlternateContent><mc:Choice Requires=\"x15\"><x15ac:absPath xmlns:x15ac=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/ac\" url=\"C:\\Fiyat\\\"/></mc:Choice></mc:AlternateContent>"
                "<bookViews><workbookView xWindow=\"0\" yWindow=\"0\" windowWidth=\"20490\" windowHeight=\"7755\"/></bookViews>"
                "<sheets><sheet name=\"Fiyatlar\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                "<definedNames><definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Fiyatlar!$A$1:$D$3</definedName>"
                "<definedName name=\"Iskonto\" localSheetId=\"0\">Fiyatlar!$B$2</definedName>"
                "<definedName name=\"KDV\">Fiyatlar!$B$1</definedName></definedNames>"
                "<calcPr calcId=\"162913\"/></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"" + rel + "theme\" Target=\"theme/theme1.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"" + rel + "styles\" Target=\"styles.xml\"/>"
                "<Relationship Id=\"rId4\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                "<Relationship Id=\"rId5\" Type=\"" + rel + "calcChain\" Target=\"calcChain.xml\"/></Relationships>"},
        {"xl/theme/theme1.xml",
         head + "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\"><a:themeElements>"
                "<a:clrScheme name=\"Office\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
                "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"44546A\"/></a:dk2>"
                "<a:lt2><a:srgbClr val=\"E7E6E6\"/></a:lt2><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1>"
                "<a:accent2><a:srgbClr val=\"ED7D31\"/></a:accent2><a:accent3><a:srgbClr val=\"A5A5A5\"/></a:accent3>"
                "<a:accent4><a:srgbClr val=\"FFC000\"/></a:accent4><a:accent5><a:srgbClr val=\"5B9BD5\"/></a:accent5>"
                "<a:accent6><a:srgbClr val=\"70AD47\"/></a:accent6><a:hlink><a:srgbClr val=\"0563C1\"/></a:hlink>"
                "<a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink></a:clrScheme></a:themeElements></a:theme>"},
        {"xl/styles.xml",
         head + "<styleSheet " + main + "><numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00\\ &quot;TL&quot;\"/></numFmts>"
                "<fonts count=\"2\" x14ac:knownFonts=\"1\">"
                "<font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/><family val=\"2\"/><charset val=\"162\"/><scheme val=\"minor\"/></font>"
                "<font><b/><sz val=\"11\"/><color theme=\"4\"/><name val=\"Calibri\"/><family val=\"2\"/><charset val=\"162\"/><scheme val=\"minor\"/></font></fonts>"
                "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
                "<fill><patternFill patternType=\"solid\"><fgColor theme=\"4\"/><bgColor indexed=\"64\"/></patternFill></fill></fills>"
                "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
                "<border><left style=\"thin\"><color indexed=\"64\"/></left><right style=\"thin\"><color indexed=\"64\"/></right><top/>"
                "<bottom style=\"double\"><color rgb=\"FFFF0000\"/></bottom><diagonal/></border></borders>"
                "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
                "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
                "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\">"
                "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>"
                "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
                "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles><dxfs count=\"0\"/>"
                "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>"},
        {"xl/sharedStrings.xml", head + "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\">"
                                        "<si><t>Toplam</t></si></sst>"},
        {"xl/calcChain.xml", head + "<calcChain xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><c r=\"C1\" i=\"1\"/></calcChain>"},
        {"xl/printerSettings/printerSettings1.bin", QByteArray(64, '\x01')},
        {"xl/worksheets/_rels/sheet1.xml.rels",
         head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"" + rel + "printerSettings\" Target=\"../printerSettings/printerSettings1.bin\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         head + "<worksheet " + main + "><sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr><dimension ref=\"A1:D3\"/>"
                "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                "<selection pane=\"bottomLeft\" activeCell=\"B2\" sqref=\"B2\"/></sheetView></sheetViews>"
                "<sheetFormatPr defaultRowHeight=\"15\" x14ac:dyDescent=\"0.25\"/>"
                "<cols><col min=\"2\" max=\"2\" width=\"12.7109375\" hidden=\"1\" customWidth=\"1\"/></cols><sheetData>"
                "<row r=\"1\" spans=\"1:5\" ht=\"24\" customHeight=\"1\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\"><v>2</v></c>"
                "<c r=\"C1\" s=\"2\"><f t=\"shared\" ref=\"C1:C3\" si=\"0\">A1+B1</f><v>3</v></c>"
                "<c r=\"D1\"><f t=\"shared\" ref=\"D1:D2\" si=\"1\">$A$1*B1</f><v>2</v></c>"
                "<c r=\"E1\" t=\"str\"><f t=\"shared\" ref=\"E1:E2\" si=\"2\">SUM($A1:B1)+LOG10(B1)&amp;\"A1\"</f><v>3.30103A1</v></c></row>"
                "<row r=\"2\" spans=\"1:5\" x14ac:dyDescent=\"0.25\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c>"
                "<c r=\"C2\" s=\"2\"><f t=\"shared\" si=\"0\"/><v>7</v></c><c r=\"D2\"><f t=\"shared\" si=\"1\"/><v>4</v></c>"
                "<c r=\"E2\" t=\"str\"><f t=\"shared\" si=\"2\"/><v>7.60206A1</v></c></row>"
                "<row r=\"3\" spans=\"1:5\" x14ac:dyDescent=\"0.25\"><c r=\"A3\"><v>5</v></c><c r=\"B3\"><v>6</v></c>"
                "<c r=\"C3\" s=\"2\"><f t=\"shared\" si=\"0\"/><v>11</v></c><c r=\"D3\" t=\"s\"><v>0</v></c></row></sheetData>"
                "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
                "<pageSetup paperSize=\"9\" firstPageNumber=\"3\" orientation=\"landscape\" useFirstPageNumber=\"1\" fitToHeight=\"0\" r:id=\"rId1\"/></worksheet>"},
    };
    int error = 0;
    // The flags create the archive or empty one already there, so no part of an earlier file
    // remains. On failure the result is null and `error` holds the code.
    zip_t *zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << error;
    // Binds by reference, so the pointers passed on lead into `parts` itself.
    for (const auto &[name, data] : parts) {
        // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it.
        zip_source_t *source = zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        // The call returns the new entry's index, 0 for the first, and -1 on failure, hence the
        // comparison with 0 instead of a test for truth.
        ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0); // reads the buffers, which live until here
}
} // namespace

TEST_F(ScriptFiles, AWorkbookAsExcelWritesItKeepsItsSharedFormulasColoursAndPageWhenSaved)
{
    writeExcelPackage(path(QStringLiteral("excel.xlsx")));
    // B2 is set because the shared formulas of C2, D2 and E2 all refer to it; column B is also the
    // hidden one. GetText(4, 3) reads D3, the cell with a shared string.
    const ScriptOutcome o = run(QStringLiteral(
        "var X: TKVExcelIO; R: String;\n"
        "begin\n"
        "  X := TKVExcelIO.Create; X.Open(Dir + 'excel.xlsx');\n"
        "  X.SetText(2, 2, '9');\n"
        "  X.Save(Dir + 'excel.xlsx'); X.Free;\n"
        "  X := TKVExcelIO.Create; X.Open(Dir + 'excel.xlsx');\n"
        "  R := X.GetText(2, 2) + '|' + X.GetText(4, 3); X.Free;\n"
        "end."));
    ASSERT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("9|Toplam"));

    const SavedLook saved(path(QStringLiteral("excel.xlsx")));
    // each cell of a shared formula has its own, its relative references moved as Excel copies them
    const QList<std::pair<QString, QString>> formulas{
        {"C1", "A1+B1"}, {"C2", "A2+B2"}, {"C3", "A3+B3"}, {"D1", "$A$1*B1"}, {"D2", "$A$1*B2"},
        // a fixed column stays, a function's name and a quoted text are no references
        {"E1", "SUM($A1:B1)+LOG10(B1)&amp;\"A1\""}, {"E2", "SUM($A2:B2)+LOG10(B2)&amp;\"A1\""}};
    for (const auto &[ref, formula] : formulas)
        EXPECT_EQ(saved.formula(ref), formula) << ref.toStdString() << "\n" << saved.Sheet.toStdString();
    // the theme's first accent colour, 4472C4, for the font and the fill
    EXPECT_EQ(saved.font(QStringLiteral("A1")), QStringLiteral("b|Calibri|11|FF4472C4"));
    // The source gives the colour as theme="4", the fifth entry counted from 0. SavedLook takes
    // only rgb values, so this passes only when the saved file names the colour itself.
    EXPECT_EQ(saved.fill(QStringLiteral("A1")), QStringLiteral("solid|FF4472C4"));
    // The left and right lines had the indexed colour 64 and no rgb, so only the bottom line shows
    // a colour.
    EXPECT_EQ(saved.border(QStringLiteral("A1")), QStringLiteral("left=thin right=thin bottom=double FFFF0000"));
    for (const char *a : {"horizontal=center", "vertical=center", "wrapText=1"})
        EXPECT_TRUE(saved.xf(QStringLiteral("A1")).Alignment.split(u' ').contains(QLatin1String(a)))
            << saved.xf(QStringLiteral("A1")).Alignment.toStdString();
    // The styles part is parsed, so &quot; has become a plain quote. The backslash belongs to the
    // format code and must survive the save.
    EXPECT_EQ(saved.numberFormatCode(QStringLiteral("C3")), QStringLiteral("#,##0.00\\ \"TL\""));
    // 12 characters of 7 pixels and 5 of padding: 89 / 7, kept to 1/256: 3254 / 256
    for (const char *part : {"<col min=\"2\" max=\"2\" width=\"12.7109375\" hidden=\"1\" customWidth=\"1\"/>",
                             "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>",
                             " ht=\"24\" customHeight=\"1\"", "orientation=\"landscape\"", "paperSize=\"9\"", "fitToHeight=\"0\"",
                             "firstPageNumber=\"3\"", "useFirstPageNumber=\"1\""})
        EXPECT_TRUE(saved.Sheet.contains(QLatin1String(part))) << part << "\n" << saved.Sheet.toStdString();
    // SavedLook keeps only the sheet and the styles, so the workbook part is fetched from the
    // package once more.
    const QByteArray book = XlsxReader::unzip(path(QStringLiteral("excel.xlsx"))).value(QStringLiteral("xl/workbook.xml"));
    // the print area and the names of cells, the workbook's and the sheet's own
    for (const char *name : {"<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Fiyatlar!$A$1:$D$3</definedName>",
                             "<definedName name=\"Iskonto\" localSheetId=\"0\">Fiyatlar!$B$2</definedName>",
                             "<definedName name=\"KDV\">Fiyatlar!$B$1</definedName>"})
        EXPECT_TRUE(book.contains(name)) << name << "\n" << book.toStdString();
}

TEST_F(ScriptFiles, AWorkbookHoldingWhatASaveWouldLoseIsNotOverwritten)
{
    // Extra draws something into the price list before it is closed. Named holds what the refusal
    // must mention: a Turkish word for the thing and the path of its part in the package.
    struct Case {
        const char *Name;
        std::function<void(lxw_workbook *, lxw_worksheet *)> Extra;
        QStringList Named; // in the message
    };
    const QList<Case> cases{
        {"AComment", [](lxw_workbook *, lxw_worksheet *s) { worksheet_write_comment(s, 0, 1, "Liste fiyatı"); },
         {QStringLiteral("açıklama"), QStringLiteral("xl/comments1.xml")}},
        {"AChart",
         [](lxw_workbook *b, lxw_worksheet *s) {
             lxw_chart *chart = workbook_add_chart(b, LXW_CHART_COLUMN);
             chart_add_series(chart, nullptr, "=Fiyatlar!$A$1:$C$1");
             worksheet_insert_chart(s, 4, 0, chart);
         },
         {QStringLiteral("grafik"), QStringLiteral("xl/charts/chart1.xml")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each round writes the same file name anew, so the second case starts without the first
        // one's comment.
        const QString file = path(QStringLiteral("kitap.xlsx"));
        writePriceList(file, c.Extra);
        const QByteArray before = bytesOf(file);
        // Needed because bytesOf gives empty bytes for an unreadable file: two empty results would
        // be equal, and the comparison below would pass without a workbook.
        ASSERT_FALSE(before.isEmpty());
        // The cell is set and the save aimed at the file just opened, so a save that went ahead
        // would change its bytes.
        const ScriptOutcome o = run(QStringLiteral(
            "var X: TKVExcelIO;\n"
            "begin\n"
            "  X := TKVExcelIO.Create;\n"
            "  X.Open(Dir + 'kitap.xlsx');\n"
            "  X.SetText(1, 1, '7');\n"
            "  X.Save(Dir + 'kitap.xlsx');\n"
            "end."));
        EXPECT_TRUE(o.Error.contains(QStringLiteral("kaydedilmedi"))) << o.Error.toStdString();
        for (const QString &n : c.Named)
            EXPECT_TRUE(o.Error.contains(n)) << o.Error.toStdString() << " names no " << n.toStdString();
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not two
        // binary files.
        EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
        // Hidden files are listed too, so a temporary file left behind by the refused save would
        // be found.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kitap.xlsx")});
    }
}

TEST_F(ScriptFiles, XmlNodesTravelAsHandles)
{
    write(QStringLiteral("a.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<FATURA no=\"12\">\n"
          "  <BASLIK><CARI kod=\"C1\">Acme</CARI></BASLIK>\n"
          "  <SATIR><URUN/>metin<![CDATA[ikinci]]></SATIR>\n"
          "  <SATIR adet=\"3\">son</SATIR>\n"
          "</FATURA>\n");
    // Nodes are passed as integers: TKVXMLNode(h) uses the number as a node, and 0 stands for
    // none. Find looks at the root's direct children, so CARI, one level deeper, gives 0. The root
    // counts three children, which leaves the blanks between the tags out. Root on a node leads to
    // its first child: from BASLIK to CARI, whose text is Acme.
    const ScriptOutcome o = run(QStringLiteral(
        "var D: TKVXML; N, E: TKVXMLNode; h, s: Integer; R: String;\n"
        "begin\n"
        "  D := TKVXML.Create; D.open(Dir + 'a.xml');\n"
        "  N := TKVXMLNode.Create(D.Root);\n"
        "  R := N.Name + ':' + N.Attribute('no') + ':' + IntToStr(N.Count) + ':' + BoolToStr(N.hasChild, True);\n"
        "  h := D.Find('SATIR');\n"
        "  R := R + '|' + TKVXMLNode(h).Text + '|' + IntToStr(D.Find('CARI'));\n"  // only the root's children
        "  s := TKVXMLNode(h).Next;\n"
        "  R := R + '|' + TKVXMLNode(s).Attribute('adet') + TKVXMLNode(s).Attribute('yok') + '|' + IntToStr(TKVXMLNode(s).Next);\n"
        "  R := R + '|' + BoolToStr(TKVXMLNode(s).Prev = h, True) + BoolToStr(TKVXMLNode(s).Parent = D.Root, True);\n"
        "  R := R + '|' + TKVXMLNode(TKVXMLNode(N.Items(0)).Root).Text;\n"
        "  E := TKVXMLNode.Create(0);\n"
        "  R := R + '|' + E.Name + IntToStr(E.Count) + IntToStr(E.Root) + IntToStr(E.Next) + BoolToStr(E.hasChild, True);\n"
        "  try N.Items(3); except R := R + '|' + ExceptionMessage; end;\n"
        "  E.Free; N.Free;\n"
        "  D.Free;\n"
        "  try R := R + TKVXMLNode(h).Name; except R := R + '|gone'; end;\n"
        "  try TKVXMLNode.Create(123456789); except R := R + '|' + Copy(ExceptionMessage, 1, 21); end;\n"
        "end."));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    // The text of the first SATIR is 'metin' without the CDATA piece. An attribute that is missing
    // adds nothing after the 3. The node made from 0 has no name and gives three zeros and False.
    // Once the document is freed its handles stop working, hence "gone"; the last message is cut
    // to 21 characters, the length of "Invalid object handle".
    EXPECT_EQ(o.Result, QStringLiteral("FATURA:12:3:True|metin|0|3|0|TrueTrue|Acme|000False|List index out of bounds (3)"
                                       "|gone|Invalid object handle"))
        << o.Result;
}

TEST_F(ScriptFiles, XmlExternalEntitiesAreNeverRead)
{
    write(QStringLiteral("secret.txt"), "GIZLI");
    // The entity points at a file that does exist, so its text would turn up in the node if the
    // entity were read.
    write(QStringLiteral("x.xml"), QStringLiteral("<?xml version=\"1.0\"?>\n"
                                                  "<!DOCTYPE r [<!ENTITY dis SYSTEM \"file://%1\">]>\n"
                                                  "<r><a>&dis;</a></r>\n")
                                       .arg(path(QStringLiteral("secret.txt")))
                                       .toUtf8());
    // The script catches the refusal itself, so both a refused document and one read without the
    // entity's text are accepted. What counts is that the file's content is not in R.
    const ScriptOutcome o = run(QStringLiteral(
        "var D: TKVXML; R: String; begin R := 'none';\n"
        "  D := TKVXML.Create; try D.open(Dir + 'x.xml'); R := TKVXMLNode(TKVXMLNode(D.Root).Root).Text;\n"
        "  except R := 'refused'; end; D.Free; end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_FALSE(o.Result.contains(QStringLiteral("GIZLI"))) << o.Result;
    // A missing XML file is an error that names it, while TKVExcelIO.Open passes over a missing
    // workbook.
    const ScriptOutcome missing = run(QStringLiteral("var D: TKVXML; begin D := TKVXML.Create; D.open(Dir + 'none.xml'); end."));
    EXPECT_TRUE(missing.Error.contains(QStringLiteral("none.xml"))) << missing.Error;
    write(QStringLiteral("broken.xml"), "<r><a></r>");
    const ScriptOutcome broken = run(QStringLiteral("var D: TKVXML; begin D := TKVXML.Create; D.open(Dir + 'broken.xml'); end."));
    EXPECT_TRUE(broken.Error.contains(QStringLiteral("satır 1"))) << broken.Error;
}

TEST_F(ScriptFiles, ZipArchivesAddExistingFilesOnly)
{
    write(QStringLiteral("a.txt"), "alpha");
    write(QStringLiteral("b.txt"), "beta");
    const QString zip = path(QStringLiteral("out.zip"));
    // Returns the names that went in, without their folders; a file that does not exist is left
    // out and raises nothing.
    EXPECT_EQ(ZipArchive::AddFiles(zip, {path(QStringLiteral("a.txt")), path(QStringLiteral("missing.txt"))}),
              QStringList{QStringLiteral("a.txt")});
    write(QStringLiteral("a.txt"), "alpha2");
    // The archive now exists: b.txt is added to it, and a.txt, changed on disk since, replaces the
    // entry of the same name. Two names and the text "alpha2" show that no second a.txt was
    // appended.
    ZipArchive::AddFiles(zip, {path(QStringLiteral("b.txt")), path(QStringLiteral("a.txt"))});
    ZipReader r(zip);
    EXPECT_EQ(r.Names().size(), 2);
    EXPECT_EQ(r.Read(QStringLiteral("a.txt")), QByteArray("alpha2"));
    EXPECT_EQ(r.Read(QStringLiteral("b.txt")), QByteArray("beta"));
    // With 2 as the second argument, reading the four bytes of "beta" throws instead of returning
    // a shortened text.
    EXPECT_THROW(r.Read(QStringLiteral("b.txt"), 2), KvIOError);
    EXPECT_THROW(r.Read(QStringLiteral("c.txt")), KvIOError);
    // nothing to add makes no archive
    EXPECT_TRUE(ZipArchive::AddFiles(path(QStringLiteral("empty.zip")), {path(QStringLiteral("missing.txt"))}).isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("empty.zip"))));
    // A target folder that is missing is an error, unlike a missing source file.
    EXPECT_THROW(ZipArchive::AddFiles(path(QStringLiteral("no/such/dir/x.zip")), {path(QStringLiteral("a.txt"))}), KvIOError);
}

TEST_F(ScriptFiles, ZipArchivesRefuseTwoFilesOfOneNameFromDifferentFolders)
{
    // Both folders have to exist first, because write() opens a file but creates no directory.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ocak")) && QDir(dir.path()).mkpath(QStringLiteral("subat")));
    write(QStringLiteral("ocak/rapor.txt"), "ocak");
    write(QStringLiteral("subat/rapor.txt"), "şubat");
    write(QStringLiteral("ozet.txt"), "özet");
    const QString zip = path(QStringLiteral("aylar.zip"));
    const QString first = path(QStringLiteral("ocak/rapor.txt")), second = path(QStringLiteral("subat/rapor.txt"));
    try {
        // ozet.txt comes before the two that clash, so names have to be compared before anything
        // is written. Otherwise an archive holding this one file would be left behind.
        ZipArchive::AddFiles(zip, {path(QStringLiteral("ozet.txt")), first, second});
        ADD_FAILURE() << "two files named rapor.txt were taken";
    } catch (const KvConfigError &e) {
        // The message has to give both full paths, since the bare name rapor.txt would not tell
        // the user which files clash.
        EXPECT_TRUE(e.message().contains(first)) << e.message();
        EXPECT_TRUE(e.message().contains(second)) << e.message();
    }
    EXPECT_FALSE(QFile::exists(zip)) << "nothing was written";
    // One file listed twice is one file.
    EXPECT_EQ(ZipArchive::AddFiles(zip, {first, path(QStringLiteral("ocak/../ocak/rapor.txt"))}),
              QStringList{QStringLiteral("rapor.txt")});
    // The second path went through ocak/../ocak and still led to the same file, so it counted as a
    // repeat and not as a clash. The archive refused before can now be written, and it holds
    // January's text.
    EXPECT_EQ(ZipReader(zip).Read(QStringLiteral("rapor.txt")), QByteArray("ocak"));
}

} // namespace
