/*
 * Checks how the texts of a form are written to a language file and read back from it, in both
 * formats: XML, and plain lines of the form text=translation. Most tests save one SampleForm, look
 * at the raw bytes or edit them, and load the file into a second form, so what they compare has
 * really passed through the file. TXMLForms handles whole forms, TXMLConfig single strings.
 * SetFileName already reads an existing file, so the string file mode and the backup and write
 * switches are set before it.
 */
#include "KvError.h"
#include "TestSupport.h"
#include "XMLIniFile.h"
#include "kvComp.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A grid editor row as the grid kit declares it: its row caption is "Caption".
class TcxDBEditorRow : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    using QObject::QObject;
    // Reached in two ways: tests use the member directly, while code that knows only QObject can
    // find it as a property, by its name in this exact case.
    QString Caption;
};

namespace {
// A small settings form with one component of every kind the file treats apart.
struct SampleForm {
    // Must stay the first member: the others are created with it as parent, and members are
    // initialised in the order of declaration. The form owns them and deletes them when it goes,
    // so the pointers need no clean-up.
    QWidget form;
    QLabel *label = new QLabel(QStringLiteral("Firma Adı"), &form);
    QPushButton *button = new QPushButton(QStringLiteral("Kaydet"), &form);
    QLineEdit *nameEdit = new QLineEdit(QStringLiteral("ACME"), &form);
    QComboBox *yilEdit = new QComboBox(&form);
    QGroupBox *group = new QGroupBox(QStringLiteral("Genel"), &form);
    TPanelEx *header = new TPanelEx(&form);
    TcxDBEditorRow *row = new TcxDBEditorRow(&form);
    QLabel *badName = new QLabel(QStringLiteral("görünmez"), &form);
    QAction *action = new QAction(QStringLiteral("&Yazdır"), &form);

    SampleForm()
    {
        form.setObjectName(QStringLiteral("sirketAyarFrm"));
        form.setWindowTitle(QStringLiteral("Şirket Ayarları"));
        label->setObjectName(QStringLiteral("lblFirma"));
        label->setToolTip(QStringLiteral("Ünvanı yazın"));
        button->setObjectName(QStringLiteral("btnKaydet"));
        nameEdit->setObjectName(QStringLiteral("txtFirma"));
        yilEdit->setObjectName(QStringLiteral("yilEdit"));
        // The combo box has no items, and only an editable one accepts a current text that is not
        // in its list.
        yilEdit->setEditable(true);
        yilEdit->setCurrentText(QStringLiteral("2026"));
        group->setObjectName(QStringLiteral("grpGenel"));
        header->setObjectName(QStringLiteral("panelHeader"));
        header->SetHeader(QStringLiteral("Şirket"));
        header->SetRemark(QStringLiteral("Çalışma ayarları"));
        row->setObjectName(QStringLiteral("rowKod"));
        row->Caption = QStringLiteral("Kod");
        // Space and angle brackets cannot stand in an XML element name, so this label tests what
        // happens to a component that cannot be written.
        badName->setObjectName(QStringLiteral("bad name<x>"));
        action->setObjectName(QStringLiteral("cmdYazdir"));
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a test looking for content fails at its own
    // check.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(LanguageFile, SavesTurkishTextsInTheDeclaredEncoding)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("LANG/tr.xml"));
    QDir().mkpath(home.file(QStringLiteral("LANG")));
    {
        SampleForm f;
        TXMLForms forms;
        forms.SetFileName(path);
        forms.SaveForm(&f.form);
    }
    const QByteArray bytes = readAll(path);
    // A new file gets this declaration and root element; Utf8FileStaysUtf8 shows that an existing
    // file keeps its own.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n<Korvane>")) << bytes.left(80).constData();
    // "Şirket Ayarları" in ISO-8859-9: Ş = 0xDE, ı = 0xFD.
    EXPECT_TRUE(bytes.contains("CAPTION=\"\xDEirket Ayarlar\xFD\"")) << bytes.constData();
    // The literal is split after \xC7 because a hex escape takes in all hex digits that follow,
    // and the "a" of "al" is one.
    EXPECT_TRUE(bytes.contains("REMARKS=\"\xC7" "al\xFD\xFEma ayarlar\xFD\""));
    EXPECT_FALSE(bytes.contains("\xC5\x9E")) << "no UTF-8 bytes under the ISO-8859-9 declaration";

    SampleForm other;
    // Title and header are changed first, so that finding the saved values again proves that they
    // were loaded.
    other.form.setWindowTitle(QStringLiteral("x"));
    other.header->SetHeader(QStringLiteral("y"));
    TXMLForms forms;
    forms.SetFileName(path);
    forms.LoadForm(&other.form);
    EXPECT_EQ(other.form.windowTitle(), QStringLiteral("Şirket Ayarları"));
    EXPECT_EQ(other.header->Header(), QStringLiteral("Şirket"));
    EXPECT_EQ(other.header->Remark(), QStringLiteral("Çalışma ayarları"));
}

TEST(LanguageFile, CharactersOutsideTheEncodingBecomeReferences)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("diller.xml"));
    {
        SampleForm f;
        f.form.setWindowTitle(QStringLiteral("Fiyat € Ω ğüşıöç"));
        TXMLForms forms;
        forms.SetFileName(path);
        forms.SaveForm(&f.form);
    }
    const QByteArray bytes = readAll(path);
    // ISO-8859-9 has no euro sign (U+20AC, decimal 8364) and no omega (U+03A9, decimal 937), so
    // they become numeric references, while each Turkish letter stays a single byte.
    EXPECT_TRUE(bytes.contains("Fiyat &#8364; &#937; \xF0\xFC\xFE\xFD\xF6\xE7")) << bytes.constData();
    SampleForm f;
    TXMLForms forms;
    forms.SetFileName(path);
    forms.LoadForm(&f.form);
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("Fiyat € Ω ğüşıöç"));
}

