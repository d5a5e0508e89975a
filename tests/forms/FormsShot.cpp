// Saves pictures of a list form, a record dialog and the find form over a
// small SQLite database, for the documentation:
//   FormsShot <folder>   (under a display, e.g. Xvfb; KORVANE_HOME holds Korvane.rcc)
#include "BaseDataMod.h"
#include "BaseEdit.h"
#include "BaseMain.h"
#include "BaseMainList.h"
#include "DLLHelper.h"
#include "FileResolver.h"
#include "FindFrm.h"
#include "QtDbSession.h"
#include "ShotSupport.h"
#include "cxStrs.h"
#include "kvComp.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {
// Draws three forms over sample data and saves each as a PNG in the folder given on the command
// line. main fills a temporary SQLite database with eight CARI rows and hands its session to a
// data module, which the main window receives before any form is built on that window. The list,
// the record dialog and the find form are then set up, captured and hidden in turn. The main
// window also supplies the icon lists, whose numbering the dialog's header image relies on.
class ShotMainWindow : public TBaseMainForm {
public:
    ShotMainWindow()
    {
        FormCreate();
        TDLLHelper helper(FileResolver::inProgramFolder(QStringLiteral("Korvane.DLL")));
        helper.LoadImageListFromIcon(tbSmall, QStringLiteral("TBSMALL"));
        TImageList large(QSize(32, 32));
        helper.LoadImageListFromIcon(large, QStringLiteral("TBLARGE"));
        QPixmap blank(32, 32);
        blank.fill(Qt::transparent);
        // Sixteen empty places come first, so the loaded image n ends up at index n + 16. The
        // images go through a temporary list because they have to be added after the blanks.
        for (int i = 0; i < 16; ++i)
            tbLarge.Add(blank);
        for (int i = 0; i < large.Count(); ++i)
            tbLarge.Add(large.Image(i));
    }
};

// Shows one CARI record in line edits bound to the fields of mainQ. The SQL, the edit mode and the
// key are set by the caller.
class CariDialog : public TbaseEditDialog {
public:
    explicit CariDialog(QWidget *owner) : TbaseEditDialog(owner)
    {
        setObjectName(QStringLiteral("cariDialog"));
        setWindowTitle(QStringLiteral("Cari Kart"));
        myPanel->SetHeader(QStringLiteral("Cari Kart"));
        myPanel->SetRemark(QStringLiteral("Müşteri Bilgilerini Girin"));
        // Image 44 of the loaded large icons, moved on by the 16 blanks in front: index 60.
        SetHeaderImageIndex(44 + 16);
        SetNewRecordButtonEnable(true);
        resize(520, 330);
        auto *form = new QFormLayout(Client());
        form->setContentsMargins(24, 12, 24, 12);
        for (const auto &[field, label] : {std::pair{"KARTNO", "Kart No"}, std::pair{"CARIKODU", "Cari Kodu"},
                                           std::pair{"FIRMAADI", "Firma Adı"}, std::pair{"IL", "İl"}}) {
            // Each edit is tied to its field by name, so the names here must match the columns
            // that the caller's SQL selects.
            auto *edit = new QLineEdit(Client());
            form->addRow(QString::fromUtf8(label), edit);
            mainQ->BindEditor(edit, QString::fromLatin1(field));
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // Qt needs the application object before any widget or pixmap is created, and the main window
    // makes both.
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: FormsShot <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Set before the first form is created, so that the forms are built with the Turkish texts
    // already in place.
    cxStrs::SetTurkishStrings();
    // Declared before the main window and so destroyed after it; the folder is removed only when
    // this object goes.
    QTemporaryDir dir;
    ShotMainWindow main;
    main.Options().setServerType(ssSQLite);
    auto session = shotDatabase(dir);
    session->execute(QStringLiteral("CREATE TABLE CARI (KARTNO INTEGER, CARIKODU VARCHAR(20), FIRMAADI VARCHAR(60), "
                                    "IL VARCHAR(20), BAKIYE DOUBLE, AKTIF BOOLEAN)"));
    const char *rows[][4] = {{"C001", "Anadolu Gıda Ltd.", "İzmir", "12500.75"},   {"C002", "Ankara Büfe", "Ankara", "830"},
                             {"C003", "Bakkal Ekspres", "İstanbul", "-215.5"},    {"C004", "Çelik Ticaret", "Bursa", "44210"},
                             {"C005", "Deniz Market", "Antalya", "9120.4"},       {"C006", "Ege Toptan", "İzmir", "15600"},
                             {"C007", "Fırat Kırtasiye", "Elazığ", "310.25"},     {"C008", "Gül Pastanesi", "Isparta", "0"}};
    int no = 0;
    for (const auto &r : rows) {
        ++no;
        // The four texts go into one arg call, which fills %2 to %5 in a single pass. BAKIYE
        // stands unquoted in the statement, so its text must be a valid number with a decimal
        // point. AKTIF is 0 for every third row, here 3 and 6.
        session->execute(QStringLiteral("INSERT INTO CARI VALUES (%1, '%2', '%3', '%4', %5, %6)")
                             .arg(no)
                             .arg(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]),
                                  QString::fromUtf8(r[3]))
                             .arg(no % 3 ? 1 : 0));
    }
    auto *dm = new TDataMod(&main);
    // The session is moved into the data module, so the local pointer is empty afterwards and must
    // not be used again.
    dm->setConn(std::move(session));
    dm->setServerType(ssSQLite);
    main.SetDataMod(dm);

