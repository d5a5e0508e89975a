// The report operations of the data module and the report functions the
// script library calls: finding and loading templates, showing them, their
// queries, parameters, variables and texts, the six fixed datasets and the
// display format of floating fields. Parameters are checked on every server:
// they reach the SQL only as literals of its dialect.
#include "BaseDataMod.h"
#include "DbTestSupport.h"
#include "FormatSettings.h"
#include "MessageSink.h"
#include "QtDbSession.h"
#include "ReportDesigner.h"
#include "ReportError.h"
#include "ReportScriptFunctions.h"
#include "ReportPreview.h"
#include "ReportUi.h"
#include "ReportXml.h"
#include "ScriptEngine.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// One server the parameter tests run on: name becomes the end of the test's name, type picks the
// settings and the dialect.
struct Target {
    const char *name;
    sserverType type;
};

// A template of one query and one data band listing its first column.
QByteArray listOf(const QString &sql, const QString &extra = QString())
{
    // The SQL is escaped because it sits inside an XML element, so a < in a condition arrives as
    // &lt; and is read back unchanged; extra goes in raw, so it can hold whole bands. Both values
    // go into one arg call, which fills %1 and %2 in a single pass, so a percent mark in the SQL
    // is not taken for a place to fill. The data memo reads the column by the name AD, so a query
    // without such a column needs an alias.
    return QStringLiteral(R"(<Report><Query Name="Q"><SQL>%1</SQL></Query><Page>
        <Band Kind="ReportTitle" Name="T" Height="6"><Memo Name="mBaslik" Width="100" Height="6">[BASLIK]</Memo></Band>
        <Band Kind="MasterData" Name="MD" Height="6" DataSet="Q"><Memo Name="m" Width="100" Height="6">[Q."AD"]</Memo></Band>%2
      </Page></Report>)")
        .arg(sql.toHtmlEscaped(), extra)
        .toUtf8();
}

// Every text the prepared report shows.
QStringList texts(Report &report)
{
    // Each call prepares the report anew, so it reopens what the template needs and shows changes
    // made since the last call. An error from Prepare goes on to the caller, which the tests of
    // broken reports rely on. Texts come in page order, then item order, so the title comes before
    // the rows.
    PreparedReport out;
    report.Prepare(out);
    QStringList t;
    for (const PreparedPage &p : out.Pages)
        for (const PreparedItem &i : p.Items)
            if (i.kind == PreparedItem::Text)
                t << i.fullText();
    return t;
}

// Gives each test its own program folder, an SQLite database of two rows and a data module joined
// to it. Dialogs go to a runner that notes them and returns at once, so no test waits for a user.
class ReportOps : public ::testing::Test {
protected:
    // The separators are global to the process, so they are copied before the body changes them
    // and put back by the destructor.
    ReportOps() : FSeparators(FormatSettings::global())
    {
        // Decimal comma and thousand point are set here, so the expected texts, such as 1.234,75,
        // do not depend on the machine's locale.
        FormatSettings::global().DecimalSeparator = u',';
        FormatSettings::global().ThousandSeparator = u'.';
        DbConnectionSettings s;
        s.serverType = ssSQLite;
        s.database = FDir.filePath(QStringLiteral("ops.sqlite"));
        auto session = std::make_unique<QtDbSession>();
        session->open(s);
        // The session is opened first and then moved into the module; from here on it is reached
        // only through conn().
        FModule.setConn(std::move(session));
        FModule.setServerType(ssSQLite);
        FModule.conn()->execute(QStringLiteral("CREATE TABLE KART (ID INTEGER, AD VARCHAR(30), FIYAT REAL, ADET INTEGER)"));
        // The prices are chosen for the format test: 12.5 needs a zero added under two decimals,
        // and 1234.75 needs a thousand separator.
        FModule.conn()->execute(QStringLiteral("INSERT INTO KART VALUES (1, 'Çay', 12.5, 3), (2, 'Şeker', 1234.75, 4)"));
        // Stands in for running a dialog modally. The dialog is noted before FInspect looks at it,
        // so it counts even when an inspection fails, and the result 1 is what QDialog calls
        // Accepted.
        ReportUi::SetModalRunner([this](QDialog &d) {
            FShown << &d;
            if (FInspect)
                FInspect(d);
            return 1;
        });
    }
    ~ReportOps() override
    {
        // The runner holds this, so it has to go before the fixture does; a dialog shown later
        // would otherwise call into a destroyed object.
        ReportUi::SetModalRunner({});
        FormatSettings::global() = FSeparators;
    }
    void write(const QString &relative, const QByteArray &xml) { FHome.write(relative, xml); }

