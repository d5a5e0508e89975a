// The outputs of a report stay what they were: a template that goes through
// every way a memo becomes lines (texts that fit their line and texts that
// wrap, break at line ends, are cut or grow their band), formatted and
// unformatted numbers, fields printed as they are and inside expressions, is
// exported and compared page by page with the reference files kept under
// tests/fixtures/report: the PDF's text and word boxes (pdftotext), its
// rendered pages (pdftoppm), and the HTML, CSV and .xlsx exports byte for byte.
//
// The references were written by the engine before its fast paths were
// added. After a deliberate change of the output, write them again with
// KV_WRITE_REPORT_REFERENCE=1 and look at the new PDF before committing it.
#include "FormatSettings.h"
#include "ReportTestSupport.h"
#include "SqlLiteral.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef KV_REPORT_FIXTURES
#error "KV_REPORT_FIXTURES names the folder of the reference outputs"
#endif

namespace {
const QByteArray kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1">
  <Variables>
    <Variable Name="TARIH" Type="Date" Value="2024-03-05"/>
    <Variable Name="ORAN" Type="Float" Value="0.125"/>
  </Variables>
  <Query Name="Q"><SQL>SELECT * FROM CIKTI ORDER BY ID</SQL></Query>
  <Page Name="Sayfa1" PaperWidth="210" PaperHeight="148">
    <Band Kind="PageHeader" Name="PH" Height="9">
      <Memo Name="mBaslik" Left="0" Top="0" Width="120" Height="8" FontSize="12" FontStyle="Bold">Çıktı karşılaştırması (sürüm 1)</Memo>
      <Memo Name="mSayfa" Left="120" Top="0" Width="70" Height="8" HAlign="Right" FontStyle="Italic,Underline">Sayfa [Page#] / [TotalPages#]</Memo>
    </Band>
    <Band Kind="ColumnHeader" Name="CH" Height="6">
      <Memo Name="h1" Left="0" Top="0" Width="12" Height="6" Frame="Bottom" HAlign="Right">No</Memo>
      <Memo Name="h2" Left="12" Top="0" Width="30" Height="6" Frame="Bottom">Ad</Memo>
      <Memo Name="h3" Left="42" Top="0" Width="48" Height="6" Frame="Bottom">Açıklama</Memo>
      <Memo Name="h4" Left="90" Top="0" Width="30" Height="6" Frame="Bottom" HAlign="Right">Tutar</Memo>
      <Memo Name="h5" Left="120" Top="0" Width="35" Height="6" Frame="Bottom" HAlign="Center">Bölümlü</Memo>
      <Memo Name="h6" Left="155" Top="0" Width="35" Height="6" Frame="Bottom" Fill="#E0E0F0">İfade</Memo>
    </Band>
    <Band Kind="MasterData" Name="MD" Height="11" DataSet="Q">
      <Memo Name="mNo" Left="0" Top="0" Width="12" Height="5" FontSize="9" HAlign="Right">[Q."ID"]</Memo>
      <Memo Name="mAd" Left="12" Top="0" Width="30" Height="5" FontSize="9">[Q."AD"]</Memo>
      <Memo Name="mAciklama" Left="42" Top="0" Width="48" Height="5" FontSize="8" Stretch="Grow">[Q."ACIKLAMA"]</Memo>
      <Memo Name="mTutar" Left="90" Top="0" Width="30" Height="5" FontSize="9" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">[Q."TUTAR"]</Memo>
      <Memo Name="mBolum" Left="120" Top="0" Width="35" Height="5" FontSize="9" HAlign="Center" FormatKind="Numeric" Format="#,##0.0##;(0.00);'sıfır'">[Q."TUTAR"]</Memo>
      <Memo Name="mIfade" Left="155" Top="0" Width="35" Height="5" FontSize="9" Fill="#F0F0E0" FormatKind="Numeric" Format="0.0">[Q."MIKTAR" * 2 + ORAN]</Memo>
      <Memo Name="mDuz" Left="0" Top="5" Width="25" Height="5" FontSize="7" FontName="DejaVu Serif" VAlign="Bottom">[Q."TUTAR"]</Memo>
      <Memo Name="mKarisik" Left="25" Top="5" Width="45" Height="5" FontSize="7" Frame="All" FrameWidth="0.3" FrameColor="#808080">No: [Q."ID"] / [Q."NOTU"] ([Q."MIKTAR"])</Memo>
      <Memo Name="mSayi" Left="70" Top="5" Width="25" Height="5" FontSize="7" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">[Q."SAYI"]</Memo>
      <Memo Name="mKes" Left="95" Top="5" Width="22" Height="5" FontSize="7" WordWrap="false" FontColor="#A02020">[Q."AD"]</Memo>
      <Memo Name="mSar" Left="117" Top="5" Width="40" Height="5" FontSize="7" VAlign="Center" HAlign="Center">[Q."ACIKLAMA"]</Memo>
      <Memo Name="mMiktar" Left="157" Top="5" Width="15" Height="5" FontSize="7" HAlign="Right">[Q."MIKTAR"]</Memo>
      <Memo Name="mNot" Left="172" Top="5" Width="18" Height="5" FontSize="7" FontStyle="Bold,Italic" Stretch="BandHeight">[Q."NOTU"]</Memo>
    </Band>
    <Band Kind="MasterData" Name="DIS" Height="5" DataSet="Dis">
      <Memo Name="dAd" Left="0" Top="0" Width="60" Height="5" FontSize="8">Dış: [Dis."AD"]</Memo>
      <Memo Name="dTutar" Left="60" Top="0" Width="30" Height="5" FontSize="8" HAlign="Right">[Dis."TUTAR"]</Memo>
      <Memo Name="dMiktar" Left="90" Top="0" Width="30" Height="5" FontSize="8" HAlign="Right">[Dis."MIKTAR"]</Memo>
    </Band>
    <Band Kind="ReportSummary" Name="RS" Height="16">
      <Memo Name="mToplam" Left="0" Top="0" Width="190" Height="5" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">Toplam: [SUM(Q."TUTAR")], ortalama [AVG(Q."TUTAR")] ([COUNT(MD)] satır)</Memo>
      <Memo Name="mTarih" Left="0" Top="5" Width="60" Height="5" FormatKind="DateTime" Format="dd mmmm yyyy, dddd">[TARIH]</Memo>
      <Memo Name="mYazi" Left="60" Top="5" Width="130" Height="10" FontSize="8">Sabit metin: !"#$%&amp;'()*+,-./0123456789:;&lt;=&gt;?@ABCDEFGHIJKLMNOPQRSTUVWXYZ \ ^_`abcdefghijklmnopqrstuvwxyz{|}~ ÇĞİÖŞÜçğıöşü € → ½ ✓</Memo>
      <Line Name="lAlt" Left="0" Top="15" Width="190" Height="0" LineWidth="0.4"/>
    </Band>
    <Band Kind="PageFooter" Name="PF" Height="6">
      <Shape Name="sKutu" Left="0" Top="0" Width="190" Height="6" LineWidth="0.1" Fill="#F8F8F8"/>
      <Memo Name="mAlt" Left="0" Top="0" Width="190" Height="6" HAlign="Center" VAlign="Center" FontSize="8">[Page#]. sayfa, ORAN [ORAN]</Memo>
    </Band>
  </Page>
</Report>
)";

struct Row {
    const char *Name;
    const char *Description; // nullptr: NULL
    QVariant Quantity;
    QVariant Amount;
    const char *Note;
    const char *Number;
};

// Short texts and long ones, line ends of every kind, tabs, a word longer
// than its memo, characters a PDF string escapes or the font lacks; numbers
// that round, that are negative, zero, large or missing.
QList<Row> rows()
{
    const QVariant none;
    return {
        {"Akın Market", "Kısa", 2, 10.5, "ilk", "12,5"},
        {"Bakkal Ömer", "Bu açıklama bir satıra sığmayacak kadar uzun olduğu için kelime kelime bölünür", 1, 4.25, nullptr, "abc"},
        {"Çınar Gıda Toptan Perakende Ltd. Şti.", "İki\nsatır", 5, -1234.5, "uzun bir not burada", ""},
        {"Ö", "", 0, 0.0, "sıfır", "0"},
        {"Deniz", "Satır sonu\r\nWindows ve\rMac", -3, -0.004, "", "-7,125"},
        {"Ece (Parantez) \\ ters", "(açık) \\ kapalı) ( \\\\", 13, 1234567.891, "()\\", "1000000"},
        {"Fırat", "Sekme\tile\tayrılmış sözcükler ve bir sonraki satıra geçen devamı", none, none, nullptr, nullptr},
        {"Gül", "Çokuzunbirsözcükkibirsatıraasla sığmazvearasındankesilir", 7, 2.675, "x", "2.5"},
        {"Hale", "€ 20 → 30 ½ ✓ 😀 emoji", 1, 0.005, "€", "1.234,5"},
        {"İlker", "   baştaki ve sondaki boşluklar   ", 4, 999999.995, "  ", " 3 "},
        {"Jale", "Noktalama!\"#$%&'*+,-./:;<=>?@[]^_`{|}~", 9, 1e15, "son", "1e3"},
        {"Kaan", "a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d e f g h i j k l m n o p", 2, 123.456, "b", "9,99"},
        {"Lale", "Kısa ve öz", 11, -0.5, "c", "-0"},
        {"Mert", "Üç\n\nsatır boş ortada", 6, 33.3333, "d", "33,3333"},
        {"Nur", "ğüşıöç ĞÜŞİÖÇ", 8, 0.1, "e", "0,1"},
        {"Oya", "Son satırdan önceki", 3, 77.7, "f", "77"},
        {"Polat", "Sonuncu", 12, 88.05, "g", "88,05"},
    };
}

class ReportOutput : public ::testing::Test {
protected:
    ReportOutput() : FSaved(FormatSettings::global())
    {
        FormatSettings::global().DecimalSeparator = u',';
        FormatSettings::global().ThousandSeparator = u'.';
        QtDbSession &s = FDb.session();
        s.execute(QStringLiteral("CREATE TABLE CIKTI (ID INTEGER, AD VARCHAR(60), ACIKLAMA VARCHAR(200), MIKTAR INTEGER, "
                                 "TUTAR DOUBLE PRECISION, NOTU VARCHAR(40), SAYI VARCHAR(20))"));
        int id = 0;
        for (const Row &r : rows()) {
            auto text = [&s](const char *t) {
                return t ? SqlLiteral::value(s.dialect(), QString::fromUtf8(t)) : QStringLiteral("NULL");
            };
            s.execute(QStringLiteral("INSERT INTO CIKTI VALUES (%1, %2, %3, %4, %5, %6, %7)")
                          .arg(++id)
                          .arg(text(r.Name), text(r.Description), SqlLiteral::value(s.dialect(), r.Quantity),
                               SqlLiteral::value(s.dialect(), r.Amount), text(r.Note), text(r.Number)));
        }
        FDb.load(FReport, kTemplate);
        // A dataset of the data module's kind, its amounts shown with a display format.
        FOutside.Result = s.select(QStringLiteral("SELECT AD, TUTAR, MIKTAR FROM CIKTI WHERE ID <= 6 ORDER BY ID"));
        FOutside.Active = true;
        FOutside.DisplayFormats.insert(QStringLiteral("tutar"), QStringLiteral("#,##0.000"));
        FReport.AddDataSet(QStringLiteral("Dis"), &FOutside);
    }
    ~ReportOutput() override { FormatSettings::global() = FSaved; }

    static QString reference(const QString &name) { return QStringLiteral(KV_REPORT_FIXTURES "/") + name; }
    QString exported(const QString &name, ReportExportFormat format)
    {
        const QString file = FDb.path(name);
        FReport.Export(file, format);
        if (qEnvironmentVariableIntValue("KV_WRITE_REPORT_REFERENCE")) {
            QFile::remove(reference(name));
            EXPECT_TRUE(QFile::copy(file, reference(name))) << reference(name).toStdString();
        }
        return file;
    }
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        return f.readAll();
    }
    // The pages of each, rendered alike.
    QStringList rendered(const QString &pdf, const QString &prefix)
    {
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-gray"), pdf,
                                             FDb.path(prefix)});
        QStringList pages = QDir(FDb.path(QString())).entryList({prefix + QStringLiteral("-*.pgm")}, QDir::Files, QDir::Name);
        for (QString &p : pages)
            p = FDb.path(p);
        return pages;
    }

    FormatSettings FSaved;
    TempProgramFolder FHome;
    SalesDb FDb;
    Report FReport;
    DbQuery FOutside;
};

