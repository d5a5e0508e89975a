// The engine end to end: templates of every band kind printed from a SQLite
// database into PDF and read back by poppler's tools, groups and aggregates,
// variables and parameters, the report script, page breaks, the exports and
// the errors that name what is wrong.
#include "FormatSettings.h"
#include "ReportError.h"
#include "ReportTestSupport.h"
#include "XlsxReader.h"

#include <QFile>
#include <QRegularExpression>

namespace {
// Loads XML templates and a SQLite sales database into the report engine and checks what it lays
// out and exports. A test loads a template with FDb.load(), then either calls Prepare() and looks
// at pages, items and outline, or calls Export() and reads the file back. The expected texts are
// literals, so they depend on the sales rows and on the separators the fixture puts into the
// global format settings. The template here is shared by several tests, and a changed memo or
// position shows up in each of them.
const QByteArray kSalesReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<Report Version="1">
  <Query Name="Satis"><SQL>SELECT * FROM SATIS ORDER BY MUSTERI, ID</SQL></Query>
  <Query Name="Satir">
    <SQL>SELECT * FROM SATIR WHERE SATISID = :ID</SQL>
    <Param Name="ID" Expression='Satis."ID"'/>
  </Query>
  <Page Name="Sayfa1">
    <Band Kind="ReportTitle" Name="Baslik" Height="12">
      <Memo Name="mBaslik" Left="0" Top="0" Width="190" Height="10" FontSize="14" FontStyle="Bold">Satış Raporu</Memo>
    </Band>
    <Band Kind="PageHeader" Name="SayfaBasi" Height="8">
      <Memo Name="mSayfaBasi" Left="0" Top="0" Width="190" Height="6">Sayfa başı</Memo>
    </Band>
    <Band Kind="ColumnHeader" Name="KolonBasi" Height="6">
      <Memo Name="mKolon1" Left="0" Top="0" Width="60" Height="6">Ürün</Memo>
      <Memo Name="mKolon2" Left="60" Top="0" Width="40" Height="6" HAlign="Right">Tutar</Memo>
    </Band>
    <Band Kind="GroupHeader" Name="MusteriBasi" Height="7" Condition='Satis."MUSTERI"' OutlineText='Satis."MUSTERI"'>
      <Memo Name="mMusteri" Left="0" Top="0" Width="120" Height="6" FontStyle="Bold">Müşteri: [Satis."MUSTERI"]</Memo>
    </Band>
    <Band Kind="MasterData" Name="Satirlar" Height="6" DataSet="Satis">
      <Memo Name="mUrun" Left="0" Top="0" Width="60" Height="6">[Line#]. [Satis."URUN"]</Memo>
      <Memo Name="mTutar" Left="60" Top="0" Width="40" Height="6" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">[Satis."TUTAR"]</Memo>
    </Band>
    <Band Kind="DetailData" Name="Detay" Height="5" DataSet="Satir">
      <Memo Name="mDetay" Left="10" Top="0" Width="100" Height="5" FontSize="8">- [Satir."ACIKLAMA"]</Memo>
    </Band>
    <Band Kind="GroupFooter" Name="MusteriSonu" Height="7">
      <Memo Name="mGrupToplam" Left="0" Top="0" Width="130" Height="6" FormatKind="Numeric" Format="#,##0.00">Müşteri toplamı: [SUM(Satis."TUTAR", Satirlar)], en az [MIN(Satis."TUTAR")], en çok [MAX(Satis."TUTAR")]</Memo>
      <Memo Name="mGrupAdet" Left="130" Top="0" Width="40" Height="6">[COUNT(Satirlar)] satış</Memo>
    </Band>
    <Band Kind="ReportSummary" Name="Ozet" Height="8">
      <Memo Name="mOzet" Left="0" Top="0" Width="190" Height="6" FormatKind="Numeric" Format="#,##0.00">Genel toplam: [SUM(Satis."TUTAR")], ortalama [AVG(Satis."TUTAR")]</Memo>
    </Band>
    <Band Kind="ColumnFooter" Name="KolonSonu" Height="6">
      <Memo Name="mSayfaToplam" Left="0" Top="0" Width="190" Height="6" FormatKind="Numeric" Format="#,##0.00">Sayfa toplamı: [SUM(Satis."TUTAR", Satirlar)]</Memo>
    </Band>
    <Band Kind="PageFooter" Name="SayfaSonu" Height="6">
      <Memo Name="mSayfaNo" Left="0" Top="0" Width="190" Height="6" HAlign="Center">Sayfa [Page#] / [TotalPages#]</Memo>
    </Band>
  </Page>
</Report>
)";

// Gives each test its own database and report under Turkish separators. The members are built in
// the order declared and destroyed in reverse, so the folder is there before the database and
// report and outlives both.
class ReportEngine : public ::testing::Test {
protected:
    // The global settings are copied before the body changes them. The destructor puts the copy
    // back, also after a test that sets other separators or stops early at a failed ASSERT.
    ReportEngine() : FSaved(FormatSettings::global())
    {
        FormatSettings::global().DecimalSeparator = u',';
        FormatSettings::global().ThousandSeparator = u'.';
    }
    ~ReportEngine() override { FormatSettings::global() = FSaved; }

    FormatSettings FSaved;
    TempProgramFolder FHome;
    SalesDb FDb;
    Report FReport;
};
} // namespace

TEST_F(ReportEngine, EveryBandKindPrintsToPdfInItsPlace)
{
    FDb.load(FReport, kSalesReport);
    const QString pdf = FDb.path(QStringLiteral("satis.pdf"));
    FReport.Export(pdf, ReportExportFormat::Pdf);
    EXPECT_EQ(pdfPages(pdf), 1);
    // Rows as printed: every text of a row comes before the next row's.
    const QString text = pdfText(pdf, true);
    // The first customer's amounts are 10,50 + 4,25 + 20,00 = 34,75. The three groups add up to
    // 34,75 + 23,75 + 90,75 = 149,25, and divided by 8 sales that is 18,65625, printed as 18,66.
    // Line# starts again at 1 in each group, and the column footer comes after the summary.
    const QStringList expected = {
        QStringLiteral("Satış Raporu"), QStringLiteral("Sayfa başı"), QStringLiteral("Ürün"), QStringLiteral("Tutar"),
        QStringLiteral("Müşteri: Akın Market"), QStringLiteral("1. Çay"), QStringLiteral("10,50"),
        QStringLiteral("- satır 1"), QStringLiteral("- satır 1"), QStringLiteral("2. Şeker"), QStringLiteral("4,25"),
        QStringLiteral("3. Un"), QStringLiteral("20,00"),
        QStringLiteral("Müşteri toplamı: 34,75, en az 4,25, en çok 20,00"), QStringLiteral("3 satış"),
        QStringLiteral("Müşteri: Bakkal Ömer"), QStringLiteral("1. Çay"), QStringLiteral("- satır 4"),
        QStringLiteral("Müşteri toplamı: 23,75, en az 8,00, en çok 15,75"), QStringLiteral("2 satış"),
        QStringLiteral("Müşteri: Çınar Gıda"), QStringLiteral("1. Peynir"), QStringLiteral("- satır 6"),
        QStringLiteral("Müşteri toplamı: 90,75, en az 5,25, en çok 55,50"), QStringLiteral("3 satış"),
        QStringLiteral("Genel toplam: 149,25, ortalama 18,66"), QStringLiteral("Sayfa toplamı: 149,25"),
        QStringLiteral("Sayfa 1 / 1")};
    qsizetype at = 0;
    // Each search starts where the last match ended, so a text listed twice, such as "1. Çay",
    // must be printed twice, and a band printed too early is not found at its turn.
    for (const QString &e : expected) {
        const qsizetype found = text.indexOf(e, at);
        // Stops the test at the first gap: with found at -1, the next start position would mean
        // nothing.
        ASSERT_GE(found, 0) << "missing in order: " << e << "\n--- text:\n" << text;
        at = found + e.size();
    }
}

// A number format over a text reads the text as the scripts' StrToFloat
// does under the pair in force: "1,500" is no number under the program's
// "." and is printed as it is, never as 1500.00; under "," it is 1,5.
TEST_F(ReportEngine, ANumberFormatOverATextReadsOnlyThePairInForce)
{
    QtDbSession &s = FDb.session();
    // METIN is a text column, so the memo's number format receives strings and has to decide
    // whether they are numbers.
    s.execute(QStringLiteral("CREATE TABLE ORAN (ID INTEGER, METIN VARCHAR(20))"));
    s.execute(QStringLiteral("INSERT INTO ORAN VALUES (1, '1,500')"));
    s.execute(QStringLiteral("INSERT INTO ORAN VALUES (2, '2.5')"));
    s.execute(QStringLiteral("INSERT INTO ORAN VALUES (3, '1,234,567')"));
    // The first pair has no thousands separator. Under the second, "2.5" stays as it is although
    // "." is the thousands separator, so grouping marks are not skipped when a text is read.
    // "1,234,567" is no number under either pair, as its comma occurs twice.
    const struct {
        QChar decimal, thousand;
        QStringList printed;
    } cases[] = {
        {u'.', QChar(), {QStringLiteral("1,500"), QStringLiteral("2.50"), QStringLiteral("1,234,567")}},
        {u',', u'.', {QStringLiteral("1,50"), QStringLiteral("2.5"), QStringLiteral("1,234,567")}},
    };
    for (const auto &c : cases) {
        // Both separators are set before Prepare(), which reads and formats the texts. The
        // fixture's destructor undoes the change.
        FormatSettings::global().DecimalSeparator = c.decimal;
        FormatSettings::global().ThousandSeparator = c.thousand;
        FDb.load(FReport, R"(<Report><Query Name="O"><SQL>SELECT METIN FROM ORAN ORDER BY ID</SQL></Query><Page>
          <Band Kind="MasterData" Name="MD" Height="6" DataSet="O">
            <Memo Name="m" Left="0" Top="0" Width="60" Height="6" FormatKind="Numeric" Format="#,##0.00">[O."METIN"]</Memo>
          </Band></Page></Report>)");
        PreparedReport out;
        ASSERT_EQ(FReport.Prepare(out), 1);
        EXPECT_EQ(pageTexts(out.Pages[0]), c.printed) << "under \"" << QString(c.decimal).toStdString() << '"';
    }
}

namespace {
// A template of `rows` numbered rows (a band without a dataset prints RowCount times).
QByteArray numberedRows(int rows, const QByteArray &extraBands = QByteArray(), const QByteArray &pageAttributes = QByteArray())
{
    // The pieces are joined as plain text: pageAttributes lands inside the Page tag, extraBands
    // between the rows and the page footer. Both must be valid XML at that place.
    return R"(<Report><Page )" + pageAttributes + R"(>
      <Band Kind="PageHeader" Name="PH" Height="10"><Memo Name="mPH" Left="0" Top="0" Width="100" Height="8">Başlık [Page#]</Memo></Band>
      <Band Kind="MasterData" Name="MD" Height="10" RowCount=")" + QByteArray::number(rows) + R"(">
        <Memo Name="mSatir" Left="0" Top="0" Width="100" Height="8">Satır [Line#]</Memo>
      </Band>)" + extraBands + R"(
      <Band Kind="PageFooter" Name="PF" Height="10"><Memo Name="mPF" Left="0" Top="0" Width="100" Height="8">Sayfa [Page#] / [TotalPages#]</Memo></Band>
    </Page></Report>)";
}
} // namespace

TEST_F(ReportEngine, PagesBreakWhenFullAndNumberThemselves)
{
    // 297 - 20 margins - 10 header - 10 footer leaves room for 25 rows of 10 mm.
    FDb.load(FReport, numberedRows(60));
    PreparedReport out;
    // 60 rows at 25 to a page make 25 + 25 + 10. A fatal check, because the lines below index the
    // pages.
    ASSERT_EQ(FReport.Prepare(out), 3);
    ASSERT_EQ(out.Pages.size(), 3);
    const QStringList first = pageTexts(out.Pages[0]);
    EXPECT_EQ(first.first(), QStringLiteral("Başlık 1"));
    // One header, 25 rows and one footer. The header is item 0, so item 25 is the 25th row.
    EXPECT_EQ(first.count(), 1 + 25 + 1);
    EXPECT_EQ(first[25], QStringLiteral("Satır 25"));
    // The first page already prints the total of 3, which is known only once the last page has
    // been laid out.
    EXPECT_EQ(first.last(), QStringLiteral("Sayfa 1 / 3"));
    const QStringList last = pageTexts(out.Pages[2]);
    // Two full pages hold rows 1 to 50, so the third starts at 51 and holds the remaining ten.
    EXPECT_EQ(last[1], QStringLiteral("Satır 51"));
    EXPECT_EQ(last.count(), 1 + 10 + 1);
    EXPECT_EQ(last.last(), QStringLiteral("Sayfa 3 / 3"));
    // The footer stands at the bottom of a short last page as well.
    EXPECT_NEAR(out.Pages[2].Items.last().Box.top(), 297 - 10 - 10, 0.001);
}

// Covers three rules at once: a new group starts a page even where the last one has room, a group
// that runs over a page prints its header again, and COUNT(MD) in the column footer counts only
// the rows of its own page.
TEST_F(ReportEngine, GroupsRestartPagesAndRepeatTheirHeadersWhereAsked)
{
    FDb.load(FReport, R"(<Report>
      <Query Name="Satis"><SQL>SELECT * FROM SATIS ORDER BY MUSTERI, ID</SQL></Query>
      <Page PaperHeight="80" TopMargin="5" BottomMargin="5">
        <Band Kind="GroupHeader" Name="GH" Height="10" Condition='Satis."MUSTERI"' StartNewPage="true" ReprintOnNewPage="true">
          <Memo Name="m1" Left="0" Top="0" Width="100" Height="8">[Satis."MUSTERI"]</Memo></Band>
        <Band Kind="MasterData" Name="MD" Height="20" DataSet="Satis">
          <Memo Name="m2" Left="0" Top="0" Width="100" Height="8">[Satis."URUN"]</Memo></Band>
        <Band Kind="ColumnFooter" Name="CF" Height="10">
          <Memo Name="m3" Left="0" Top="0" Width="100" Height="8">Sayfada [COUNT(MD)] satır</Memo></Band>
      </Page></Report>)");
    PreparedReport out;
    FReport.Prepare(out);
    // 80 - 10 margins - 10 column footer: a header and two rows of 20 mm per page.
    QStringList pages;
    // One string per page, so a mismatch shows the whole distribution of rows over the pages.
    for (const PreparedPage &p : out.Pages)
        pages << pageTexts(p).join(u'|');
    // The height left for bands is 60 mm. Header and two rows take 10 + 2 * 20 = 50, and a third
    // row would need 70, so the first customer's third sale moves to page 2. No empty page comes
    // before the first group, although it asks for a new page.
    EXPECT_EQ(pages, QStringList({QStringLiteral("Akın Market|Çay|Şeker|Sayfada 2 satır"),
                                  QStringLiteral("Akın Market|Un|Sayfada 1 satır"),
                                  QStringLiteral("Bakkal Ömer|Çay|Süt|Sayfada 2 satır"),
                                  QStringLiteral("Çınar Gıda|Peynir|Zeytin|Sayfada 2 satır"),
                                  QStringLiteral("Çınar Gıda|Çay|Sayfada 1 satır")}));
}

TEST_F(ReportEngine, GrowingMemosWrapTheirWordsAndPushTheNextBandDown)
{
    const QString longText = QStringLiteral("Bu açıklama bir satıra sığmayacak kadar uzun olduğu için kelime kelime "
                                            "bölünerek birkaç satıra yayılır ve bandı büyütür.");
    // The text goes into an XML attribute without escaping, which works because it has no quotes,
    // ampersands or angle brackets. Keep it so when changing it.
    FDb.load(FReport, R"(<Report><Variables><Variable Name="UZUN" Value=")" + longText.toUtf8() + R"("/></Variables>
      <Page>
        <Band Kind="MasterData" Name="MD" Height="6">
          <Memo Name="mUzun" Left="0" Top="0" Width="40" Height="6" Stretch="Grow" Frame="All">[UZUN]</Memo>
          <Memo Name="mKenar" Left="40" Top="0" Width="20" Height="6" Stretch="BandHeight" Frame="All">yan</Memo>
        </Band>
        <Band Kind="ReportSummary" Name="RS" Height="6"><Memo Name="mSon" Left="0" Top="0" Width="40" Height="6">son</Memo></Band>
      </Page></Report>)");
    PreparedReport out;
    FReport.Prepare(out);
    const PreparedItem *wrapped = nullptr, *side = nullptr, *last = nullptr;
    // Sorts the three texts by content: the long one, "yan", and whatever is left, which is the
    // summary's "son". Another text memo in this template would end up in last and could replace
    // it.
    for (const PreparedItem &i : out.Pages[0].Items) {
        if (i.kind != PreparedItem::Text)
            continue;
        (i.fullText() == longText ? wrapped : i.fullText() == QLatin1String("yan") ? side : last) = &i;
    }
    // The pointers lead into out, so out must not be prepared again while they are in use. Each
    // must be set before it is followed below.
    ASSERT_TRUE(wrapped && side && last);
    ASSERT_GT(wrapped->Lines.size(), 3);
    QStringList words;
    for (const PreparedLine &l : wrapped->Lines) {
        // The 40 mm memo loses a gap of 0.5 mm on both sides, which leaves 39 mm for a line. The
        // 0.001 allows for rounding.
        EXPECT_LE(l.Width, 40 - 2 * 0.5 + 0.001) << l.Text;
        words << l.Text;
    }
    // Joining the lines with single spaces gives back the original, so no word was lost, split or
    // hyphenated.
    EXPECT_EQ(words.join(u' '), longText);
    EXPECT_FALSE(wrapped->Clip);
    // More than three lines must need more than three times the designed 6 mm.
    EXPECT_GT(wrapped->Box.height(), 6 * 3);
    // A BandHeight memo takes the height the band has after growing, not the one designed.
    EXPECT_DOUBLE_EQ(side->Box.height(), wrapped->Box.height());
    // The summary starts at the bottom of the grown memo, which shows that the band grew with its
    // content.
    EXPECT_NEAR(last->Box.top(), wrapped->Box.bottom(), 0.001);
}

TEST_F(ReportEngine, AGrowingMemoIsWrittenByEveryOutput)
{
    // Its height is measured before it is laid out: its font must still reach the page.
    FDb.load(FReport, R"(<Report><Page>
        <Band Kind="MasterData" Name="MD" Height="6" RowCount="2">
          <Memo Name="mUzun" Left="0" Top="0" Width="30" Height="6" Stretch="Grow" FontStyle="Underline">Satır [Line#] büyüyen bir not</Memo>
        </Band></Page></Report>)");
    const QString pdf = FDb.path(QStringLiteral("buyuyen.pdf")), html = FDb.path(QStringLiteral("buyuyen.html"));
    FReport.Export(pdf, ReportExportFormat::Pdf);
    // simplified() turns line breaks and runs of spaces into single spaces, so the test does not
    // depend on where the 30 mm memo wraps.
    EXPECT_EQ(pdfText(pdf).simplified(), QStringLiteral("Satır 1 büyüyen bir not Satır 2 büyüyen bir not"));
    FReport.Export(html, ReportExportFormat::Html);
    QFile f(html);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The underline is the memo's only font setting, so finding it shows that its own font arrived
    // and not just the text.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("text-decoration=\"underline\"")));
    PreparedReport out;
    FReport.Prepare(out);
    ASSERT_EQ(out.Pages.size(), 1);
    const QImage page = reportPageImage(out.Pages[0], 50);
    EXPECT_FALSE(page.isNull());
}

TEST_F(ReportEngine, VariablesAndParametersReachTheQueryOnlyAsLiterals)
{
    // The quote is doubled only for this INSERT; the stored name holds a single one. The amount 7
    // lies above the ALT variable's 5, so the query can find the row if the name arrives
    // unchanged.
    FDb.session().execute(QStringLiteral("INSERT INTO SATIS VALUES (9, 'O''Brien; DROP TABLE SATIS', 'Kahve', 1, 7)"));
    FDb.load(FReport, R"(<Report>
      <Variables><Variable Name="ALT" Type="Float" Value="5"/><Variable Name="BASLIK" Expression="'Müşteri ' + MUSTERI"/></Variables>
      <Query Name="Q"><SQL>SELECT URUN FROM SATIS WHERE MUSTERI = :MUSTERI AND TUTAR > :ALT ORDER BY ID</SQL>
        <Param Name="MUSTERI"/><Param Name="ALT" Expression="ALT"/></Query>
      <Page><Band Kind="ReportTitle" Name="T" Height="8"><Memo Name="mT" Left="0" Top="0" Width="150" Height="6">[BASLIK]</Memo></Band>
        <Band Kind="MasterData" Name="MD" Height="6" DataSet="Q"><Memo Name="m" Left="0" Top="0" Width="60" Height="6">[Q."URUN"]</Memo></Band>
      </Page></Report>)");
    // What the data module's SetQueryParam does: the variable and the parameter.
    const QString hostile = QStringLiteral("O'Brien; DROP TABLE SATIS");
    // Two separate places need the name: the variable feeds the BASLIK expression in the title,
    // while the parameter, which has no expression of its own, takes Value for the query.
    FReport.SetVariable(QStringLiteral("MUSTERI"), hostile);
    FReport.Template.query(QStringLiteral("Q"))->param(QStringLiteral("MUSTERI"))->Value = hostile;
    PreparedReport out;
    FReport.Prepare(out);
    // The title prints the whole name, and "Kahve" appears only if quote and semicolon were
    // compared as part of the value.
    EXPECT_EQ(reportTexts(out), QStringList({QStringLiteral("Müşteri ") + hostile, QStringLiteral("Kahve")}));
    // The ALT variable decides through its parameter expression.
    FReport.SetVariable(QStringLiteral("ALT"), 10.0);
    // Only the parameter changes here. The MUSTERI variable keeps the earlier name, so the title
    // still shows it, and mid(1) leaves the title out of the comparison.
    FReport.Template.query(QStringLiteral("Q"))->param(QStringLiteral("MUSTERI"))->Value = QStringLiteral("Akın Market");
    FReport.Prepare(out);
    // The customer's amounts are 10,50, 4,25 and 20,00, of which the first and the last exceed 10.
    // Preparing into the same out replaces the earlier pages.
    EXPECT_EQ(reportTexts(out).mid(1), QStringList({QStringLiteral("Çay"), QStringLiteral("Un")}));
    // The eight sales of the test database plus the one inserted above: the table still exists and
    // has all its rows.
    EXPECT_EQ(FDb.session().select(QStringLiteral("SELECT COUNT(*) FROM SATIS")).value(0, 0).toInt(), 9);
}

// The script's main block runs before the query is opened, so the LIMIT it appends takes effect.
// The band procedures then run before their band is laid out, so what they set on a memo shows in
// that same band.
TEST_F(ReportEngine, TheScriptRunsFirstAndBeforeEachBandAndObject)
{
    // The CDATA section lets the script use < and > unescaped. Visible is assigned for every row,
    // because a memo hidden for one row would otherwise stay hidden for the next.
    FDb.load(FReport, R"(<Report>
      <Query Name="Satis"><SQL>SELECT * FROM SATIS ORDER BY ID</SQL></Query>
      <Script><![CDATA[var Buyuk: Integer;
procedure MDOnBeforePrint(Sender: TReportBand);
begin
  mNot.Visible := <Satis."TUTAR"> >= 20;
  if mNot.Visible then Buyuk := Buyuk + 1;
end;
procedure OzetOnBeforePrint(Sender: TReportBand);
begin
  mOzet.Text := 'Büyük satış: ' + IntToStr(Buyuk) + ' / ' + Sender.Name;
end;
begin
  Buyuk := 0;
  Satis.SQL := Satis.SQL + ' LIMIT 6';
end.]]></Script>
      <Page>
        <Band Kind="MasterData" Name="MD" Height="6" DataSet="Satis" OnBeforePrint="MDOnBeforePrint">
          <Memo Name="mUrun" Left="0" Top="0" Width="60" Height="6">[Satis."URUN"]</Memo>
          <Memo Name="mNot" Left="60" Top="0" Width="60" Height="6">büyük</Memo>
        </Band>
        <Band Kind="ReportSummary" Name="Ozet" Height="6" OnBeforePrint="OzetOnBeforePrint">
          <Memo Name="mOzet" Left="0" Top="0" Width="100" Height="6"></Memo></Band>
      </Page></Report>)");
    PreparedReport out;
    FReport.Prepare(out);
    // Six of the eight sales are printed. Of these, Un and Peynir reach 20, so "büyük" appears
    // twice and the counter ends at 2. The summary's text is built from that counter and the name
    // of the band passed as Sender.
    EXPECT_EQ(reportTexts(out),
              QStringList({QStringLiteral("Çay"), QStringLiteral("Şeker"), QStringLiteral("Un"), QStringLiteral("büyük"),
                           QStringLiteral("Çay"), QStringLiteral("Süt"), QStringLiteral("Peynir"), QStringLiteral("büyük"),
                           QStringLiteral("Büyük satış: 2 / Ozet")}));
    // The script changed the run's copy: the template is as loaded.
    EXPECT_EQ(FReport.Template.query(QStringLiteral("Satis"))->SQL, QStringLiteral("SELECT * FROM SATIS ORDER BY ID"));
    // mOzet was given a text during the run but is still empty in the template, so a second run
    // would start from the same state.
    EXPECT_TRUE(FReport.Template.object(QStringLiteral("mOzet"))->Text.isEmpty());
}

TEST_F(ReportEngine, AnEan13BarcodeReadsBackAsItsDigits)
{
    // The first two codes come without their check digit, which the engine adds. For 590123412345,
    // the digits in odd places sum to 17 and those in even places to 22, and 17 + 3 * 22 = 83
    // needs 7 to reach 90. The third code has all 13 digits but ends in 0 where 7 belongs.
    FDb.load(FReport, R"(<Report><Page PaperHeight="50" TopMargin="5" BottomMargin="5">
        <Band Kind="ReportTitle" Name="T" Height="40">
          <Barcode Name="bKod" Left="20" Top="5" Width="50" Height="25" BarType="EAN13" Expression="'590123412345'"/>
          <Barcode Name="bKod8" Left="100" Top="5" Width="40" Height="25" BarType="EAN8" Expression="'9638507'"/>
          <Barcode Name="bYanlis" Left="150" Top="5" Width="40" Height="25" BarType="EAN13" Expression="'5901234123450'"/>
        </Band></Page></Report>)");
    const QString pdf = FDb.path(QStringLiteral("barkod.pdf"));
    FReport.Export(pdf, ReportExportFormat::Pdf);
    // With -singlefile, pdftoppm adds no page number and writes barkod.png, the name the next step
    // reads.
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), pdf, FDb.path(QStringLiteral("barkod"))});
    const QString decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), FDb.path(QStringLiteral("barkod.png"))});
    QStringList symbols = decoded.split(u'\n', Qt::SkipEmptyParts);
    // Sorted, because the order in which zbarimg reports the symbols is not part of what is
    // tested.
    symbols.sort();
    // Only two symbols: the code with the wrong check digit must not be drawn as bars that can be
    // scanned.
    EXPECT_EQ(symbols, QStringList({QStringLiteral("EAN-13:5901234123457"), QStringLiteral("EAN-8:96385074")}));
    // The digits print under the bars; a wrong check digit prints what is wrong instead.
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("590123"))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral("kontrol hanesi yanlış"))) << text;
}

