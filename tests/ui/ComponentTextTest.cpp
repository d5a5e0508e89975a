/*
 * Checks the texts of the grid components in layers: the English built-in ones, the Turkish ones
 * that SetTurkishStrings puts over them, and the answers of a language file on top.
 * GetResourceString gives the text in force, while BuiltInText keeps giving the English one, so
 * the two can be compared at any time. The replacements belong to the process, not to an object,
 * so each test that changes them holds a KeptComponentTexts and first sets the state it starts
 * from. The last two tests install Qt's own translation, which cannot be confined to one test in
 * that way, and run in a child process.
 */
#include "FreshProcess.h"
#include "KeptComponentTexts.h"
#include "TestSupport.h"
#include "XMLIniFile.h"
#include "cxStrs.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QToolButton>


// Fixes the size and order of the list by samples from its start, middle and end, so an identifier
// inserted or moved between them shifts an index and fails here.
TEST(ComponentTexts, IdentifierListInItsFixedOrder)
{
    const QStringList &ids = cxStrs::Identifiers();
    ASSERT_EQ(ids.size(), 603);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 603) << "no duplicates";
    EXPECT_EQ(ids.first(), QStringLiteral("cxSDateBOM"));
    EXPECT_EQ(ids[20], QStringLiteral("scxCantCreateRegistryKey"));
    // Index 586 plus the sixteen texts after it gives 602, the last index of a list of 603.
    EXPECT_EQ(ids.indexOf(QStringLiteral("SBlob")), 586) << "sixteen grid menu texts follow it";
    EXPECT_EQ(ids.last(), QStringLiteral("cxSGridShowGroupFooter"));

    TcxStringResourceIDList list;
    list.FillIdentifiers();
    ASSERT_EQ(list.Count(), 603);
    // The list object must follow the same order as Identifiers(), and each entry needs an
    // address, since replacements are written through it.
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Item(i).name, ids[i]);
        EXPECT_NE(list.Item(i).addr, nullptr) << ids[i];
    }
    list.Reset();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ComponentTexts, TurkishTextsReplaceTheBuiltInOnes)
{
    KeptComponentTexts kept;
    // Starts from the English texts whatever ran before; the two checks below prove that the
    // Turkish ones seen later come from SetTurkishStrings.
    cxStrs::ResetResourceStrings();
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("cxSGridSortColumnAsc")), QStringLiteral("Sort Ascending"));
    EXPECT_EQ(cxStrs::TranslateText(QStringLiteral("SUM")), QStringLiteral("SUM"));

    cxStrs::SetTurkishStrings();
    struct Row {
        const char *id, *builtIn, *turkish;
    };
    // A sample across the components: grid, filter, date, editor, menu, navigator and bar texts.
    // The ampersands mark the shortcut letter and belong to the text, and they may sit on another
    // letter in Turkish, as in "&Copy" and "K&opyala".
    const Row rows[] = {
        {"scxLockedStateText", "Please wait...", "Lütfen Bekleyin..."},
        {"cxSDataReadError", "Stream read error", "Okuma Hatası"},
        {"cxSDataItemExistError", "Item already exists", "Alan Zaten Var"},
        {"scxGridNoDataInfoText", "<No data to display>", "<Gösterilecek bilgi yok>"},
        {"scxGridGroupByBoxCaption", "Drag a column header here to group by that column",
         "Bir kolona göre gruplamak için, gruplamak istediğiniz kolonu buraya sürükleyin"},
        {"scxGridFilterRowInfoText", "Click here to define a filter", "Filtrelemek için burayı tıklayın"},
        {"cxSGridSortColumnAsc", "Sort Ascending", "A-Z Sıralaması"},
        {"cxSGridSortColumnDesc", "Sort Descending", "Z-A Sıralaması"},
        {"cxSGridGroupByThisField", "Group By This Field", "Bu alana göre grupla"},
        {"cxSGridRemoveColumn", "Remove This Column", "Bu kolonu kaldır"},
        {"cxSGridFieldChooser", "Field Chooser", "Özelleştir"},
        {"cxSGridBestFit", "Best Fit", "En iyi uzunluk"},
        {"cxSGridShowFooter", "Footer", "Bilgi satırı"},
        {"cxSFilterOperatorEqual", "Equals", "eşittir"},
        {"cxSFilterOperatorLike", "Is like", "içerir"},
        {"cxSFilterOperatorBetween", "Is between", "arasında"},
        {"cxSFilterOperatorLast7Days", "Is last 7 days", "Son 7 Gün"},
        {"cxSFilterBoxAllCaption", "(All)", "(Hepsi)"},
        {"cxSFilterBoxBlanksCaption", "(Blanks)", "(Boş Olanlar)"},
        {"cxSDateToday", "today", "Bugün"},
        {"cxSEditValidateErrorText", "Invalid input value. Use escape key to abandon changes",
         "Geçersiz değer. Eski değerler için ESC' ye basın"},
        {"cxSMenuItemCaptionCopy", "&Copy", "K&opyala"},
        {"cxNavigatorHint_First", "First record", "İlk kayıt"},
        {"cxSBlobMemo", "(MEMO)", "(UZUN YAZI)"},
        {"dxSBAR_OK", "OK", "Tamam"},
        {"dxSBAR_CANCEL", "Cancel", "İptal"},
        {"dxSBAR_CUSTOMIZE", "&Customize...", "Ö&zelleştir..."},
    };
    for (const Row &r : rows) {
        // Identifiers are plain ASCII, but the texts hold Turkish letters and must be decoded as
        // UTF-8, or "Lütfen" would never compare equal.
        const QString id = QString::fromLatin1(r.id);
        EXPECT_EQ(cxStrs::BuiltInText(id), QString::fromUtf8(r.builtIn)) << r.id;
        EXPECT_EQ(cxStrs::GetResourceString(id), QString::fromUtf8(r.turkish)) << r.id;
    }
    // TranslateText is looked up by the English text itself instead of an identifier. A text it
    // does not know comes back unchanged, as the last check shows.
    EXPECT_EQ(cxStrs::TranslateText(QStringLiteral("SUM")), QStringLiteral("TPL"));
    EXPECT_EQ(cxStrs::TranslateText(QStringLiteral("COUNT")), QStringLiteral("SYÇ"));
    EXPECT_EQ(cxStrs::TranslateText(QStringLiteral("Export to XML document (*.xml)")),
              QStringLiteral("XML olarak ihraç (*.xml)"));
    EXPECT_EQ(cxStrs::TranslateText(QStringLiteral("no such text")), QStringLiteral("no such text"));
}