    // The order of these members matters. FSeparators is filled from the global settings before
    // the constructor body alters them, FSink exists before the object that installs its address,
    // and FModule, declared after FDir, is destroyed before the folder with its database is
    // removed.
    FormatSettings FSeparators;
    TempProgramFolder FHome;
    QTemporaryDir FDir;
    RecordingMessageSink FSink;
    ScopedMessageSink FSinkInstalled{&FSink};
    TDataMod FModule;
    // Used for counting only; a dialog may be gone once its runner has returned, so the pointers
    // are not to be followed.
    QList<QDialog *> FShown;
    // Optional look at the open dialog, set by a test; while it is empty the runner only counts.
    std::function<void(QDialog &)> FInspect;
};
} // namespace

TEST_F(ReportOps, LoadReportFindsTheFileAsTheNameSays)
{
    // The names on disk differ in case from the names asked for below, so a match has to ignore
    // case and still report the file's real spelling.
    write(QStringLiteral("Reports/SATIS.FR3"), listOf(QStringLiteral("SELECT AD FROM KART")));
    write(QStringLiteral("other/Liste.rep"), listOf(QStringLiteral("SELECT AD FROM KART WHERE ID = 2")));
    write(QStringLiteral("bare.fr3"), listOf(QStringLiteral("SELECT AD FROM KART WHERE ID = 1")));
    FModule.sReportdir = FHome.file(QStringLiteral("Reports"));
    // Each case gives the name asked for, whether it loads and the full path FileName must then
    // hold. The failing names come after successful ones, so a path left over from the load before
    // would show.
    const struct {
        QString name;
        bool found;
        QString file;
    } cases[] = {
        {QStringLiteral("satis"), true, FHome.file(QStringLiteral("Reports/SATIS.FR3"))},        // extension, folder and case
        {QStringLiteral("Satis.fr3"), true, FHome.file(QStringLiteral("Reports/SATIS.FR3"))},
        {FHome.file(QStringLiteral("other/liste.rep")), true, FHome.file(QStringLiteral("other/Liste.rep"))}, // its own folder
        {QStringLiteral("yok"), false, QString()},
        {QStringLiteral("bare"), false, QString()}, // not in the report folder
    };
    for (const auto &c : cases) {
        // Puts something into the template before each load. A load that fails has to clear it, so
        // isEmpty() is true exactly when nothing was found, and no earlier report can be shown
        // under the wrong name.
        FModule.report.Template.Script = QStringLiteral("begin end.");
        EXPECT_EQ(FModule.LoadReport(c.name), c.found) << c.name;
        EXPECT_EQ(FModule.report.FileName, c.file) << c.name;
        EXPECT_EQ(FModule.report.Template.isEmpty(), !c.found) << c.name;
    }
    // Without a report folder, names are looked for in the program folder.
    FModule.sReportdir.clear();
    EXPECT_TRUE(FModule.LoadReport(QStringLiteral("BARE")));
    // A file that is no template is an error that names it.
    write(QStringLiteral("Reports/bozuk.fr3"), "<Report><Page><Band/></Page></Report>");
    FModule.sReportdir = FHome.file(QStringLiteral("Reports"));
    // Caught by hand instead of with EXPECT_THROW, since the message has to be looked at: it must
    // hold the full path of the file.
    try {
        FModule.LoadReport(QStringLiteral("bozuk"));
        ADD_FAILURE() << "a broken template loaded";
    } catch (const KvReportError &e) {
        EXPECT_TRUE(e.message().contains(FHome.file(QStringLiteral("Reports/bozuk.fr3")))) << e.message();
    }
}

