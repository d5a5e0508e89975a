// The base form's report menu: a chosen report is loaded from the report
// folder, its variables and parameters take the form's current record, and
// it is previewed; with Ctrl, Shift and Alt held the designer opens instead.
#include "FormsTestSupport.h"
#include "MiniForm.h"
#include "ReportPreview.h"
#include "ReportUi.h"

#include <QAction>
#include <QDate>
#include <QMenu>

namespace {
// A form with one invoice record in memory, so the menu can be tried without a database query. The
// record source stays unset until useRecords(true), which lets a test also choose a report with no
// source at all.
class InvoiceForm : public TminiForm {
public:
    explicit InvoiceForm(QWidget *owner) : TminiForm(owner)
    {
        setObjectName(QStringLiteral("invoiceForm"));
        // The title matters: the fixture stores the menu's entries in the section
        // "RAPORFaturalar", which ends in this text. Changing one without the other leaves the
        // menu without its report.
        setWindowTitle(QStringLiteral("Faturalar"));
        FinishCreate();
        FUseRaporMenu = true;
        header = new TFormQuery(this, QStringLiteral("header"));
        auto rows = std::make_shared<DbResult>(QStringList{QStringLiteral("KARTNO"), QStringLiteral("CARIID"),
                                                           QStringLiteral("TARIH")});
        rows->appendRow({42, 7, QDate(2024, 3, 5)});
        header->OpenWith(rows);
    }
    void useRecords(bool on) { FRaporMenuQ = on ? header : nullptr; }
    TFormQuery *header;
};

// Lists the variables the report menu fills, and the query parameter.
const QByteArray kInvoice = R"(<Report>
  <Variables><Variable Name="FIRMAID" Value="0"/><Variable Name="DIGER" Value="sabit"/></Variables>
  <Query Name="Q"><SQL>SELECT :KARTNO AS NO, :DETAYKARTNO AS DETAY</SQL><Param Name="KARTNO"/><Param Name="DETAYKARTNO" Value="5"/></Query>
  <Page><Band Kind="MasterData" Name="MD" Height="6" DataSet="Q">
    <Memo Name="m" Width="190" Height="6">[Q."NO"]/[Q."DETAY"] [KARTNO] [CARIID] [FIRMAID] [DETAYKARTNO] [DIGER]</Memo>
  </Band></Page></Report>)";

// Sets up one report file and one menu entry for it, and replaces the modal windows with a
// recorder. Tests choose the entry and then look at which windows came up and what the first page
// of the preview says.
class ReportMenu : public ::testing::Test {
protected:
    ReportMenu() : env(ssSQLite)
    {
        env.main->DataMod()->sReportdir = env.folder.file(QStringLiteral("Raporlar"));
        env.folder.write(QStringLiteral("Raporlar/fatura.fr3"), kInvoice);
        TBaseReaderWriter &rw = env.main->Options().ReaderWriter();
        rw.WriteInteger(QStringLiteral("RAPORFaturalar"), QStringLiteral("COUNT"), 1);
        rw.WriteString(QStringLiteral("RAPORFaturalar"), QStringLiteral("CAPTION0"), QStringLiteral("Fatura"));
        // Stored without an extension, while the file on disk is fatura.fr3.
        rw.WriteString(QStringLiteral("RAPORFaturalar"), QStringLiteral("FILENAME0"), QStringLiteral("fatura"));
        // Nothing blocks on a real window: the runner notes the name and returns at once. Only a
        // preview has pages to read; a designer leaves just its name. Asking for page 0 with
        // value() gives an empty page if the report produced none.
        ReportUi::SetModalRunner([this](QDialog &d) {
            shown << d.objectName();
            if (auto *p = dynamic_cast<ReportPreviewDialog *>(&d)) {
                captions << p->windowTitle();
                for (const PreparedItem &i : p->pages().Pages.value(0).Items)
                    texts << i.fullText();
            }
            return 1;
        });
    }
    ~ReportMenu() override
    {
        // These hooks outlive the fixture, and the lambdas in them capture it or a test's local
        // variables. Left in place, the next test would call into destroyed objects.
        ReportUi::SetModalRunner({});
        TminiForm::hooks().KeyboardModifiers = nullptr;
        TminiForm::hooks().InstallReportLibrary = nullptr;
    }
    // Rebuilds the menu on each call. Some tests choose twice on the same form, so the check for
    // one action also shows that rebuilding does not pile up entries. A failed ASSERT leaves only
    // this function, not the calling test.
    void choose(InvoiceForm &form)
    {
        form.BuildReportMenu();
        ASSERT_EQ(form.printMenu->actions().size(), 1);
        form.printMenu->actions().first()->trigger();
    }