TEST(ComponentTexts, EveryTextOurGridsFiltersAndRibbonShowIsTurkish)
{
    KeptComponentTexts kept;
    cxStrs::SetTurkishStrings();
    // Families of identifiers, given by their prefixes. No prefix here is the start of another, so
    // an identifier is counted once at most.
    const QStringList shown{QStringLiteral("cxSFilterOperator"), QStringLiteral("cxNavigatorHint_"),
                            QStringLiteral("cxSGrid"), QStringLiteral("cxSFilterBox"),
                            QStringLiteral("cxSFilterDialog"), QStringLiteral("cxSMenuItemCaption"),
                            QStringLiteral("cxSBlob"), QStringLiteral("cxSDatePopup")};
    int checked = 0;
    for (const QString &id : cxStrs::Identifiers()) {
        for (const QString &prefix : shown) {
            if (id.startsWith(prefix)) {
                ++checked;
                EXPECT_NE(cxStrs::GetResourceString(id), cxStrs::BuiltInText(id)) << id;
            }
        }
    }
    // Guards against an empty pass: if the prefixes matched nothing, the loop would check nothing
    // and still succeed.
    EXPECT_GT(checked, 100);
    // Single identifiers that none of the prefixes above covers.
    for (const char *id : {"cxSDateMonday", "cxSDateSunday", "scxGridThisWeek", "scxGridFilterIsEmpty",
                           "dxSBAR_MINIMIZERIBBON", "dxSBAR_SHOWALLGALLERYGROUPS", "cxSEditCheckBoxChecked"})
        EXPECT_NE(cxStrs::GetResourceString(QString::fromLatin1(id)), cxStrs::BuiltInText(QString::fromLatin1(id)))
            << id;
}

