// The script library: what it installs into report and other scripts, and
// the functions as scripts call them.
#include "InputDialogs.h"
#include "Report.h"
#include "ScriptLibTestSupport.h"
#include "Tools.h"
#include "XlsxReader.h"

#include <QAbstractButton>
#include <QDate>
#include <QLineEdit>
#include <QProcess>

namespace {

// Runs script snippets through the installed function library and checks the text they leave in R,
// the error they end with, and what they did outside the engine to files, tables, messages and
// dialogs. Every test gets a fresh environment that points the library at its own main window and
// takes it away again at the end. env.run installs the library and then runs the text, so a test
// that needs variables such as Dir or T in its script creates an engine, adds them first and
// passes that engine in. Tests about the installation itself, or about two engines, call
// InstallLibToScript and runScript directly.
class ScriptLibrary_ : public ::testing::Test {
protected:
    ScriptLibEnvironment env;
    // The first argument is the decimal mark, the second the thousand mark. A fixed point and no
    // grouping keep expected texts such as 1234.50 independent of the machine's locale.
    ScriptSeparators sep{u'.', QChar()};
};

// Installing into a report brings the functions and two variables, but neither classes nor Self;
// installing into another script brings those as well. Both halves are checked here because the
// two ways of installing are easily mixed up.
TEST_F(ScriptLibrary_, ReportScriptsGetTheFunctionsAndVariablesOnly)
{
    Report report;
    ScriptLibrary().InstallLibToReport(report);
    TScriptEngine &e = report.ScriptEngine();
    // The name is parsed out of each signature, so a function added to the list is covered without
    // touching the loop. The ASSERT is needed because item is dereferenced right after it.
    for (const QString &sig : TKVFRXLibrary::FunctionSignatures()) {
        const TScriptItem *item = e.Find(scriptParseSignature(sig).Name);
        ASSERT_TRUE(item) << sig;
        EXPECT_EQ(item->Category, QStringLiteral("KORVANE")) << sig;
    }
    // The loop above passes for whatever the list holds; only this fixed count notices a function
    // that has dropped out. It has to change together with the list.
    EXPECT_EQ(TKVFRXLibrary::FunctionSignatures().size(), 72);
    EXPECT_EQ(e.Variable(QStringLiteral("FFilter")).toString(), QString());
    EXPECT_TRUE(e.Variable(QStringLiteral("ReadFilterOnly")).toBool());
    // The same names are found in the second half of the test, after InstallLibToScript, so their
    // absence here is not a matter of spelling.
    for (const char *unknown : {"Self", "TKVExcelIO", "TKVXML", "TCxGrid", "TCxCheckGroup", "TForm"})
        EXPECT_FALSE(e.Find(QString::fromLatin1(unknown))) << unknown;

    // a second installation registers nothing again, and a name the engine
    // knows keeps its meaning
    TScriptEngine other;
    // Registered before the library, this version answers 'own' where the library's would answer
    // the quoted 'x', so the result of a call tells which of the two is in force.
    other.AddMethod(QStringLiteral("function QuotedStr(S: String): String"),
                    [](TScriptObject *, TScriptClass *, const QString &, TScriptValueList &) { return TScriptValue(QStringLiteral("own")); });
    const TScriptItem *own = other.Find(QStringLiteral("QuotedStr"));
    ScriptLibrary().InstallLibToScript(other, false);
    // Taken after the first installation and compared after the second: an equal pointer means the
    // item was neither replaced nor registered anew. own is taken even earlier, before the library
    // came in at all.
    const TScriptItem *fill = other.Find(QStringLiteral("FillString"));
    ScriptLibrary().InstallLibToScript(other, false);
    EXPECT_EQ(other.Find(QStringLiteral("QuotedStr")), own);
    EXPECT_EQ(other.Find(QStringLiteral("FillString")), fill);
    EXPECT_EQ(runScript(QStringLiteral("var R: String; begin R := QuotedStr('x'); end."), &other).Result, QStringLiteral("own"));
    for (const char *known : {"Self", "TKVExcelIO", "TKVXML", "TKVXMLNode", "TCxGrid", "TCxButtonEdit", "TCxCheckGroup",
                              "TCxRadioGroup", "TCxDateEdit", "TCxButtonEditProperties", "TCxComboBoxProperties", "TForm"})
        EXPECT_TRUE(other.Find(QString::fromLatin1(known))) << known;
}

TEST_F(ScriptLibrary_, TextAndNumberFunctions)
{
    // FillString's last argument is 0 to keep the start of the text and pad behind it, 1 to keep
    // its end and pad in front; too long a text is cut on the padding side, so '123456' to 3 gives
    // '456'. GenerateBarkod fills the gap between prefix and number with zeros and appends the
    // check digit: 869000000123 weighs 19 + 3 * 10 = 49, so 1 follows, and 1234567 weighs 60, so 0
    // follows. FormatBakiye drops the sign for a letter, (B) above zero and (A) below, and 0.004
    // counts as zero because it has no hundredths.
    const ScriptCase cases[] = {
        {"FillString left", "var R: String; begin R := FillString('ab', 5, '0', 0); end.", "ab000"},
        {"FillString right", "var R: String; begin R := FillString('ab', 5, '0', 1); end.", "000ab"},
        {"FillString blank", "var R: String; begin R := FillString('ab', 5, '', 0) + '|'; end.", "ab   |"},
        {"FillString exact", "var R: String; begin R := FillString('abcde', 5, '0', 1); end.", "abcde"},
        {"FillString long left", "var R: String; begin R := FillString('abcdef', 3, '0', 0); end.", "abc"},
        {"FillString long right", "var R: String; begin R := FillString('123456', 3, '0', 1); end.", "456"},
        {"GenerateBarkod EAN-13", "var R: String; begin R := GenerateBarkod(1, '869', '123'); end.", "8690000001231"},
        {"GenerateBarkod EAN-8", "var R: String; begin R := GenerateBarkod(0, '', '1234567'); end.", "12345670"},
        {"QuotedStr", "var R: String; begin R := QuotedStr('it''s'); end.", "'it''s'"},
        {"ReplaceString case", "var R: String; begin R := ReplaceString('aAa', 'a', 'x'); end.", "xAx"},
        {"SameText ASCII", "var R: String; begin R := BoolToStr(SameText('abc', 'ABC'), True) + BoolToStr(SameText('ı', 'I'), True); end.", "TrueFalse"},
        {"FormatBakiye zero", "var R: String; begin R := FormatBakiye(0) + '|' + FormatBakiye(0.004); end.", "0|0"},
        {"FormatBakiye debit", "var R: String; begin R := FormatBakiye(1234.5); end.", "1234.50 (B)"},
        {"FormatBakiye credit", "var R: String; begin R := FormatBakiye(-12.345); end.", "12.34 (A)"},
        // a single-precision value would round to 1234567.88
        {"FormatBakiye double", "var R: String; begin R := FormatBakiye(1234567.89); end.", "1234567.89 (B)"},
        {"dates", "var R: String; begin R := IntToStr(YearOfDate(EncodeDate(2024, 2, 29))) + IntToStr(MonthOfDate(EncodeDate(2024, 2, 29)))"
                  " + IntToStr(DayOfDate(EncodeDate(2024, 2, 29))); end.", "2024229"},
        {"empty functions", "var R: String; begin R := CreateKampanyaQuery('x') + CreateProtokolStokQueryFilter('y') + '|'; ExportIslem(1, 2, 3); end.", "|"},
    };
    for (const ScriptCase &c : cases) {
        // No engine is passed, so each case runs in a new one and no variable carries over to the
        // next.
        const ScriptOutcome o = env.run(QString::fromUtf8(c.script));
        EXPECT_EQ(o.Error, QString()) << c.name << " at " << o.Position;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << c.name;
    }
    {
        // The thousand mark shows only here, since the fixture's separators have none: -1234567.5
        // becomes 1.234.567,50 with the sign turned into (A).
        ScriptSeparators turkish(u',', u'.');
        EXPECT_EQ(env.run(QStringLiteral("var R: String; begin R := FormatBakiye(-1234567.5); end.")).Result,
                  QStringLiteral("1.234.567,50 (A)"));
    }
    // amounts in words are the utilities' words: the euro and the dollar too
    const ScriptOutcome words = env.run(QStringLiteral(
        "var R: String; begin R := EURYaziIle(12.5) + '|' + USDYaziIle(3) + '|' + TLYaziIle(1250.75) + '|' + SayiYaziIle(21)"
        " + '|' + NumberToWords(2005) + '|' + MoneyToStr(12.5, 'Dollar'); end."));
    // Comparing with Tools keeps the wording in one place. It also pins the defaults: TLYaziIle
    // with the amount alone has to use TL and KR.
    EXPECT_EQ(words.Result, Tools::EURYaziIle(12.5) + u'|' + Tools::USDYaziIle(3) + u'|' + Tools::TLYaziIle(1250.75, QStringLiteral("TL"), QStringLiteral("KR"))
                                + u'|' + Tools::SayiYaziIle(21) + u'|' + Tools::NumberToWords(2005) + u'|' + Tools::MoneyToStr(12.5, QStringLiteral("Dollar")));
    // Equality alone would hold as well if both sides gave the same fixed or empty text, so these
    // two checks look at the words themselves.
    EXPECT_FALSE(words.Result.startsWith(QString::fromUtf8("BİR İKİ ÜÇ|")));
    EXPECT_FALSE(Tools::USDYaziIle(3).isEmpty());
}

// An amount far below a kuruş is 0 in words, the empty text of 0, and the
// script goes on; an amount past Currency's range still stops it.
TEST_F(ScriptLibrary_, AmountsInWordsOfAVanishinglySmallAmount)
{
    // The brackets make empty texts visible in the result. Adding 1e-41 to 2.5 gives exactly 2.5
    // in a double, hence the plain words for two and a half. The last case reaches 1e-320, which
    // is below the normal range of a double but still not zero, so it tests more than a literal
    // does.
    const ScriptCase cases[] = {
        {"SayiYaziIle of 1e-41 and -1e-41",
         "var R: String; begin R := '[' + SayiYaziIle(1e-41) + '|' + SayiYaziIle(-1e-41) + ']'; end.", "[|]"},
        {"TLYaziIle of 1e-41 and -1e-41",
         "var R: String; begin R := '[' + TLYaziIle(1e-41) + '|' + TLYaziIle(-1e-41, 'Avro', 'Sent') + ']'; end.", "[|]"},
        {"a tiny amount added to an amount leaves its words",
         "var R: String; begin R := TLYaziIle(2.5 + 1e-41) + '|' + SayiYaziIle(21 - 1e-41); end.", "İki TL Elli KR|YirmiBir"},
        {"a variable holding a tiny float",
         "var R: String; x: Double; begin x := 1e-300; x := x * 1e-20; R := '[' + TLYaziIle(x) + ']'; end.", "[]"},
    };
    for (const ScriptCase &c : cases) {
        const ScriptOutcome o = env.run(QString::fromUtf8(c.script));
        EXPECT_EQ(o.Error, QString()) << c.name << " at " << o.Position;
        EXPECT_EQ(o.Result, QString::fromUtf8(c.expected)) << c.name;
    }
    // Currency ends near 9.2e14, so 1e41 cannot be converted. The class of the error is compared,
    // not its text, because scripts can tell errors apart by class.
    const ScriptOutcome huge = env.run(QStringLiteral("var R: String; begin R := SayiYaziIle(1e41); end."));
    EXPECT_EQ(huge.ErrorClass, QStringLiteral("EInvalidOp")) << huge.Error;
}

// These calls run without an error, answer an unassigned Variant, which is not the same as an
// empty text, and leave the variable passed to them as it was: f still holds 'keep'.
TEST_F(ScriptLibrary_, NotDispatchedFunctionsAnswerNothing)
{
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R: String; f: String; v: Variant;\n"
        "begin f := 'keep';\n"
        "  v := GetOpenFileName(f, 'txt');\n"
        "  R := f + '|' + BoolToStr(VarIsEmpty(v), True) + '|' + BoolToStr(VarIsEmpty(GetSaveFileName(f, 'txt', 'x')), True)\n"
        "     + '|' + BoolToStr(VarIsEmpty(SelectRecord('', '', '', '', '', '', False)), True);\n"
        "end."));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("keep|True|True|True"));
}

