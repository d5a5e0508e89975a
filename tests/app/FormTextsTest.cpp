// Every caption and every drop-down of the back-office forms shows its whole
// text. Each form is grabbed offscreen, under the platform's look and under a
// generated skin (the generated skins share one layout and differ only in
// their colours), and every text the style draws is checked: not elided, not
// wider than its place, not running past its panel. Every item of every
// drop-down is shown in turn, and the lists that the grids' lookups drop down
// show each of their columns whole.
#include "BaseDataMod.h"
#include "DrawnTexts.h"
#include "FeatureFormsSupport.h"
#include "FindFrm.h"
#include "GridDelegates.h"
#include "RecordingSession.h"
#include "SampleForms.h"
#include "Skins.h"
#include "activityLists.h"
#include "bolgeKontrol.h"
#include "helperGrids.h"
#include "kvCodesDM.h"
#include "primList.h"
#include "primOdeme.h"
#include "settingsForms.h"
#include "talepler.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

namespace {
class FormTexts : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_PROGRAM_BUNDLE), home.file(QStringLiteral("Korvane.rcc"))));
        // The find form keeps its conditions in a table of the SQLite data
        // module; the Codes connector of the region control connects with these.
        home.write(QStringLiteral("Korvane.Dat"), "[SERVER]\r\nSERVERTYPE=2\r\n[DATABASE]\r\nDATABASE=FIRMA01\r\nSERVER=erp\r\n"
                                                  "USER=sa\r\nFIRMAADI=001\r\nDONEMADI=2026\r\n");
        main = std::make_unique<SampleMainWindow>();
        skins.DLLName = home.file(QStringLiteral("Korvane.DLL"));
        skins.SetSkin(QString::fromLatin1(GetParam()));
        dm = SampleDatabase(home.file(QStringLiteral("sample.sqlite")));
        kvUniversalDataMod = dm.get();
    }
    void TearDown() override { kvUniversalDataMod = nullptr; }

    // What the form shows cut, each as "text: why", with every page of its
    // tab widgets and every item of its drop-downs shown in turn.
    QStringList cutTexts(QWidget *form)
    {
        QStringList cut;
        auto look = [&](const QString &) {
            drawn.clear();
            form->grab();
            for (const TextRecorder::Drawn &d : std::as_const(drawn))
                if (const QString why = cutText(d); !why.isEmpty() && !cut.contains(d.text + QStringLiteral(": ") + why))
                    cut << d.text + QStringLiteral(": ") + why;
        };
        auto lookAtPage = [&] {
            QApplication::processEvents();
            look(QString());
            for (QComboBox *c : form->findChildren<QComboBox *>()) {
                if (!c->isVisible() || c->isEditable())
                    continue;
                const int kept = c->currentIndex();
                for (int item = 0; item < c->count(); ++item) {
                    c->setCurrentIndex(item);
                    look(c->objectName());
                }
                c->setCurrentIndex(kept);
            }
        };
        const QList<QTabWidget *> tabs = form->findChildren<QTabWidget *>();
        if (tabs.isEmpty())
            lookAtPage();
        for (QTabWidget *t : tabs)
            for (int i = 0; i < t->count(); ++i) {
                t->setCurrentIndex(i);
                lookAtPage();
            }
        return cut;
    }

    // The columns a lookup's dropped list shows cut.
    static QStringList cutColumns(TLookupComboBox *lookup)
    {
        QStringList cut;
        lookup->showPopup();
        QApplication::processEvents();
        auto *list = qobject_cast<QTableView *>(lookup->view());
        if (!list) {
            lookup->hidePopup();
            return {QStringLiteral("no list")};
        }
        const QAbstractItemView *items = list;
        int total = 0;
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            total += list->columnWidth(c);
            if (list->columnWidth(c) < items->sizeHintForColumn(c))
                cut << QStringLiteral("column %1: %2 of %3 pixels")
                           .arg(c)
                           .arg(list->columnWidth(c))
                           .arg(items->sizeHintForColumn(c));
        }
        if (total > list->viewport()->width())
            cut << QStringLiteral("the list is %1 pixels wide, its columns %2").arg(list->viewport()->width()).arg(total);
        lookup->hidePopup();
        return cut;
    }

    TempProgramFolder home;
    RecordingMessages messages;
    TextRecorder recorder;
    QList<TextRecorder::Drawn> &drawn = recorder.drawn;
    TSkinController skins;
    std::unique_ptr<SampleMainWindow> main;
    std::unique_ptr<SampleConnector> dm;
};
} // namespace