// Objects of a PDF that do not stand where its cross-reference table says
// (none when every entry points at "<number> 0 obj").
QString misplacedObjects(const QByteArray &pdf)
{
    const qsizetype at = pdf.lastIndexOf("startxref\n");
    if (at < 0)
        return QStringLiteral("no startxref");
    const qint64 xref = pdf.mid(at + 10).split('\n').value(0).toLongLong();
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    if (lines.value(0) != "xref")
        return QStringLiteral("no xref at %1").arg(xref);
    const int count = lines.value(1).split(' ').value(1).toInt();
    QStringList wrong;
    for (int i = 1; i < count; ++i) {
        const QList<QByteArray> entry = lines.value(2 + i).split(' ');
        if (entry.value(2) != "n")
            continue;
        const qint64 offset = entry.value(0).toLongLong();
        if (!pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj"))
            wrong << QString::number(i);
    }
    return wrong.join(u' ');
}

// The bytes of a rendered page as PGM: where the first differing pixel lies.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1 and %2").arg(a.size()).arg(b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return QStringLiteral("byte %1 of %2").arg(i).arg(a.size());
    return QString();
}
} // namespace

TEST_F(ReportOutput, ThePdfShowsTheSamePagesAsTheReference)
{
    const QString pdf = exported(QStringLiteral("output.pdf"), ReportExportFormat::Pdf);
    const QString ref = reference(QStringLiteral("output.pdf"));
    ASSERT_TRUE(QFile::exists(ref)) << ref.toStdString();
    const int pages = pdfPages(pdf);
    ASSERT_EQ(pages, pdfPages(ref));
    // The template is made to run over several pages, with every kind of memo on each.
    ASSERT_GE(pages, 3);

    const QStringList text = pdfText(pdf, true).split(u'\f'), refText = pdfText(ref, true).split(u'\f');
    ASSERT_EQ(text.size(), refText.size());
    for (qsizetype p = 0; p < text.size(); ++p)
        EXPECT_EQ(text[p], refText[p]) << "text of page " << p + 1;
    EXPECT_TRUE(text[0].contains(QStringLiteral("Çıktı karşılaştırması (sürüm 1)"))) << text[0];

    // Every word with its box, to the hundredth of a point.
    const auto boxes = [](const QString &file) {
        return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")})
            .split(QStringLiteral("<page "));
    };
    const QStringList words = boxes(pdf), refWords = boxes(ref);
    ASSERT_EQ(words.size(), refWords.size());
    for (qsizetype p = 1; p < words.size(); ++p)
        EXPECT_EQ(words[p], refWords[p]) << "words of page " << p;

    const QStringList images = rendered(pdf, QStringLiteral("yeni")), refImages = rendered(ref, QStringLiteral("eski"));
    ASSERT_EQ(images.size(), pages);
    ASSERT_EQ(refImages.size(), pages);
    for (int p = 0; p < pages; ++p) {
        const QByteArray a = read(images[p]), b = read(refImages[p]);
        EXPECT_GT(a.size(), 100);
        EXPECT_TRUE(a == b) << "page " << p + 1 << " renders otherwise: " << firstDifference(a, b).toStdString();
    }
}