    TlistBaseForm list(&main);
    list.setObjectName(QStringLiteral("cariListForm"));
    list.setWindowTitle(QStringLiteral("Cari Kartlar"));
    list.SetActionCaption(QStringLiteral("Cari"));
    list.SetKeyField(QStringLiteral("KARTNO"));
    list.mainQ->SQL = QStringLiteral("Select * From CARI");
    list.mainQ->Open();
    TGridView *view = list.mainGrid->View();
    // Fields and captions are paired by position in their semicolon lists, so both need the same
    // number of entries in the same order.
    list.AddGridColumns(view, QStringLiteral("KARTNO;CARIKODU;FIRMAADI;IL;BAKIYE;AKTIF"), false,
                        QStringLiteral("No;Cari Kodu;Firma Adı;İl;Bakiye;Aktif"));
    // Column 4, counted from 0, is BAKIYE.
    view->UpdateColumn(4, [](TGridColumn &c) { c.DisplayFormat = QStringLiteral("#,#0.#0"); });
    // With the rows above the footer sums to 82355.9 and counts 8 names.
    list.SetFooterSummary(view, QStringLiteral("BAKIYE"), skSum);
    list.SetFooterSummary(view, QStringLiteral("FIRMAADI"), skCount);
    list.mainGrid->SetFindPanelVisible(true);
    list.resize(900, 420);
    list.show();
    view->BestFit();
    // Comes after BestFit, which would otherwise replace this width for FIRMAADI.
    view->setColumnWidth(2, 220);
    grabShot(&list, folder + QStringLiteral("/list-form.png"));
    list.hide();

    CariDialog dialog(&main);
    dialog.SetTableName(QStringLiteral("CARI"));
    dialog.mainQ->SQL = QStringLiteral("Select * From CARI Where KARTNO = 4");
    dialog.SetEditType(edEdit);
    // The same key as in the SQL above: record 4, Çelik Ticaret. The two must agree for the dialog
    // to show the record it is told to edit.
    dialog.SetIndexValue(4);
    grabShot(&dialog, folder + QStringLiteral("/record-dialog.png"));
    dialog.hide();

    TFindForm find(&main);
    find.SelectSQL = QStringLiteral("Select KARTNO, CARIKODU, FIRMAADI, IL, BAKIYE From CARI");
    find.FilteredFields = QStringLiteral("CARIKODU;FIRMAADI;IL;BAKIYE");
    find.FilteredCaptions = QStringLiteral("Cari Kodu;Firma Adı;İl;Bakiye");
    find.SelectListFields = QStringLiteral("CARIKODU;FIRMAADI");
    find.IndexField = QStringLiteral("KARTNO");
    find.show();
    // The conditions are filled in once the form is shown, with its fields already set. Rows 1 and
    // 2, Anadolu and Ankara, meet both: their names begin with A and their balances, 12500.75 and
    // 830, are above 500.
    find.SetFilterValue(QStringLiteral("FIRMAADI"), TFindOperator::BeginsWith, QStringLiteral("A"));
    find.SetFilterValue(QStringLiteral("BAKIYE"), TFindOperator::Greater, QStringLiteral("500"));
    grabShot(&find, folder + QStringLiteral("/find-form.png"));
    find.hide();
    return 0;
}