TEST_F(ReportEngine, FaultsAreErrorsThatNameTheirPlace)
{
    // A template file that is no template: the file is named, the report left empty.
    const QString broken = FDb.path(QStringLiteral("bozuk.fr3"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Report><Page><Band Kind=\"Nowhere\"/></Page></Report>");
    }
    // Puts something into the template first, so that isEmpty() below shows that a failed load
    // clears what was there.
    FReport.Template.Script = QStringLiteral("begin end.");
    try {
        FReport.LoadFromFile(broken);
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        ADD_FAILURE() << "a broken template loaded";
    } catch (const KvReportError &e) {
        EXPECT_TRUE(e.message().contains(broken)) << e.message();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nowhere"))) << e.message();
    }
    EXPECT_TRUE(FReport.Template.isEmpty());
    EXPECT_THROW(FReport.LoadFromFile(FDb.path(QStringLiteral("yok.fr3"))), KvReportError);

    // Each expected text is the start of the message: the object or query at fault, then the
    // reason. For the failing SQL only "Q: " is given, because what follows comes from the
    // database.
    const struct {
        const char *name;
        QByteArray xml;
        const char *expected;
    } cases[] = {
        {"unknown dataset", R"(<Report><Page><Band Kind="MasterData" Name="MD" DataSet="Yok"/></Page></Report>)",
         "MD: Veri kümesi bulunamadı: Yok"},
        {"bad expression", R"(<Report><Page><Band Kind="ReportTitle" Name="T"><Memo Name="mBad">[1 +* 2]</Memo></Band></Page></Report>)",
         "mBad: [1 +* 2] ifadesinde hata"},
        {"unknown field", R"(<Report><Query Name="Q"><SQL>SELECT ID FROM SATIS</SQL></Query><Page><Band Kind="MasterData" Name="MD" DataSet="Q"><Memo Name="mF">[Q."YOK"]</Memo></Band></Page></Report>)",
         "mF: [Q.\"YOK\"]: Q veri kümesinde YOK alanı yok"},
        {"failing SQL", R"(<Report><Query Name="Q"><SQL>SELECT NOPE FROM SATIS</SQL></Query><Page><Band Kind="MasterData" Name="MD" DataSet="Q"/></Page></Report>)",
         "Q: "},
        {"missing procedure", R"(<Report><Page><Band Kind="ReportTitle" Name="T" OnBeforePrint="Yok"/></Page></Report>)",
         "T: Betikte Yok yordamı yok"},
        {"script error", R"(<Report><Script>begin raise Exception.Create('betik durdu'); end.</Script><Page/></Report>)",
         "Rapor betiği: betik durdu"},
        {"footer without header", R"(<Report><Page><Band Kind="MasterData" Name="MD"/><Band Kind="GroupFooter" Name="GF"/></Page></Report>)",
         "GF: Grup altlığına ait grup başlığı bulunamadı"},
    };
    for (const auto &c : cases) {
        // Loading stands outside the try, so these templates must load without an error and fail
        // only when printed.
        FDb.load(FReport, c.xml);
        const QString pdf = FDb.path(QStringLiteral("hata.pdf"));
        try {
            FReport.Export(pdf, ReportExportFormat::Pdf);
            ADD_FAILURE() << c.name << ": printed";
        } catch (const KvReportError &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.expected))) << c.name << ": " << e.message();
        }
        // The same file name serves all cases, so a file left by one of them would be noticed at
        // once.
        EXPECT_FALSE(QFile::exists(pdf)) << c.name << ": a failed export left its file";
    }
}

