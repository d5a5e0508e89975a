#include "Main.h"

#include "activityLists.h"
#include "bolgeKontrol.h"
#include "helperGrids.h"
#include "primList.h"
#include "settingsForms.h"
#include "talepler.h"

#include "BaseDataMod.h"
#include "ConnectorFactory.h"
#include "DBTools.h"
#include "InputDialogs.h"
#include "DLLHelper.h"
#include "FileResolver.h"
#include "KvError.h"
#include "LogFile.h"
#include "MessageSink.h"
#include "ProgramFolder.h"
#include "Ribbon.h"
#include "Skins.h"
#include "TerminationSignals.h"
#include "kvUniDM.h"

#include <QAction>

namespace {
struct ActionDef {
    const char *name;
    const char *caption;
    int imageIndex;
    bool beginGroup;
    bool prim;              // on the bar "Özel 1"
    const QMetaObject *form; // the form it opens; none: a handler of its own
};

// The ribbon's order.
const ActionDef kActions[] = {
    {"cmdAracKapasite", "Plasiyer Yardımcı Bilgiler", 6, false, false, &TaracKapasiteFrm::staticMetaObject},
    {"cmdZiyaret", "Ziyaret Notları", 9, false, false, &TziyaretForm::staticMetaObject},
    {"cmdTalep", "Personel Talepler", 3, false, false, &TtaleplerFrm::staticMetaObject},
    {"cmdGPSData", "GPS Bilgileri", 11, false, false, &TGPSDataForm::staticMetaObject},
    {"cmdLog", "İşlemler Geçmişi", 12, false, false, &TlogForm::staticMetaObject},
    {"cmdBolgeKontrol", "Bölge Kontrol", 14, true, false, nullptr},
    {"cmdKKKomisyonu", "Kredi Kart Ayarları", 4, true, false, &TkrediKartForm::staticMetaObject},
    {"cmdOdemeKomisyon", "Ödeme Komisyonları", 0, false, false, &TodemeKomisyonFrm::staticMetaObject},
    {"cmdVadeliBorc", "Vadeli Borç Takibi", 15, true, false, &TBorcVadesiForm::staticMetaObject},
    {"cmdFiyatAdi", "Kullanılan Fiyat", 5, false, false, nullptr},
    {"cmdUrunKisitlama", "Ürün Kısıtlamaları", 13, false, false, &TurunKisitlamaForm::staticMetaObject},
    {"cmdGenelAyarlar", "Genel Ayarlar", 10, true, false, &TgenelAyarlarFrm::staticMetaObject},
    {"cmdPrim", "Personel Primleri", 7, false, true, &TprimListForm::staticMetaObject},
    {"cmdPrimAyar", "Prim Ayarları", 8, true, true, nullptr},
};

// The sixteen pictures the window itself holds in front of tbLarge, compiled
// into the program from the icon theme.
QPixmap ActionPicture(int index)
{
    return QPixmap(QStringLiteral(":/mainform/action%1.png").arg(index));
}
} // namespace

// The resources of a static library are registered by name, outside any namespace.
static void initActionIcons()
{
    Q_INIT_RESOURCE(ActionIcons);
}

TmainForm::TmainForm(QWidget *parent) : TBaseMainForm(parent)
{
    initActionIcons();
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("KORVANE"));
    for (int i = 0; i < 16; ++i)
        tbLarge.Add(ActionPicture(i));
    BuildRibbon();
    FormCreate();
}

TmainForm::~TmainForm()
{
    // The connector is a child of this window; its destruction restores the
    // number format and clears the program-wide connector variable.
}

