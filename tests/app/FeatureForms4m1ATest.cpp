// The back-office forms on the 4M1A connector against a fresh Firebird
// fixture database: the bonus list and a payment end to end, the visit, GPS
// and history lists over rows the connector's imports wrote, and the helper,
// commission and restriction grids writing their tables.
#include "../connectors/4m1a/Connected4m1A.h"
#include "FeatureFormsSupport.h"
#include "GridTyping.h"
#include "FixedText.h"
#include "IncomingRecords.h"
#include "UiTools.h"
#include "activityLists.h"
#include "helperGrids.h"
#include "primList.h"
#include "primOdeme.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace fourm1atest;

namespace {

// Catches the addresses the forms hand to the desktop; registered under a
// method it lacks ("refuse"), it stands for a desktop that opens nothing.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its name through the meta-object, so "open" has to be a slot that
    // takes a QUrl. The registration holds for the whole process and for https only.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Gives https back to the desktop, so later tests in this process do not reach a catcher that
    // is gone.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QStringList urls;
public slots:
    void open(const QUrl &url) { urls << url.toString(); }
};

// Each test gets a new fixture object, hence its own connection, message sink and program
// connector. `messages.sink` collects the errors and questions the forms raise, and supplies the
// prepared answers.
class Forms4m1A : public Connected4m1A {
protected:
    void SetUp() override
    {
        // The base goes first: the program connector is built on the dm that is ready after it.
        Connected4m1A::SetUp();
        program = std::make_unique<ProgramConnector>(dm.get());
    }
    void TearDown() override
    {
        // The reverse of SetUp: the connector was given a bare pointer to dm, so it has to go
        // before the base takes the connection down.
        program.reset();
        Connected4m1A::TearDown();
    }
    RecordingMessages messages;
    DisplaySeparators separators;
    std::unique_ptr<ProgramConnector> program;
};

// Builds a visit by salesman 5 on 16.12.2026. Only the minute varies, so minute 4 shows as
// 15:04:05 in the list. The braces zero the fields that are not set here.
TZiyaretRec visit(const QString &note, int minute, int cari)
{
    TZiyaretRec r{};
    r.PERSONEL = 5;
    r.CARIID = cari;
    r.TARIH = dt(QDateTime(QDate(2026, 12, 16), QTime(15, minute, 5)));
    StrToWideArray(note, r.ACIKLAMA);
    return r;
}

} // namespace