TEST_F(ReportEngine, ASavedTemplateLoadsBackUnchanged)
{
    FDb.load(FReport, kSalesReport);
    ReportTemplate &t = FReport.Template;
    // Every kind of object and the values that are not defaults.
    ReportBand &title = t.Pages[0].Bands[0];
    ReportObject line = reportNewObject(ReportObjectKind::Line);
    line.Name = QStringLiteral("cizgi");
    line.LineColor = QColor(0x12, 0x34, 0x56);
    line.LineWidth = 0.75;
    ReportObject shape = reportNewObject(ReportObjectKind::Shape);
    shape.Name = QStringLiteral("kutu");
    // An alpha of 128 makes the fill half transparent, so the file must keep the alpha as well as
    // the three colours.
    shape.Fill = QColor(200, 10, 10, 128);
    ReportObject picture = reportNewObject(ReportObjectKind::Picture);
    picture.Name = QStringLiteral("resim");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    picture.Image = reportImage(image);
    picture.KeepAspect = false;
    ReportObject barcode = reportNewObject(ReportObjectKind::Barcode);
    barcode.Name = QStringLiteral("barkod");
    barcode.BarType = ReportBarcodeType::EAN8;
    barcode.Expression = QStringLiteral("'1234567'");
    barcode.ShowText = false;
    ReportObject memo = reportNewObject(ReportObjectKind::Memo);
    memo.Name = QStringLiteral("not");
    // Spaces at both ends, a line break, markup characters and both kinds of quotes: XML would
    // trim, normalise or misread some of these if they were written without care.
    memo.Text = QStringLiteral("  iki satır\n<&> 'tırnak' \"çift\"  ");
    memo.Font = {QStringLiteral("DejaVu Serif"), 7.5, true, true, true, QColor(Qt::blue)};
    // One side is off and three are on, so a loader that took the frame as all or nothing would be
    // noticed.
    memo.Frame = {true, false, true, true, 0.35, QColor(Qt::darkGreen)};
    memo.HAlign = ReportHAlign::Right;
    memo.VAlign = ReportVAlign::Bottom;
    memo.WordWrap = false;
    memo.Stretch = ReportStretch::BandHeight;
    memo.FormatKind = ReportFormatKind::DateTime;
    memo.Format = QStringLiteral("dd.mm.yyyy");
    memo.GapX = 1.25;
    memo.Visible = false;
    memo.OnBeforePrint = QStringLiteral("NotOnBeforePrint");
    title.Objects << line << shape << picture << barcode << memo;
    // One variable for each kind of value: date, floating point, integer, boolean, and one with an
    // expression and no value. The type must come back too, and 0.1 has no exact binary form, so
    // it has to be written with enough digits.
    t.Variables << ReportVariable{QStringLiteral("TARIH"), QDate(2024, 2, 29), QString()}
                << ReportVariable{QStringLiteral("ORAN"), 0.1, QString()}
                << ReportVariable{QStringLiteral("ADET"), qlonglong(7), QString()}
                << ReportVariable{QStringLiteral("AKTIF"), true, QString()}
                << ReportVariable{QStringLiteral("IFADE"), QVariant(), QStringLiteral("1 + 2")};
    t.Queries[0].LoadAllRecords = true;
    // The script contains < and quotes, which must be escaped in the file and come back as they
    // were.
    t.Script = QStringLiteral("begin\n  if 1 < 2 then ; // <Satis.\"ID\">\nend.");
    t.Pages[0].PaperWidth = 297;
    t.Pages[0].PaperHeight = 210;
    const QString file = FDb.path(QStringLiteral("kayit.fr3"));
    FReport.SaveToFile(file);
    Report loaded;
    // A second Report reads the file, so nothing can be left over from the one that saved it.
    loaded.LoadFromFile(file);
    EXPECT_TRUE(loaded.Template == t);
    // The template sets no title, so the file's name stands in for it.
    EXPECT_EQ(loaded.Title(), QStringLiteral("kayit.fr3"));
    // Compares the written form as well as the objects. On a failure it also shows where the two
    // differ, which a false from == does not.
    EXPECT_EQ(reportToXml(loaded.Template), reportToXml(t));
}

