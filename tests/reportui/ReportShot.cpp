// Saves pictures of the report preview and the report designer over a small
// SQLite database, for the documentation:
//   ReportShot <folder>   (under a display, e.g. Xvfb)
#include "FormatSettings.h"
#include "QtDbSession.h"
#include "ShotSupport.h"
#include "Report.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "ReportXml.h"

#include <QApplication>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {
// The query, table and column names here must match the CREATE TABLE and inserts in main, and main
// finds the memo mTutar by its name. Sorting by MUSTERI first keeps each customer's rows together
// for the group band, whose Condition is that column. Header and row memos share Left and Width so
// the columns line up, and 15 + 85 + 30 + 60 fills the 190 of the full-width memos.
const QByteArray kTemplate = R"(<Report>
  <Variables><Variable Name="BASLIK" Value="Müşteri Satış Raporu"/></Variables>
  <Query Name="Satis"><SQL>SELECT * FROM SATIS ORDER BY MUSTERI, ID</SQL></Query>
  <Page>
    <Band Kind="ReportTitle" Name="Baslik" Height="24">
      <Memo Name="mBaslik" Left="0" Top="0" Width="130" Height="9" FontSize="16" FontStyle="Bold" FontColor="#1F3F6F">[BASLIK]</Memo>
      <Memo Name="mTarih" Left="0" Top="10" Width="130" Height="6" FontColor="#505050" FormatKind="DateTime" Format="dd.mm.yyyy">Tarih: [Date]</Memo>
      <Barcode Name="bKod" Left="140" Top="0" Width="50" Height="20" Expression="'869000000123'"/>
    </Band>
    <Band Kind="ColumnHeader" Name="KolonBasi" Height="7">
      <Memo Name="h1" Left="0" Top="0" Width="15" Height="7" FontStyle="Bold" Fill="#DCE6F2" Frame="Bottom">No</Memo>
      <Memo Name="h2" Left="15" Top="0" Width="85" Height="7" FontStyle="Bold" Fill="#DCE6F2" Frame="Bottom">Ürün</Memo>
      <Memo Name="h3" Left="100" Top="0" Width="30" Height="7" FontStyle="Bold" Fill="#DCE6F2" Frame="Bottom" HAlign="Right">Miktar</Memo>
      <Memo Name="h4" Left="130" Top="0" Width="60" Height="7" FontStyle="Bold" Fill="#DCE6F2" Frame="Bottom" HAlign="Right">Tutar</Memo>
    </Band>
    <Band Kind="GroupHeader" Name="MusteriBasi" Height="9" Condition='Satis."MUSTERI"' OutlineText='Satis."MUSTERI"'>
      <Memo Name="mMusteri" Left="0" Top="2" Width="190" Height="7" FontStyle="Bold" FontSize="11">[Satis."MUSTERI"]</Memo>
    </Band>
    <Band Kind="MasterData" Name="Satirlar" Height="6" DataSet="Satis">
      <Memo Name="mNo" Left="0" Top="0" Width="15" Height="6">[Line#]</Memo>
      <Memo Name="mUrun" Left="15" Top="0" Width="85" Height="6">[Satis."URUN"]</Memo>
      <Memo Name="mMiktar" Left="100" Top="0" Width="30" Height="6" HAlign="Right">[Satis."MIKTAR"]</Memo>
      <Memo Name="mTutar" Left="130" Top="0" Width="60" Height="6" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">[Satis."TUTAR"]</Memo>
    </Band>
    <Band Kind="GroupFooter" Name="MusteriSonu" Height="8">
      <Memo Name="mAra" Left="100" Top="0" Width="90" Height="6" HAlign="Right" FontStyle="Bold" Frame="Top" FormatKind="Numeric" Format="#,##0.00">Toplam: [SUM(Satis."TUTAR", Satirlar)]</Memo>
    </Band>
    <Band Kind="ReportSummary" Name="Ozet" Height="10">
      <Memo Name="mGenel" Left="100" Top="2" Width="90" Height="7" HAlign="Right" FontStyle="Bold" FontSize="11" Fill="#FFF2CC" FormatKind="Numeric" Format="#,##0.00">Genel Toplam: [SUM(Satis."TUTAR")]</Memo>
    </Band>
    <Band Kind="PageFooter" Name="SayfaSonu" Height="7">
      <Line Name="cizgi" Left="0" Top="0" Width="190" Height="0"/>
      <Memo Name="mSayfa" Left="0" Top="1" Width="190" Height="6" HAlign="Center" FontColor="#505050">Sayfa [Page#] / [TotalPages#]</Memo>
    </Band>
  </Page>
</Report>)";

} // namespace