TEST_F(ReportOps, PreviewReportShowsTheReportInEitherWay)
{
    write(QStringLiteral("Reports/liste.fr3"), listOf(QStringLiteral("SELECT AD FROM KART ORDER BY ID")));
    FModule.sReportdir = FHome.file(QStringLiteral("Reports"));
    ASSERT_TRUE(FModule.LoadReport(QStringLiteral("liste")));
    // The title memo prints [BASLIK], so the variable is given before the report is prepared.
    FModule.AddVariableToReport(QStringLiteral("BASLIK"), QStringLiteral("Liste"));
    QStringList captions;
    QList<bool> outlines;
    // Runs while each preview is open. The cast to a reference throws if some other dialog was
    // shown, so a wrong dialog cannot pass unnoticed.
    FInspect = [&](QDialog &d) {
        auto &preview = dynamic_cast<ReportPreviewDialog &>(d);
        captions << preview.windowTitle();
        outlines << preview.outlineVisible();
        EXPECT_EQ(preview.pages().Pages.size(), 1);
    };
    // As the base form's report menu asks, then a script after SetRaporOutLine, then directly.
    FModule.PreviewReport(false, true, QStringLiteral("Liste"));
    // The functions get the module through a callback and not as a pointer, so the caller decides
    // which module they work on.
    ReportScriptFunctions functions([this] { return &FModule; });
    functions.SetRaporOutLine(true);
    functions.ShowReport();
    FModule.PreviewReport(false, false, QString());
    EXPECT_EQ(FShown.size(), 3);
    // A caption that was passed becomes the window title; without one the title is the file's name
    // without its folder, as in the second and third previews.
    EXPECT_EQ(captions, QStringList({QStringLiteral("Liste"), QStringLiteral("liste.fr3"), QStringLiteral("liste.fr3")}));
    // Only the middle preview has the outline, switched on by SetRaporOutLine. The direct call
    // after it shows none, so the script's choice does not carry over to it.
    EXPECT_EQ(outlines, QList<bool>({false, true, false}));
    // A report that cannot be prepared is an error, and nothing is shown.
    FModule.SetQuerySQL(QStringLiteral("Q"), QStringLiteral("SELECT AD FROM YOK"));
    EXPECT_THROW(functions.ShowReport(), KvReportError);
    EXPECT_EQ(FShown.size(), 3);
}

TEST_F(ReportOps, QueriesVariablesAndTextsAreSetByName)
{
    // The template is put in directly, without a file, as only the changes made by name matter
    // here.
    FModule.report.Template = reportFromXml(listOf(QStringLiteral("SELECT AD FROM KART WHERE ID = :ID")));
    FModule.AddVariableToReport(QStringLiteral("BASLIK"), QStringLiteral("Kartlar"));
    FModule.SetQueryParam(QStringLiteral("Q"), QStringLiteral("ID"), 2);
    // Setting a query's parameter also sets a report variable of the same name, so expressions in
    // the report can read it.
    EXPECT_EQ(FModule.report.Variable(QStringLiteral("ID")), QVariant(2)); // the variable too
    EXPECT_EQ(texts(FModule.report), QStringList({QStringLiteral("Kartlar"), QStringLiteral("Şeker")}));
    FModule.SetQuerySQL(QStringLiteral("Q"), QStringLiteral("SELECT AD FROM KART"));
    FModule.AddQuerySQL(QStringLiteral("Q"), QStringLiteral("WHERE AD = :AD"));
    // The added text starts on a new line. The line break keeps KART and WHERE apart without the
    // caller having to pass a space.
    EXPECT_EQ(FModule.report.Template.query(QStringLiteral("Q"))->SQL, QStringLiteral("SELECT AD FROM KART\nWHERE AD = :AD"));
    FModule.SetQueryParam(QStringLiteral("Q"), QStringLiteral("AD"), QStringLiteral("Çay"));
    // The new caption is still evaluated as memo text: [Page#] becomes 1 on the first page, giving
    // "Başlık 1".
    FModule.SetViewCaption(QStringLiteral("mBaslik"), QStringLiteral("Başlık [Page#]"));
    EXPECT_EQ(texts(FModule.report), QStringList({QStringLiteral("Başlık 1"), QStringLiteral("Çay")}));
    // Names that are not there change nothing.
    const ReportTemplate before = FModule.report.Template;
    FModule.SetQuerySQL(QStringLiteral("Yok"), QStringLiteral("x"));
    FModule.SetViewCaption(QStringLiteral("Yok"), QStringLiteral("x"));
    EXPECT_TRUE(FModule.report.Template == before);
}