TEST_F(Forms4m1A, BonusListMovementsAndAPaymentEndToEnd)
{
    // Gives two fixture movements a bonus rate and a salesman: 2% of 300 and 5% of 120 are 6 each,
    // 12 together for salesman 5.
    db().execute(QStringLiteral("UPDATE CARIHAREKETLER SET PRIM = 2, IDPLASIYER = 5 WHERE IDCARIHAREKET = 1"));
    db().execute(QStringLiteral("UPDATE CARIHAREKETLER SET PRIM = 5, IDPLASIYER = 5 WHERE IDCARIHAREKET = 2"));
    // Salesman 6 has a payment of 40 and no bonus earned, so his balance is 0 - 40 = -40.
    db().execute(QStringLiteral("INSERT INTO TBLPRIMODEME (ID, PLASIYER, AY, YIL, ODEME) VALUES (900, 6, 0, 2026, 40)"));
    TprimListForm form;
    form.show();
    settle();
    ASSERT_TRUE(form.isVisible());
    // ASSERT rather than EXPECT: if opening the form already failed, the checks below would only
    // repeat that failure in less clear words.
    ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
    // Mehmet earned 2% of 300 and 5% of 120; Ali was paid more than he earned.
    // Shown with the program's separators, as in every form.
    EXPECT_EQ(columnTexts(form.cxGrid1, QStringLiteral("PRIMALACAK")), (QStringList{"12,00", "-40,00"}));
    EXPECT_EQ(footer(form.cxGrid1, QStringLiteral("ADSOYAD")), QStringLiteral("2 Adet"));
    // The sum of both balances, 12 - 40.
    EXPECT_EQ(footer(form.cxGrid1, QStringLiteral("PRIMALACAK")), QStringLiteral("-28,00"));

    // Makes salesman 5 the current row; the button below fills the second grid for the current
    // salesman and the chosen period.
    form.baslikQ->LocatePrefix(QStringLiteral("KARTNO"), 5);
    // Index 11 with 2026 is the period that holds both movements. Index 0 of the same year, tried
    // further down, holds none.
    form.ayCombo->setCurrentIndex(11);
    form.yilEdit->setValue(2026);
    form.cxButton1->click();
    EXPECT_EQ(columnTexts(form.cxGrid2, QStringLiteral("BELGENO")), (QStringList{"F001", "T001"}));
    EXPECT_EQ(footer(form.cxGrid2, QStringLiteral("ISLEM")), QStringLiteral("2"));
    // 300 + 120 over the two movements; the bonus footer adds 6 + 6.
    EXPECT_EQ(footer(form.cxGrid2, QStringLiteral("TUTAR")), QStringLiteral("420,00"));
    EXPECT_EQ(footer(form.cxGrid2, QStringLiteral("PRIMTUTARI")), QStringLiteral("12,00"));
    form.ayCombo->setCurrentIndex(0);
    form.cxButton1->click();
    EXPECT_EQ(form.cxGrid2->View()->RecordCount(), 0);
    EXPECT_EQ(footer(form.cxGrid2, QStringLiteral("ISLEM")), QStringLiteral("0")) << "a month without movements";

    // Cancelled: nothing recorded. A text that is no amount: refused, form open.
    // Then the full amount: recorded with the month counted from 0. Then Ali
    // is paid an amount typed with the program's decimal separator.
    int step = 0;
    // What each opened payment dialog showed, in order of opening: name, balance and prefilled
    // amount joined by "|". `step` counts the openings, so one answer function can play three
    // different users.
    QStringList shown;
    // The function answers each modal dialog opened while `answer` lives, and its return value is
    // taken as the dialog's result. It stays in force to the end of the test and so serves all
    // three clicks on cxButton2.
    Tools::ScopedModalAnswer answer([&](QDialog *d) {
        auto *pay = qobject_cast<TprimOdemeForm *>(d);
        EXPECT_NE(pay, nullptr);
        // Shown before its labels are read. The later check that a refused amount keeps the form
        // open also needs it to have been visible.
        pay->show();
        shown << pay->Label6->text() + u'|' + pay->Label7->text() + u'|' + pay->tutarEdit->text();
        ++step;
        if (step == 1)
            return int(QDialog::Rejected);
        pay->ayCombo->setCurrentIndex(2);
        pay->yilEdit->setValue(2026);
        // The third opening is Ali's; confirming with the button covers another way than the
        // action and the Escape key of the second.
        if (step == 3) {
            pay->tutarEdit->setText(QStringLiteral("150,75"));
            pay->okButton->click();
            return pay->result();
        }
        // Words instead of digits, confirmed through the action. This must raise the single error
        // checked below and leave the dialog usable for a second try.
        pay->tutarEdit->setText(QStringLiteral("on iki"));
        pay->cmdOK->trigger();
        EXPECT_FALSE(pay->isHidden()) << "refused amount keeps the form open";
        // Two digits after the point leave one reading, 12. Three digits would be ambiguous and
        // refused, as the last test shows.
        pay->tutarEdit->setText(QStringLiteral("12.00"));
        // Escape confirms the payment, as in every dialog of the program.
        QApplication::setActiveWindow(pay);
        QTest::keyClick(pay, Qt::Key_Escape);
        return pay->result();
    });
    // First opening, answered with Rejected, so no payment for salesman 5 may exist afterwards.
    form.cxButton2->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPRIMODEME WHERE PLASIYER = 5")), 0);
    // Second opening: one refused text, then 12 recorded.
    form.cxButton2->click();
    ASSERT_EQ(shown.size(), 2);
    // The label carries the currency sign, while the edit field holds the bare number so that it
    // can be typed over.
    EXPECT_EQ(shown[0], QStringLiteral("Mehmet Öztürk|12,00 ₺|12,00"));
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_EQ(messages.sink.errors[0], QString::fromUtf8("\"on iki\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));
    const DbResult paid = select(QStringLiteral("SELECT AY, YIL, ODEME FROM TBLPRIMODEME WHERE PLASIYER = 5"));
    ASSERT_EQ(paid.rowCount(), 1);
    EXPECT_EQ(paid.value(0, QStringLiteral("AY")).toInt(), 2) << "MART is stored as 2";
    EXPECT_DOUBLE_EQ(paid.value(0, QStringLiteral("ODEME")).toDouble(), 12);
    // 12 earned less 12 paid leaves 0; Ali's balance is untouched.
    EXPECT_EQ(columnTexts(form.cxGrid1, QStringLiteral("PRIMALACAK")), (QStringList{"0,00", "-40,00"}))
        << "the list is refreshed after the payment";

    // The list has been reloaded, so the row is looked up again by its key.
    form.baslikQ->LocatePrefix(QStringLiteral("KARTNO"), 6);
    form.cxButton2->click();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[2], QStringLiteral("Ali Kaya|-40,00 ₺|-40,00"));
    // Still the one error from "on iki": the third payment raised none.
    EXPECT_EQ(messages.sink.errors.size(), 1) << messages.sink.errors.join(u'\n');
    // The 40 from the start plus 150.75 now; the list shows the same sum as a negative balance,
    // -190,75.
    EXPECT_DOUBLE_EQ(select(QStringLiteral("SELECT SUM(ODEME) FROM TBLPRIMODEME WHERE PLASIYER = 6")).value(0, 0).toDouble(),
                     40 + 150.75);
    EXPECT_EQ(columnTexts(form.cxGrid1, QStringLiteral("PRIMALACAK")), (QStringList{"0,00", "-190,75"}));
    form.close();
}

TEST_F(Forms4m1A, VisitGpsAndHistoryListsOverImportedRows)
{
    // The rows come in as byte streams through the connector's own import, so the lists are tested
    // on what it stores and not on hand-written SQL. This note has a Windows line break; the next
    // visit has no note.
    TStream a = streamOf(visit(QStringLiteral("Raf düzenlendi\r\nSipariş yarın"), 4, 1));
    dm->ReadZiyaret(a);
    TStream b = streamOf(visit(QString(), 7, 1));
    dm->ReadZiyaret(b);
    TGPSDataRec g{};
    g.TARIH = dt(QDateTime(QDate(2026, 12, 16), QTime(15, 4, 5)));
    g.PLASIYER = 5;
    g.CARIID = 1;
    g.LATITUDE = 41.0082;
    g.LONGITUDE = 28.9784;
    TStream gs = streamOf(g);
    dm->ReadGPSData(gs);
    // Two log records that differ only in amount, so that the history footer has a sum worth
    // checking: 12.5 + 1000.25 = 1012.75.
    for (double amount : {12.5, 1000.25}) {
        TLOGRec l{};
        l.TARIH = dt(QDateTime(QDate(2026, 12, 16), QTime(15, 4)));
        l.ISLEM = 2;
        l.MODUL = 14;
        l.PLASIYER = 5;
        l.CARIID = 1;
        l.ISLEMTUTARI = amount;
        l.LATITUDE = 41.0082;
        l.LONGITUDE = 28.9784;
        TStream ls = streamOf(l);
        dm->ReadLOG(ls);
    }

    {
        TziyaretForm visits;
        visits.show();
        ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
        EXPECT_EQ(footer(visits.cxGrid1, QStringLiteral("ADSOYAD")), QStringLiteral("2 Ziyaret"));
        EXPECT_EQ(columnTexts(visits.cxGrid1, QStringLiteral("SAAT")), (QStringList{"15:04:05", "15:07:05"}));
        // The labels and the memo describe the current row, which is the first one after opening:
        // the visit of 15:04:05 with the note.
        EXPECT_EQ(visits.plasiyerLabel->text(), QStringLiteral("Mehmet Öztürk"));
        EXPECT_EQ(visits.tarihLabel->text(), QStringLiteral("16.12.2026"));
        EXPECT_EQ(visits.saatLabel->text(), QStringLiteral("15:04:05"));
        // The stored "\r\n" comes back as "\n", because the text widget keeps lines and not the
        // original line ends.
        EXPECT_EQ(visits.aciklamaMemo->toPlainText(), QStringLiteral("Raf düzenlendi\nSipariş yarın"));
        // Record numbers count from 0, so this is the second visit, the one without a note. The
        // memo must not keep the previous row's text.
        visits.mainQ->SetRecNo(1);
        EXPECT_EQ(visits.aciklamaMemo->toPlainText(), QString()) << "an empty note shows an empty memo";
        // Deletes the current visit, the one without a note. The next count makes sure that the
        // visit with the note is the one left.
        visits.cxButton2->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVZIYARET")), 1) << "only the current visit";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVZIYARET WHERE ACIKLAMA <> ''")), 1);
        EXPECT_EQ(visits.cxGrid1->View()->RecordCount(), 1);
        // Empties the list; the grid then has no current row for the click that follows.
        visits.cxButton4->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKVZIYARET")), 0);
        visits.cxButton2->click(); // no current visit: nothing, and no error
        EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
        visits.close();
    }

    // Lives outside the blocks because the GPS and the history form both send their addresses to
    // it, and the counts below run on from one to the other.
    UrlCatcher catcher;
    {
        // "," as the display separator: the address still writes ".".
        FormatSettings::global().DecimalSeparator = u',';
        // Set together with the decimal separator so that the two differ. The settings are global
        // and stay as they are until the history block replaces them.
        FormatSettings::global().ThousandSeparator = u'.';
        TGPSDataForm gps;
        gps.show();
        EXPECT_EQ(footer(gps.cxGrid1, QStringLiteral("ADSOYAD")), QStringLiteral("1"));
        gps.cxButton1->click();
        ASSERT_EQ(catcher.urls.size(), 1);
        // Six decimals with a point, 41.0082 as 41.008200. A decimal comma would be
        // indistinguishable from the comma that parts latitude and longitude.
        EXPECT_EQ(catcher.urls[0],
                  QStringLiteral("https://www.google.com/maps/search/41.008200,28.978400/@41.008200,28.978400,18z"));
        // Writing the address must not leave the global separator changed.
        EXPECT_EQ(FormatSettings::global().DecimalSeparator, u',');
        // A desktop that takes no address: said so, nothing opened.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "refuse");
        // UrlCatcher has no method of the registered name, so the address cannot be delivered and
        // the form has to say so.
        gps.cxButton1->click();
        // Put back before the checks, since an ASSERT leaves the test at once and the history form
        // needs the working handler.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        ASSERT_EQ(messages.sink.errors.size(), 1);
        EXPECT_TRUE(messages.sink.errors[0].startsWith(QStringLiteral("Harita adresi açılamadı"))) << messages.sink.errors[0];
        EXPECT_EQ(catcher.urls.size(), 1);
        // The expected error is removed, so the check at the end of the test sees only unexpected
        // ones.
        messages.sink.errors.clear();
        gps.close();
    }
    {
        // The pair the connector switched the process to plays no part in
        // what the form shows: the program's separators, as everywhere.
        FormatSettings::global() = FormatSettings{u'.', QChar()};
        TlogForm history;
        history.show();
        // 1012.75 with a point for thousands and a comma for decimals, although the global pair
        // set above is a decimal point and no grouping.
        EXPECT_EQ(footer(history.cxGrid1, QStringLiteral("ISLEMTUTARI")), QStringLiteral("1.012,75"));
        EXPECT_EQ(FormatSettings::global().DecimalSeparator, u'.') << "the form switches nothing";
        EXPECT_EQ(footer(history.cxGrid1, QStringLiteral("ADSOYAD")), QStringLiteral("2"));
        // The module name is a CASE of text literals, a padded CHAR on Firebird:
        // the cell shows it without the padding.
        TGridView *view = history.cxGrid1->View();
        const int islem = view->ColumnOfField(QStringLiteral("ISLEMADI"));
        // Goes through the rows the grid shows. The comparison is exact, so trailing blanks from
        // the padded column would fail it.
        for (int r : view->FilteredRecords())
            EXPECT_EQ(view->GridModel()->DisplayText(r, islem), QStringLiteral("ZİYARET"));
        history.cxButton1->click();
        // One address from the GPS form and one from here.
        EXPECT_EQ(catcher.urls.size(), 2);
        // In this form cxButton2 empties the whole log, both rows at once; in the visit list the
        // button of that name removes only the current row.
        history.cxButton2->click();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLLOG")), 0);
        EXPECT_EQ(history.cxGrid1->View()->RecordCount(), 0);
        history.cxButton1->click();
        EXPECT_EQ(catcher.urls.size(), 2) << "no current row: no map";
        history.close();
    }
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
}