TEST(LanguageFile, SaveAndLoadTreatEditDifferently)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("tr.xml"));
    {
        SampleForm f;
        TXMLForms forms;
        forms.SetFileName(path);
        forms.SaveForm(&f.form);
    }
    // Decoded to text for the checks and the edits below; encodeXml turns it back into the file's
    // encoding when it is written.
    QString text = Latin5::decode(readAll(path));
    // Saved: the label's caption and hint, the button, the group, the action,
    // the grid row, and the combo box's text although its name has "Edit".
    for (const char *expected : {"<lblFirma Caption=\"Firma Adı\" Hint=\"Ünvanı yazın\"/>",
                                 "<btnKaydet Caption=\"Kaydet\"/>", "<grpGenel Caption=\"Genel\"/>",
                                 "<cmdYazdir Caption=\"&amp;Yazdır\"/>", "<rowKod CAPTION=\"Kod\"/>",
                                 "<yilEdit Text=\"2026\"/>"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text;
    // A line edit's class has "EDIT" in its name: nothing of it is saved.
    EXPECT_FALSE(text.contains(QStringLiteral("txtFirma")));
    // A name that is no XML name is skipped and the file still loads.
    EXPECT_FALSE(text.contains(QStringLiteral("bad name")));

    // These edits play the translator. The searches are case-sensitive, which matters here: labels
    // and buttons use "Caption", while the form and the grid row use "CAPTION".
    text.replace(QStringLiteral("2026"), QStringLiteral("2030"));
    // The quotes limit the match to a whole attribute value, so the name btnKaydet stays as it is
    // and the button is still found on loading.
    text.replace(QStringLiteral("\"Kaydet\""), QStringLiteral("\"Save\""));
    text.replace(QStringLiteral("Caption=\"Firma Adı\""), QStringLiteral("Caption=\"Company\""));
    text.replace(QStringLiteral("CAPTION=\"Kod\""), QStringLiteral("CAPTION=\"Code\""));
    text.replace(QStringLiteral("CAPTION=\"Şirket Ayarları\""), QStringLiteral("CAPTION=\"Company Settings\""));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(Latin5::encodeXml(text));
    }
    SampleForm f;
    TXMLForms forms;
    forms.SetFileName(path);
    forms.LoadForm(&f.form);
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("Company Settings"));
    EXPECT_EQ(f.button->text(), QStringLiteral("Save"));
    EXPECT_EQ(f.label->text(), QStringLiteral("Company"));
    EXPECT_EQ(f.row->Caption, QStringLiteral("Code"));
    // The file says 2030 by now. Saving goes by the class, which lets a combo box through, but
    // loading goes by the name, so the year a user has entered is not overwritten.
    EXPECT_EQ(f.yilEdit->currentText(), QStringLiteral("2026")) << "Text is not applied to a name with Edit";
}