TEST_F(ReportOps, TheSixFixedDatasetsReachTheirQueries)
{
    // The module's own query is opened beforehand, so its fields exist when the format is assigned
    // two lines on.
    FModule.openQuery(QStringLiteral("SELECT AD, FIYAT, ADET FROM KART ORDER BY ID"), &FModule.FDQuery5);
    FModule.FDQuery1.SQL = QStringLiteral("SELECT AD FROM KART WHERE ID = 2"); // not open: the report opens it
    // The format belongs to the fields of the open query. It acts on FIYAT, a floating field,
    // while the integer ADET is still shown as 3.
    FModule.AssignFloatFieldFormat(&FModule.FDQuery5, QStringLiteral("#,##0.00"));
    FModule.report.Template = reportFromXml(R"(<Report><Page>
        <Band Kind="MasterData" Name="A" Height="6" DataSet="frxDBDataset6">
          <Memo Name="m1" Width="40" Height="6">[frxDBDataset6."AD"]</Memo>
          <Memo Name="m2" Left="40" Width="40" Height="6">[frxDBDataset6."FIYAT"]</Memo>
          <Memo Name="m3" Left="80" Width="40" Height="6">[frxDBDataset6."ADET"]</Memo></Band>
        <Band Kind="MasterData" Name="B" Height="6" DataSet="frxDBDataset1"><Memo Name="m4" Width="40" Height="6">[frxDBDataset1."AD"]</Memo></Band>
        <Band Kind="MasterData" Name="C" Height="6" DataSet="frxDBDataset5"><Memo Name="m5" Width="40" Height="6">[frxDBDataset5."AD"]</Memo></Band>
      </Page></Report>)");
    // The sixth dataset shows the fifth query (and the fifth the sixth, empty).
    EXPECT_EQ(texts(FModule.report),
              QStringList({QStringLiteral("Çay"), QStringLiteral("12,50"), QStringLiteral("3"), QStringLiteral("Şeker"),
                           QStringLiteral("1.234,75"), QStringLiteral("4"), QStringLiteral("Şeker")}));
    // Only the SQL of FDQuery1 was set above, so it can be active only because preparing the
    // report opened it.
    EXPECT_TRUE(FModule.FDQuery1.Active);
    // A query reopened has new fields, without the format.
    FModule.openQuery(FModule.FDQuery5.SQL, &FModule.FDQuery5);
    // Text 1 is the price of the first row. Without the format the added zero is gone, but the
    // decimal comma from the global settings stays.
    EXPECT_EQ(texts(FModule.report)[1], QStringLiteral("12,5"));
}

TEST_F(ReportOps, TheScriptLibrarysReportFunctions)
{
    write(QStringLiteral("Reports/liste.fr3"), listOf(QStringLiteral("SELECT AD FROM KART ORDER BY ID")));
    FModule.sReportdir = FHome.file(QStringLiteral("Reports"));
    ReportScriptFunctions functions([this] { return &FModule; });
    ASSERT_TRUE(functions.LoadReport(QStringLiteral("liste")));
    // A failed load empties the template, so the report is loaded again on the next line before
    // anything is set on it.
    EXPECT_FALSE(functions.LoadReport(QStringLiteral("yok")));
    ASSERT_TRUE(functions.LoadReport(QStringLiteral("liste")));
    functions.AddReportVariable(QStringLiteral("BASLIK"), QStringLiteral("Başlık"));
    functions.SetQuerySQL(QStringLiteral("Q"), QStringLiteral("SELECT AD FROM KART"));
    // Adds the condition to the SQL just set; the parameter follows, as :ID has to have a value
    // before the report runs. With ID 1 only the row Çay is left.
    functions.AddQueryToSQL(QStringLiteral("Q"), QStringLiteral("WHERE ID = :ID"));
    functions.SetQueryParam(QStringLiteral("Q"), QStringLiteral("ID"), 1);
    functions.SetViewCaption(QStringLiteral("mBaslik"), QStringLiteral("[BASLIK]!"));
    EXPECT_EQ(texts(FModule.report), QStringList({QStringLiteral("Başlık!"), QStringLiteral("Çay")}));

    // The outline option, and the preview open at the time.
    functions.SetRaporOutLine(true);
    // The option is kept on the report itself, so it is there for a preview opened later.
    EXPECT_TRUE(FModule.report.OutlineVisible);
    // Switches the outline off from inside the runner, while the preview is open: the call has to
    // reach the open window and not just the stored option.
    FInspect = [&](QDialog &d) {
        auto &preview = dynamic_cast<ReportPreviewDialog &>(d);
        EXPECT_TRUE(preview.outlineVisible());
        functions.SetRaporOutLine(false);
        EXPECT_FALSE(preview.outlineVisible());
    };
    functions.ShowReport();
    ASSERT_EQ(FShown.size(), 1);
    // The designer goes through the same modal runner as the preview, so it is told apart by its
    // type; the cast to a pointer gives null for another dialog.
    FInspect = [&](QDialog &d) { EXPECT_NE(dynamic_cast<ReportDesigner *>(&d), nullptr); };
    functions.DesignReport();
    EXPECT_EQ(FShown.size(), 2);

    // QueryLoadAllRecords takes a query of the running report by its handle,
    // as the library hands it over from the script.
    FInspect = nullptr;
    QString outcome;
    // Registers a script procedure that passes its first argument on as a handle, so the report's
    // script can name its own objects, such as Q, as the argument.
    FModule.report.ScriptEngine().AddMethod(QStringLiteral("procedure LoadAll(Q: TObject)"),
                                            [&](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &p) {
                                                functions.QueryLoadAllRecords(p.at(0).toHandle());
                                                return TScriptValue();
                                            });
    // Q is a query and is accepted. mBaslik is a memo, so the call raises, and the script's own
    // try and except catches it: the report is still prepared.
    FModule.report.Template.Script = QStringLiteral("begin LoadAll(Q); try LoadAll(mBaslik); except end; end.");
    EXPECT_NO_THROW(texts(FModule.report));
    // The same wrong argument without a try: the error leaves the script and comes out of Prepare
    // as a KvReportError.
    FModule.report.Template.Script = QStringLiteral("begin LoadAll(mBaslik); end.");
    EXPECT_THROW(texts(FModule.report), KvReportError);

    // With a callback that gives no module the functions raise a KvError instead of using the null
    // pointer.
    ReportScriptFunctions none([] { return nullptr; });
    EXPECT_THROW(none.ShowReport(), KvError);
}

