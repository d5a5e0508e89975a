// The template run form and its log, the report list editor, and the base
// form's template menu and "Şablon Çalıştır" command through the library.
#include "FormatSettings.h"
#include "ImportData.h"
#include "MiniForm.h"
#include "RaporList.h"
#include "ScriptLibTestSupport.h"
#include "ScriptLibraryHooks.h"
#include "cxCustomDataTools.h"
#include "XlsxReader.h"
#include "kvComp.h"

#include <QLineEdit>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

// Start logs one line and Execute two. The main block logs as well, but the log expected in
// LogLinesOfARunInOrder has no "ana blok", so that test also pins that this text stays out of the
// form's log.
const QByteArray kThreeLines =
    "procedure Start; begin AddLog('bir'); end;\n"
    "procedure Execute; begin AddLog('iki'); AddLog(FloatToStr(1.5)); end;\n"
    "procedure Finish; begin end;\n"
    "begin AddLog('ana blok'); end.\n";

// Common ground for the tests. The members are built before the constructor body, so the
// environment and the separators are in place when the hooks are installed. TminiForm::hooks() is
// shared by all forms, so the destructor puts an empty set back; otherwise the hooks would stay
// installed for tests that run later in the same process.
class TemplateRun : public ::testing::Test {
protected:
    TemplateRun() { ScriptLibraryHooks::Install(); }
    ~TemplateRun() override { TminiForm::hooks() = TminiForm::Hooks(); }