TEST(LanguageFile, LoadStringCases)
{
    TempProgramFolder home;
    TXMLConfig none;
    EXPECT_EQ(none.LoadString(QStringLiteral("EVET"), QStringLiteral("Evet")), QStringLiteral("Evet"))
        << "no file at all";

    home.write(QStringLiteral("nostrings.xml"), "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><Korvane/>");
    TXMLConfig empty;
    empty.SetFileName(home.file(QStringLiteral("nostrings.xml")));
    EXPECT_EQ(empty.LoadString(QStringLiteral("EVET"), QStringLiteral("Evet")), QStringLiteral("Evet"));
    // With neither a translation nor a default, the key itself is the answer.
    EXPECT_EQ(empty.LoadString(QStringLiteral("X"), QString()), QStringLiteral("X"));

    // The entries differ in one point each: a normal text, no attribute, an empty attribute, and
    // Turkish letters as single bytes of the declared encoding.
    home.write(QStringLiteral("en.xml"), "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><Korvane><STRINGS>"
                                         "<EVET Text=\"Yes\"/><HAYIR/><BOS Text=\"\"/>"
                                         "<DANISMA Text=\"Dan\xFD\xFEma!\"/></STRINGS></Korvane>");
    TXMLConfig en;
    en.SetFileName(home.file(QStringLiteral("en.xml")));
    EXPECT_EQ(en.LoadString(QStringLiteral("EVET"), QStringLiteral("Evet")), QStringLiteral("Yes"));
    EXPECT_EQ(en.LoadString(QStringLiteral("HAYIR"), QStringLiteral("Hayır")), QStringLiteral("Hayır"))
        << "an element without the attribute";
    // An attribute that is present but empty counts as an answer here, so the default is not used.
    // LoadCXStrings differs: there an empty text replaces nothing.
    EXPECT_EQ(en.LoadString(QStringLiteral("BOS"), QStringLiteral("Boş")), QString());
    EXPECT_EQ(en.LoadString(QStringLiteral("DANISMA"), QString()), QStringLiteral("Danışma!"));
    EXPECT_EQ(en.LoadString(QStringLiteral("evet"), QStringLiteral("e")), QStringLiteral("e")) << "keys keep their case";
    // A key with spaces cannot be an element name; the lookup gives the default instead of
    // failing.
    EXPECT_EQ(en.LoadString(QStringLiteral("not a name"), QStringLiteral("d")), QStringLiteral("d"));

    // The line format with its edge cases: a byte order mark that must not become part of the
    // first key, CRLF line ends, a key given twice, and a UTF-8 key with Turkish letters.
    home.write(QStringLiteral("tr.txt"), "\xEF\xBB\xBFKaydet=Save\r\na=b=c\r\nKaydet=Later\r\n\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F=Exit\r\n");
    TXMLConfig lines;
    lines.SetUseStringFile(true);
    lines.SetFileName(home.file(QStringLiteral("tr.txt")));
    EXPECT_EQ(lines.LoadString(QStringLiteral("Kaydet")), QStringLiteral("Save")) << "the first line wins";
    // Only the first equals sign separates key and text; later ones belong to the text.
    EXPECT_EQ(lines.LoadString(QStringLiteral("a")), QStringLiteral("b=c"));
    EXPECT_EQ(lines.LoadString(QStringLiteral("Çıkış")), QStringLiteral("Exit"));
    EXPECT_EQ(lines.LoadString(QStringLiteral("Sil"), QStringLiteral("Delete")), QStringLiteral("Delete"));
}

TEST(LanguageFile, BackupKeepsTheStateBeforeTheLastSave)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("tr.xml"));
    SampleForm f;
    TXMLForms forms;
    forms.SetFileName(path);
    forms.SaveForm(&f.form);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak"))) << "nothing to copy before the first save";
    const QByteArray first = readAll(path);
    // Each save gets another title so that the three states of the file differ. After the third
    // save, the backup must hold the second state, not the first.
    f.form.setWindowTitle(QStringLiteral("İkinci"));
    forms.SaveForm(&f.form);
    const QByteArray second = readAll(path);
    f.form.setWindowTitle(QStringLiteral("Üçüncü"));
    forms.SaveForm(&f.form);
    EXPECT_NE(first, second);
    EXPECT_EQ(readAll(path + QStringLiteral(".bak")), second);
    // The two files are tr.xml and its backup, which each save replaces.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2) << "one .bak only";

    // Saved twice, because the first save has no earlier file to copy and would prove nothing
    // about the switch.
    TXMLForms noBackup;
    noBackup.SetBackup(false);
    const QString other = home.file(QStringLiteral("other.xml"));
    noBackup.SetFileName(other);
    noBackup.SaveForm(&f.form);
    noBackup.SaveForm(&f.form);
    EXPECT_FALSE(QFile::exists(other + QStringLiteral(".bak")));

    // With writing turned off, SaveForm does not even create the file.
    TXMLForms readOnly;
    readOnly.SetWriteable(false);
    readOnly.SetFileName(home.file(QStringLiteral("ro.xml")));
    readOnly.SaveForm(&f.form);
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("ro.xml"))));
}