TEST_F(ReportEngine, TextLikeExportsWriteWhatThePagesShow)
{
    FDb.load(FReport, kSalesReport);
    const QString csv = FDb.path(QStringLiteral("satis.csv")), txt = FDb.path(QStringLiteral("satis.txt")),
                  html = FDb.path(QStringLiteral("satis.html"));
    FReport.Export(csv, ReportExportFormat::Csv);
    FReport.Export(txt, ReportExportFormat::Text);
    FReport.Export(html, ReportExportFormat::Html);
    // A file that cannot be opened gives an empty string, and the searches below then fail on it.
    auto read = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QStringList rows = read(csv).split(u'\n');
    QFile raw(csv);
    // The mark is looked for in the raw bytes, before any decoding could drop it.
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF")) << "no UTF-8 mark";
    // Columns at the left edges 10, 20 (the detail), 70 (the amounts) and 140 mm.
    EXPECT_TRUE(rows.contains(QStringLiteral("Satış Raporu;;;"))) << rows.join(u'\n');
    // Four columns make three separators in each row. The second column belongs to the detail
    // text, so it is empty here while the amount stays in the third.
    EXPECT_TRUE(rows.contains(QStringLiteral("1. Çay;;10,50;")));
    EXPECT_TRUE(rows.contains(QStringLiteral(";- satır 4;;")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Müşteri toplamı: 34,75, en az 4,25, en çok 20,00;;;3 satış")));
    const QString text = read(txt);
    // Asks for a line holding just these two texts but leaves the number of spaces open, as that
    // depends on the layout.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\n +1\\. Çay +10,50\n")))) << text;
    EXPECT_TRUE(text.contains(QStringLiteral("Sayfa 1 / 1")));
    // The workbook: a column for each left edge, the first row as headings,
    // numbers as numbers (the sheet shows them unformatted).
    const QString xlsx = FDb.path(QStringLiteral("satis.xlsx"));
    FReport.Export(xlsx, ReportExportFormat::Xlsx);
    const QList<QStringList> sheet = XlsxReader::readSheet(xlsx);
    ASSERT_GT(sheet.size(), 5);
    EXPECT_EQ(sheet[0].value(0), QStringLiteral("Satış Raporu"));
    QStringList all;
    for (const QStringList &r : sheet)
        all << r.join(u'|');
    // The amount is stored as the number 10.5, not as the text 10,50. Empty cells between texts
    // are kept, while those after the last text do not appear.
    EXPECT_TRUE(all.contains(QStringLiteral("1. Çay||10.5"))) << all.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("|- satır 4"))) << "the detail's own column";
    const QString page = read(html);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    // One drawing per page, and this report has one page.
    EXPECT_EQ(page.count(QStringLiteral("<svg class=\"page\"")), 1);
    EXPECT_TRUE(page.contains(QStringLiteral(">Müşteri: Akın Market</text>")));
}