TEST_P(FormTexts, EveryFormShowsItsTextsWhole)
{
    for (const QMetaObject *cls :
         {&TtaleplerFrm::staticMetaObject, &TprimListForm::staticMetaObject, &TprimOdemeForm::staticMetaObject,
          &TgenelAyarlarFrm::staticMetaObject, &TkrediKartForm::staticMetaObject, &TBorcVadesiForm::staticMetaObject,
          &TziyaretForm::staticMetaObject, &TGPSDataForm::staticMetaObject, &TlogForm::staticMetaObject,
          &TaracKapasiteFrm::staticMetaObject, &TodemeKomisyonFrm::staticMetaObject,
          &TurunKisitlamaForm::staticMetaObject}) {
        std::unique_ptr<QObject> o(cls->newInstance(Q_ARG(QWidget *, main.get())));
        auto *form = qobject_cast<QWidget *>(o.get());
        ASSERT_NE(form, nullptr) << cls->className();
        form->show();
        QApplication::processEvents();
        const QStringList cut = cutTexts(form);
        EXPECT_TRUE(cut.isEmpty()) << GetParam() << " " << cls->className() << ":\n"
                                   << cut.join(u'\n').toStdString();
        form->close();
    }
}

// The helper-data grid's lookups drop down two columns (branch and cash desk,
// code and warehouse): both whole.
TEST_P(FormTexts, TheLookupListsShowEveryColumnWhole)
{
    TaracKapasiteFrm form(main.get());
    form.show();
    QApplication::processEvents();
    TGridView *v = form.cxGrid1->View();
    for (const char *field : {"PERSONEL", "FINANSMANKASA", "DEPO"}) {
        const QModelIndex cell = v->model()->index(0, v->ColumnOfField(QLatin1String(field)));
        v->setCurrentIndex(cell);
        v->edit(cell);
        QApplication::processEvents();
        auto *lookup = qobject_cast<TLookupComboBox *>(v->indexWidget(cell));
        if (!lookup)
            lookup = v->viewport()->findChild<TLookupComboBox *>();
        ASSERT_NE(lookup, nullptr) << field;
        const QStringList cut = cutColumns(lookup);
        EXPECT_TRUE(cut.isEmpty()) << GetParam() << " " << field << ": " << cut.join(u'\n').toStdString();
        v->closePersistentEditor(cell);
        QApplication::processEvents();
    }
}

// The find form with both joiners on "VEYA", and the region control.
TEST_P(FormTexts, TheFindFormAndTheRegionControlShowTheirTextsWhole)
{
    auto *data = new TDataMod(main.get());
    data->setConn(dm->openSecondSession());
    data->setServerType(ssSQLite);
    main->SetDataMod(data);
    {
        TFindForm find(main.get());
        find.SelectSQL = QStringLiteral("Select KARTNO, FIRMAKODU, FIRMAADI From CARI");
        find.FilteredFields = QStringLiteral("FIRMAKODU;FIRMAADI");
        find.FilteredCaptions = QStringLiteral("Firma Kodu;Firma Adı");
        find.SelectListFields = QStringLiteral("FIRMAKODU;FIRMAADI");
        find.IndexField = QStringLiteral("KARTNO");
        find.show();
        QApplication::processEvents();
        find.fopCombo->setCurrentIndex(1);
        find.opCombo->setCurrentIndex(1);
        const QStringList cut = cutTexts(&find);
        EXPECT_TRUE(cut.isEmpty()) << GetParam() << " TFindForm:\n" << cut.join(u'\n').toStdString();
    }

    // The region control on SQL Server: the Codes connector over answers.
    RecordingSession *db = nullptr;
    std::unique_ptr<TkvCodesDataMod> codes = SampleRegionConnector(db);
    ASSERT_NE(db, nullptr);
    kvUniversalDataMod = codes.get();
    TbolgeKontrolFrm region(main.get());
    region.show();
    QApplication::processEvents();
    region.personel->setCurrentIndex(0);
    const QStringList cut = cutTexts(&region) + cutColumns(region.personel);
    EXPECT_TRUE(cut.isEmpty()) << GetParam() << " TbolgeKontrolFrm:\n" << cut.join(u'\n').toStdString();
    region.close();
    kvUniversalDataMod = dm.get();
}

// "Basic" is the platform's own look; the other 55 skins are one style sheet
// with other colours.
INSTANTIATE_TEST_SUITE_P(Looks, FormTexts, ::testing::Values("Basic", "Office2007Pink"));