// Runs once for each server in the list at the end of the file. It builds its own module, as the
// ReportOps fixture is tied to SQLite.
class ReportParamServers : public ::testing::TestWithParam<Target> {};

TEST_P(ReportParamServers, ParametersReachTheServerAsLiterals)
{
    RecordingMessages messages;
    DbConnectionSettings settings;
    QTemporaryDir dir;
    // SQLite needs only a file in the temporary folder. The other servers take their settings from
    // the test environment, and the test stops here if there are none.
    if (GetParam().type == ssSQLite) {
        settings.serverType = ssSQLite;
        settings.database = dir.filePath(QStringLiteral("p.sqlite"));
    } else {
        ASSERT_TRUE(serverSettings(GetParam().type, settings));
    }
    TDataMod module;
    auto session = std::make_unique<QtDbSession>();
    ASSERT_NO_THROW(session->open(settings));
    module.setConn(std::move(session));
    module.setServerType(GetParam().type);
    const QString table = uniqueTableName("rp");
    executeDdl(*module.conn(), QStringLiteral("CREATE TABLE %1 (ID INTEGER, AD VARCHAR(60))").arg(table));
    // Holds what could end or change a literal: a quote, a backslash before a quote, a condition
    // that is true for each row, a comment mark and a letter outside ASCII. The backslash counts
    // because MySQL and MariaDB read it as an escape by default.
    const QString hostile = QStringLiteral("a'b\\' OR 1=1 --; Ğ");
    // The row is written with the same dialect's literal, so the stored text and the parameter
    // have to agree down to the last character. Table and text go into one arg call, so a percent
    // mark in the text would not be replaced.
    module.conn()->execute(QStringLiteral("INSERT INTO %1 (ID, AD) VALUES (1, %2)")
                               .arg(table, SqlLiteral::text(module.conn()->dialect(), hostile)));
    module.conn()->execute(QStringLiteral("INSERT INTO %1 (ID, AD) VALUES (2, 'x')").arg(table));
    // Shows the ID under the name AD, which the template's memo reads. A parameter taken as one
    // value finds row 1 alone; had its OR 1=1 become part of the condition, row 2 would be listed
    // too.
    module.report.Template = reportFromXml(listOf(QStringLiteral("SELECT ID AS AD FROM %1 WHERE AD = :AD").arg(table)));
    module.SetQueryParam(QStringLiteral("Q"), QStringLiteral("AD"), hostile);
    module.AddVariableToReport(QStringLiteral("BASLIK"), QStringLiteral("-"));
    const QStringList shown = texts(module.report);
    // The table is dropped before the comparison, so a wrong result does not leave it on the
    // server.
    executeDdl(*module.conn(), QStringLiteral("DROP TABLE %1").arg(table));
    EXPECT_EQ(shown, QStringList({QStringLiteral("-"), QStringLiteral("1")}));
}

// The last argument makes the end of each test's name from Target::name. GoogleTest accepts only
// letters, digits and underscores there, and each name may occur once.
INSTANTIATE_TEST_SUITE_P(Servers, ReportParamServers,
                         ::testing::Values(Target{"SQLite", ssSQLite}, Target{"PostgreSQL", ssPostgre},
                                           Target{"MariaDB", ssMYSQL}, Target{"Firebird", ssFirebird}),
                         [](const auto &info) { return std::string(info.param.name); });
