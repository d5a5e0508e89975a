#pragma once
// The VEGA ERP connector: a SQL Server database whose tables carry the firm
// ("F0001") and the period ("D0001") in their names. Exports read the firm's
// cards and the period's movements; imports write invoices, waybills,
// orders, transfers, collections and cash-desk operations as T-SQL scripts
// run in one transaction.
#include "kvUniDM.h"

class ExportColumns;

class TkvVEGADataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvVEGADataMod(QObject *owner = nullptr);

    // --- settings of this connector
    // [DATABASE] FIYATADI: only the units of this price name are exported.
    QString FFiyatAdi;
    // [DATABASE] BELGENO = 1: imported invoices are numbered by the connector,
    // whatever number the handheld sent.
    bool FAutoBelgeNo = false;
    QString BelgeBaslik() const { return FBelgeBaslik; }
    bool Arctos() const { return FArctos; }

    // --- connection, naming, extra fields
    void readExtraOptions(TIniFile &ini) override;
    void ConnectToDB() override;
    QString GetTablePrefix(bool addDonem, bool addFirmaPrefix) override;
    QString GetTablePrefixForAracYukleme() override;
    void checkExtraFields() override;
    int GunSOnuToModul(int G) override;
    bool checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                           const QString &BelgeNo) override;

    // --- exports
    void StartSend(TStream &S) override;
    void CreateCariStream(TStream &S, const QString &uS) override;
    void CreateStokStream(TStream &S, const QString &uS) override;
    void CreateBirimStream(TStream &S, const QString &uS) override;
    void CreateDepoStream(TStream &S) override;
    void CreatePersonelStream(TStream &S) override;
    void CreatePictureStream(TStream &S, const QString &uS) override;
    void CreateBankalarStream(TStream &S) override;
    void CreateKasalarStream(TStream &S) override;
    void CreateVISAKartStream(TStream &S) override;
    void CreateDovizStream(TStream &S) override;
    void CreateMuadilKodStream(TStream &S) override;
    void CreateEnvanterStream(TStream &S) override;
    void CreateEkstreStream(int CariID, TStream &S) override;
    void CreateDetayEkstreStream(int CariID, TStream &S) override;
    void CreateFaturaDetayStream(int T, int IslemNo, TStream &S) override;
    void createStokSatisFiyatlariStream(int CariID, int BirimID, TStream &S) override;
    void CreateFaturaStream(TStream &S, const QString &BelgeNo) override;

    // --- list texts of the office forms
    QString CreateAracYuklemeListSQL() override;
    QString SelectCariSQL(const QString &EID, bool isNot) override;
    QString ReadCariSQL(const QString &EID) override;
    QString SelectPersonelSQL() override;
    QString SelectSubePersonelSQL() override;
    QString SelectSubePersonelYetkiSQL(int pID) override;
    QString SelectDepoSQL() override;
    QString SelectKasaSQL() override;
    QString KasaIslemlerSQL() override;
    QString kasaAdiSQL(int ID) override;
    QString kasaSubeAdiSQL(int ID) override;
    QString SelectBankaSQL() override;
    QString SelectStokSQL(int DepoID) override;
    QString subeSQL() override;
    QString SelectSubeSQL(int ID) override;
    QString SelectSubeStokSQL() override;
    QString SelectSubeCariSQL() override;
    QString SelectSubeBirimSQL() override;
    QString SelectSubeMuadilKodSQL() override;
    QString SelectSubeSendPersonelSQL() override;
    QString SelectSubeSendBankaSQL() override;
    QString SelectSubeSendKasaSQL() override;
    QString talepBaslikSQL() override;
    QString talepDetaySQL() override;
    QString listFaturaBaslikSQL(TDateTime T) override;
    QString listFaturaDetaySQL(int ID, int kodID) override;
    void addKoliListSQL(QStringList &FSQL, int KN) override;
    QString ziyaretSQL() override;
    QString GPSDataSQL() override;
    QString LOGDataSQL() override;

    // --- imports
    void ReadFatura(TFaturaTip tip, TStream &S) override;
    void ReadDepoHareket(TDepoHareketTip tip, TStream &S) override;
    void talepToDepoHareket(int ID) override;
    void createTalepFatura(int DepoID, int PersonelID, TStream &S) override;
    void ReadCariIslem(int tip, TStream &S) override;
    void ReadKasaIslem(TStream &S) override;
    void ReadYeniCari(TStream &S, TStream &OStream) override;
    void addNewCari(const TCariKart &C, bool minKartNo) override;
    int FindCariKartWithFirmaKodu(const QString &FKodu) override;

    // The VEGA module number of a handheld document kind; 0 for the kinds
    // VEGA has no document for (income, expense, the return waybills).
    static int ModulOf(TFaturaTip tip);
    // The header table infix of a VEGA module number ("SATFAT" for 2); empty
    // for a number VEGA does not know.
    static QString BelgeInfixOf(int modul);

protected:
    // [VEGA] ARCTOS = 1: the ERP edition whose products carry a sales discount.
    bool FArctos = false;

private:
    using TkvUniversalDataMod::openConnection;
    // A transfer from the handheld, or (staffRequest) one the office made of
    // a staff request, which the requests form marks sent once it returns.
    void importDepoHareket(TDepoHareketTip tip, TStream &S, bool staffRequest);
    // Closes the connection and opens it again with the settings; leaves it
    // closed when no database is configured.
    void openConnection();
    // A firm-level table ("F0001" + name) and a period-level one
    // ("F0001D0001" + name); the prefixes are checked identifiers.
    QString F(const char *table) const;
    QString FD(const char *table) const;
    // The branch table of the settings, checked as a name.
    QString subeTable() const;
    // The columns the customer, product and bank filters can name.
    void applyReadFilters();
    QString text(const QString &value) const;
    // The next-number lines of a document with the prefix in `header`.
    QStringList numberingLines(const QString &header, const QString &prefix) const;

    QString FBelgeBaslik = QStringLiteral("B");
};