    FormsEnvironment env;
    QStringList shown; // the windows shown, by name
    QStringList captions, texts;
};
} // namespace

TEST_F(ReportMenu, AChosenReportIsPreviewedWithTheCurrentRecord)
{
    InvoiceForm form(env.main.get());
    form.useRecords(true);
    int installed = 0;
    // Called with the variables already filled and before the preview is built, so a library can
    // rely on the record's values.
    TminiForm::hooks().InstallReportLibrary = [&](TminiForm *f, Report &r) {
        EXPECT_EQ(f, &form);
        EXPECT_EQ(r.Variable(QStringLiteral("KARTNO")), QVariant(42)) << "installed after the variables are filled";
        ++installed;
    };
    choose(form);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(installed, 1);
    EXPECT_EQ(shown, QStringList({QStringLiteral("ReportPreview")}));
    EXPECT_EQ(captions, QStringList({QStringLiteral("fatura")})); // the menu's file name, without a folder
    // KARTNO and CARIID from the record; no detail source gives 1; FIRMAID is
    // the customer; other variables keep their value; no parameter takes the detail.
    EXPECT_EQ(texts, QStringList({QStringLiteral("42/5 42 7 7 1 sabit")}));
    EXPECT_TRUE(env.sink.messages.isEmpty());
}

// A list that shows nothing (a filter that matches no invoice) and its empty
// lines: every record variable and parameter is null, so the report finds no
// document, rather than the one whose key is 1.
TEST_F(ReportMenu, AnEmptyListGivesNullVariablesAndTheReportFindsNoDocument)
{
    const QString invoices = env.table("FATURA", QStringLiteral("KARTNO INTEGER, CARIID INTEGER, TARIH DATE, BELGENO VARCHAR(20)"));
    const QString lines = env.table("SATIR", QStringLiteral("KARTNO INTEGER, FATURAID INTEGER"));
    // The bait: this invoice and its line carry 1 in every key, so any variable or parameter that
    // fell back to 1 would find it and print its number.
    env.conn()->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 1, '2024-03-05', 'BAŞKASININ')").arg(invoices));
    env.conn()->execute(QStringLiteral("INSERT INTO %1 VALUES (1, 1)").arg(lines));
    // The query joins its conditions with OR, so a single parameter that is not null could bring a
    // row. A comparison with null is never true in SQL, so with all of them null the data band
    // prints nothing, while the title band still prints the variables.
    QByteArray report = R"(<Report>
  <Variables><Variable Name="BASLIKID" Value="0"/><Variable Name="FATURAID" Value="0"/><Variable Name="SEVKIYATNO" Value="0"/>
    <Variable Name="BELGENO" Value="0"/><Variable Name="FIRMAID" Value="0"/><Variable Name="CARIKARTNO" Value="0"/></Variables>
  <Query Name="F"><SQL>SELECT BELGENO FROM INVOICES WHERE KARTNO = :KARTNO OR KARTNO = :FATURAID OR CARIID = :CARIID OR CARIID = :FIRMAID OR TARIH = :TARIH</SQL>
    <Param Name="KARTNO"/><Param Name="FATURAID"/><Param Name="CARIID"/><Param Name="FIRMAID"/><Param Name="TARIH"/></Query>
  <Page>
    <Band Kind="ReportTitle" Name="RT" Height="6">
      <Memo Name="t" Width="190" Height="6">[KARTNO]/[BASLIKID]/[FATURAID]/[SEVKIYATNO]/[BELGENO]/[FIRMAID]/[CARIKARTNO]/[CARIID]/[TARIH]/[DETAYKARTNO]</Memo>
    </Band>
    <Band Kind="MasterData" Name="MD" Height="6" DataSet="F"><Memo Name="m" Width="190" Height="6">Belge [F."BELGENO"]</Memo></Band>
  </Page></Report>)";
    // The table's real name is known only at run time, so it is put in after the raw string.
    report.replace("INVOICES", invoices.toUtf8());
    env.folder.write(QStringLiteral("Raporlar/fatura.fr3"), report);

    InvoiceForm form(env.main.get());
    // Declared after the form that owns them, so they are destroyed first and take themselves off
    // its child list; the other order would have the form delete objects on the stack.
    TFormQuery list(&form, QStringLiteral("list")), detail(&form, QStringLiteral("detail"));
    form.SetConnection(&list);
    form.SetConnection(&detail);
    list.SQL = QStringLiteral("SELECT KARTNO, CARIID, TARIH FROM %1 WHERE CARIID = 99").arg(invoices);
    detail.SQL = QStringLiteral("SELECT KARTNO FROM %1 WHERE FATURAID = :KARTNO").arg(lines);
    detail.SetMasterSource(&list);
    // The master opens first because the detail takes its :KARTNO from the master's current
    // record.
    list.Open();
    detail.Open();
    ASSERT_TRUE(list.Active() && detail.Active());
    ASSERT_EQ(list.RecordCount() + detail.RecordCount(), 0);
    form.FRaporMenuQ = &list;
    form.FRaporMenuDetailQ = &detail;
    choose(form);
    ASSERT_EQ(shown, QStringList({QStringLiteral("ReportPreview")})) << env.sink.errors.join(u'\n');
    // Ten blank variables leave just their nine slashes, and the absence of a second text shows
    // that no "Belge" line was printed.
    EXPECT_EQ(texts, QStringList({QStringLiteral("/////////")})) << "the list is empty: no record, no document";
    for (int kind = 0; kind < 4; ++kind) {
        // Starts at 1 so that a call which left the value alone would fail; the loop further down
        // starts from null for the same reason.
        QVariant v = 1;
        form.GetReportVariable(kind, v);
        EXPECT_TRUE(v.isNull()) << "kind " << kind << ": " << v.toString();
    }
    // A source without the field keeps 1, as no source does.
    TFormQuery other(&form, QStringLiteral("other"));
    // This source has no rows either, yet the answer is 1 and not null: a missing field is told
    // apart from an empty list that has the field.
    other.OpenWith(std::make_shared<DbResult>(QStringList{QStringLiteral("ADI")}));
    form.FRaporMenuQ = &other;
    form.FRaporMenuDetailQ = nullptr;
    for (int kind = 0; kind < 4; ++kind) {
        QVariant v;
        form.GetReportVariable(kind, v);
        EXPECT_EQ(v, QVariant(1)) << "kind " << kind;
    }
}