TEST(ComponentTexts, SetTurkishStringsDropsEarlierReplacements)
{
    // The two identifiers changed below differ in what lies under the replacement: cxSTextTrue has
    // a Turkish text to return to, scxRegExprChar has only its built-in one. Both are written
    // straight through their address.
    KeptComponentTexts kept;
    *cxStrs::ResourceStringAddress(QStringLiteral("cxSTextTrue")) = QStringLiteral("doğru");
    *cxStrs::ResourceStringAddress(QStringLiteral("scxRegExprChar")) = QStringLiteral("karakter");
    // The call starts over from the built-in texts instead of adding to what is there; otherwise
    // "karakter" would survive, as no Turkish text overwrites it.
    cxStrs::SetTurkishStrings();
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("cxSTextTrue")), QStringLiteral("Evet"));
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("scxRegExprChar")),
              cxStrs::BuiltInText(QStringLiteral("scxRegExprChar")));
}

TEST(ComponentTexts, UpdateMatchesIdentifiersWrittenInCapitals)
{
    KeptComponentTexts kept;
    cxStrs::SetTurkishStrings();
    // All texts are recorded, not just one, so that a write to a wrong entry would show up
    // wherever it lands.
    QStringList before;
    for (const QString &id : cxStrs::Identifiers())
        before << cxStrs::GetResourceString(id);

    TcxStringResourceIDList list;
    list.FillIdentifiers();
    list.updateCxStringResource(QStringLiteral("NOTANIDENTIFIER"), QStringLiteral("x"));
    QStringList after;
    for (const QString &id : cxStrs::Identifiers())
        after << cxStrs::GetResourceString(id);
    EXPECT_EQ(after, before) << "a name not in the list changes nothing";

    // Capitals and, below, small letters both find the mixed-case identifier: the match ignores
    // case.
    list.updateCxStringResource(QStringLiteral("CXSGRIDBESTFIT"), QStringLiteral("Auto width"));
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("cxSGridBestFit")), QStringLiteral("Auto width"));
    list.updateCxStringResource(QStringLiteral("cxsgridsortcolumnasc"), QStringLiteral("Ascending"));
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("cxSGridSortColumnAsc")), QStringLiteral("Ascending"));
}

TEST(ComponentTexts, LanguageFileTranslatesOnlyListedIdentifiers)
{
    KeptComponentTexts kept;
    TempProgramFolder home;
    cxStrs::SetTurkishStrings();
    // A configuration that was never given a file has no answers, so loading from it must leave
    // the Turkish texts in place.
    TXMLConfig noFile;
    cxStrs::LoadCXStrings(noFile);
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("cxSGridBestFit")), QStringLiteral("En iyi uzunluk"));

    // Four entries for four cases: a listed identifier, an English text that is no identifier, a
    // name unknown to the list, and a listed identifier with an empty text.
    home.write(QStringLiteral("LANG/en.xml"),
               "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?><Korvane><STRINGS>"
               "<cxSGridBestFit Text=\"Auto width\"/><SUM Text=\"Total\"/><NotAnIdentifier Text=\"x\"/>"
               "<scxGridNoDataInfoText Text=\"\"/></STRINGS></Korvane>");
    TXMLConfig language;
    language.SetFileName(home.file(QStringLiteral("LANG/en.xml")));
    cxStrs::LoadCXStrings(language);
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("cxSGridBestFit")), QStringLiteral("Auto width"));
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("cxSGridSortColumnAsc")), QStringLiteral("A-Z Sıralaması"))
        << "a text without a translation keeps its Turkish one";
    EXPECT_EQ(cxStrs::GetResourceString(QStringLiteral("scxGridNoDataInfoText")),
              QStringLiteral("<Gösterilecek bilgi yok>"))
        << "an empty answer replaces nothing";
    EXPECT_EQ(cxStrs::TranslateText(QStringLiteral("SUM")), QStringLiteral("TPL")) << "SUM has no identifier";
}