TEST_F(ScriptLibrary_, DecimalSeparatorsSavedOnceAndPutBack)
{
    ScriptSeparators turkish(u',', u'.');
    // The first save stores the comma and switches to the point, giving 1.5. The second save must
    // not store the point over the comma, or the update after it would give 1.5 again instead of
    // 1,5. The second update finds nothing left to put back and leaves the comma, giving 2,5.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R: String; begin SaveDecimalSeperator; R := FloatToStr(1.5); SaveDecimalSeperator; UpdateDecimalSeperator;"
        " R := R + '|' + FloatToStr(1.5); UpdateDecimalSeperator; R := R + '|' + FloatToStr(2.5); end."));
    EXPECT_EQ(o.Result, QStringLiteral("1.5|1,5|2,5"));
    // The separators belong to the whole process, not to the engine, so a script that left them
    // changed would affect everything that runs after it.
    EXPECT_EQ(FormatSettings::global().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings::global().ThousandSeparator, u'.');
}

// AddVariable and GetVariable work on the engine the library was last installed in, not on the one
// running the script. The scripts here run in first, while their variables land in second.
TEST_F(ScriptLibrary_, VariablesOfTheLastEngineNeverOfAFreedOne)
{
    TScriptEngine first;
    ScriptLibrary().InstallLibToScript(first, false);
    // Held by pointer so that it can be destroyed in the middle of the test while first lives on.
    auto second = std::make_unique<TScriptEngine>();
    ScriptLibrary().InstallLibToScript(*second, false);
    // Shared exists with 4 before the script adds it with 5, so the 5 in the result shows that
    // adding a known name sets its value instead of failing.
    second->AddVariable(QStringLiteral("Shared"), QStringLiteral("Integer"), TScriptValue(qint64(4)));
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; begin AddVariable('Made', 'String', 'yes'); AddVariable('Shared', 'Integer', 5);"
        " R := GetVariable('Made') + IntToStr(GetVariable('Shared')) + '[' + GetVariable('Missing') + ']'; end."), &first);
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("yes5[]"));
    EXPECT_EQ(second->Variable(QStringLiteral("Made")).toString(), QStringLiteral("yes"));
    // With the last engine gone the library must forget it. AddVariable then does nothing and
    // GetVariable answers an unassigned value; neither falls back to first, although the library
    // is installed there too.
    second.reset();
    const ScriptOutcome gone = runScript(QStringLiteral(
        "var R: String; begin AddVariable('X', 'String', 'y'); R := BoolToStr(VarIsEmpty(GetVariable('X')), True); end."), &first);
    EXPECT_EQ(gone.Error, QString());
    EXPECT_EQ(gone.Result, QStringLiteral("True"));
}