TEST_F(Forms4m1A, HelperCommissionAndRestrictionGridsWriteTheirTables)
{
    {
        TaracKapasiteFrm helper;
        helper.show();
        ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
        TGridView *v = helper.cxGrid1->View();
        // This test writes through the model, without the keyboard; the next one types into the
        // cells as a user does.
        QAbstractItemModel *m = v->model();
        const int per = v->ColumnOfField(QStringLiteral("PERSONEL"));
        const int kk = v->ColumnOfField(QStringLiteral("KKKOMISYONKULLAN"));
        const int depo = v->ColumnOfField(QStringLiteral("DEPO"));
        for (int key : {5, 6}) {
            const int row = v->AppendRecord();
            // A negative row number means that no row was added; without this check the setData
            // calls would go to an invalid index.
            ASSERT_GE(row, 0);
            ASSERT_TRUE(m->setData(m->index(row, per), key));
            ASSERT_TRUE(m->setData(m->index(row, depo), 2));
            // A check box column takes its value through the check state role; the table stores it
            // as 0 or 1.
            ASSERT_TRUE(m->setData(m->index(row, kk), Qt::Checked, Qt::CheckStateRole));
            // Writes the row to its table. It is posted before the next one is appended, so each
            // row gets its own ID.
            ASSERT_TRUE(v->PostEditedRow()) << messages.sink.errors.join(u'\n');
        }
        // The cells hold the keys 5 and 2, and the grid displays the names that belong to them.
        EXPECT_EQ(v->GridModel()->DisplayText(0, per), QStringLiteral("Mehmet Öztürk"));
        EXPECT_EQ(v->GridModel()->DisplayText(0, depo), QStringLiteral("ARAÇ1"));
        // Changes a row that is already stored. Below there must still be two rows, with 0 in the
        // first and 1 in the second, so this was an update of the right row.
        ASSERT_TRUE(m->setData(m->index(0, kk), Qt::Unchecked, Qt::CheckStateRole));
        ASSERT_TRUE(v->PostEditedRow());
        helper.close();
    }
    const DbResult helpers = select(QStringLiteral("SELECT ID, PERSONEL, KKKOMISYONKULLAN FROM TBLPERSONELHELPER ORDER BY ID"));
    ASSERT_EQ(helpers.rowCount(), 2);
    EXPECT_EQ(helpers.value(0, QStringLiteral("ID")).toInt(), 1) << "Firebird: the highest ID + 1";
    EXPECT_EQ(helpers.value(1, QStringLiteral("ID")).toInt(), 2);
    EXPECT_EQ(helpers.value(0, QStringLiteral("KKKOMISYONKULLAN")).toInt(), 0);
    EXPECT_EQ(helpers.value(1, QStringLiteral("KKKOMISYONKULLAN")).toInt(), 1);

    {
        TodemeKomisyonFrm commissions;
        commissions.show();
        TGridView *v = commissions.cxGrid1->View();
        QAbstractItemModel *m = v->model();
        // The new row starts with a payment type and a search field although the test sets
        // neither; both are stored as 0, as the query below shows.
        const int row = v->AppendRecord();
        EXPECT_EQ(v->GridModel()->DisplayText(row, 0), QStringLiteral("Nakit"));
        EXPECT_EQ(v->GridModel()->DisplayText(row, 1), QStringLiteral("Grup Adı"));
        EXPECT_FALSE(m->flags(m->index(row, 1)) & Qt::ItemIsEditable) << "the search field stays";
        ASSERT_TRUE(m->setData(m->index(row, 2), QStringLiteral("GIDA")));
        ASSERT_TRUE(m->setData(m->index(row, 3), 2.5));
        ASSERT_TRUE(v->PostEditedRow()) << messages.sink.errors.join(u'\n');
        // Cancelling after the row was posted keeps it, and asks nothing: the question counted at
        // the end of the test is the first one.
        commissions.reject();
    }
    const DbResult rule = select(QStringLiteral("SELECT ODEMETIPI, FIELDNAME, URUNGRUBU, KOMISYON FROM TBLODEMEKOMISYON"));
    ASSERT_EQ(rule.rowCount(), 1);
    EXPECT_EQ(rule.value(0, QStringLiteral("ODEMETIPI")).toInt(), 0);
    EXPECT_EQ(rule.value(0, QStringLiteral("FIELDNAME")).toInt(), 0);
    EXPECT_DOUBLE_EQ(rule.value(0, QStringLiteral("KOMISYON")).toDouble(), 2.5);

    {
        TurunKisitlamaForm restrictions;
        restrictions.show();
        TGridView *v = restrictions.cxGrid1->View();
        QAbstractItemModel *m = v->model();
        const int row = v->AppendRecord();
        // 3 is the key of "Özel Kod 2"; the cell takes the key and displays the text.
        ASSERT_TRUE(m->setData(m->index(row, 0), 3));
        ASSERT_TRUE(m->setData(m->index(row, 1), QStringLiteral("SİGARA")));
        ASSERT_TRUE(m->setData(m->index(row, 2), 10.0));
        ASSERT_TRUE(v->PostEditedRow()) << messages.sink.errors.join(u'\n');
        EXPECT_EQ(v->GridModel()->DisplayText(row, 0), QStringLiteral("Özel Kod 2"));
        // The row now knows the key the server gave, and is changed by it.
        ASSERT_TRUE(m->setData(m->index(row, 2), 12.0));
        // The same row posted twice: the second time has to be an update. Had it inserted again,
        // the query below would find two rows instead of one with 12.
        ASSERT_TRUE(v->PostEditedRow()) << messages.sink.errors.join(u'\n');
        // A half-typed new row: closing asks, "Hayır" drops it; posted rows stay.
        v->AppendRecord();
        // Model row 1 is the row just appended. It gets one value and is not posted, so the form
        // has something unsaved when it closes.
        ASSERT_TRUE(m->setData(m->index(1, 1), QStringLiteral("YARIM")));
        // The prepared answer has to be in place before close, which asks its question during the
        // call. 1 stands for "Hayır" here, and 2 for "Evet" in the next test.
        messages.sink.answers = {1};
        restrictions.close();
        EXPECT_FALSE(restrictions.isVisible());
        ASSERT_EQ(messages.sink.messages.size(), 1);
        EXPECT_EQ(messages.sink.messages[0].kind, TaskMessage::Question);
    }
    const DbResult limits = select(QStringLiteral("SELECT ID, FILTREALANI, FILTREDEGERI, MAXIMUMMIKTAR FROM TBLURUNKISITLAMA"));
    // The dropped row never reached the table.
    ASSERT_EQ(limits.rowCount(), 1);
    EXPECT_FALSE(limits.isNull(0, QStringLiteral("ID")));
    EXPECT_EQ(limits.value(0, QStringLiteral("FILTREALANI")).toInt(), 3);
    EXPECT_EQ(limits.value(0, QStringLiteral("FILTREDEGERI")).toString(), QStringLiteral("SİGARA"));
    EXPECT_DOUBLE_EQ(limits.value(0, QStringLiteral("MAXIMUMMIKTAR")).toDouble(), 12);
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
}