namespace {
// Customers whose town is missing or whose name is empty, under captioned columns.
const QByteArray kCustomers = R"(<Report>
  <Query Name="C"><SQL>SELECT * FROM CARI ORDER BY KOD</SQL></Query>
  <Page>
    <Band Kind="ColumnHeader" Name="CH" Height="6">
      <Memo Name="h1" Left="0" Top="0" Width="20" Height="6">Kod</Memo>
      <Memo Name="h2" Left="20" Top="0" Width="70" Height="6">Ünvan</Memo>
      <Memo Name="h3" Left="90" Top="0" Width="40" Height="6">İl</Memo>
      <Memo Name="h4" Left="130" Top="0" Width="40" Height="6">Bakiye</Memo>
    </Band>
    <Band Kind="MasterData" Name="MD" Height="6" DataSet="C">
      <Memo Name="mKod" Left="0" Top="0" Width="20" Height="6">[C."KOD"]</Memo>
      <Memo Name="mUnvan" Left="20" Top="0" Width="70" Height="6">[C."UNVAN"]</Memo>
      <Memo Name="mIl" Left="90" Top="0" Width="40" Height="6">[C."IL"]</Memo>
      <Memo Name="mBakiye" Left="130" Top="0" Width="40" Height="6" FormatKind="Numeric" Format="#,##0.00">[C."BAKIYE"]</Memo>
    </Band>
    <Band Kind="ReportSummary" Name="RS" Height="20">
      <Memo Name="mNot" Left="0" Top="2" Width="60" Height="15" FontSize="7">bir
iki
üç</Memo>
    </Band>
  </Page>
</Report>)";
} // namespace

