// The main window's settings actions through the input dialogs, and the
// report data module connected at start-up to the connector's server.
#include "FixtureDatabase.h"
#include "BaseDataMod.h"
#include "InputDialogs.h"
#include "Main.h"
#include "MessageSink.h"
#include "TestSupport.h"
#include "UiTools.h"
#include "kvComp.h"
#include <QPushButton>
#include "kvUniDM.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

namespace {
using Answer = InputDialogs::ScopedAnswer;
} // namespace

// One lambda answers both dialogs. The first is rejected and the second accepted, and the text is
// emptied each time, so the first pass shows that a cancelled edit leaves the settings alone and
// the second that an empty text counts as a value to write.
TEST(MainWindowActions, PriceNameIsEditedThroughTheTextDialog)
{
    TempProgramFolder home;
    // Written before the window is constructed, so that the window already finds "Liste 1" as the
    // current price name.
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\nERPTIPI=LOGO\n[DATABASE]\nFIYATADI=Liste 1\n");
    RecordingMessages messages;
    TmainForm form;
    ASSERT_TRUE(form.cmdFiyatAdi->isEnabled());
    QString shown;
    // The lambda captures this by reference, so changing it later changes the answer of the
    // handler that is already installed.
    bool confirm = false;
    Answer answer([&](TminiDialog *d) {
        auto *t = qobject_cast<TinputTextDlg *>(d);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a lambda that returns int.
        EXPECT_NE(t, nullptr);
        shown = t->cxTextEdit1->text();
        EXPECT_EQ(t->myPanel->Header(), QStringLiteral("Fiyat Adı"));
        EXPECT_EQ(t->myPanel->Remark(), QStringLiteral("Uygulanacak Fiyat Tanımı"));
        // The text is changed before the answer is given. Without an edit in the cancelled pass,
        // "unchanged" would prove nothing.
        t->cxTextEdit1->setText(QString());
        return confirm ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    form.cmdFiyatAdi->trigger();
    EXPECT_EQ(shown, QStringLiteral("Liste 1"));
    TBaseReaderWriter &rw = form.Options().ReaderWriter();
    // The default is empty, so a lost entry would read as an empty text and fail the comparison as
    // well.
    EXPECT_EQ(rw.ReadString(QStringLiteral("DATABASE"), QStringLiteral("FIYATADI"), QString()), QStringLiteral("Liste 1"))
        << "cancelled: unchanged";
    confirm = true;
    form.cmdFiyatAdi->trigger();
    // The file's raw text is searched because ReadString with an empty default gives the same
    // result for an empty entry and for a missing one. Either line ending is accepted.
    EXPECT_TRUE(QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat"))).contains(QStringLiteral("FIYATADI=\n")) ||
                QString::fromUtf8(home.read(QStringLiteral("Korvane.Dat"))).contains(QStringLiteral("FIYATADI=\r\n")))
        << "an empty text is written";
}

// The position in the list and the stored number differ by one: choosing position 3 stores 2, and
// the next dialog turns that 2 back into position 3.
TEST(MainWindowActions, BonusKindIsChosenThroughTheRadioDialog)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\nERPTIPI=LOGO\n");
    RecordingMessages messages;
    TmainForm form;
    ASSERT_TRUE(form.cmdPrimAyar->isEnabled());
    // Starts at a value no radio group reports, neither a position nor "nothing chosen", so a
    // dialog that did not run cannot pass the check for 0.
    int preselected = -2;
    QStringList items;
    Answer answer([&](TminiDialog *d) {
        auto *r = qobject_cast<TinputRadioBoxDlg *>(d);
        preselected = r->cxRadioGroup1->ItemIndex();
        // The lambda runs once for each dialog, so the list is emptied first; otherwise a second
        // run would leave eight captions instead of four.
        items.clear();
        for (int i = 0; i < r->cxRadioGroup1->Count(); ++i)
            items << r->cxRadioGroup1->Button(i)->text();
        EXPECT_EQ(r->HeaderImageIndex(), 117);
        r->cxRadioGroup1->SetItemIndex(3);
        return int(QDialog::Accepted);
    });
    form.cmdPrimAyar->trigger();
    EXPECT_EQ(preselected, 0) << "no setting: \"Prim Kullanılmıyor\"";
    EXPECT_EQ(items, (QStringList{"Prim Kullanılmıyor", "Satıştan Prim", "Tahsilattan Prim", "Satış + Tahsilattan Prim"}));
    // The default -9 is no expected value, so a setting that was not written shows up as -9 and
    // not as a plausible kind.
    EXPECT_EQ(form.Options().ReaderWriter().ReadInteger(QStringLiteral("GENEL"), QStringLiteral("PRIMTIPI"), -9), 2);
    // The handler notes the position before it selects 3 again, so the 3 checked next can only
    // come from the saved setting.
    form.cmdPrimAyar->trigger();
    EXPECT_EQ(preselected, 3);
}

TEST(MainWindowStartup, DataModuleIsConnectedToTheConnectorsServer)
{
    testkit::FixtureDatabase fixture{"4m1a"};
    ASSERT_TRUE(fixture.create());
    TempProgramFolder home;
    const DbConnectionSettings &s = fixture.settings();
    home.write(QStringLiteral("Korvane.Dat"),
               "[GENEL]\r\nERPTIPI=4M1A\r\n[DATABASE]\r\nSERVER=" + s.server.toUtf8() + "\r\nPORT="
                   + QByteArray::number(s.port) + "\r\nDATABASE=" + fixture.path().toUtf8() + "\r\nUSER="
                   + s.user.toUtf8() + "\r\nPASSWORD=" + s.password.toUtf8() + "\r\n");
    RecordingMessages messages;
    {
        // The window lives in an inner block so that it is destroyed before the fixture drops the
        // database; Firebird refuses to drop a database that others still have open.
        TmainForm form;
        form.show();
        ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n').toStdString();
        ASSERT_NE(form.DataMod(), nullptr);
        ASSERT_NE(form.DataMod()->conn(), nullptr);
        // The connector and the data module must not share a session object, although both talk to
        // the same server.
        EXPECT_NE(form.DataMod()->conn(), kvUniversalDataMod->conn()) << "a session of its own";
        EXPECT_EQ(form.DataMod()->ServerType(), ssFirebird);
        // A non-null connection alone would not show that it works, so a real query has to bring
        // back at least one row.
        EXPECT_GT(form.DataMod()->GetDBValue(QStringLiteral("Select Count(*) From FIRMALAR")).toInt(), 0);
        EXPECT_EQ(form.CreateDBToolsTable()->ServerType(), ssFirebird);
        form.hide();
    }
    fixture.drop();
}

// The data module is still created when the window is shown, but without a session. One error in
// total means that its missing connection is not reported a second time.
TEST(MainWindowStartup, WithoutAnErpConnectionTheDataModuleStaysUnconnected)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), kUnreachableErpSettings);
    RecordingMessages messages;
    TmainForm form;
    form.show();
    ASSERT_NE(form.DataMod(), nullptr);
    EXPECT_EQ(form.DataMod()->conn(), nullptr);
    EXPECT_EQ(messages.sink.errors.size(), 1) << "only the connector's own failure is reported";
    form.hide();
}