// What a new user does: Insert, type into the cells (numbers with the
// program's decimal separator), close the form the usual way, open it again.
TEST_F(Forms4m1A, ANewUserFillsARowInEachEditableGridClosesAndFindsItAgain)
{
    // Shows a form the way a user meets it. It has to be the active window, otherwise the key
    // presses sent later have no focus to arrive at.
    auto open = [](TminiDialog &form) {
        form.show();
        QApplication::setActiveWindow(&form);
        settle();
    };
    // Starts a new row with the Insert key and returns its number, taken from the focus because
    // the grid moves there by itself.
    auto begin = [](TGrid *grid) {
        grid->View()->setFocus();
        pressKey(Qt::Key_Insert);
        return grid->View()->FocusedRecord();
    };
    {
        TaracKapasiteFrm helper;
        open(helper);
        TGridView *v = helper.cxGrid1->View();
        const int row = begin(helper.cxGrid1);
        ASSERT_EQ(row, 0);
        // Part of the name is enough to pick from the list; the table gets the key 5, as the query
        // after reopening shows.
        typeIntoCell(v, row, QStringLiteral("PERSONEL"), QStringLiteral("Mehmet"));
        pressKey(Qt::Key_Return);
        typeIntoCell(v, row, QStringLiteral("KAPASITE"), QStringLiteral("12,5"));
        pressKey(Qt::Key_Return);
        // The check box has no text editor: the cell is made current and Space toggles it.
        v->setCurrentIndex(v->model()->index(row, v->ColumnOfField(QStringLiteral("KKKOMISYONKULLAN"))));
        pressKey(Qt::Key_Space);
        // No Return after this one. Closing with the button must take over the text still in the
        // editor, otherwise "İRS" would be missing when the form is opened again.
        typeIntoCell(v, row, QStringLiteral("BELGEBASLIK"), QStringLiteral("İRS"));
        QTest::mouseClick(helper.okButton, Qt::LeftButton); // "Tamam", the editor still open
        settle();
        EXPECT_FALSE(helper.isVisible());
    }
    {
        // A new form object, so what it shows was read from the database and not left over from
        // the first one.
        TaracKapasiteFrm helper;
        open(helper);
        ASSERT_EQ(helper.cxGrid1->View()->RecordCount(), 1);
        EXPECT_EQ(columnTexts(helper.cxGrid1, QStringLiteral("PERSONEL")), QStringList{"Mehmet Öztürk"});
        // This grid shows the capacity as typed, "12,5"; the maximum quantity of the restrictions
        // further down is shown with two decimals, "12,50".
        EXPECT_EQ(columnTexts(helper.cxGrid1, QStringLiteral("KAPASITE")), QStringList{"12,5"});
        EXPECT_EQ(columnTexts(helper.cxGrid1, QStringLiteral("BELGEBASLIK")), QStringList{"İRS"});
        helper.close();
    }
    const DbResult helpers = select(QStringLiteral("SELECT PERSONEL, KAPASITE, KKKOMISYONKULLAN FROM TBLPERSONELHELPER"));
    ASSERT_EQ(helpers.rowCount(), 1);
    EXPECT_EQ(helpers.value(0, QStringLiteral("PERSONEL")).toInt(), 5);
    EXPECT_DOUBLE_EQ(helpers.value(0, QStringLiteral("KAPASITE")).toDouble(), 12.5);
    EXPECT_EQ(helpers.value(0, QStringLiteral("KKKOMISYONKULLAN")).toInt(), 1);

    {
        // Its only way out, "KAPAT", cancels: it asks, and "Evet" keeps the row.
        TodemeKomisyonFrm commissions;
        open(commissions);
        TGridView *v = commissions.cxGrid1->View();
        const int row = begin(commissions.cxGrid1);
        typeIntoCell(v, row, QStringLiteral("URUNGRUBU"), QStringLiteral("GIDA"));
        pressKey(Qt::Key_Tab);
        typeIntoCell(v, row, QStringLiteral("KOMISYON"), QStringLiteral("2,75"));
        // Set before the click, since the question comes up while the click is being handled.
        messages.sink.answers = {2};
        QTest::mouseClick(commissions.cancelButton, Qt::LeftButton);
        settle();
        EXPECT_FALSE(commissions.isVisible());
        ASSERT_EQ(messages.sink.messages.size(), 1);
        EXPECT_EQ(messages.sink.messages[0].kind, TaskMessage::Question);
    }
    {
        TodemeKomisyonFrm commissions;
        open(commissions);
        // Not typed by the user: the value a new row starts with was stored along with the others.
        EXPECT_EQ(columnTexts(commissions.cxGrid1, QStringLiteral("ODEMETIPI")), QStringList{"Nakit"});
        EXPECT_EQ(columnTexts(commissions.cxGrid1, QStringLiteral("URUNGRUBU")), QStringList{"GIDA"});
        EXPECT_EQ(columnTexts(commissions.cxGrid1, QStringLiteral("KOMISYON")), QStringList{"2,75"});
        commissions.close();
    }

    {
        TurunKisitlamaForm restrictions;
        open(restrictions);
        TGridView *v = restrictions.cxGrid1->View();
        const int row = begin(restrictions.cxGrid1);
        // "Alt" completes to "Alt Grup Adı", which is stored as 1.
        typeIntoCell(v, row, QStringLiteral("FILTREALANI"), QStringLiteral("Alt"));
        pressKey(Qt::Key_Return);
        typeIntoCell(v, row, QStringLiteral("FILTREDEGERI"), QStringLiteral("SİGARA"));
        pressKey(Qt::Key_Tab);
        typeIntoCell(v, row, QStringLiteral("MAXIMUMMIKTAR"), QStringLiteral("12,5"));
        // The quantity is still in its editor when the form is closed with the button, and has to
        // be stored all the same.
        QTest::mouseClick(restrictions.okButton, Qt::LeftButton); // "Kapat"
        settle();
        EXPECT_FALSE(restrictions.isVisible());
    }
    {
        TurunKisitlamaForm restrictions;
        open(restrictions);
        EXPECT_EQ(columnTexts(restrictions.cxGrid1, QStringLiteral("FILTREALANI")), QStringList{"Alt Grup Adı"});
        EXPECT_EQ(columnTexts(restrictions.cxGrid1, QStringLiteral("FILTREDEGERI")), QStringList{"SİGARA"});
        EXPECT_EQ(columnTexts(restrictions.cxGrid1, QStringLiteral("MAXIMUMMIKTAR")), QStringList{"12,50"});
        restrictions.close();
    }
    const DbResult limits = select(QStringLiteral("SELECT FILTREALANI, FILTREDEGERI, MAXIMUMMIKTAR FROM TBLURUNKISITLAMA"));
    ASSERT_EQ(limits.rowCount(), 1);
    EXPECT_EQ(limits.value(0, QStringLiteral("FILTREALANI")).toInt(), 1);
    EXPECT_DOUBLE_EQ(limits.value(0, QStringLiteral("MAXIMUMMIKTAR")).toDouble(), 12.5);
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
}

