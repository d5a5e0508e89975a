// The settings dialogs against the settings file, and the forms on a SQLite
// connector: the helper grid's key assigned by the database, and the region
// control refusing a server that is not SQL Server.
#include "FeatureFormsSupport.h"
#include "GridDelegates.h"
#include "TestSupport.h"
#include "Main.h"
#include "bolgeKontrol.h"
#include "UiTools.h"
#include "activityLists.h"
#include "helperGrids.h"
#include "settingsForms.h"
#include "talepler.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

struct SettingsForms : ::testing::Test {
    TempProgramFolder home;
    RecordingMessages messages;
    std::unique_ptr<SettingsMainWindow> main;
    void SetUp() override
    {
        home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\r\nERPTIPI=LOGO\r\n");
        main = std::make_unique<SettingsMainWindow>();
    }
    QByteArray file() const { return home.read(QStringLiteral("Korvane.Dat")); }
    TBaseReaderWriter &rw() { return main->Options().ReaderWriter(); }
};

} // namespace

TEST_F(SettingsForms, GeneralSettingsWriteTheirDefaultsOnOk)
{
    TgenelAyarlarFrm form(main.get());
    form.show();
    EXPECT_EQ(form.fldCariOp->currentText(), QStringLiteral("Kullanılmıyor"));
    EXPECT_EQ(form.fldCariField->currentText(), QStringLiteral("Firma Kodu"));
    EXPECT_EQ(form.fldCariField->count(), 14);
    EXPECT_EQ(form.fldStokField->count(), 9);
    EXPECT_EQ(form.fldBankaField->count(), 7);
    EXPECT_EQ(form.fldBankaOp->itemData(10).toInt(), 9) << "\"Küçüktür\" = 9";
    EXPECT_FALSE(form.gpsCB->isChecked());
    form.fldStokop->setCurrentIndex(form.fldStokop->findData(2));
    form.fldStokField->setCurrentIndex(form.fldStokField->findData(3));
    form.fldStokValue->setText(QStringLiteral("ÇİKOLATA"));
    form.cmdOK->trigger();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(rw().ReadString(QStringLiteral("GENEL"), QStringLiteral("GPSDOGRULAMA"), QString()), QStringLiteral("0"));
    for (const char *section : {"CARIFILTRE", "BANKAFILTRE"}) {
        EXPECT_EQ(rw().ReadString(QLatin1String(section), QStringLiteral("OP"), QString()), QStringLiteral("-1")) << section;
        EXPECT_EQ(rw().ReadString(QLatin1String(section), QStringLiteral("FIELD"), QString()), QStringLiteral("0")) << section;
        EXPECT_TRUE(file().contains(QByteArray("[") + section + "]\r\nOP=-1\r\nFIELD=0\r\nVALUE=\r\n")) << section;
    }
    EXPECT_EQ(rw().ReadInteger(QStringLiteral("STOKFILTRE"), QStringLiteral("OP"), -9), 2);
    EXPECT_EQ(rw().ReadInteger(QStringLiteral("STOKFILTRE"), QStringLiteral("FIELD"), -9), 3);
    EXPECT_EQ(rw().ReadString(QStringLiteral("STOKFILTRE"), QStringLiteral("VALUE"), QString()), QStringLiteral("ÇİKOLATA"));

    TgenelAyarlarFrm again(main.get());
    again.show();
    EXPECT_EQ(again.fldStokop->currentText(), QStringLiteral("İçerir"));
    EXPECT_EQ(again.fldStokField->currentText(), QStringLiteral("Alt Grup Adı"));
    again.reject();
}