// Fills a table with made-up sales, prepares the report once for the preview picture, then opens
// the same report in the designer for the second. The windows are shown one after the other, each
// hidden once it is grabbed.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The display separators the main window sets.
    FormatSettings::global().DecimalSeparator = u',';
    // Set before Prepare so that the pages are formatted with them: under "#,##0.00" the amount
    // 64.75 reads 64,75.
    FormatSettings::global().ThousandSeparator = u'.';
    // Counted after QApplication has taken its own options, such as -platform, out of argc and
    // argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: ReportShot <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Declared before the session, so it is destroyed after it: the folder is removed only once
    // the session is gone.
    QTemporaryDir dir;
    const std::unique_ptr<QtDbSession> database = shotDatabase(dir);
    QtDbSession &session = *database;
    session.execute(QStringLiteral("CREATE TABLE SATIS (ID INTEGER, MUSTERI VARCHAR(40), URUN VARCHAR(40), MIKTAR INTEGER, TUTAR REAL)"));
    const char *customers[] = {"Akın Market", "Bakkal Ömer", "Çınar Gıda", "Deniz Şarküteri"};
    const char *products[] = {"Çay 1 kg", "Toz Şeker 5 kg", "Un 10 kg", "Beyaz Peynir", "Siyah Zeytin", "Ayçiçek Yağı 5 l"};
    // Fixed arithmetic instead of random values, so every run gives the same rows. Row 1 gets
    // customer 7 % 4 = 3 (Deniz Şarküteri), product 1 (Toz Şeker 5 kg), quantity 2 and amount 37 *
    // 1.75 = 64.75; each customer gets ten rows. The names go between quotes unescaped, so they
    // must hold no apostrophe. QString::arg writes the amount with a decimal point whatever the
    // display separators are, as SQL needs.
    for (int i = 1; i <= 40; ++i)
        session.execute(QStringLiteral("INSERT INTO SATIS VALUES (%1, '%2', '%3', %4, %5)")
                            .arg(i)
                            .arg(QString::fromUtf8(customers[(i * 7) % 4]), QString::fromUtf8(products[i % 6]))
                            .arg(i % 9 + 1)
                            .arg((i * 37 % 500) * 1.75));

    Report report;
    report.Template = reportFromXml(kTemplate);
    // The lambda holds a reference, so the session has to outlive the report; it does, being
    // declared earlier.
    report.SetSession([&session] { return &session; });
    report.FileName = dir.filePath(QStringLiteral("satis.fr3"));
    report.OutlineVisible = true;

    PreparedReport pages;
    report.Prepare(pages);
    // The pages are moved into the dialog, so the local variable must not be used after this.
    ReportPreviewDialog preview(report, std::move(pages), QStringLiteral("satis.fr3"));
    preview.resize(1100, 800);
    preview.outlineTree()->expandAll();
    preview.show();
    // Fitted after resize and show, because the zoom is worked out from the size of the viewport.
    preview.previewWidget()->fitToWidth();
    grabShot(&preview, folder + QStringLiteral("/report-preview.png"));
    preview.hide();

    ReportDesigner designer(report);
    designer.resize(1280, 820);
    designer.show();
    QApplication::processEvents();
    // Both items must exist, since topLevelItem and child return null for a missing index.
    designer.dataTree()->topLevelItem(0)->child(0)->setExpanded(true);
    // Sets the state of every item, not just the match, so mTutar ends up as the only object
    // selected.
    for (DesignObjectItem *i : designer.scene()->objectItems())
        i->setSelected(i->model().Name == QLatin1String("mTutar"));
    grabShot(&designer, folder + QStringLiteral("/report-designer.png"));
    designer.hide();
    return 0;
}
