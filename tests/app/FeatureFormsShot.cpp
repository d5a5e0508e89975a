// Saves a picture of each back-office form for the documentation:
//   FeatureFormsShot <folder>   (under a display, e.g. Xvfb; KORVANE_HOME holds Korvane.rcc)
// The forms run on a connector of this program's own over a small SQLite
// database; the region control, which needs SQL Server, on the Codes
// connector over a session that answers its statements.
#include "BaseMain.h"
#include "ConnectorForms.h"
#include "DLLHelper.h"
#include "FileResolver.h"
#include "GridDelegates.h"
#include "MessageSink.h"
#include "ProgramFolder.h"
#include "RecordingSession.h"
#include "SampleForms.h"
#include "ShotSupport.h"
#include "activityLists.h"
#include "bolgeKontrol.h"
#include "cxStrs.h"
#include "helperGrids.h"
#include "kvCodesDM.h"
#include "primList.h"
#include "primOdeme.h"
#include "settingsForms.h"
#include "talepler.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cstdio>


int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: FeatureFormsShot <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    cxStrs::SetTurkishStrings();
    ConsoleMessageSink messages;
    MessageSink::install(&messages);
    // A program folder of its own: the bundle, and the settings the Codes
    // connector connects with.
    QTemporaryDir dir;
    QFile::copy(FileResolver::inProgramFolder(QStringLiteral("Korvane.rcc")), dir.filePath(QStringLiteral("Korvane.rcc")));
    {
        QFile ini(dir.filePath(QStringLiteral("Korvane.Dat")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[DATABASE]\r\nDATABASE=FIRMA01\r\nSERVER=erp\r\nUSER=sa\r\nFIRMAADI=001\r\nDONEMADI=2026\r\n");
    }
    ProgramFolder::setOverride(dir.path());
    SampleMainWindow main;

    std::unique_ptr<SampleConnector> dm = SampleDatabase(dir.filePath(QStringLiteral("shot.sqlite")));
    kvUniversalDataMod = dm.get();

    {
        TtaleplerFrm f(&main);
        f.show();
        f.baslikQ->SetRecNo(1);
        grabShot(&f, folder + QStringLiteral("/requests-form.png"));
    }
    {
        TprimListForm f(&main);
        f.show();
        f.ayCombo->setCurrentIndex(11);
        f.yilEdit->setValue(2026);
        f.cxButton1->click();
        grabShot(&f, folder + QStringLiteral("/bonus-list.png"));
        TprimOdemeForm p(&main);
        p.FPlasiyer = 5;
        p.FPlasiyerAd = QStringLiteral("Mehmet Öztürk");
        p.FAlacak = 396.41;
        grabShot(&p, folder + QStringLiteral("/bonus-payment.png"));
    }
    for (const auto &[cls, file] : {std::pair{&TgenelAyarlarFrm::staticMetaObject, "general-settings"},
                                    std::pair{&TkrediKartForm::staticMetaObject, "credit-card-settings"},
                                    std::pair{&TBorcVadesiForm::staticMetaObject, "due-date-settings"},
                                    std::pair{&TziyaretForm::staticMetaObject, "visit-notes"},
                                    std::pair{&TGPSDataForm::staticMetaObject, "gps-positions"},
                                    std::pair{&TlogForm::staticMetaObject, "activity-history"},
                                    std::pair{&TaracKapasiteFrm::staticMetaObject, "helper-data"},
                                    std::pair{&TodemeKomisyonFrm::staticMetaObject, "payment-commissions"},
                                    std::pair{&TurunKisitlamaForm::staticMetaObject, "product-restrictions"}}) {
        std::unique_ptr<QObject> o(cls->newInstance(Q_ARG(QWidget *, &main)));
        auto *w = qobject_cast<QWidget *>(o.get());
        grabShot(w, folder + u'/' + QString::fromLatin1(file) + QStringLiteral(".png"));
    }

    // The region control on SQL Server: the Codes connector over answers.
    kvUniversalDataMod = nullptr;
    RecordingSession *db = nullptr;
    std::unique_ptr<TkvCodesDataMod> codes = SampleRegionConnector(db);
    kvUniversalDataMod = codes.get();
    {
        TbolgeKontrolFrm f(&main);
        f.show();
        f.personel->setCurrentIndex(0);
        f.tarih->setDate(QDate(2026, 12, 16));
        db->answer(f.ListScript(5, QDate(2026, 12, 16)),
                   {"FIRMAKODU", "FIRMAADI", "FIRMAUNVANI", "SATIS", "TAHSILAT", "SIPARIS", "BOLGECARISI", "DURUM"},
                   {{"C001", "Anadolu Gıda Ltd.", "", 12500.0, 6000.0, QVariant(), "EVET", "ZİYARET EDİLDİ"},
                    {"C003", "Deniz Market", "", QVariant(), QVariant(), QVariant(), "EVET", "ZİYARET EDİLMEDİ"},
                    {"C002", "Bakkal Ekspres", "", 4320.5, QVariant(), QVariant(), "HAYIR", "ZİYARET EDİLDİ"}});
        f.cxButton1->click();
        grabShot(&f, folder + QStringLiteral("/region-control.png"));
    }
    kvUniversalDataMod = nullptr;
    MessageSink::install(nullptr);
    ProgramFolder::setOverride(QString());
    return 0;
}