TEST_F(ScriptLibrary_, FilesFoldersAndZipArchives)
{
    const QString a = env.file(QStringLiteral("in/a.txt"), "alpha");
    const QString b = env.file(QStringLiteral("in/b.txt"), "beta");
    // Holds other bytes than a.txt, so that a copy over an existing target would show when the
    // file is read back below.
    const QString copy = env.file(QStringLiteral("in/copy.txt"), "old");
    TScriptEngine e;
    // The script appends 'in/a.txt' directly to Dir, so the folder's path has to end with a
    // separator.
    e.AddVariable(QStringLiteral("Dir"), QStringLiteral("String"), TScriptValue(env.folder.path()));
    // The order matters: the folders are made before the archive that goes into them, and b.txt is
    // deleted only after it has been packed. Of the three files named for arsiv.zip the missing
    // yok.txt is skipped; bos.zip names nothing but a missing file, so no archive is written.
    // Deleting none.txt, which does not exist, is no error either.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R: String;\n"
        "begin\n"
        "  CopyFile(Dir + 'in/a.txt', Dir + 'in/copy.txt');\n"      // the target exists: nothing is copied
        "  CopyFile(Dir + 'in/a.txt', Dir + 'in/new.txt');\n"
        "  ForceDirectories(Dir + 'out/deep/er');\n"
        "  CreateZipFile(Dir + 'out/deep/er/arsiv.zip', Dir + 'in/a.txt;' + Dir + 'in/yok.txt;' + Dir + 'in/b.txt');\n"
        "  CreateZipFile(Dir + 'out/bos.zip', Dir + 'in/yok.txt');\n"
        "  DeleteFile(Dir + 'in/b.txt'); DeleteFile(Dir + 'in/none.txt');\n"
        "  R := BoolToStr(FileExists(Dir + 'in/new.txt'), True) + BoolToStr(FileExists(Dir + 'in/b.txt'), True)\n"
        "     + BoolToStr(FileExists(Dir + 'out'), True) + ProgramDir;\n"
        "end."), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    // new.txt was copied, b.txt is deleted, and out exists but is a folder, which FileExists does
    // not count as a file. ProgramDir follows them directly.
    EXPECT_EQ(o.Result, QStringLiteral("TrueFalseFalse") + env.main->Options().Exedir());
    EXPECT_EQ(env.folder.read(QStringLiteral("in/copy.txt")), QByteArray("old"));
    // the archive as an independent tool lists it
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), env.folder.file(QStringLiteral("out/deep/er/arsiv.zip"))});
    // This is false too when unzip cannot be started, so the test needs that program on the path.
    ASSERT_TRUE(unzip.waitForFinished(120000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
    // The blank before the name shows that the entry is stored without its folder; in/a.txt would
    // be listed with a slash there.
    EXPECT_TRUE(listing.contains(QStringLiteral(" a.txt"))) << listing;
    EXPECT_TRUE(listing.contains(QStringLiteral(" b.txt"))) << listing;
    EXPECT_TRUE(listing.contains(QStringLiteral("2 files"))) << listing;
    EXPECT_FALSE(QFile::exists(env.folder.file(QStringLiteral("out/bos.zip"))));
    (void)a, (void)b, (void)copy;
}

TEST_F(ScriptLibrary_, CreateZipFileRefusesTwoFilesOfOneName)
{
    const QString first = env.file(QStringLiteral("ocak/rapor.txt"), "ocak");
    const QString second = env.file(QStringLiteral("subat/rapor.txt"), "şubat");
    TScriptEngine e;
    e.AddVariable(QStringLiteral("Dir"), QStringLiteral("String"), TScriptValue(env.folder.path()));
    // Entries carry only the file name, so both files would become rapor.txt in the archive. The
    // call has to fail instead of dropping one of them, and the script catches the error, which is
    // why o.Error stays empty.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R: String;\n"
        "begin\n"
        "  try CreateZipFile(Dir + 'aylar.zip', Dir + 'ocak/rapor.txt;' + Dir + 'subat/rapor.txt');\n"
        "  except R := ExceptionMessage; end;\n"
        "end."), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    // The message names both full paths, since the bare name would not tell the user which files
    // clash.
    EXPECT_TRUE(o.Result.contains(first) && o.Result.contains(second)) << o.Result;
    EXPECT_FALSE(QFile::exists(env.folder.file(QStringLiteral("aylar.zip"))));
}

