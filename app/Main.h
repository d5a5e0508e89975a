#pragma once
// The application's main window: the ribbon tab "Korvane" with its fourteen
// actions, the program's settings file, image lists and skin gallery, and the
// one ERP connector, created last.
#include "BaseMain.h"

#include <QMainWindow>

class QAction;
class TRibbonGroup;
class TSkinGallery;

class TmainForm : public TBaseMainForm {
    Q_OBJECT
public:
    // What the program says, and the status it ends with, when a stop signal
    // ended its start before the window was ready.
    static constexpr char kStartupStopped[] = "Başlangıç tamamlanmadı: program durduruldu.\n";
    static constexpr int kStartupStoppedStatus = 3;

    explicit TmainForm(QWidget *parent = nullptr);
    ~TmainForm() override;

    // The settings file: the program folder + "Korvane.Dat".
    QString GetIniFileName() override;
    QString GetRegistryRoot() override;
    // False when the configured ERP kind names no connector: the program ends
    // before the window is shown.
    bool HasConnectorKind() const { return FHasConnectorKind; }
    // True when a stop signal ended a start-up step (the table check) before
    // it finished.
    bool StartupInterrupted() const { return FStartupInterrupted; }

    // The actions in the order the ribbon shows them.
    QList<QAction *> Actions() const { return FActions; }
    QAction *Action(const QString &name) const;

    TRibbonGroup *barManagerBar1 = nullptr;
    TRibbonGroup *barPrim = nullptr;
    TRibbonGroup *barManagerBar2 = nullptr;
    TSkinGallery *bnSkins = nullptr;

    QAction *cmdAracKapasite = nullptr;
    QAction *cmdZiyaret = nullptr;
    QAction *cmdTalep = nullptr;
    QAction *cmdGPSData = nullptr;
    QAction *cmdLog = nullptr;
    QAction *cmdBolgeKontrol = nullptr;
    QAction *cmdKKKomisyonu = nullptr;
    QAction *cmdOdemeKomisyon = nullptr;
    QAction *cmdVadeliBorc = nullptr;
    QAction *cmdFiyatAdi = nullptr;
    QAction *cmdUrunKisitlama = nullptr;
    QAction *cmdGenelAyarlar = nullptr;
    QAction *cmdPrim = nullptr;
    QAction *cmdPrimAyar = nullptr;

    // The dialect of the report data module's server once it is connected.
    std::unique_ptr<TBaseTable> CreateDBToolsTable() override;

    // "Kullanılan Fiyat" and "Prim Ayarları": DATABASE/FIYATADI and GENEL/PRIMTIPI.
    void cmdFiyatAdiExecute();
    void cmdPrimAyarExecute();

    // Whether "Bölge Kontrol" opens its form now (GENEL/BOLGEKONTROL = 1).
    bool BolgeKontrolEnabled();
    void cmdBolgeKontrolExecute();
    // Opens a feature form modally for one use (no rights check).
    void OpenForm(const QMetaObject *form);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    QAction *AddAction(TRibbonGroup *bar, const char *name, const QString &caption, int imageIndex, bool beginGroup);
    void BuildRibbon();
    void LoadImageLists();
    void CreateERPConnector();
    // Connects the report data module to the connector's server.
    void ConnectDataMod();

    QList<QAction *> FActions;
    bool FHasConnectorKind = false;
    bool FStartupInterrupted = false;
};