void TmainForm::BuildRibbon()
{
    mainRibbonTab = ribbon->AddTab(QStringLiteral("mainRibbonTab"), QStringLiteral("Korvane"));
    barManagerBar1 = mainRibbonTab->AddGroup(QStringLiteral("barManagerBar1"), QStringLiteral("Yardımcı İşlemler"));
    barPrim = mainRibbonTab->AddGroup(QStringLiteral("barPrim"), QStringLiteral("Prim"));
    barPrim->SetBarCaption(QStringLiteral("Özel 1"));
    barManagerBar2 = mainRibbonTab->AddGroup(QStringLiteral("barManagerBar2"), QStringLiteral("Seçenekler"));
    for (const ActionDef &d : kActions) {
        QAction *a = AddAction(d.prim ? barPrim : barManagerBar1, d.name, QString::fromUtf8(d.caption), d.imageIndex,
                               d.beginGroup);
        if (const QMetaObject *form = d.form)
            connect(a, &QAction::triggered, this, [this, form] { OpenForm(form); });
    }
    cmdAracKapasite = Action(QStringLiteral("cmdAracKapasite"));
    cmdZiyaret = Action(QStringLiteral("cmdZiyaret"));
    cmdTalep = Action(QStringLiteral("cmdTalep"));
    cmdGPSData = Action(QStringLiteral("cmdGPSData"));
    cmdLog = Action(QStringLiteral("cmdLog"));
    cmdBolgeKontrol = Action(QStringLiteral("cmdBolgeKontrol"));
    cmdKKKomisyonu = Action(QStringLiteral("cmdKKKomisyonu"));
    cmdOdemeKomisyon = Action(QStringLiteral("cmdOdemeKomisyon"));
    cmdVadeliBorc = Action(QStringLiteral("cmdVadeliBorc"));
    cmdFiyatAdi = Action(QStringLiteral("cmdFiyatAdi"));
    cmdUrunKisitlama = Action(QStringLiteral("cmdUrunKisitlama"));
    cmdGenelAyarlar = Action(QStringLiteral("cmdGenelAyarlar"));
    cmdPrim = Action(QStringLiteral("cmdPrim"));
    cmdPrimAyar = Action(QStringLiteral("cmdPrimAyar"));
    connect(cmdBolgeKontrol, &QAction::triggered, this, [this] { cmdBolgeKontrolExecute(); });
    connect(cmdFiyatAdi, &QAction::triggered, this, [this] { cmdFiyatAdiExecute(); });
    connect(cmdPrimAyar, &QAction::triggered, this, [this] { cmdPrimAyarExecute(); });

    bnSkins = new TSkinGallery(barManagerBar2);
    bnSkins->setObjectName(QStringLiteral("bnSkins"));
    barManagerBar2->AddWidget(bnSkins);
    connect(bnSkins, &TSkinGallery::itemClicked, cxSkin, &TSkinController::SkinGalleryItemClick);
}

QAction *TmainForm::AddAction(TRibbonGroup *bar, const char *name, const QString &caption, int imageIndex,
                              bool beginGroup)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("ImageIndex", imageIndex);
    action->setIcon(QIcon(tbLarge.Image(imageIndex)));
    bar->AddLargeButton(action, beginGroup);
    FActions << action;
    return action;
}