// "Max. Miktar" is grouped with two decimals, as the forms show every amount;
// the four decimals its column keeps are not hidden.
TEST_F(Forms4m1A, TheRestrictionsShowTheirMaximumQuantitiesAsEveryOtherAmount)
{
    // The rows go in by SQL so that only the display is tested. They cover grouping once and
    // twice, a filled-up second decimal, and 0.004, which two decimals would show as zero.
    for (const char *values : {"1, 0, 'CAY', 1500", "2, 2, 'KOLA', 12.5", "3, 1, 'SU', 1234567.25", "4, 0, 'UN', 0.004"})
        db().execute(QStringLiteral("INSERT INTO TBLURUNKISITLAMA (ID, FILTREALANI, FILTREDEGERI, MAXIMUMMIKTAR) VALUES (%1)")
                         .arg(QLatin1String(values)));
    TurunKisitlamaForm restrictions;
    restrictions.show();
    QApplication::setActiveWindow(&restrictions);
    settle();
    TGridView *v = restrictions.cxGrid1->View();
    const int column = v->ColumnOfField(QStringLiteral("MAXIMUMMIKTAR"));
    QStringList shown;
    // Reads the display text the model hands to the view, not the stored number.
    for (int row = 0; row < v->model()->rowCount(); ++row)
        shown << v->model()->index(row, column).data().toString();
    EXPECT_EQ(shown, (QStringList{"1.500,00", "12,50", "1.234.567,25", "0,004"}));
    restrictions.close();
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n');
}