TEST_F(ReportEngine, EveryExportKeepsACellInItsColumnWhereATextBeforeItIsEmpty)
{
    QtDbSession &s = FDb.session();
    s.execute(QStringLiteral("CREATE TABLE CARI (KOD VARCHAR(10), UNVAN VARCHAR(60), IL VARCHAR(30), BAKIYE REAL)"));
    // The rows cover the gaps that matter: C003 has no town (NULL), C004 an empty name, and C003
    // also a balance of 0, which must be printed as 0,00 and not left empty.
    s.execute(QStringLiteral("INSERT INTO CARI VALUES ('C001', 'Şişli Gıda Ltd. Şti.', 'İstanbul', 5000)"));
    s.execute(QStringLiteral("INSERT INTO CARI VALUES ('C002', 'Anadolu Bakkal', 'Ankara', 1250.5)"));
    s.execute(QStringLiteral("INSERT INTO CARI VALUES ('C003', 'Ege Market', NULL, 0)"));
    s.execute(QStringLiteral("INSERT INTO CARI VALUES ('C004', '', 'İzmir', 75)"));
    FDb.load(FReport, kCustomers);
    auto read = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    const QString csv = FDb.path(QStringLiteral("cari.csv"));
    FReport.Export(csv, ReportExportFormat::Csv);
    QFile raw(csv);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "no UTF-8 mark";
    // mid(3) skips the three bytes of the mark. C003 keeps an empty third cell and C004 an empty
    // second one, so the balance stays fourth in both. The memo's three lines are joined with
    // spaces, as a line break would start a new row.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), QStringLiteral("Kod;Ünvan;İl;Bakiye\n"
                                                          "C001;Şişli Gıda Ltd. Şti.;İstanbul;5.000,00\n"
                                                          "C002;Anadolu Bakkal;Ankara;1.250,50\n"
                                                          "C003;Ege Market;;0,00\n"
                                                          "C004;;İzmir;75,00\n"
                                                          "bir iki üç;;;\n"));

    // The workbook has the same columns.
    const QString xlsx = FDb.path(QStringLiteral("cari.xlsx"));
    FReport.Export(xlsx, ReportExportFormat::Xlsx);
    const QList<QStringList> sheet = XlsxReader::readSheet(xlsx);
    ASSERT_GE(sheet.size(), 5);
    // Row 0 holds the headings, so C003 is row 3 and C004 row 4.
    EXPECT_EQ(sheet[0], (QStringList{"Kod", "Ünvan", "İl", "Bakiye"}));
    EXPECT_EQ(sheet[3].value(3), QStringLiteral("0"));
    EXPECT_EQ(sheet[3].value(2), QString());
    EXPECT_EQ(sheet[4].value(2), QStringLiteral("İzmir"));

    // The page drawing: every text at the place of its column.
    const QString html = FDb.path(QStringLiteral("cari.html"));
    FReport.Export(html, ReportExportFormat::Html);
    const QString page = read(html);
    // Returns the x of the first text element whose whole content is the given text. The tags
    // around it in the pattern keep "0,00" from matching the end of "5.000,00".
    auto x = [&page](const QString &text) {
        const QRegularExpression at(QStringLiteral("<text x=\"([0-9.]+)\"[^>]*>") + QRegularExpression::escape(text)
                                    + QStringLiteral("</text>"));
        return at.match(page).captured(1);
    };
    // Text that is not found gives an empty string, and two empty strings would compare equal.
    // This makes sure the amounts were found before positions are compared.
    EXPECT_FALSE(x(QStringLiteral("5.000,00")).isEmpty()) << page;
    EXPECT_EQ(x(QStringLiteral("0,00")), x(QStringLiteral("5.000,00")));
    EXPECT_EQ(x(QStringLiteral("75,00")), x(QStringLiteral("Bakiye")));
    EXPECT_EQ(x(QStringLiteral("İzmir")), x(QStringLiteral("İstanbul")));

    // Text: the rows, 6 mm apart, one under the other without blank lines
    // between them, each text at its column; the three lines of one memo
    // each on a line of its own.
    const QString txt = FDb.path(QStringLiteral("cari.txt"));
    FReport.Export(txt, ReportExportFormat::Text);
    const QStringList lines = read(txt).split(u'\n');
    // The heading line is the fixed point: rows and columns below are measured from it, so the
    // test does not depend on what stands above it.
    const qsizetype head = lines.indexOf(QRegularExpression(QStringLiteral("^ *Kod +Ünvan +İl +Bakiye$")));
    ASSERT_GE(head, 0) << read(txt);
    ASSERT_GT(lines.size(), head + 4);
    const QStringList codes{"C001", "C002", "C003", "C004"};
    // Rows must follow the heading directly, so a blank line between them would shift a code away
    // from its place.
    for (int r = 0; r < 4; ++r)
        EXPECT_TRUE(lines[head + 1 + r].trimmed().startsWith(codes[r])) << "row " << r + 1 << "\n" << read(txt);
    // Character positions in the heading line. A text is at its column if it starts at the same
    // position in its own line, also when the cell before it is empty, as in C003 and C004.
    const qsizetype amounts = lines[head].indexOf(QStringLiteral("Bakiye")), towns = lines[head].indexOf(QStringLiteral("İl"));
    EXPECT_EQ(lines[head + 1].indexOf(QStringLiteral("5.000,00")), amounts);
    EXPECT_EQ(lines[head + 3].indexOf(QStringLiteral("0,00")), amounts);
    EXPECT_EQ(lines[head + 4].indexOf(QStringLiteral("75,00")), amounts);
    EXPECT_EQ(lines[head + 4].indexOf(QStringLiteral("İzmir")), towns);
    QStringList trimmed;
    for (const QString &l : lines)
        trimmed << l.trimmed();
    const qsizetype one = trimmed.indexOf(QStringLiteral("bir"));
    // The note belongs to the summary band, so its first line must come after the four customers.
    EXPECT_GT(one, head + 4) << read(txt);
    EXPECT_EQ(trimmed.value(one + 1), QStringLiteral("iki")) << read(txt);
    EXPECT_EQ(trimmed.value(one + 2), QStringLiteral("üç")) << read(txt);
}