TEST(LanguageFile, StringFileMode)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("tr.txt"));
    // An existing translation, ended by a bare line feed. It must survive the save at the top of
    // the file, and it comes back with a CRLF.
    home.write(QStringLiteral("tr.txt"), "Kaydet=Save\n");
    {
        SampleForm f;
        TXMLForms forms;
        forms.SetUseStringFile(true);
        forms.SetFileName(path);
        forms.SaveForm(&f.form);
        forms.SaveForm(&f.form); // no line twice
        // In this mode the test calls Save itself; the XML tests read the file right after
        // SaveForm.
        forms.Save();
    }
    const QString text = QString::fromUtf8(readAll(path));
    // New texts are appended after the existing lines, in the form's order and with the text as
    // its own translation, ready to be edited.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Kaydet=Save\r\nŞirket Ayarları=Şirket Ayarları\r\n"))) << text;
    EXPECT_EQ(text.count(QStringLiteral("Firma Adı=Firma Adı\r\n")), 1);
    // The button's own line is added although "Kaydet=Save" is there: only an identical line
    // counts as present, not one with the same key. On loading, the earlier line wins.
    EXPECT_TRUE(text.contains(QStringLiteral("Kaydet=Kaydet\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Çalışma ayarları=Çalışma ayarları\r\n")));

    SampleForm f;
    TXMLForms forms;
    forms.SetUseStringFile(true);
    forms.SetFileName(path);
    forms.LoadForm(&f.form);
    EXPECT_EQ(f.button->text(), QStringLiteral("Save")) << "the first matching line translates";
}

TEST(LanguageFile, StringFileWrittenOnWindowsReadsInTurkish)
{
    // "Firma Adı=Müşteri Ünvanı" as Notepad of an older Windows saves it.
    TempProgramFolder home;
    // The byte FD never occurs in UTF-8, so these bytes cannot be read as such and must be taken
    // as the Turkish single-byte encoding.
    home.write(QStringLiteral("tr.txt"), "Firma Ad\xFD=M\xFC\xFEteri \xDCnvan\xFD\r\n");
    SampleForm f;
    TXMLForms forms;
    forms.SetUseStringFile(true);
    forms.SetFileName(home.file(QStringLiteral("tr.txt")));
    forms.LoadForm(&f.form);
    EXPECT_EQ(f.label->text(), QStringLiteral("Müşteri Ünvanı"));
}

TEST(LanguageFile, MalformedFileReachesTheCaller)
{
    TempProgramFolder home;
    // STRINGS is never closed. The error must come out of SetFileName itself, where the file is
    // parsed, and not at a later lookup.
    home.write(QStringLiteral("bad.xml"), "<?xml version=\"1.0\"?><Korvane><STRINGS></Korvane>");
    TXMLConfig c;
    EXPECT_THROW(c.SetFileName(home.file(QStringLiteral("bad.xml"))), KvIOError);
}

TEST(LanguageFile, Utf8FileStaysUtf8)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("u.xml"));
    // Both the encoding and the root element differ from those of a new file, so the checks below
    // can tell a kept file from one written afresh.
    home.write(QStringLiteral("u.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dil><STRINGS><EVET Text=\"Ş\"/></STRINGS></Dil>");
    SampleForm f;
    TXMLForms forms;
    forms.SetFileName(path);
    EXPECT_EQ(forms.LoadString(QStringLiteral("EVET")), QStringLiteral("Ş"));
    forms.SaveForm(&f.form);
    const QByteArray bytes = readAll(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dil>")) << bytes.constData();
    // In UTF-8, Ş is C5 9E and ı is C4 B1, the very bytes that must not appear under an ISO-8859-9
    // declaration.
    EXPECT_TRUE(bytes.contains("\xC5\x9Eirket Ayarlar\xC4\xB1"));
}

#include "LanguageFileTest.moc"