// Qt's translation is the program's for its whole run: each test that
// installs it runs in a process of its own.
TEST(ComponentTexts, QtsOwnTurkishTranslation)
{
    // The parent process takes this branch: it starts this one test in a child and returns with
    // its outcome. Only the child, where inside() is true, goes on to the checks, so the
    // translation never reaches the other tests.
    if (!FreshProcess::inside())
        return FreshProcess::runAlone();
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"))
        << "nothing translated to begin with";
    // The translation file comes with Qt and may not be installed on the machine. The expected
    // result follows its presence, so the test holds in both cases, and the translated text is
    // checked only when the file is there.
    const bool available =
        QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_tr.qm"));
    EXPECT_EQ(cxStrs::InstallQtTurkishTranslation(QCoreApplication::instance()), available);
    if (available) {
        EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
}

// Under a process locale of C (a terminal without LANG), Qt's date pop-up and
// file dialog still speak Turkish once the program's language is installed.
TEST(ComponentTexts, QtsDialogsSpeakTurkishWhateverTheProcessLocale)
{
    // LC_ALL outranks the other locale variables, and LANGUAGE is emptied so that it cannot bring
    // in another language from the machine running the test.
    if (!FreshProcess::inside())
        return FreshProcess::runAlone({{"LC_ALL", "C"}, {"LANG", "C"}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}});
    ASSERT_EQ(QCalendarWidget().locale().monthName(12), QStringLiteral("December")) << "the C locale to begin with";
    cxStrs::InstallQtTurkishTranslation(QCoreApplication::instance());

    // The date pop-up of a date field: month and day names.
    QDateEdit edit(QDate(2024, 12, 3));
    // Needed before the next line: without the pop-up enabled, a date field has no calendar widget
    // to return.
    edit.setCalendarPopup(true);
    QCalendarWidget *calendar = edit.calendarWidget();
    QStringList shown;
    // The month's name is the text of a tool button in the calendar's navigation bar; the field's
    // date is in December, hence "Aralık".
    for (QToolButton *b : calendar->findChildren<QToolButton *>())
        shown << b->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("Aralık"))) << shown.join(u'|').toStdString();
    // The day grid is a table view whose first row holds the short weekday names, so row 0 is read
    // across its columns.
    auto *days = calendar->findChild<QTableView *>();
    ASSERT_NE(days, nullptr);
    QStringList heads;
    for (int c = 0; c < days->model()->columnCount(); ++c)
        heads << days->model()->index(0, c).data().toString();
    EXPECT_TRUE(heads.contains(QStringLiteral("Pzt")) && heads.contains(QStringLiteral("Sal")))
        << heads.join(u'|').toStdString();

    // The file dialog: its buttons and the kind of a folder.
    TempProgramFolder home;
    QDir().mkpath(home.file(QStringLiteral("Raporlar")));
    QFileDialog dialog(nullptr, QStringLiteral("Kaydet"), home.path());
    // A native dialog is drawn by the platform and has no Qt buttons or file model to find among
    // its children.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_NE(model, nullptr);
    QElapsedTimer timer;
    timer.start();
    QModelIndex folder;
    // The file model reads folders in a thread of its own and delivers the results through events,
    // so the loop must process them while it waits. A valid index whose type is still empty counts
    // as not ready and is dropped. After 60 seconds the wait ends and the assertion below fails
    // instead of hanging.
    while (!folder.isValid() && timer.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        folder = model->index(home.file(QStringLiteral("Raporlar")));
        if (folder.isValid() && model->data(folder.siblingAtColumn(2)).toString().isEmpty())
            folder = QModelIndex();
    }
    ASSERT_TRUE(folder.isValid());
    // Column 2 holds the kind of an entry and column 0 its name.
    EXPECT_EQ(model->data(folder.siblingAtColumn(2)).toString(), QStringLiteral("Klasör"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Ad"));
    QStringList buttons;
    for (QPushButton *b : dialog.findChildren<QPushButton *>())
        buttons << b->text();
    // The save button exists because of the accept mode set above. Its text includes the shortcut
    // mark, unlike the title given to the dialog.
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Kaydet")) && buttons.contains(QStringLiteral("İptal")))
        << buttons.join(u'|').toStdString();
}