namespace {
// Customers under headings, laid out as templates written by hand are: the
// bands vary by case, the data stays.
QByteArray customerColumns(const char *bands)
{
    return QByteArray(R"(<Report>
  <Query Name="C"><SQL>SELECT * FROM CARI ORDER BY KOD</SQL></Query>
  <Page>)") + bands + R"(
  </Page>
</Report>)";
}

// %1 is the left edge of the town heading. It is separate from that of the data below, so that a
// case can move the two apart.
const char *const kHeadings = R"(
    <Band Kind="ColumnHeader" Name="CH" Height="6">
      <Memo Name="h1" Left="0" Top="0" Width="20" Height="6">Kod</Memo>
      <Memo Name="h2" Left="20" Top="0" Width="70" Height="6">Ünvan</Memo>
      <Memo Name="h3" Left="%1" Top="0" Width="40" Height="6">İl</Memo>
      <Memo Name="h4" Left="130" Top="0" Width="40" Height="6">Bakiye</Memo>
    </Band>)";

// %1 is the left edge of the town and %2 takes further memos for the same band. The amount is
// aligned right here, which decides its place in the text export.
const char *const kData = R"(
    <Band Kind="MasterData" Name="MD" Height="6" DataSet="C">
      <Memo Name="mKod" Left="0" Top="0" Width="20" Height="6">[C."KOD"]</Memo>
      <Memo Name="mUnvan" Left="20" Top="0" Width="70" Height="6">[C."UNVAN"]</Memo>
      <Memo Name="mIl" Left="%1" Top="0" Width="40" Height="6">[C."IL"]</Memo>
      <Memo Name="mBakiye" Left="130" Top="0" Width="40" Height="6" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">[C."BAKIYE"]</Memo>%2
    </Band>)";

// One layout and what each export must make of it. SheetRow is compared as a whole, and Numbers
// may be empty if the second row holds only texts.
struct ColumnCase {
    const char *Name;
    QByteArray Template;
    QString Csv;          // after the UTF-8 mark
    QStringList SheetRow; // the workbook's second row
    QStringList Numbers;  // cells of that row written as numbers
    QString TextLine;     // a line of the text export, as a pattern
};