TEST_F(ReportOutput, ThePdfShowsTheRowsAsWorkedOutByHand)
{
    // Apart from the reference: rows of the table above as the template
    // writes them, each line of the layout holding its cells in this order.
    const QString pdf = FDb.path(QStringLiteral("elle.pdf"));
    FReport.Export(pdf, ReportExportFormat::Pdf);
    const QStringList lines = pdfText(pdf, true).split(u'\n');
    const QList<QStringList> expected = {
        // 10.5 by "#,##0.00", "#,##0.0##" and FloatToStr; 2 * 2 + 0.125 by "0.0"; "12,5" read as a number.
        {"1", "Akın Market", "Kısa", "10,50", "10,5", "4,1"},
        {"No: 1 / ilk (2)", "12,50", "Akın Market", "Kısa", "2", "ilk"},
        {"10,5"},
        // The negative section in parentheses; 5 * 2 + 0.125.
        {"3", "Çınar Gıda Toptan", "İki", "-1.234,50", "(1234,50)", "10,1"},
        // The zero section's text; 0 * 2 + 0.125; an empty description.
        {"4", "Ö", "0,00", "sıfır", "0,1"},
        {"No: 4 / sıfır (0)", "0,00", "Ö", "0", "sıfır"},
        // Thousands grouped; three decimals where the pattern allows them; 13 * 2 + 0.125.
        {"6", "Ece (Parantez) \\", "(açık) \\ kapalı) ( \\\\", "1.234.567,89", "1.234.567,891", "26,1"},
        {"No: 6 / ()\\ (13)", "1.000.000,00", "Ece (Parantez) \\ ters", "13", "()\\"},
        {"1234567,891"},
    };
    qsizetype at = 0;
    for (const QStringList &cells : expected) {
        bool found = false;
        for (; at < lines.size() && !found; ++at) {
            qsizetype from = 0;
            found = true;
            for (const QString &cell : cells) {
                from = lines[at].indexOf(cell, from);
                if (from < 0) {
                    found = false;
                    break;
                }
                from += cell.size();
            }
        }
        ASSERT_TRUE(found) << "no line with " << cells.join(u'|').toStdString() << " in order\n"
                           << lines.join(u'\n').toStdString();
    }
}