TEST_F(ScriptLibrary_, DatabaseFunctionsThroughTheDataModule)
{
    const QString t = env.table("SLQ", QStringLiteral("ID INTEGER, AD VARCHAR(20), TUTAR DOUBLE PRECISION"));
    executeDdl(*env.conn(), QStringLiteral("INSERT INTO %1 VALUES (1, 'Bir', 10.5)").arg(t));
    executeDdl(*env.conn(), QStringLiteral("INSERT INTO %1 VALUES (2, 'İki', 20.25)").arg(t));
    TScriptEngine e;
    e.AddVariable(QStringLiteral("T"), QStringLiteral("String"), TScriptValue(t));
    // The sum is 10.5 + 20.25 = 30.75. A statement that fails in ExecSQL is reported through the
    // message sink and does not end the script, so the update behind it still has to take effect.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R: String;\n"
        "begin\n"
        "  R := VarToStr(GetDBValue('select sum(TUTAR) from ' + T));\n"
        "  ExecSQL('insert into NO_SUCH_TABLE values (1)');\n"   // shown and swallowed
        "  ExecSQL('update ' + T + ' set AD = ''Üç'' where ID = 2');\n"
        "  R := R + '|' + GetDBValue('select AD from ' + T + ' where ID = 2');\n"
        "end."), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QString::fromUtf8("30.75|Üç"));
    // Exactly one error: the insert into the missing table. A failed update or query would raise
    // the count.
    EXPECT_EQ(env.errors().size(), 1);
    // the data module of the program has no connection string: a script error, no password anywhere
    const ScriptOutcome cs = env.run(QStringLiteral("var R: String; begin R := ConnectionString; end."));
    EXPECT_TRUE(cs.Error.contains(QStringLiteral("ConnectionString"))) << cs.Error;
    // The password is in braces, where a semicolon is part of the value and }} stands for one
    // closing brace. Cutting at the first semicolon would leave w}}d} readable in the text.
    EXPECT_EQ(ConnectionStringWithoutPassword(QStringLiteral("DRIVER={FreeTDS};SERVER=s;UID=sa;PWD={p;w}}d};DATABASE=x")),
              QStringLiteral("DRIVER={FreeTDS};SERVER=s;UID=sa;PWD=***;DATABASE=x"));
    // The long keyword is masked too, and what follows it stays as it was.
    EXPECT_EQ(ConnectionStringWithoutPassword(QStringLiteral("Provider=SQLOLEDB;Password=gizli;User ID=sa")),
              QStringLiteral("Provider=SQLOLEDB;Password=***;User ID=sa"));
}