    // Returns the log without its time stamps, so runs at different times compare equal:
    // "00.00.0000 00:00:00 -- bir" gives "bir". A line without a stamp fails the test and adds an
    // empty text, which keeps the other lines at their places. The opening "Bekliyor" line carries
    // no stamp; it is checked on its own and left out of the result.
    QStringList logTexts(TimportDataFrm &f) const
    {
        QStringList out;
        static const QRegularExpression line(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d -- (.*)$"));
        const QStringList lines = f.logMemo->toPlainText().split(u'\n');
        for (int i = 1; i < lines.size(); ++i) { // the first line is "Bekliyor"
            const QRegularExpressionMatch m = line.match(lines[i]);
            EXPECT_TRUE(m.hasMatch()) << lines[i];
            out << m.captured(1);
        }
        EXPECT_EQ(lines.value(0), QStringLiteral("Bekliyor"));
        return out;
    }

    ScriptLibEnvironment env;
    // Decimal comma and grouping dot are in force outside a run. The tests look for them again
    // afterwards, because a run itself works with a decimal dot.
    ScriptSeparators sep{u',', u'.'};
};

// Follows one successful run from the list of templates to the closing message.
TEST_F(TemplateRun, LogLinesOfARunInOrder)
{
    // b.kvt is written first and yet a.KVT must be the one selected, so the list does not follow
    // the order of creation. The upper-case ending counts as a template and c.txt does not, which
    // leaves 2 entries.
    env.file(QStringLiteral("TEMPLATES/b.kvt"), "procedure Start; begin end; procedure Execute; begin end; procedure Finish; begin end; begin end.");
    env.file(QStringLiteral("TEMPLATES/a.KVT"), kThreeLines);
    env.file(QStringLiteral("TEMPLATES/c.txt"), "not a template");
    // Built after the files are written, so that they are there for the form to list.
    TimportDataFrm f(env.main.get());
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Şablon Dosyası Çalıştır"));
    EXPECT_EQ(f.myPanel->Header(), QStringLiteral("Şablon Çalıştır"));
    ASSERT_EQ(f.tempName->count(), 2);
    EXPECT_EQ(f.tempName->currentText(), QStringLiteral("a.KVT"));
    f.cmdOK->trigger();
    // FloatToStr(1.5) must come out as "1.5" although the separator outside the run is a comma.
    // The blank at the end of "Bitti " belongs to the logged text and has to stay in the
    // comparison.
    EXPECT_EQ(logTexts(f), (QStringList{QStringLiteral("Başladı"), QStringLiteral("bir"), QStringLiteral("iki"),
                                        QStringLiteral("1.5"), QStringLiteral("Bitti ")}));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_EQ(env.sink.messages[0].Content, QStringLiteral("Template Çalıştırma Bitti"));
    // The comma is back once the run is over, and after a success both buttons stay disabled.
    EXPECT_EQ(FormatSettings::global().DecimalSeparator, u',');
    EXPECT_FALSE(f.cmdOK->isEnabled());
    EXPECT_FALSE(f.cancelButton->isEnabled());
}

// Goes through three ways a run can fail: no template to choose, a script that does not compile
// and a script that raises. Whatever the cause, the separators and the cursor must be as they were
// before, and the dialog must not count as accepted.
TEST_F(TemplateRun, FailuresPutSeparatorsAndCursorBack)
{
    {
        TimportDataFrm f(env.main.get());
        f.show();
        EXPECT_EQ(f.tempName->count(), 0);
        // With nothing in the list the run still logs its first and last line, with one error in
        // between that goes to the message sink and not to the log.
        f.cmdOK->trigger();
        EXPECT_EQ(env.sink.errors, QStringList{QStringLiteral("Düzen Dosyası Seçilmedi")});
        EXPECT_EQ(logTexts(f), (QStringList{QStringLiteral("Başladı"), QStringLiteral("Bitti ")}));
        EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
    }
    // title is the Remark expected on the single message: "Hatalı Kod" when compiling fails, empty
    // when the script raises. The second script sets the hourglass just before raising, so the
    // cursor check below has something that needs putting back.
    const struct {
        const char *name;
        QByteArray script;
        const char *title;
    } cases[] = {
        {"compile error", "procedure Start; begin x := ; end; begin end.", "Hatalı Kod"},
        {"run-time error", "procedure Start; begin Screen.Cursor := crHourGlass; raise Exception.Create('bozuldu'); end;\n"
                           "procedure Execute; begin end; procedure Finish; begin end; begin end.", ""},
    };
    for (const auto &c : cases) {
        // Emptied for each case, so the count of one message below belongs to this case alone. The
        // first block has also left an error behind.
        env.sink.messages.clear();
        env.sink.errors.clear();
        // Each case overwrites the same a.kvt, and a new form is built afterwards, so the folder
        // holds one template at a time.
        env.file(QStringLiteral("TEMPLATES/a.kvt"), c.script);
        TimportDataFrm f(env.main.get());
        f.show();
        f.cmdOK->trigger();
        ASSERT_EQ(env.sink.messages.size(), 1) << c.name;
        EXPECT_EQ(env.sink.messages[0].Remark, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(FormatSettings::global().DecimalSeparator, u',') << c.name;
        EXPECT_EQ(FormatSettings::global().ThousandSeparator, u'.') << c.name;
        EXPECT_FALSE(QApplication::overrideCursor()) << c.name;
        EXPECT_NE(f.result(), QDialog::Accepted) << c.name;
    }
    // Holds only what the last case left, since the list is emptied at the start of each pass.
    EXPECT_EQ(env.sink.errors, QStringList{QStringLiteral("bozuldu")});
}

// The name field can be typed into, so a run may be asked for a file that is not in the list. That
// must end in an error message naming the full path and leave the dialog open.
TEST_F(TemplateRun, ATypedNameThatNamesNoTemplateIsSaidInTheProgramsWords)
{
    env.file(QStringLiteral("TEMPLATES/a.kvt"), kThreeLines);
    TimportDataFrm f(env.main.get());
    f.show();
    QLineEdit *typed = f.tempName->lineEdit();
    ASSERT_TRUE(typed);
    // Selects the name already in the field, so the typed keys replace it instead of being added
    // to it.
    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("yok.kvt"));
    // Clicks the button itself, where the other tests trigger the cmdOK action, so the way from
    // the button to the run is covered too.
    QTest::mouseClick(f.okButton, Qt::LeftButton);
    ASSERT_EQ(env.sink.messages.size(), 1);
    EXPECT_EQ(env.sink.messages[0].kind, TaskMessage::ErrorMessage);
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("Hatalı Template Dosyası"));
    // The typed name is looked up in the TEMPLATES folder, and the message shows the resulting
    // path.
    EXPECT_EQ(env.sink.messages[0].Content, QStringLiteral("Template Dosyası Bulunamadı: ")
                                                + env.folder.file(QStringLiteral("TEMPLATES/yok.kvt"))
                                                + QStringLiteral("\r\n\r\nKontrol Edip Tekrar Deneyin"));
    EXPECT_EQ(logTexts(f), (QStringList{QStringLiteral("Başladı"), QStringLiteral("Bitti ")}));
    EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
    EXPECT_EQ(FormatSettings::global().DecimalSeparator, u',');
    EXPECT_FALSE(QApplication::overrideCursor());
}