TEST(MainWindowActions, EveryActionOpensItsFormAndAMissingOperationShowsTheConnectorsError)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\nERPTIPI=LOGO\nBOLGEKONTROL=1\n");
    RecordingMessages messages;
    TmainForm form;
    // Emptied here so that the search for the abstract operation at the end sees only errors
    // raised by the actions.
    messages.sink.errors.clear(); // the connector's own connection failure
    QStringList opened, texts;
    bool primStayedOpen = true;
    Tools::ScopedModalAnswer answer([&](QDialog *d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        // The texts are taken before the dialog is shown. A hidden button is noted as "-", so
        // "Tamam/-" means an OK button and no Cancel.
        if (auto *m = qobject_cast<TminiDialog *>(d))
            texts << QStringLiteral("%1|%2|%3|%4|%5")
                         .arg(d->windowTitle(), m->myPanel->Header(), m->myPanel->Remark())
                         .arg(m->HeaderImageIndex())
                         .arg((m->okButton->isHidden() ? QStringLiteral("-") : m->okButton->text())
                              + u'/' + (m->cancelButton->isHidden() ? QStringLiteral("-") : m->cancelButton->text()));
        // The handler stands in for the modal loop, so it shows the dialog itself and lets events
        // run. A form that closes itself while opening has then done so before its visibility is
        // read.
        d->show();
        QCoreApplication::processEvents();
        if (opened.last() == QLatin1String("TprimListForm"))
            primStayedOpen = d->isVisible();
        d->reject();
        return d->result();
    });
    // The order of Actions() decides the order of both lists below, so moving an action in the
    // window means moving its entry in each.
    for (QAction *a : form.Actions())
        a->trigger();
    EXPECT_EQ(opened, (QStringList{"TaracKapasiteFrm", "TziyaretForm", "TtaleplerFrm", "TGPSDataForm", "TlogForm",
                                   "TbolgeKontrolFrm", "TkrediKartForm", "TodemeKomisyonFrm", "TBorcVadesiForm",
                                   "TinputTextDlg", "TurunKisitlamaForm", "TgenelAyarlarFrm", "TprimListForm",
                                   "TinputRadioBoxDlg"}));
    EXPECT_FALSE(primStayedOpen) << "without its salesmen the bonus list does not open";
    // Caption, header, remark, header image, OK / Cancel of each form.
    const QStringList expected = {
        "Araç Kapasiteleri|Araç Kapasiteleri|Araç Kapasitelerini Girin. Bu değerler  Android Üzerinde "
        "Kullanılacaktır|2|Tamam/-",
        "Müşteri Ziyaretleri|Müşteri Ziyaretleri|Plasiyer Müşteri Ziyaretleri Listesi|9|Kapat/-",
        "Plasiyer Talepleri|Plasiyer Talepleri|Plasiyer Talepleri|3|Kapat/-",
        "GPS Bilgileri|GPS Bilgileri|Plasiyer GPS Konum Bilgileri|11|Kapat/-",
        "İşlemler|İşlemler Geçmişi||12|Kapat/-",
        "Bölge Kontrol|Bölge Kontrol|Bölge tanımlarındaki Müşterileri Satış/Tahsilat/Ziyaret Kontrolu|14|Kapat/-",
        "Kredi Kart Ayarları|Kredi Kart Ayarları|Cihazda Kullanılacak Kredi Kartı Ayarları|4|Tamam/İptal",
        "Ödeme Komisyonları|Ödeme Komisyonları|Ödeme Türüne Göre Fiyatlara Uygulanacak Komisyon Oranları|0|-/KAPAT",
        "Borç Vadesi Ayarları|Vadeli Borç Ayarları|Vadeli Borçlar İçin Satış Ayarları|4|Tamam/İptal",
        "Fiyat Adı|Fiyat Adı|Uygulanacak Fiyat Tanımı|88|Tamam/İptal",
        "Ürün Kısıtlamaları|Ürün Kısıtlamaları|Cihaz Üzerinde Satıalabilecek Maximum Ürün Miktarları|13|Kapat/-",
        "Genel Ayarlar|Genel Ayarlar|Program Çalışma Ayarları|10|Tamam/İptal",
        "Personel Primleri|Personel Primleri||7|Tamam/İptal",
        "Prim Ayarları|Prim Ayarları|Prim Ayarları|117|Tamam/İptal"};
    // Fatal, because the loop below uses one index for the texts, the expectations and the class
    // names.
    ASSERT_EQ(texts.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(texts[i], expected[i]) << opened[i];
    EXPECT_TRUE(messages.sink.errors.contains(QStringLiteral("Abstract operation called: SelectPersonelPrimSQL")))
        << messages.sink.errors.join(u'\n');
    // A second press makes a fresh form.
    form.cmdTalep->trigger();
    // The last entry must be the requests form again, though it was opened and rejected earlier in
    // the loop.
    EXPECT_EQ(opened.last(), QStringLiteral("TtaleplerFrm"));
}