TEST_F(ScriptLibrary_, SpreadsheetFromAQuery)
{
    const QString t = env.table("SLX", QStringLiteral("KOD VARCHAR(10), AD VARCHAR(20), TUTAR DOUBLE PRECISION"));
    executeDdl(*env.conn(), QStringLiteral("INSERT INTO %1 VALUES ('A1', 'Bir', 10.5)").arg(t));
    executeDdl(*env.conn(), QStringLiteral("INSERT INTO %1 VALUES ('A2', 'İki', 3)").arg(t));
    TScriptEngine e;
    e.AddVariable(QStringLiteral("T"), QStringLiteral("String"), TScriptValue(t));
    e.AddVariable(QStringLiteral("Out"), QStringLiteral("String"), TScriptValue(env.folder.file(QStringLiteral("liste.xls"))));
    // The field list sets the order of the columns, not the select. It has three fields but only
    // two captions, so the third column is headed by its field name, KOD. The query is handed over
    // closed and has to be closed again afterwards, hence False.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var Q: TADOQuery; R: String;\n"
        "begin Q := TADOQuery.Create(nil); Q.SQL.Text := 'select KOD, AD, TUTAR from ' + T + ' order by KOD';\n"
        "  CreateXLSFromSQL(Out, Q, 'AD;TUTAR;KOD', 'Adı;Tutar');\n"
        "  R := BoolToStr(Q.Active, True); Q.Free; end."), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("False"));
    // The name ends in .xls, yet the content is read as an xlsx workbook.
    const QList<QStringList> sheet = XlsxReader::readSheet(env.folder.file(QStringLiteral("liste.xls")));
    // One heading and two records. The rows are indexed below, so a wrong count must stop the test
    // here.
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[0], (QStringList{QString::fromUtf8("Adı"), QStringLiteral("Tutar"), QStringLiteral("KOD")}));
    EXPECT_EQ(sheet[1], (QStringList{QStringLiteral("Bir"), QStringLiteral("10.5"), QStringLiteral("A1")}));
    EXPECT_EQ(sheet[2].value(0), QString::fromUtf8("İki"));
}