QList<ColumnCase> columnCases()
{
    // Fills the two patterns, heading first. Both values for kData go into one arg() call, so a
    // percent sign in the inserted memo could not be taken for a place marker.
    const auto bands = [](const char *headingLeft, const char *dataLeft, const char *extra = "") {
        return QString::fromUtf8(kHeadings).arg(QString::fromLatin1(headingLeft))
               + QString::fromUtf8(kData).arg(QString::fromLatin1(dataLeft), QString::fromUtf8(extra));
    };
    // In the second case the amount comes before the count in the CSV, as in the template, but
    // after it in the text export, because it is aligned to the right of its 40 mm while the count
    // starts at the left. In the third case the title takes the first row, so the workbook's
    // second row holds the headings and no numbers.
    return {
        // The heading 0.2 mm left of its data: one column, rounding would make two.
        {"AHeadingAHairLeftOfItsData", customerColumns(bands("90.4", "90.6").toUtf8()),
         QStringLiteral("Kod;Ünvan;İl;Bakiye\n"
                        "C001;Şişli Gıda Ltd. Şti.;İstanbul;5.000,00\n"
                        "C002;Anadolu Bakkal;Ankara;1.250,50\n"),
         {"C001", "Şişli Gıda Ltd. Şti.", "İstanbul", "5000"}, {"D2"},
         QStringLiteral("^ *C001 +Şişli Gıda Ltd\\. Şti\\. +İstanbul +5\\.000,00$")},
        // A count starting where the amount starts: each in a cell of its own,
        // the heading over the first of them.
        {"TwoTextsOfOneRowStartingAtOnePlace",
         customerColumns(bands("90", "90",
                               "\n      <Memo Name=\"mAdet\" Left=\"130\" Top=\"0\" Width=\"12\" Height=\"6\">[C.\"ADET\"]</Memo>")
                             .toUtf8()),
         QStringLiteral("Kod;Ünvan;İl;Bakiye;\n"
                        "C001;Şişli Gıda Ltd. Şti.;İstanbul;5.000,00;3\n"
                        "C002;Anadolu Bakkal;Ankara;1.250,50;12\n"),
         {"C001", "Şişli Gıda Ltd. Şti.", "İstanbul", "5000", "3"}, {"D2", "E2"},
         QStringLiteral("^ *C001 +Şişli Gıda Ltd\\. Şti\\. +İstanbul +3 +5\\.000,00$")},
        // A large title beside a small note at the same top: one line of text.
        {"ATitleBesideASmallNoteAtTheSameTop",
         customerColumns(QByteArray(R"(
    <Band Kind="ReportTitle" Name="RT" Height="12">
      <Memo Name="mBaslik" Left="0" Top="0" Width="110" Height="10" FontSize="16" FontStyle="Bold">Cari Listesi</Memo>
      <Memo Name="mNot" Left="130" Top="0" Width="40" Height="10" FontSize="8">Bakiyeler</Memo>
    </Band>)") + bands("90", "90").toUtf8()),
         QStringLiteral("Cari Listesi;;;Bakiyeler\n"
                        "Kod;Ünvan;İl;Bakiye\n"
                        "C001;Şişli Gıda Ltd. Şti.;İstanbul;5.000,00\n"
                        "C002;Anadolu Bakkal;Ankara;1.250,50\n"),
         {"Kod", "Ünvan", "İl", "Bakiye"}, {}, QStringLiteral("^ *Cari Listesi +Bakiyeler$")},
    };
}
} // namespace

TEST_F(ReportEngine, AHeadingAndTheDataUnderItShareAColumnAndEveryTextKeepsItsCell)
{
    QtDbSession &s = FDb.session();
    s.execute(QStringLiteral("CREATE TABLE CARI (KOD VARCHAR(10), UNVAN VARCHAR(60), IL VARCHAR(30), BAKIYE REAL, ADET INTEGER)"));
    s.execute(QStringLiteral("INSERT INTO CARI VALUES ('C001', 'Şişli Gıda Ltd. Şti.', 'İstanbul', 5000, 3)"));
    s.execute(QStringLiteral("INSERT INTO CARI VALUES ('C002', 'Anadolu Bakkal', 'Ankara', 1250.5, 12)"));
    // Returns bytes and not a string, so that the caller can cut off the three bytes of the mark
    // before decoding.
    const auto read = [](const QString &name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const ColumnCase &c : columnCases()) {
        SCOPED_TRACE(c.Name);
        // A fresh report for each case, in place of the fixture's, so nothing carries over from
        // the previous template. The file names are the same for all cases, and each export
        // replaces the last one's file.
        Report report;
        FDb.load(report, c.Template);
        const QString csv = FDb.path(QStringLiteral("cari.csv")), xlsx = FDb.path(QStringLiteral("cari.xlsx")),
                      txt = FDb.path(QStringLiteral("cari.txt"));
        report.Export(csv, ReportExportFormat::Csv);
        EXPECT_EQ(QString::fromUtf8(read(csv).mid(3)), c.Csv);

        report.Export(xlsx, ReportExportFormat::Xlsx);
        const QList<QStringList> sheet = XlsxReader::readSheet(xlsx);
        // The second row is read next, so a sheet without one must end the test here.
        ASSERT_GE(sheet.size(), 2);
        EXPECT_EQ(sheet[1], c.SheetRow);
        // A number cell has no type of its own; a text one is "s" (a shared text).
        const QString cells = QString::fromUtf8(XlsxReader::unzip(xlsx).value(QStringLiteral("xl/worksheets/sheet1.xml")));
        // readSheet() returns texts only, so the cell's type is checked in the sheet's XML: D2
        // must be a c element with at most a style before its value. A t attribute would keep the
        // pattern from matching.
        for (const QString &ref : c.Numbers)
            EXPECT_TRUE(cells.contains(QRegularExpression(QStringLiteral("<c r=\"%1\"( s=\"[0-9]+\")?><v>").arg(ref))))
                << ref.toStdString() << " is no number cell\n" << cells.toStdString();

        report.Export(txt, ReportExportFormat::Text);
        const QString text = QString::fromUtf8(read(txt));
        EXPECT_GE(text.split(u'\n').indexOf(QRegularExpression(c.TextLine)), 0) << text.toStdString();
    }
}

TEST_F(ReportEngine, OutlineEntriesPointAtTheirPlace)
{
    FDb.load(FReport, kSalesReport);
    // Points into the loaded template, so the change applies to the runs below. The group header
    // already has an outline text; this adds one for each sale.
    ReportBand *master = FReport.Template.band(QStringLiteral("Satirlar"));
    master->OutlineText = QStringLiteral("Satis.\"URUN\"");
    PreparedReport out;
    FReport.Prepare(out);
    // Three customers and eight sales. The first customer has three sales, so entries 1 to 3 are
    // his and entry 4 is the second customer.
    ASSERT_EQ(out.Outline.size(), 3 + 8);
    EXPECT_EQ(out.Outline[0].Text, QStringLiteral("Akın Market"));
    EXPECT_EQ(out.Outline[0].Level, 0);
    EXPECT_EQ(out.Outline[1].Text, QStringLiteral("Çay"));
    // A sale lies one level below its group, and its Y is larger because its band is printed under
    // the group header.
    EXPECT_EQ(out.Outline[1].Level, 1);
    EXPECT_GT(out.Outline[1].Y, out.Outline[0].Y);
    EXPECT_EQ(out.Outline[4].Text, QStringLiteral("Bakkal Ömer"));
    // The PDF carries it as its bookmarks.
    const QString pdf = FDb.path(QStringLiteral("outline.pdf"));
    FReport.Export(pdf, ReportExportFormat::Pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Looks in the raw bytes of the file, so the entry naming the outline must be written
    // uncompressed for this to find it.
    EXPECT_TRUE(f.readAll().contains("/Outlines"));
}