TEST_F(ReportOutput, TheOtherExportsWriteWhatTheReferenceHolds)
{
    for (const auto &[name, format] : {std::pair{QStringLiteral("output.html"), ReportExportFormat::Html},
                                       std::pair{QStringLiteral("output.csv"), ReportExportFormat::Csv}}) {
        const QByteArray bytes = read(exported(name, format)), ref = read(reference(name));
        ASSERT_FALSE(ref.isEmpty()) << name.toStdString();
        // Line by line, so that a difference shows where it is.
        const QList<QByteArray> lines = bytes.split('\n'), refLines = ref.split('\n');
        for (qsizetype i = 0; i < qMax(lines.size(), refLines.size()); ++i)
            ASSERT_EQ(lines.value(i), refLines.value(i)) << name.toStdString() << " line " << i + 1;
    }
    // The workbook keeps the shown numbers as numbers: its sheet and its strings.
    const auto sheet = [](const QString &xlsx) {
        const QHash<QString, QByteArray> entries = XlsxReader::unzip(xlsx);
        return entries.value(QStringLiteral("xl/worksheets/sheet1.xml")) + '\n'
               + entries.value(QStringLiteral("xl/sharedStrings.xml"));
    };
    const QByteArray book = sheet(exported(QStringLiteral("output.xlsx"), ReportExportFormat::Xlsx));
    const QByteArray refBook = sheet(reference(QStringLiteral("output.xlsx")));
    ASSERT_GT(refBook.size(), 100);
    EXPECT_TRUE(book.contains("<v>1234567.891</v>")) << book.left(2000).toStdString();
    EXPECT_EQ(book, refBook);
}