// A template run writes numbers with "." and no grouping: what it writes into
// a number edit reads back as written, three decimals and all.
TEST_F(TemplateRun, NumbersTheTemplateWritesIntoANumberEditReadBackAsWritten)
{
    // Tries four ways of setting the edit: a number through EditValue, a number through Value, a
    // formatted text through Text and a formatted text through EditValue. The texts are the
    // delicate ones: with the grouping dot used outside the run, "12.345" would mean 12345 and
    // "2.500" would mean 2500, while the log must show 12.345 and 2.5.
    env.file(QStringLiteral("TEMPLATES/a.kvt"),
             "procedure Start; begin end;\n"
             "procedure Execute; var E: TcxCalcEdit; begin\n"
             "  E := TcxCalcEdit.Create(Self);\n"
             "  E.EditValue := 1.125; AddLog(FloatToStr(E.Value));\n"
             "  E.Value := 1.125; AddLog(FloatToStr(E.Value));\n"
             "  E.Text := FormatFloat('0.000', 2.5); AddLog(FloatToStr(E.Value));\n"
             "  E.EditValue := FormatFloat('0.000', 12.345); AddLog(FloatToStr(E.Value));\n"
             "end;\n"
             "procedure Finish; begin end; begin end.\n");
    TimportDataFrm f(env.main.get());
    f.show();
    f.cmdOK->trigger();
    // Checked before the log, so that a script error shows its own text and not merely a log that
    // is too short.
    EXPECT_TRUE(env.sink.errors.isEmpty()) << env.sink.errors.join(u'\n').toStdString();
    EXPECT_EQ(logTexts(f), (QStringList{QStringLiteral("Başladı"), QStringLiteral("1.125"), QStringLiteral("1.125"),
                                        QStringLiteral("2.5"), QStringLiteral("12.345"), QStringLiteral("Bitti ")}));
}