TEST_F(SettingsForms, CancelLeavesTheSettingsFileByteForByte)
{
    // A first closing stores the forms' action shortcuts, as every form does.
    for (const QMetaObject *cls : {&TgenelAyarlarFrm::staticMetaObject, &TkrediKartForm::staticMetaObject,
                                   &TBorcVadesiForm::staticMetaObject}) {
        std::unique_ptr<QObject> o(cls->newInstance(Q_ARG(QWidget *, main.get())));
        auto *d = qobject_cast<QDialog *>(o.get());
        d->show();
        d->reject();
    }
    const QByteArray before = file();
    {
        TgenelAyarlarFrm form(main.get());
        form.show();
        form.gpsCB->setChecked(true);
        form.fldCariOp->setCurrentIndex(3);
        form.fldBankaValue->setText(QStringLiteral("X"));
        form.cancelButton->click();
    }
    {
        TkrediKartForm form(main.get());
        form.show();
        form.kkKomisyonu->setText(QStringLiteral("9"));
        form.kkFiyatGrubu->setCurrentIndex(3);
        form.cancelButton->click();
    }
    {
        TBorcVadesiForm form(main.get());
        form.show();
        form.borcCB->setChecked(true);
        form.borcGun->setValue(30);
        form.cancelButton->click();
    }
    EXPECT_EQ(file(), before);
}