// The forms show amounts as "1.500,00", so "1.500" is typed for one thousand
// five hundred; users of the old program typed "1.5" for one and a half.
// Neither is stored as the other: the one that reads both ways is refused.
TEST_F(Forms4m1A, AnAmountThatReadsAsTwoAmountsIsRefusedInThePaymentAndTheRestrictions)
{
    // One expected text for both places: the payment and the grid must refuse the amount in the
    // same words.
    const QString twoWays = QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                                              "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın.");
    // Selects first, so that the typed text replaces what the field held, both the prefilled
    // amount and the one refused before. Pending events are then handled, because closing and
    // moving the focus may wait for them.
    auto typeAmount = [](TprimOdemeForm &form, const QString &typed) {
        form.tutarEdit->setFocus();
        form.tutarEdit->selectAll();
        QTest::keyClicks(form.tutarEdit, typed);
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    // The payments of salesman 5 in the order they were recorded, as short numbers: 1500 and not
    // 1500.0. An empty list means that nothing was recorded.
    auto paid = [this] {
        QStringList amounts;
        const DbResult r = select(QStringLiteral("SELECT ODEME FROM TBLPRIMODEME WHERE PLASIYER = 5 ORDER BY ID"));
        for (int i = 0; i < r.rowCount(); ++i)
            amounts << QString::number(r.value(i, 0).toDouble(), 'g', 15);
        return amounts;
    };
    {
        // Opened directly, without the bonus list, so the test fills the public fields the form
        // works with before showing it.
        TprimOdemeForm form;
        form.FPlasiyer = 5;
        form.FPlasiyerAd = QStringLiteral("Mehmet Öztürk");
        form.FAlacak = 2000;
        form.show();
        QApplication::setActiveWindow(&form);
        // A single point with exactly three digits after it can part thousands or decimals, so the
        // form must ask instead of choosing.
        typeAmount(form, QStringLiteral("1.500"));
        EXPECT_TRUE(form.isVisible()) << "refused: the form stays open";
        EXPECT_EQ(messages.sink.errors, QStringList{twoWays});
        EXPECT_EQ(paid(), QStringList()) << "nothing recorded";
        EXPECT_EQ(QApplication::focusWidget(), form.tutarEdit) << "back to the amount to write it again";
        // The same form takes the second try. The comma now settles which sign is the decimal one,
        // and 1500 is recorded.
        typeAmount(form, QStringLiteral("1.500,00"));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(paid(), QStringList{"1500"});
    }
    {
        TprimOdemeForm form;
        form.FPlasiyer = 5;
        form.FPlasiyerAd = QStringLiteral("Mehmet Öztürk");
        form.show();
        QApplication::setActiveWindow(&form);
        // One digit after the point cannot be a group of thousands, so this is one and a half.
        typeAmount(form, QStringLiteral("1.5"));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(paid(), (QStringList{"1500", "1.5"})) << "the point of the old program's users";
    }
    {
        // Grouped as the form shows amounts, two groups or more: one whole amount.
        TprimOdemeForm form;
        form.FPlasiyer = 5;
        form.FPlasiyerAd = QStringLiteral("Mehmet Öztürk");
        form.show();
        QApplication::setActiveWindow(&form);
        // A number has one decimal sign at most, so two points can only be grouping: 1234567.
        typeAmount(form, QStringLiteral("1.234.567"));
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(paid(), (QStringList{"1500", "1.5", "1234567"}));
    }
    EXPECT_EQ(messages.sink.errors.size(), 1) << messages.sink.errors.join(u'\n');
    // Cleared so that the comparison in the grid part sees only the grid's own message.
    messages.sink.errors.clear();

    auto open = [](TminiDialog &form) {
        form.show();
        QApplication::setActiveWindow(&form);
        settle();
    };
    // The one stored quantity as text, or the number of rows when there is not exactly one. This
    // way a comparison also fails, with a telling text, if a row is missing or was inserted twice.
    auto limit = [this] {
        const DbResult r = select(QStringLiteral("SELECT MAXIMUMMIKTAR FROM TBLURUNKISITLAMA"));
        return r.rowCount() == 1 ? QString::number(r.value(0, 0).toDouble(), 'g', 15)
                                 : QString::number(r.rowCount()) + " rows";
    };
    {
        TurunKisitlamaForm restrictions;
        open(restrictions);
        TGridView *v = restrictions.cxGrid1->View();
        v->setFocus();
        pressKey(Qt::Key_Insert);
        const int row = v->FocusedRecord();
        typeIntoCell(v, row, QStringLiteral("FILTREALANI"), QStringLiteral("Alt"));
        pressKey(Qt::Key_Return);
        typeIntoCell(v, row, QStringLiteral("FILTREDEGERI"), QStringLiteral("SİGARA"));
        pressKey(Qt::Key_Tab);
        typeIntoCell(v, row, QStringLiteral("MAXIMUMMIKTAR"), QStringLiteral("1.500"));
        // Return tries to take the amount over; the refusal comes here, before the row is posted.
        pressKey(Qt::Key_Return);
        EXPECT_EQ(messages.sink.errors, QStringList{twoWays});
        EXPECT_EQ(limit(), QStringLiteral("0 rows")) << "nothing stored";
        // The focus must still be in the cell's editor. The test writes into that same editor, as
        // a user would after reading the message.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the refused cell's editor, for the amount written again";
        // Without the selection the new amount would be added to the refused text.
        editor->selectAll();
        typeText(editor, QStringLiteral("1.500,00"));
        QTest::mouseClick(restrictions.okButton, Qt::LeftButton); // "Kapat"
        settle();
        EXPECT_FALSE(restrictions.isVisible());
    }
    EXPECT_EQ(limit(), QStringLiteral("1500"));
    // The point of the old program's users, and a whole amount grouped as
    // the forms show amounts, two groups or more.
    const struct {
        // Typed text and the number expected in the table, both tried on the row stored above.
        const char *typed, *stored;
    } read[] = {{"1.5", "1.5"}, {"1.000.000", "1000000"}};
    // Each round opens a new form and overwrites row 0, so the quantity goes from 1500 to 1.5 to
    // 1000000 while the table keeps its single row.
    for (const auto &r : read) {
        TurunKisitlamaForm restrictions;
        open(restrictions);
        typeIntoCell(restrictions.cxGrid1->View(), 0, QStringLiteral("MAXIMUMMIKTAR"), QString::fromUtf8(r.typed));
        QTest::mouseClick(restrictions.okButton, Qt::LeftButton);
        settle();
        EXPECT_FALSE(restrictions.isVisible()) << r.typed;
        EXPECT_EQ(limit(), QString::fromUtf8(r.stored)) << r.typed;
    }
    // Only the refused "1.500" left a message; the unambiguous amounts were taken without one.
    EXPECT_EQ(messages.sink.errors, QStringList{twoWays}) << "no other message";
}

#include "FeatureForms4m1ATest.moc"