QAction *TmainForm::Action(const QString &name) const
{
    for (QAction *a : FActions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QString TmainForm::GetIniFileName()
{
    return FileResolver::inProgramFolder(QStringLiteral("Korvane.Dat"));
}

QString TmainForm::GetRegistryRoot()
{
    return QStringLiteral("Software\\Korvane\\TELVASTRA");
}

void TmainForm::FormCreate()
{
    TBaseMainForm::FormCreate();
    // Picture 0 is the calculator of "Ödeme Komisyonları": a question keeps
    // the base window's question picture.
    FErrorImageIndex = 1;
    FWebImageIndex = 0;
    UpdateMessageSettings();
    AppName = QStringLiteral("Telvastra");
    HelpFileName = QStringLiteral("Telvastra") + QStringLiteral(".CHM");
    try {
        CreateERPConnector();
    } catch (const KvStopRequested &e) {
        // Asked to stop in the middle: no box to wait on, the log and the
        // exit status say that the start-up did not finish.
        FStartupInterrupted = true;
        LogFile::diagnostic(e.message());
    } catch (const KvError &e) {
        // As with any exception that leaves the window's creation: the error
        // box shows it (and the log keeps it), and the window still opens with
        // the connector unconnected.
        MessageSink::current().Error(this, e.message());
    } catch (const std::exception &e) {
        MessageSink::current().Error(this, QString::fromLocal8Bit(e.what()));
    }
}

void TmainForm::CreateERPConnector()
{
    const QString kind = Options().ReaderWriter().ReadString(QStringLiteral("GENEL"), QStringLiteral("ERPTIPI"),
                                                             QString());
    FHasConnectorKind = !ConnectorClassForKind(kind).isEmpty();
    kvUniversalDataMod = CreateConnectorForKind(kind, this);
    if (!kvUniversalDataMod)
        return; // the caller ends the application
    {
        // A connection attempt waits on a server that does not answer for the
        // driver's whole timeout, with no event loop to hear a stop. Nothing
        // has changed yet that a close would keep: a stop ends the program
        // there.
        TerminationSignals::ExitAtOnce waiting(QStringLiteral("ERP bağlantısı"), kStartupStopped,
                                               kStartupStoppedStatus);
        kvUniversalDataMod->ConnectToDB();
    }
    kvUniversalDataMod->checkExtraTable();
    kvUniversalDataMod->SetUseAracYukleme(false);
}

void TmainForm::FormShow()
{
    TBaseMainForm::FormShow();
    // The report folder first: the data module takes it when it is set.
    ReportsDir = ProgramFolder::path() + QStringLiteral("Reports");
    SetDataMod(new TDataMod(this));
    ConnectDataMod();
    DLLName = QStringLiteral("Korvane.DLL");
    LoadImageLists();
    cxSkin->DLLName = DLLName;
    cxSkin->FillSkinGallery(bnSkins, &Skinimg16, &Skinimg48);
    cxSkin->SelectSkinGalleryItem(bnSkins, Options().SkinName());
    UpdateMessageSettings();
}

void TmainForm::LoadImageLists()
{
    TDLLHelper helper(FileResolver::inProgramFolder(DLLName));
    const struct {
        TImageList *list;
        int size;
        const char *group;
    } lists[] = {{&Skinimg48, 48, "SKIN48"},       {&Skinimg16, 16, "SKIN16"},   {&tbSmall, 16, "TBSMALL"},
                 {&tbLarge, 32, "TBLARGE"},        {&DBNavNormal, 32, "DBNAVNORMAL"}, {&DBNAVHot, 32, "DBNAVHOT"},
                 {&DBNavDisabled, 32, "DBNAVDISABLED"}};
    for (const auto &l : lists) {
        l.list->SetSize(QSize(l.size, l.size));
        TImageList scratch(QSize(l.size, l.size));
        helper.LoadImageListFromIcon(scratch, QString::fromLatin1(l.group));
        for (int i = 0; i < scratch.Count(); ++i)
            l.list->Add(scratch.Image(i));
    }
    MainImages16 = &tbSmall;
    MainImages32 = &tbLarge;
    DBNavigatorImageListNormal32 = &DBNavNormal;
    DBNavigatorImageListHot32 = &DBNAVHot;
    DBNavigatorImageListDisabled32 = &DBNavDisabled;
}

void TmainForm::ConnectDataMod()
{
    // Without an ERP connection the window still opens; the data module
    // stays unconnected (the connection's failure was reported already).
    if (!kvUniversalDataMod || !DataMod() || TerminationSignals::requested())
        return;
    try {
        std::unique_ptr<DbSession> session;
        {
            // As the start-up's connection: the window is not ready yet.
            TerminationSignals::ExitAtOnce waiting(QStringLiteral("Rapor bağlantısı"), kStartupStopped,
                                                   kStartupStoppedStatus);
            session = kvUniversalDataMod->openSecondSession();
        }
        if (!session)
            return;
        const sserverType type = session->serverType();
        DataMod()->setConn(std::move(session));
        DataMod()->setServerType(type);
    } catch (const KvStopRequested &) {
        // The program ends before its loop runs; no box to wait on.
    } catch (const KvError &e) {
        Error(QStringLiteral("Veritabanı Bağlantısı"), e.message());
    }
}

std::unique_ptr<TBaseTable> TmainForm::CreateDBToolsTable()
{
    if (DataMod() && DataMod()->conn() && DataMod()->conn()->isOpen())
        return ::CreateDBToolsTable(DataMod()->conn()->serverType());
    return TBaseMainForm::CreateDBToolsTable();
}

void TmainForm::cmdFiyatAdiExecute()
{
    TBaseReaderWriter &rw = Options().ReaderWriter();
    const QString current = rw.ReadString(QStringLiteral("DATABASE"), QStringLiteral("FIYATADI"), QString());
    QString entered;
    if (InputText(current, QStringLiteral("Fiyat Adı"), QStringLiteral("Uygulanacak Fiyat Tanımı"),
                  QStringLiteral("Fiyat Adı"), entered))
        rw.WriteString(QStringLiteral("DATABASE"), QStringLiteral("FIYATADI"), entered);
}

void TmainForm::cmdPrimAyarExecute()
{
    TBaseReaderWriter &rw = Options().ReaderWriter();
    int item = rw.ReadInteger(QStringLiteral("GENEL"), QStringLiteral("PRIMTIPI"), -1) + 1;
    if (InputRadio(QStringLiteral("Prim Kullanılmıyor;Satıştan Prim;Tahsilattan Prim;Satış + Tahsilattan Prim"),
                   QStringLiteral("Prim Ayarları"), QStringLiteral("Prim Ayarları"), QStringLiteral("Prim Tipi"), item, 117))
        rw.WriteInteger(QStringLiteral("GENEL"), QStringLiteral("PRIMTIPI"), item - 1);
}

bool TmainForm::BolgeKontrolEnabled()
{
    return Options().ReaderWriter().ReadInteger(QStringLiteral("GENEL"), QStringLiteral("BOLGEKONTROL"), 0) == 1;
}

void TmainForm::cmdBolgeKontrolExecute()
{
    if (!BolgeKontrolEnabled() || !TbolgeKontrolFrm::CheckServer(this))
        return;
    OpenForm(&TbolgeKontrolFrm::staticMetaObject);
}

void TmainForm::OpenForm(const QMetaObject *form)
{
    // Created for this one showing; the form shows its own errors, and one
    // raised while it is made reaches the error box here.
    try {
        ShowDialogModal(-1, form, false, -1);
    } catch (const KvError &e) {
        MessageSink::current().Error(this, e.message());
    }
}