// Edits the template list through the dialog that ShowRaporList opens, then reads the settings
// back to see which section and keys were written.
TEST_F(TemplateRun, ReportListEditsItsSection)
{
    int shown = 0;
    // Stands in for the user: it is called with the dialog when ShowRaporList runs it, and the
    // value it returns is the dialog's result. The cast relies on the report list being the dialog
    // shown, and the counter confirms that there was exactly one.
    Tools::ScopedModalAnswer answer([&shown](QDialog *d) {
        ++shown;
        auto *f = static_cast<TraporListfrm *>(d);
        f->show();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Şablon Menüsü Ögeleri"));
        EXPECT_EQ(f->myPanel->Remark(), QStringLiteral("Şablon Menüsü Ögeleri İçin Kullanıcı Tanımlı Şablon Dosyaları"));
        EXPECT_EQ(f->DataSource()->rowCount(), 0) << "a missing section starts empty";
        // Two rows are added but only row 0 is filled, so the test can tell whether the picked
        // file strays into row 1. Column 0 is the caption, which is later read back as CAPTION0.
        f->DataSource()->AppendRecord();
        f->DataSource()->AppendRecord();
        f->DataSource()->setData(f->DataSource()->index(0, 0), QStringLiteral("Aktarım"));
        // picking a file fills the row it was picked for, and no other
        {
            // Replaces the file dialog for this inner block only. It hands back a fixed path
            // through name, and true means that a file was chosen.
            ScopedValue picker(TraporListfrm::OpenFilePicker(), [](QString &name, const QString &ext, const QString &filter) {
                EXPECT_EQ(ext, QStringLiteral("kvt"));
                EXPECT_TRUE(filter.contains(QStringLiteral("*.kvt"))) << filter;
                name = QStringLiteral("/sablonlar/aktar.kvt");
                return true;
            });
            f->SelectFileForRow(0);
        }
        EXPECT_EQ(f->DataSource()->FileNameList().Item(1)->FFileName, QString());
        // Accepts the dialog, so result() below tells ShowRaporList to keep the edits.
        f->cmdOK->trigger();
        return f->result();
    });
    EXPECT_TRUE(ShowRaporList(QStringLiteral("Şablon Menüsü Ögeleri"), QStringLiteral("Faturalar"), rltTemplate));
    EXPECT_EQ(shown, 1);
    TBaseReaderWriter &rw = env.main->Options().ReaderWriter();
    // The section name is the kind followed by the form's name, "TEMPLATE" + "Faturalar". The
    // count is 2 because the blank second row is stored too.
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("TEMPLATEFaturalar"), QStringLiteral("COUNT"), -1), 2);
    EXPECT_EQ(rw.ReadString(QStringLiteral("TEMPLATEFaturalar"), QStringLiteral("CAPTION0"), QString()), QStringLiteral("Aktarım"));
    EXPECT_EQ(rw.ReadString(QStringLiteral("TEMPLATEFaturalar"), QStringLiteral("FILENAME0"), QString()), QStringLiteral("/sablonlar/aktar.kvt"));
    // The report list of the same form has a section of its own, which must not come into being
    // here; the default of -1 shows that it is absent.
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("RAPORFaturalar"), QStringLiteral("COUNT"), -1), -1);
}

// A small form with just enough to run templates: a title, a one-row query as the source of the
// key, and a script variable of its own. The record has ID 42 and no KARTNO column, and no detail
// source is set; the test below depends on both.
class InvoiceForm : public TminiForm {
public:
    explicit InvoiceForm(QWidget *owner) : TminiForm(owner)
    {
        setObjectName(QStringLiteral("invoiceForm"));
        setWindowTitle(QStringLiteral("Faturalar"));
        FinishCreate();
        FUseTemplateMenu = true;
        header = new TFormQuery(this, QStringLiteral("header"));
        auto rows = std::make_shared<DbResult>(QStringList{QStringLiteral("ID"), QStringLiteral("AD")});
        rows->appendRow({42, QStringLiteral("x")});
        header->OpenWith(rows);
        FTemplateMenuQ = header;
    }
    // Called with the engine before the template runs, so a script can use FORMADI without
    // declaring it.
    void PrepareTemplateScript(TScriptEngine &Script) override
    {
        Script.AddVariable(QStringLiteral("FORMADI"), QStringLiteral("String"), TScriptValue(objectName()));
    }
    TFormQuery *header;
};