TEST_F(ReportOutput, APdfWrittenOverAnotherFileHoldsTheReportAlone)
{
    const QString fresh = FDb.path(QStringLiteral("yeni.pdf"));
    FReport.Export(fresh, ReportExportFormat::Pdf);
    const qint64 size = QFileInfo(fresh).size();
    const QString text = pdfText(fresh, true);
    ASSERT_GT(size, 1000);
    ASSERT_TRUE(text.contains(QStringLiteral("Çıktı karşılaştırması"))) << text.toStdString();

    // An older file that is longer than the report (ending as a PDF ends), one
    // that is shorter, and an empty one.
    const QByteArray marker = "ESKI DOSYANIN ICERIGI";
    QByteArray longer;
    while (longer.size() < 3 * size)
        longer += marker + " 0123456789\n";
    longer += "startxref\n12\n%%EOF\n";
    for (const QByteArray &before : {longer, QByteArray("%PDF-1.4\n") + marker + '\n', QByteArray()}) {
        const QString pdf = FDb.path(QStringLiteral("uzerine.pdf"));
        {
            QFile f(pdf);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(before), before.size());
        }
        FReport.Export(pdf, ReportExportFormat::Pdf);
        const QByteArray after = read(pdf);
        EXPECT_EQ(after.size(), size) << "over " << before.size() << " bytes";
        EXPECT_TRUE(after.endsWith("%%EOF\n")) << "over " << before.size() << " bytes";
        EXPECT_FALSE(after.contains(marker)) << "over " << before.size() << " bytes";
        EXPECT_EQ(misplacedObjects(after), QString()) << "over " << before.size() << " bytes";
        EXPECT_EQ(pdfText(pdf, true), text) << "over " << before.size() << " bytes";
    }
}

TEST_F(ReportOutput, APdfExportThatFailedLeavesNothingToTheNext)
{
    const QString fresh = FDb.path(QStringLiteral("yeni.pdf"));
    FReport.Export(fresh, ReportExportFormat::Pdf);
    const QByteArray before = read(fresh);
    ASSERT_GT(before.size(), 1000);
    EXPECT_EQ(misplacedObjects(before), QString());

    // A report that fails on its twelfth row, on its second page.
    Report failing;
    FDb.load(failing, R"(<Report>
  <Query Name="Q"><SQL>SELECT * FROM CIKTI ORDER BY ID</SQL></Query>
  <Page>
    <Band Kind="MasterData" Name="MD" Height="30" DataSet="Q">
      <Memo Name="m1" Left="0" Top="0" Width="100" Height="5">Satır [Q."ID"]: [10 div (Q."ID" - 12)]</Memo>
    </Band>
  </Page>
</Report>)");
    const QString broken = FDb.path(QStringLiteral("bozuk.pdf"));
    EXPECT_THROW(failing.Export(broken, ReportExportFormat::Pdf), KvError);
    EXPECT_FALSE(QFile::exists(broken));

    const QString pdf = FDb.path(QStringLiteral("sonraki.pdf"));
    FReport.Export(pdf, ReportExportFormat::Pdf);
    const QByteArray after = read(pdf);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(misplacedObjects(after), QString());
    EXPECT_EQ(pdfText(pdf, true), pdfText(fresh, true));
}