// Three ways to get no preview. The single message counted after the second choice also shows that
// the first, without a record source, was silent; the broken file is the one reported, by its
// name.
TEST_F(ReportMenu, WithoutRecordsOrFileNothingIsShownAndABrokenFileIsAnError)
{
    InvoiceForm form(env.main.get());
    choose(form); // no record source
    EXPECT_TRUE(shown.isEmpty());
    form.useRecords(true);
    env.folder.write(QStringLiteral("Raporlar/fatura.fr3"), "<Report><Bozuk/></Report>");
    choose(form);
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_TRUE(env.sink.messages[0].Content.contains(QStringLiteral("fatura.fr3"))) << env.sink.messages[0].Content;
    QFile::remove(env.folder.file(QStringLiteral("Raporlar/fatura.fr3")));
    choose(form);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ReportMenu, CtrlShiftAltOpensTheDesignerEvenOnAMissingFile)
{
    InvoiceForm form(env.main.get());
    form.useRecords(true);
    // Stands in for the real keyboard state, which a test cannot hold down reliably.
    TminiForm::hooks().KeyboardModifiers = [] { return Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier; };
    choose(form);
    EXPECT_EQ(shown, QStringList({QStringLiteral("ReportDesigner")}));
    // The designer works on the data module's own report, which is kept between choices.
    EXPECT_EQ(env.main->DataMod()->report.Template.Queries.size(), 1);
    QFile::remove(env.folder.file(QStringLiteral("Raporlar/fatura.fr3")));
    choose(form);
    EXPECT_EQ(shown.size(), 2);
    // The query of the first choice must be gone, or the designer would show the old report under
    // the missing file's name. The variables are filled all the same, and DETAYKARTNO is not
    // listed in the report file, so it comes from the menu.
    EXPECT_TRUE(env.main->DataMod()->report.Template.Queries.isEmpty());
    EXPECT_TRUE(env.main->DataMod()->report.HasVariable(QStringLiteral("DETAYKARTNO")));
}