TEST_F(SettingsForms, CreditCardAndDueDateSettings)
{
    rw().WriteInteger(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTTAHSILATFIYATGRUBU"), 3);
    {
        TkrediKartForm form(main.get());
        form.show();
        EXPECT_EQ(form.kkKomisyonu->text(), QStringLiteral("0"));
        EXPECT_EQ(form.kkFiyatGrubu->currentText(), QStringLiteral("3. Fiyat"));
        // A percentage that is no number is refused by name; nothing is written.
        form.kkKomisyonu->setText(QStringLiteral("%2"));
        form.cmdOK->trigger();
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(messages.sink.errors.size(), 1);
        EXPECT_EQ(messages.sink.errors[0],
                  QString::fromUtf8("\"%2\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));
        EXPECT_EQ(rw().ReadString(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTKOMISYONYUZDESI"), QStringLiteral("yok")),
                  QStringLiteral("yok"));
        // A point and three digits reads as two amounts: refused, both named.
        form.kkKomisyonu->clear();
        QTest::keyClicks(form.kkKomisyonu, QStringLiteral("1.500"));
        form.cmdOK->trigger();
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(messages.sink.errors.size(), 2);
        EXPECT_EQ(messages.sink.errors[1],
                  QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                                    "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın."));
        EXPECT_EQ(rw().ReadString(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTKOMISYONYUZDESI"), QStringLiteral("yok")),
                  QStringLiteral("yok"));
        form.kkKomisyonu->setText(QStringLiteral("2,5"));
        form.kkKullanCB->setChecked(true);
        form.cmdOK->trigger();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(rw().ReadString(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTKOMISYONYUZDESI"), QString()),
              QStringLiteral("2,5"))
        << "kept as typed";
    EXPECT_EQ(rw().ReadInteger(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTTAHSILATFIYATDEGISTIR"), -9), 1);
    EXPECT_EQ(rw().ReadInteger(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTTAHSILATFIYATGRUBU"), -9), 3);
    for (int stored : {0, 5}) {
        rw().WriteInteger(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTTAHSILATFIYATGRUBU"), stored);
        TkrediKartForm form(main.get());
        form.show();
        EXPECT_EQ(form.kkFiyatGrubu->currentIndex(), -1) << stored;
        form.cmdOK->trigger();
        EXPECT_EQ(rw().ReadInteger(QStringLiteral("GENEL"), QStringLiteral("KREDIKARTTAHSILATFIYATGRUBU"), -9), 0);
    }

    TBorcVadesiForm debt(main.get());
    debt.show();
    EXPECT_EQ(debt.borcGun->value(), 7) << "shown while the key is absent";
    EXPECT_FALSE(debt.borcCB->isChecked());
    debt.borcCB->setChecked(true);
    debt.borcGun->setValue(45);
    debt.cmdOK->trigger();
    EXPECT_EQ(rw().ReadInteger(QStringLiteral("GENEL"), QStringLiteral("BORCVADESI"), -9), 1);
    EXPECT_EQ(rw().ReadInteger(QStringLiteral("GENEL"), QStringLiteral("BORCVADEGUNU"), -9), 45);
}

// A percentage the file holds ("1.500", "." decimals, as the settings are
// kept, or written by hand) is the send's to read: the form shows it in the
// display format ("1,5") and, left unchanged, writes it back as it stood.
// What the user types is checked as every typed number, and the send reads
// what the form wrote as the rate the user meant.
TEST_F(SettingsForms, TheCreditCardFormKeepsTheStoredRateAndTheSendReadsWhatItWrites)
{
    const QString section = QStringLiteral("GENEL"), rateKey = QStringLiteral("KREDIKARTKOMISYONYUZDESI"),
                  groupKey = QStringLiteral("KREDIKARTTAHSILATFIYATGRUBU");
    auto sendsRate = [] {
        std::unique_ptr<SqliteFormsConnector> dm(TkvUniversalDataMod::Create<SqliteFormsConnector>());
        return dm->KrediKartKomisyonOrani();
    };
    auto open = [](TkrediKartForm &form) {
        form.show();
        QApplication::setActiveWindow(&form);
        form.kkKomisyonu->setFocus();
    };
    auto retype = [](TkrediKartForm &form, const QString &text) {
        form.kkKomisyonu->selectAll();
        QTest::keyClick(form.kkKomisyonu, Qt::Key_Delete);
        QTest::keyClicks(form.kkKomisyonu, text);
    };
    // Shown as the form shows every number (under "," and ".", "1.500"
    // would read one thousand five hundred); confirmed unchanged, the file
    // keeps the text as it stood.
    const struct {
        const char *stored, *shown;
    } stored[] = {{"2.25", "2,25"}, {"2,5", "2,5"}, {"1.250,5", "1250,5"}, {"%2", "%2"}, {"1.500", "1,5"}};
    for (const auto &c : stored) {
        rw().WriteString(section, rateKey, QString::fromUtf8(c.stored));
        TkrediKartForm form(main.get());
        open(form);
        EXPECT_EQ(form.kkKomisyonu->text(), QString::fromUtf8(c.shown)) << c.stored;
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible()) << c.stored << ": " << messages.sink.errors.join(u'\n');
        EXPECT_EQ(rw().ReadString(section, rateKey, QString()), QString::fromUtf8(c.stored));
    }
    rw().WriteInteger(section, groupKey, 2);
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
    EXPECT_EQ(rw().ReadString(section, rateKey, QString()), QStringLiteral("1.500"));
    EXPECT_DOUBLE_EQ(sendsRate(), 1.5);
    {
        // Only the price group changes; F2 confirms.
        TkrediKartForm form(main.get());
        open(form);
        form.kkFiyatGrubu->setFocus();
        QTest::keyClick(form.kkFiyatGrubu, Qt::Key_Down);
        EXPECT_EQ(form.kkFiyatGrubu->currentText(), QStringLiteral("3. Fiyat"));
        QTest::keyClick(form.kkFiyatGrubu, Qt::Key_F2);
        EXPECT_FALSE(form.isVisible()) << messages.sink.errors.join(u'\n');
    }
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
    EXPECT_EQ(rw().ReadString(section, rateKey, QString()), QStringLiteral("1.500"));
    EXPECT_EQ(rw().ReadInteger(section, groupKey, -9), 3);
    EXPECT_DOUBLE_EQ(sendsRate(), 1.5);

    // Typed: refused when it reads two ways, the file untouched (the stored
    // text itself, typed over what the form shows, too); kept as typed when
    // the send reads it so; a grouped whole amount kept as the send reads it.
    {
        TkrediKartForm form(main.get());
        open(form);
        EXPECT_EQ(form.kkKomisyonu->text(), QStringLiteral("1,5"));
        retype(form, QStringLiteral("1.500"));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(messages.sink.errors.size(), 1);
        EXPECT_EQ(messages.sink.errors[0],
                  QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                                    "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın."));
        EXPECT_EQ(QApplication::focusWidget(), form.kkKomisyonu);
        EXPECT_EQ(rw().ReadString(section, rateKey, QString()), QStringLiteral("1.500"));
        retype(form, QStringLiteral("2.500"));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(messages.sink.errors.size(), 2);
        EXPECT_TRUE(messages.sink.errors[1].startsWith(QString::fromUtf8("\"2.500\" iki ayrı tutar olarak okunabilir: ")))
            << messages.sink.errors[1];
        EXPECT_EQ(rw().ReadString(section, rateKey, QString()), QStringLiteral("1.500"));
        form.cancelButton->click();
    }
    const struct {
        const char *typed, *stored;
        double rate;
    } typed[] = {{"2,5", "2,5", 2.5}, {"2.25", "2.25", 2.25}, {"1.250,5", "1.250,5", 1250.5},
                 {"1.234.567", "1234567", 1234567}, {"1,500", "1,500", 1.5}};
    for (const auto &t : typed) {
        TkrediKartForm form(main.get());
        open(form);
        retype(form, QString::fromUtf8(t.typed));
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible()) << t.typed;
        EXPECT_EQ(rw().ReadString(section, rateKey, QString()), QString::fromUtf8(t.stored)) << t.typed;
        EXPECT_DOUBLE_EQ(sendsRate(), t.rate) << t.typed;
    }
    EXPECT_EQ(messages.sink.errors.size(), 2) << messages.sink.errors.join(u'\n');
}

namespace {
// The forms' SQLite connector, with requests and visits of its own.
class SqliteConnector : public SqliteFormsConnector {
public:
    explicit SqliteConnector(QObject *owner = nullptr) : SqliteFormsConnector(owner) {}
    // Requests; the conversion is the contract's, which makes no transfer.
    QString talepBaslikSQL() override { return QStringLiteral("SELECT ID, SENDSERVER, TARIH, 'Ali' AS ADSOYAD FROM TBLTALEPBASLIK"); }
    QString talepDetaySQL() override { return QStringLiteral("SELECT MIKTAR, 'Çay' AS CINSI, 'KOLİ' AS BIRIMADI FROM TBLTALEPDETAY"); }
    // A visit list that does not select the visit's ID.
    QString ziyaretSQL() override { return QStringLiteral("SELECT PERSONEL AS ADSOYAD, ACIKLAMA, TARIH FROM TBLKVZIYARET"); }
};

struct SqliteForms : ::testing::Test {
    TempProgramFolder home;
    RecordingMessages messages;
    std::unique_ptr<SqliteConnector> dm;
    std::unique_ptr<ProgramConnector> program;
    void SetUp() override
    {
        dm.reset(TkvUniversalDataMod::Create<SqliteConnector>());
        dm->ConnectToDB();
        dm->setCommandLineArguments({QStringLiteral("-U")});
        dm->checkExtraTable();
        program = std::make_unique<ProgramConnector>(dm.get());
    }
};
} // namespace

TEST_F(SqliteForms, HelperRowsTakeTheKeyTheDatabaseAssigns)
{
    {
        TaracKapasiteFrm form;
        form.show();
        ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
        TGridView *v = form.cxGrid1->View();
        QAbstractItemModel *m = v->model();
        const int per = v->ColumnOfField(QStringLiteral("PERSONEL"));
        const int cap = v->ColumnOfField(QStringLiteral("KAPASITE"));
        for (int key : {6, 5}) {
            const int row = v->AppendRecord();
            EXPECT_TRUE(v->GridModel()->FieldValue(row, QStringLiteral("ID")).isNull()) << "no key drawn here";
            ASSERT_TRUE(m->setData(m->index(row, per), key));
            ASSERT_TRUE(v->PostEditedRow()) << messages.sink.errors.join(u'\n');
        }
        EXPECT_EQ(form.helperQ->Value(0, QStringLiteral("ID")).toInt(), 1);
        EXPECT_EQ(form.helperQ->Value(1, QStringLiteral("ID")).toInt(), 2);
        EXPECT_EQ(v->GridModel()->DisplayText(1, per), QStringLiteral("Mehmet Öztürk"));
        ASSERT_TRUE(m->setData(m->index(1, cap), 1500.0));
        ASSERT_TRUE(v->PostEditedRow());
        form.close();
    }
    const DbResult r = dm->conn()->select(QStringLiteral("SELECT ID, PERSONEL, KAPASITE FROM TBLPERSONELHELPER ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(1, QStringLiteral("PERSONEL")).toInt(), 5);
    EXPECT_DOUBLE_EQ(r.value(1, QStringLiteral("KAPASITE")).toDouble(), 1500);
    EXPECT_TRUE(r.isNull(0, QStringLiteral("KAPASITE")));
}

TEST_F(SqliteForms, RegionControlSaysOnceThatItNeedsSqlServer)
{
    TbolgeKontrolFrm form;
    form.show();
    ASSERT_EQ(messages.sink.errors.size(), 1) << messages.sink.errors.join(u'\n');
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("SQL Server")));
    EXPECT_FALSE(form.cxButton1->isEnabled());
    form.close();
}

// "Bölge Kontrol" on a server that is not SQL Server: its error, and no form.
TEST_F(SqliteForms, RegionControlOpensNothingOnAnotherServer)
{
    home.write(QStringLiteral("Korvane.Dat"), "[GENEL]\nBOLGEKONTROL=1\n");
    TmainForm main;
    ProgramConnector connector(dm.get()); // the window made none: no ERP kind
    QStringList opened;
    Tools::ScopedModalAnswer answer([&](QDialog *d) {
        opened << QString::fromLatin1(d->metaObject()->className());
        d->reject();
        return d->result();
    });
    main.cmdBolgeKontrol->trigger();
    ASSERT_EQ(messages.sink.errors.size(), 1) << messages.sink.errors.join(u'\n');
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("SQL Server")));
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u' ');
}

TEST_F(SqliteForms, AConnectorWithoutATransferMarksTheRequestSent)
{
    DbSession &db = *dm->conn();
    db.execute(QStringLiteral("INSERT INTO TBLTALEPBASLIK (PLASIYER, SENDSERVER) VALUES (5, 0)"));
    db.execute(QStringLiteral("INSERT INTO TBLTALEPDETAY (BASLIKID, MIKTAR) VALUES (1, 3)"));
    TtaleplerFrm form;
    form.show();
    QAbstractItemModel *m = form.cxGrid1->View()->model();
    EXPECT_EQ(m->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    form.cxButton1->click();
    EXPECT_EQ(db.select(QStringLiteral("SELECT SENDSERVER FROM TBLTALEPBASLIK")).value(0, 0).toInt(), 1);
    EXPECT_EQ(m->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked) << "\"Depo H.\" shows it";
    form.cxButton3->click();
    EXPECT_EQ(db.select(QStringLiteral("SELECT COUNT(*) FROM TBLTALEPDETAY")).value(0, 0).toInt(), 0);
    EXPECT_EQ(db.select(QStringLiteral("SELECT COUNT(*) FROM TBLTALEPBASLIK")).value(0, 0).toInt(), 0);
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
}

TEST_F(SqliteForms, AVisitListWithoutIdsDeletesNothing)
{
    DbSession &db = *dm->conn();
    db.execute(QStringLiteral("INSERT INTO TBLKVZIYARET (PERSONEL, CARIID, ACIKLAMA) VALUES (5, 1, 'a'), (6, 2, 'b')"));
    TziyaretForm form;
    form.show();
    ASSERT_EQ(form.cxGrid1->View()->RecordCount(), 2);
    form.cxButton2->click();
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("ID"))) << messages.sink.errors[0];
    EXPECT_EQ(db.select(QStringLiteral("SELECT COUNT(*) FROM TBLKVZIYARET")).value(0, 0).toInt(), 2)
        << "no statement ran";
}

TEST_F(SqliteForms, ARequestsLinesAndHeaderGoTogetherOrNotAtAll)
{
    DbSession &db = *dm->conn();
    db.execute(QStringLiteral("INSERT INTO TBLTALEPBASLIK (PLASIYER, SENDSERVER) VALUES (5, 0)"));
    db.execute(QStringLiteral("INSERT INTO TBLTALEPDETAY (BASLIKID, MIKTAR) VALUES (1, 3)"));
    // The header cannot be deleted: its lines must survive too.
    db.execute(QStringLiteral("CREATE TRIGGER KEEP_HEADER BEFORE DELETE ON TBLTALEPBASLIK BEGIN "
                              "SELECT RAISE(ABORT, 'başlık silinemez'); END"));
    TtaleplerFrm form;
    form.show();
    form.cxButton2->click();
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("başlık silinemez")));
    EXPECT_EQ(db.select(QStringLiteral("SELECT COUNT(*) FROM TBLTALEPDETAY")).value(0, 0).toInt(), 1);
}