TEST_F(ScriptLibrary_, MessagesAndInputDialogs)
{
    // Each message takes the next number as the index of the pressed button. "Evet" is the second
    // button in AskFor and the first in Info, so 1 and 0 both come back as True.
    env.sink.answers = {0, 0, 1, 0}; // the box, the error, AskFor's "Evet", Info's "Evet"
    int shown = 0;
    // Called in place of a user for each input dialog. It tells the dialogs apart by their class,
    // and its return value decides whether the library takes the input or treats it as cancelled.
    InputDialogs::ScopedAnswer answer([&shown](TminiDialog *d) {
        ++shown;
        if (auto *check = qobject_cast<TinputCheckBoxDlg *>(d)) {
            check->show();
            check->cxCheckGroup1->Button(0)->setChecked(true);
            check->cxCheckGroup1->Button(2)->setChecked(true);
            return int(QDialog::Accepted);
        }
        if (auto *text = qobject_cast<TinputTextDlg *>(d)) {
            text->cxTextEdit1->setText(QStringLiteral("yazılan"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected); // the dates are cancelled
    });
    // A cancelled date dialog sets its variables to 0 instead of leaving them: 45000 becomes 0,
    // and 1 + 2 becomes 0.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R, t: String; d, d2: TDateTime; n, k: Integer;\n"
        "begin\n"
        "  kvShowMessageBox('Not', 'Mesaj'); Error('Başlık', 'Bozuk');\n"
        "  R := BoolToStr(AskFor('Soru', 'Emin misiniz?'), True) + BoolToStr(Info('Bilgi', 'Devam?'), True);\n"
        "  d := 45000; R := R + '|' + BoolToStr(InputDate('Tarih', d), True) + FloatToStr(d);\n"
        "  d := 1; d2 := 2; R := R + BoolToStr(Input2Date('Aralık', d, d2), True) + FloatToStr(d + d2);\n"
        "end."));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("TrueTrue|False0False0"));
    // Item i of a check group counts as 2 to the power i + 1, so the first and third boxes give 2
    // + 8 = 10. The cancelled radio dialog turns n from 1 into -1. ReadMusteriTarih answers an
    // unassigned value.
    const ScriptOutcome inputs = env.run(QStringLiteral(
        "var R, t: String; n: Integer;\n"
        "begin t := 'eski';\n"
        "  if InputText('varsayılan', 'Başlık', 'Açıklama', 'Etiket', t) then R := t;\n"
        "  if InputCheck('a;b;c', 'Seç', '', '', n) then R := R + '|' + IntToStr(n);\n"
        "  n := 1; R := R + '|' + BoolToStr(InputRadio('x;y', 'Seç', '', '', n), True) + IntToStr(n);\n"
        "  R := R + '|' + BoolToStr(VarIsEmpty(ReadMusteriTarih(n, t, t)), True);\n"
        "end."));
    EXPECT_EQ(inputs.Error, QString()) << inputs.Position;
    EXPECT_EQ(inputs.Result, QString::fromUtf8("yazılan|10|False-1|True"));
    ASSERT_EQ(env.sink.messages.size(), 4);
    EXPECT_EQ(env.sink.messages[0].Inst, QStringLiteral("Bilgi"));
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("Not"));
    EXPECT_EQ(env.sink.messages[0].ImageIndex, 140);
    EXPECT_EQ(env.sink.errors, QStringList{QStringLiteral("Bozuk")});
    // Two date dialogs, one text, one check and one radio dialog; ReadMusteriTarih shows none.
    EXPECT_EQ(shown, 5);
}