// Runs a template from the form's menu and checks what the script learns about the form and its
// current record. The shortcut command is tried at the end.
TEST_F(TemplateRun, TheBaseFormRunsItsTemplatesWithItsRecord)
{
    // Execute joins three values with ":", so one message shows them all at once. Finish raises on
    // purpose, to show that an error in the last step is reported after the earlier steps have
    // done their work.
    const QString file = env.file(QStringLiteral("TEMPLATES/kayit.kvt"), QByteArray(
        "procedure Start; begin end;\n"
        "procedure Execute; begin kvShowMessageBox(FORMADI + ':' + VarToStr(FIslemNo) + ':' + GetVariable('FDetayIslemNo'), ''); end;\n"
        "procedure Finish; begin raise Exception.Create('son'); end;\n"
        "begin end.\n"));
    // The menu is built from this section, so the entries have to be stored before
    // BuildTemplateMenu is called.
    TBaseReaderWriter &rw = env.main->Options().ReaderWriter();
    rw.WriteInteger(QStringLiteral("TEMPLATEFaturalar"), QStringLiteral("COUNT"), 1);
    rw.WriteString(QStringLiteral("TEMPLATEFaturalar"), QStringLiteral("CAPTION0"), QStringLiteral("Kayıt"));
    rw.WriteString(QStringLiteral("TEMPLATEFaturalar"), QStringLiteral("FILENAME0"), file);
    InvoiceForm form(env.main.get());
    form.BuildTemplateMenu();
    ASSERT_EQ(form.templateMenu->actions().size(), 1);
    form.templateMenu->actions().first()->trigger();
    // One message comes from the script's message box and one from the error raised in Finish.
    ASSERT_EQ(env.sink.messages.size(), 2) << env.sink.errors.join(u'\n').toStdString();
    // the key is the record's ID (it has no KARTNO); without a detail source
    // the template has no FDetayIslemNo
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("invoiceForm:42:"));
    EXPECT_EQ(env.sink.errors, QStringList{QStringLiteral("son")});

    // Ctrl+M opens the template run form
    int opened = 0;
    // Counts the dialog only if it really is the run form, and answers Rejected so that no
    // template is started.
    Tools::ScopedModalAnswer answer([&opened](QDialog *d) {
        opened += qobject_cast<TimportDataFrm *>(d) ? 1 : 0;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(form.cmdRunTemplate->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    form.cmdRunTemplate->trigger();
    EXPECT_EQ(opened, 1);
}

} // namespace

namespace {
// A template as an office writes one: a record type, a dynamic array of it, a
// nested routine using its outer routine's local, with statements, a query
// with a parameter, a dialog, a spreadsheet and a message.
const QByteArray kUserTemplate = R"({ Bölge satış özeti: bölgelere göre toplar ve bir tabloya yazar }
type
  TBolge = record
    Ad: String;
    Adet: Integer;
    Toplam: Double;
  end;
var
  Bolgeler: array of TBolge;
  Dosya: String;

function BolgeBul(const Ad: String): Integer;
var i: Integer;
begin
  Result := -1;
  for i := 0 to High(Bolgeler) do
    if SameText(Bolgeler[i].Ad, Ad) then begin Result := i; Exit; end;
end;

procedure Start;
begin
  SetLength(Bolgeler, 0);
  if not InputText('ozet.xlsx', 'Bölge Özeti', 'Dosya adı', 'Dosya', Dosya) then Dosya := '';
end;

procedure Execute;
var k: Integer; Q: TADOQuery;

  procedure Ekle(const Ad: String; Tutar: Double);
  begin
    k := BolgeBul(Ad);
    if k < 0 then begin
      SetLength(Bolgeler, Length(Bolgeler) + 1);
      k := High(Bolgeler);
      Bolgeler[k].Ad := Ad;
    end;
    with Bolgeler[k] do begin
      Adet := Adet + 1;
      Toplam := Toplam + Tutar;
    end;
  end;

begin
  Q := TADOQuery.Create(nil);
  try
    Q.SQL.Text := 'select BOLGE, TUTAR from ' + TABLO + ' where TUTAR > :ALT order by BOLGE';
    Q.Parameters.ParamByName('ALT').Value := 0;
    Q.Open;
    while not Q.Eof do begin
      Ekle(Q.FieldByName('BOLGE').AsString, Q.FieldByName('TUTAR').AsFloat);
      Q.Next;
    end;
  finally
    Q.Free;
  end;
end;

procedure Finish;
var X: TKVExcelIO; i: Integer;
begin
  if Dosya = '' then Exit;
  X := TKVExcelIO.Create;
  X.SetText(1, 1, 'Bölge'); X.SetText(2, 1, 'Adet'); X.SetText(3, 1, 'Toplam');
  for i := 0 to High(Bolgeler) do
    with Bolgeler[i] do begin
      X.SetText(1, i + 2, Ad);
      X.SetText(2, i + 2, IntToStr(Adet));
      X.SetText(3, i + 2, FormatBakiye(Toplam));
    end;
  X.Save(TEMPLATEDIR + '/' + Dosya);
  X.Free;
  kvShowMessageBox('Özet yazıldı', IntToStr(Length(Bolgeler)) + ' bölge');
end;

begin
end.
)";
} // namespace

