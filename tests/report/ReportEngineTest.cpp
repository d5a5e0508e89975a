// The engine end to end: templates of every band kind printed from a SQLite
// database into PDF and read back by poppler's tools, groups and aggregates,
// variables and parameters, the report script, page breaks, the exports and
// the errors that name what is wrong.
#include "FormatSettings.h"
#include "ReportError.h"
#include "ReportTestSupport.h"

#include <QFile>

namespace {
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

class ReportEngine : public ::testing::Test {
protected:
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
    for (const QString &e : expected) {
        const qsizetype found = text.indexOf(e, at);
        ASSERT_GE(found, 0) << "missing in order: " << e << "\n--- text:\n" << text;
        at = found + e.size();
    }
}