// The window library's own dialog functions, as scripts written for it call them.
TEST_F(ScriptLibrary_, WindowLibraryDialogs)
{
    // ShowMessage's OK; "Hayır"; "İptal"; a closed box; MessageBox's "Hayır"
    env.sink.answers = {0, 1, 2, -1, 1};
    int shown = 0;
    // The counter rises only for text dialogs. The second one is cancelled, and the number in the
    // typed text tells which dialog an answer came from.
    InputDialogs::ScopedAnswer answer([&shown](TminiDialog *d) {
        auto *text = qobject_cast<TinputTextDlg *>(d);
        if (!text || ++shown == 2)
            return int(QDialog::Rejected);
        text->cxTextEdit1->setText(QString::fromUtf8("girilen ") + QString::number(shown));
        return int(QDialog::Accepted);
    });
    // Closing a message without a button, the -1, counts as mrCancel. A cancelled InputBox answers
    // its default, so the second one gives 'varsayılan', while an accepted InputQuery answers True
    // and writes the text into v.
    const ScriptOutcome o = env.run(QString::fromUtf8(
        "var R, v: String;\n"
        "begin\n"
        "  ShowMessage('Merhaba');\n"
        "  if MessageDlg('Silinsin mi?', mtConfirmation, mbYesNo, 0) = mrNo then R := 'no';\n"
        "  if MessageDlg('Kaydedilsin mi?', mtWarning, [mbYes, mbNo, mbCancel], 0) = mrCancel then R := R + ',cancel';\n"
        "  if MessageDlg('Bozuk', mtError, mbOKCancel, 0) = mrCancel then R := R + ',closed';\n"
        "  if Application.MessageBox('Metin', 'Başlık', MB_YESNO + MB_ICONQUESTION) = IDNO then R := R + ',IDNO';\n"
        "  R := R + '|' + InputBox('Giriş', 'Adı', 'varsayılan') + '|' + InputBox('Giriş', 'Adı', 'varsayılan');\n"
        "  v := 'eski'; R := R + '|' + BoolToStr(InputQuery('Giriş', 'Adı', v), True) + v;\n"
        "end."));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QString::fromUtf8("no,cancel,closed,IDNO|girilen 1|varsayılan|Truegirilen 3"));
    ASSERT_EQ(env.sink.messages.size(), 5);
    const QList<TaskMessage> &m = env.sink.messages;
    EXPECT_EQ(m[0].Content, QStringLiteral("Merhaba"));
    EXPECT_EQ(m[1].kind, TaskMessage::Question);
    // The answers are indexes into these lists, so the order of the captions decides the result: 1
    // is mrNo here, and 2 is mrCancel in the list of three below.
    EXPECT_EQ(m[1].Buttons, (QStringList{QStringLiteral("Evet"), QString::fromUtf8("Hayır")}));
    EXPECT_EQ(m[2].Buttons, (QStringList{QStringLiteral("Evet"), QString::fromUtf8("Hayır"), QString::fromUtf8("İptal")}));
    EXPECT_EQ(m[3].kind, TaskMessage::ErrorMessage);
    EXPECT_EQ(m[3].Buttons, (QStringList{QStringLiteral("Tamam"), QString::fromUtf8("İptal")}));
    // A message box has its caption and text joined into one content, with a blank line between
    // them.
    EXPECT_EQ(m[4].Content, QString::fromUtf8("Başlık\n\nMetin"));
    EXPECT_EQ(shown, 3);
}