// Runs kUserTemplate from input to finished spreadsheet. The query drops Akdeniz, whose -1 is not
// above 0. BolgeBul compares without regard to case, so "Ege" 10.5 and "ege" 2.25 become one entry
// of 2 sales and 12.75, and Marmara adds up to 4 + 1 = 5. That leaves 2 regions, and the name met
// first is the one kept.
TEST_F(TemplateRun, AUserTemplateWithRecordsNestedRoutinesQueriesAndDialogs)
{
    // The template is started directly on the library here and not from the run form, so the test
    // sets the decimal dot and no grouping itself; the expected "12.75 (B)" depends on it.
    ScriptSeparators dots(u'.', QChar());
    const QString t = env.table("UTP", QStringLiteral("BOLGE VARCHAR(10), TUTAR DOUBLE PRECISION"));
    for (const char *row : {"('Ege', 10.5)", "('Marmara', 4)", "('ege', 2.25)", "('Akdeniz', -1)", "('Marmara', 1)"})
        executeDdl(*env.conn(), QStringLiteral("INSERT INTO %1 VALUES %2").arg(t, QString::fromLatin1(row)));
    const QString file = env.file(QStringLiteral("TEMPLATES/ozet.kvt"), kUserTemplate);
    // Accepts the file name dialog with its suggested text unchanged. Accepting matters: on a
    // refusal Start empties Dosya, and Finish then leaves before it writes the sheet or shows the
    // message.
    InputDialogs::ScopedAnswer answer([](TminiDialog *d) {
        auto *text = qobject_cast<TinputTextDlg *>(d);
        EXPECT_EQ(text->cxTextEdit1->text(), QStringLiteral("ozet.xlsx"));
        return int(QDialog::Accepted);
    });
    // The script uses TABLO without declaring it, so the name of the test table has to be supplied
    // through this function.
    ScriptLibrary().RunTemplate(file, QVariant(), QVariant(), [&t](TScriptEngine &e) {
        e.AddVariable(QStringLiteral("TABLO"), QStringLiteral("String"), TScriptValue(t));
    });
    ASSERT_EQ(env.sink.messages.size(), 1) << env.sink.errors.join(u'\n');
    EXPECT_EQ(env.sink.messages[0].Remark, QStringLiteral("Özet yazıldı"));
    EXPECT_EQ(env.sink.messages[0].Content, QStringLiteral("2 bölge"));
    // Finish saves under TEMPLATEDIR, and the test looks for the file in the TEMPLATES folder.
    // SetText takes the column first and then the row, both from 1, so region i lands in row i + 2
    // and the first region is sheet[1], below the headings.
    const QList<QStringList> sheet = XlsxReader::readSheet(env.folder.file(QStringLiteral("TEMPLATES/ozet.xlsx")));
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[1], (QStringList{QStringLiteral("Ege"), QStringLiteral("2"), QStringLiteral("12.75 (B)")}));
    EXPECT_EQ(sheet[2], (QStringList{QStringLiteral("Marmara"), QStringLiteral("2"), QStringLiteral("5.00 (B)")}));
}
