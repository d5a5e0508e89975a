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

#include <functional>

namespace {

class ScriptFiles : public ::testing::Test {
protected:
    ScriptFiles()
    {
        ScriptExcelXml::InstallExcelClass(engine);
        ScriptExcelXml::InstallXmlClasses(engine);
        engine.AddVariable(QStringLiteral("Dir"), QStringLiteral("String"), TScriptValue(dir.path() + u'/'));
    }
    ScriptOutcome run(const QString &text) { return runScript(text, &engine); }
    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    ScriptSeparators sep{u'.', QChar()};
    QTemporaryDir dir;
    TScriptEngine engine;
};

TEST_F(ScriptFiles, SpreadsheetWrittenAndReadBack)
{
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
    ASSERT_EQ(sheet.size(), 5);
    EXPECT_EQ(sheet[0], (QStringList{QStringLiteral("Kod"), QStringLiteral("Ad")}));
    EXPECT_EQ(sheet[4].value(1), QString::fromUtf8("Çağrı"));
}

TEST_F(ScriptFiles, SpreadsheetReadsNumbersDatesAndBooleansAsText)
{
    TableExport::WriteXlsx(path(QStringLiteral("in.xlsx")), {QStringLiteral("Tutar"), QStringLiteral("Tarih"), QStringLiteral("Var")},
                           {{12.5, QDate(2024, 2, 1), true}, {-3, QVariant(), false}});
    const ScriptOutcome o = run(QStringLiteral(
        "var X: TKVExcelIO; R: String;\n"
        "begin X := TKVExcelIO.Create; X.Open(Dir + 'in.xlsx');\n"
        "  R := X.GetText(1, 1) + '|' + X.GetText(1, 2) + '|' + X.GetText(2, 2) + '|' + X.GetText(3, 2) + '|'\n"
        "     + X.GetText(1, 3) + '|' + X.GetText(2, 3) + '|' + X.GetText(3, 3);\n"
        "  X.Open(Dir + 'missing.xlsx');\n" // nothing happens
        "  R := R + '|' + X.GetText(1, 1);\n"
        "  X.Free; end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("Tutar|12.5|01.02.2024|True|-3||False|Tutar"));

    write(QStringLiteral("bad.xlsx"), "not a zip");
    const ScriptOutcome bad = run(QStringLiteral("var X: TKVExcelIO; begin X := TKVExcelIO.Create; X.Open(Dir + 'bad.xlsx'); end."));
    EXPECT_TRUE(bad.Error.contains(QStringLiteral("bad.xlsx"))) << bad.Error;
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
    worksheet_write_number(sheet, 0, 0, 1, strong);
    worksheet_write_number(sheet, 0, 1, 2, amount);
    worksheet_write_formula_num(sheet, 0, 2, "=A1+B1", lira, 3);
    worksheet_merge_range(sheet, 2, 0, 2, 2, "Toplam", nullptr);
    if (extra)
        extra(book, sheet);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

// The parts of a saved workbook that say how a cell looks, read apart from
// the program's own reader.
struct SavedLook {
    QString Sheet;
    QList<std::pair<int, int>> Xfs; // (numFmtId, fontId) by cell format
    QHash<int, QString> Codes;      // numFmtId -> code, the file's own
    QStringList Fonts;              // "b|name|size|rgb" by font

    explicit SavedLook(const QString &file)
    {
        const QHash<QString, QByteArray> parts = XlsxReader::unzip(file);
        Sheet = QString::fromUtf8(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
        QXmlStreamReader x(parts.value(QStringLiteral("xl/styles.xml")));
        bool inXfs = false, inFont = false;
        QString font;
        while (!x.atEnd()) {
            x.readNext();
            const auto a = x.attributes();
            if (x.isStartElement()) {
                if (x.name() == u"numFmt")
                    Codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
                else if (x.name() == u"cellXfs")
                    inXfs = true;
                else if (x.name() == u"xf" && inXfs)
                    Xfs.append({a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("fontId")).toInt()});
                else if (x.name() == u"font") {
                    inFont = true;
                    font = QStringLiteral("|||");
                } else if (inFont) {
                    QStringList f = font.split(u'|');
                    if (x.name() == u"b")
                        f[0] = QStringLiteral("b");
                    else if (x.name() == u"name")
                        f[1] = a.value(QLatin1String("val")).toString();
                    else if (x.name() == u"sz")
                        f[2] = a.value(QLatin1String("val")).toString();
                    else if (x.name() == u"color")
                        f[3] = a.value(QLatin1String("rgb")).toString();
                    font = f.join(u'|');
                }
            } else if (x.isEndElement()) {
                if (x.name() == u"cellXfs")
                    inXfs = false;
                else if (x.name() == u"font") {
                    inFont = false;
                    Fonts << font;
                }
            }
        }
    }
    // The cell's format number; 0 when it has none of its own.
    int xf(const QString &ref) const
    {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*? s=\"([0-9]+)\"").arg(ref)).match(Sheet);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    // "#,##0.00" is also Excel's built-in format 4
    QString numberFormatCode(const QString &ref) const
    {
        const int id = Xfs.value(xf(ref)).first;
        return id == 4 ? QStringLiteral("#,##0.00") : Codes.value(id);
    }
    QString font(const QString &ref) const { return Fonts.value(Xfs.value(xf(ref)).second); }
    QString formula(const QString &ref) const
    {
        return QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*><f>([^<]*)</f>").arg(ref)).match(Sheet).captured(1);
    }
};

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST_F(ScriptFiles, AWorkbookSavedOverItselfKeepsItsFormulasAndFormats)
{
    const QString file = path(QStringLiteral("fiyat.xlsx"));
    writePriceList(file);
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

TEST_F(ScriptFiles, AWorkbookHoldingWhatASaveWouldLoseIsNotOverwritten)
{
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
        const QString file = path(QStringLiteral("kitap.xlsx"));
        writePriceList(file, c.Extra);
        const QByteArray before = bytesOf(file);
        ASSERT_FALSE(before.isEmpty());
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
        EXPECT_TRUE(bytesOf(file) == before) << "the file changed";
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
    EXPECT_EQ(o.Result, QStringLiteral("FATURA:12:3:True|metin|0|3|0|TrueTrue|Acme|000False|List index out of bounds (3)"
                                       "|gone|Invalid object handle"))
        << o.Result;
}

TEST_F(ScriptFiles, XmlExternalEntitiesAreNeverRead)
{
    write(QStringLiteral("secret.txt"), "GIZLI");
    write(QStringLiteral("x.xml"), QStringLiteral("<?xml version=\"1.0\"?>\n"
                                                  "<!DOCTYPE r [<!ENTITY dis SYSTEM \"file://%1\">]>\n"
                                                  "<r><a>&dis;</a></r>\n")
                                       .arg(path(QStringLiteral("secret.txt")))
                                       .toUtf8());
    const ScriptOutcome o = run(QStringLiteral(
        "var D: TKVXML; R: String; begin R := 'none';\n"
        "  D := TKVXML.Create; try D.open(Dir + 'x.xml'); R := TKVXMLNode(TKVXMLNode(D.Root).Root).Text;\n"
        "  except R := 'refused'; end; D.Free; end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_FALSE(o.Result.contains(QStringLiteral("GIZLI"))) << o.Result;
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
    EXPECT_EQ(ZipArchive::AddFiles(zip, {path(QStringLiteral("a.txt")), path(QStringLiteral("missing.txt"))}),
              QStringList{QStringLiteral("a.txt")});
    write(QStringLiteral("a.txt"), "alpha2");
    ZipArchive::AddFiles(zip, {path(QStringLiteral("b.txt")), path(QStringLiteral("a.txt"))});
    ZipReader r(zip);
    EXPECT_EQ(r.Names().size(), 2);
    EXPECT_EQ(r.Read(QStringLiteral("a.txt")), QByteArray("alpha2"));
    EXPECT_EQ(r.Read(QStringLiteral("b.txt")), QByteArray("beta"));
    EXPECT_THROW(r.Read(QStringLiteral("b.txt"), 2), KvIOError);
    EXPECT_THROW(r.Read(QStringLiteral("c.txt")), KvIOError);
    // nothing to add makes no archive
    EXPECT_TRUE(ZipArchive::AddFiles(path(QStringLiteral("empty.zip")), {path(QStringLiteral("missing.txt"))}).isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("empty.zip"))));
    EXPECT_THROW(ZipArchive::AddFiles(path(QStringLiteral("no/such/dir/x.zip")), {path(QStringLiteral("a.txt"))}), KvIOError);
}

TEST_F(ScriptFiles, ZipArchivesRefuseTwoFilesOfOneNameFromDifferentFolders)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ocak")) && QDir(dir.path()).mkpath(QStringLiteral("subat")));
    write(QStringLiteral("ocak/rapor.txt"), "ocak");
    write(QStringLiteral("subat/rapor.txt"), "şubat");
    write(QStringLiteral("ozet.txt"), "özet");
    const QString zip = path(QStringLiteral("aylar.zip"));
    const QString first = path(QStringLiteral("ocak/rapor.txt")), second = path(QStringLiteral("subat/rapor.txt"));
    try {
        ZipArchive::AddFiles(zip, {path(QStringLiteral("ozet.txt")), first, second});
        ADD_FAILURE() << "two files named rapor.txt were taken";
    } catch (const KvConfigError &e) {
        EXPECT_TRUE(e.message().contains(first)) << e.message();
        EXPECT_TRUE(e.message().contains(second)) << e.message();
    }
    EXPECT_FALSE(QFile::exists(zip)) << "nothing was written";
    // One file listed twice is one file.
    EXPECT_EQ(ZipArchive::AddFiles(zip, {first, path(QStringLiteral("ocak/../ocak/rapor.txt"))}),
              QStringList{QStringLiteral("rapor.txt")});
    EXPECT_EQ(ZipReader(zip).Read(QStringLiteral("rapor.txt")), QByteArray("ocak"));
}

} // namespace