TEST_F(ScriptLibrary_, CheckAndRadioGroupsFromTexts)
{
    TScriptEngine e;
    ScriptLibrary().InstallLibToScript(e, false);
    // False makes a group of check boxes, true one of radio buttons. The object names become the
    // names the script uses, so names and classes are set before AddComponents.
    auto *checks = new TOptionGroup(false, ScriptLibrary().ScriptForm());
    checks->setObjectName(QStringLiteral("Checks"));
    auto *radios = new TOptionGroup(true, ScriptLibrary().ScriptForm());
    radios->setObjectName(QStringLiteral("Radios"));
    ScriptUi::SetClassName(checks, QStringLiteral("TcxCheckGroup"));
    ScriptUi::SetClassName(radios, QStringLiteral("TcxRadioGroup"));
    ScriptUi::AddComponents(e, ScriptLibrary().ScriptForm());
    // A quoted item may contain the semicolon, so the text gives four items, and the blank before
    // iki is kept. With nothing ticked Checked is -1, not 0; the first and third boxes make it 10.
    // AddRadioItems selects the first item, and an empty text leaves the index at the 1 set
    // before.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String;\n"
        "begin\n"
        "  AddCheckItems(Checks, 'Bir; iki;\"üç;dört\";beş');\n"
        "  R := IntToStr(Checks.Items.Count) + Checks.Items[1] + '/' + Checks.Items[2] + '|' + IntToStr(Checks.Checked);\n"
        "  Checks.States[0] := cbsChecked; Checks.States[2] := cbsChecked;\n"
        "  R := R + '|' + IntToStr(Checks.Checked);\n"
        "  AddRadioItems(Radios, 'x;y'); R := R + '|' + IntToStr(Radios.ItemIndex);\n"
        "  Radios.ItemIndex := 1; AddRadioItems(Radios, ''); R := R + IntToStr(Radios.ItemIndex);\n"
        "end."), &e);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QString::fromUtf8("4 iki/üç;dört|-1|10|01"));
    // a set of forty items needs more than 32 bits
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QString::number(i);
    checks->SetItems(many);
    checks->Button(39)->setChecked(true);
    const ScriptOutcome wide = runScript(QStringLiteral("var R: String; begin R := IntToStr(Checks.Checked); end."), &e);
    EXPECT_EQ(wide.Error, QString());
    // The last item, 39, counts as 2 to the power 40, which is 1099511627776; a 32-bit shift would
    // lose it.
    EXPECT_EQ(wide.Result, QString::number(qint64(2) << 39));
    // a component name that is no group is a script error
    const ScriptOutcome wrong = runScript(QStringLiteral("begin AddCheckItems(Self, 'a'); end."), &e);
    EXPECT_FALSE(wrong.Error.isEmpty());
}

TEST_F(ScriptLibrary_, FreeAndNilAndObjectHandles)
{
    // h keeps the number of the object after FreeAndNil has released it and set X to nil. Turning
    // the number back into an object has to raise an error the script can catch, and so does a
    // number never obtained from an object. Only the first 21 characters, the fixed part of the
    // message, are compared.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R: String; X: TKVExcelIO; h: Integer;\n"
        "begin X := TKVExcelIO.Create; h := Integer(X); FreeAndNil(X); R := BoolToStr(X = nil, True);\n"
        "  try TKVExcelIO(h).SetText(1, 1, 'x'); except R := R + '|' + Copy(ExceptionMessage, 1, 21); end;\n"
        "  try TKVExcelIO(424242).SetText(1, 1, 'x'); except R := R + '|' + Copy(ExceptionMessage, 1, 21); end;\n"
        "end."));
    EXPECT_EQ(o.Error, QString());
    EXPECT_EQ(o.Result, QStringLiteral("True|Invalid object handle|Invalid object handle"));
}

} // namespace

namespace {
TEST_F(ScriptLibrary_, AReportLoadedByAScriptGetsTheLibrary)
{
    // LoadReport takes a bare name and looks for it in this folder with .fr3 added, so the folder
    // has to be set before the script runs.
    env.main->DataMod()->sReportdir = env.folder.file(QStringLiteral("Raporlar"));
    env.file(QStringLiteral("Raporlar/liste.fr3"), "<Report><Page><Band Kind=\"MasterData\" Name=\"MD\" Height=\"5\"/></Page></Report>");
    // A missing report answers False and is not a script error.
    const ScriptOutcome o = env.run(QStringLiteral(
        "var R: String; begin R := BoolToStr(LoadReport('liste'), True) + BoolToStr(LoadReport('yok'), True); end."));
    EXPECT_EQ(o.Error, QString()) << o.Position;
    EXPECT_EQ(o.Result, QStringLiteral("TrueFalse"));
    // the failed load left an empty report; the next one brings the library again
    EXPECT_EQ(env.run(QStringLiteral("var R: String; begin R := BoolToStr(LoadReport('liste'), True); end.")).Result, QStringLiteral("True"));
    TScriptEngine &report = env.main->DataMod()->report.ScriptEngine();
    EXPECT_TRUE(report.Find(QStringLiteral("FillString")));
    // The report's own engine is installed the report way, without Self, although a script with
    // the full library loaded it.
    EXPECT_FALSE(report.Find(QStringLiteral("Self")));
}
} // namespace
