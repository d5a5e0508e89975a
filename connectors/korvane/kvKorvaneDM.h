#pragma once
// The connector of the product family's own ERP, Korvane: one SQL Server
// database per firm and period, found through a central database that lists
// the firms and periods. Its tables have plain names (no firm or period
// prefix), and so have the extra tables of the exchange. Imports reserve
// their document keys in the ERP's table IDRESERV while they run.
#include "kvUniDM.h"

class KorvaneScript;

class TkvKorvaneDataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvKorvaneDataMod(QObject *owner = nullptr);

    // --- connection, numbering and keys
    void readExtraOptions(TIniFile &ini) override;
    void ConnectToDB() override;
    QString YeniSatisBelgeNo() override;
    QString YeniAlisBelgeNo() override;
    QString YeniSatisIadeBelgeNo() override;
    QString YeniCariGirisBelgeNo() override;
    int SonBelgeKartNo(int modNo, double Tutar) override;
    int siraNo() override;
    QString firmaNameSQL() override;
    QString donemNameSQL(int ID) override;
    QString firmaDBName(int firmaID, int donemID) override;
    QString subeSQL() override;
    bool HaveLogin() override { return true; }
    bool Login() override { return false; }
    bool HaveSube() override { return true; }
    bool haveNewCari() override { return true; }
    bool haveNewStok() override { return true; }
    bool HaveKasaIslem() override { return true; }
    QString CreateAracYuklemeListSQL() override { return QString(); }
    void CreateFaturaStream(TStream &, const QString &) override {}
    bool checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                           const QString &BelgeNo) override;

    // The next document number of a module, already quoted as an SQL
    // literal ('B0000042'); KvError for a module without a number series.
    virtual QString YeniBelgeNo(int modul);
    // The next free key of a module: above the highest one in the header
    // table and above every key reserved for the module.
    virtual int YeniKartNo(const QString &keyColumn, const QString &reservationTable, int modul,
                           const QString &headerTable);

    // --- exports
    void CreateCariStream(TStream &S, const QString &uS) override;
    void CreateStokStream(TStream &S, const QString &uS) override;
    void CreateBirimStream(TStream &S, const QString &uS) override;
    void CreatePictureStream(TStream &S, const QString &uS) override;
    void CreateDepoStream(TStream &S) override;
    void CreatePersonelStream(TStream &S) override;
    void CreateBankalarStream(TStream &S) override;
    void CreateKasalarStream(TStream &S) override;
    void CreateBayrakKodStream(TStream &S) override;
    void CreateCariSubelerStream(TStream &S) override;
    void CreateMuadilKodStream(TStream &S) override;
    void CreateStokHareketTanimStream(TStream &S) override;
    void CreateRenkStream(TStream &S) override;
    void CreateDesenStream(TStream &S) override;
    void CreateDovizStream(TStream &S) override;
    void CreateEnvanterStream(TStream &S) override;
    void BorcVadesiStream(TStream &S) override;
    void CreateEkstreStream(int CariID, TStream &S) override;
    void CreateDetayEkstreStream(int CariID, TStream &S) override;
    void CreateFaturaDetayStream(int T, int IslemNo, TStream &S) override;
    void createVadesiGecenFaturaStream(int C, TStream &M) override;
    void createStokSatisFiyatlariStream(int CariID, int BirimID, TStream &S) override;
    void StartSend(TStream &S) override;

    // --- lists and lookups
    QString SelectCariSQL(const QString &EID, bool isNot) override;
    QString SelectPersonelSQL() override;
    QString SelectPersonelPrimSQL() override;
    QString SelectDepoSQL() override;
    QString SelectKasaSQL() override;
    QString SelectBankaSQL() override;
    QString SelectStokSQL(int DepoID) override;
    QString SelectDistinctStokSQL() override;
    QString ReadCariSQL(const QString &EID) override;
    QString ReadStokSQL(const QString &EID) override;
    QString ziyaretSQL() override;
    QString GPSDataSQL() override;
    QString LOGDataSQL() override;
    // The rows carry the users' passwords: the text is only handed to the
    // caller, never logged.
    QString UserNamesSQL() override;
    QString BankaAdi(int ID) override;
    QString BankaKodu(int ID) override;
    int findCariID(const QString &FK) override;
    int FindCariKartWithFirmaKodu(const QString &FKodu) override;
    int FindCariKartWithTel(const QString &TelNo) override;
    void readCariData(int KN, TCariKart &K) override;
    QString FindCariSQL(const QVariant &K) override;
    QVariant FindBirimID(const QString &SID, const QString &PK) override;
    int FindStokKartNo(int BirimID) override;
    QString talepBaslikSQL() override;
    QString talepDetaySQL() override;
    QString YeniCariKartSQL() override;
    QString KasaIslemlerSQL() override;
    QString kasaAdiSQL(int ID) override;
    QString kasaSubeAdiSQL(int ID) override;

    // --- document imports
    void ReadFatura(TFaturaTip tip, TStream &S) override;
    void ReadDepoHareket(TDepoHareketTip tip, TStream &S) override;
    void talepToDepoHareket(int ID) override;
    void createTalepFatura(int DepoID, int PersonelID, TStream &S) override;
    void createSatisRaporu(TDateTime T1, TDateTime T2, int DepoID, int PersonelID, TStream &S) override;
    void ReadCariIslem(int tip, TStream &S) override;
    void ReadGelenHavale(TStream &S) override;
    void ReadKasaIslem(TStream &S) override;

    // --- new cards and prices
    void ReadYeniCari(TStream &S, TStream &OStream) override;
    void ReadYeniStok(TStream &S, TStream &OStream) override;
    void ReadYeniStokLocal(TStream &S, qint64 &StokNo, qint64 &BirimNo) override;
    void stokFiyatDegistir(int StokID, int BirimID, TStream &OStream) override;
    void addNewCari(const TCariKart &C, bool minKartNo) override;
    void addNewStok(const TStokKart &C) override;
    bool changeBirimFiyat(int BirimID, double Fiyat) override;

    // The settings readExtraOptions read.
    bool ConnectDirect() const { return FConnectDirect; }
    QString DirectDBName() const { return FDirectDBName; }

protected:
    QString FDirectDBName;

public:
    bool FConnectDirect = false;

private:
    // A key of IDRESERV held while one import runs, released when it ends,
    // whichever way it ends.
    class Reservation {
    public:
        Reservation(TkvKorvaneDataMod &dm, int modul, const QString &headerTable);
        ~Reservation();
        Reservation(const Reservation &) = delete;
        Reservation &operator=(const Reservation &) = delete;
        int key() const { return FKey; }

    private:
        TkvKorvaneDataMod &FDm;
        int FModul;
        int FKey;
    };

    void reserveKartNo(const QString &keyColumn, const QString &modulColumn, int modul, int key,
                       const QString &table);
    void releaseKartNo(const QString &keyColumn, const QString &modulColumn, int modul, int key,
                       const QString &table);
    // A statement whose failure is written to the log and not passed on.
    void runLogged(const QString &sql, const QString &what);
    // The text literal of the ERP's server.
    static QString text(const QString &value);
    // The column a settings FIELD number names in a list, for a filter.
    static QString filterColumn(const char *section, int field, std::initializer_list<const char *> columns);
    // Runs a new-card batch and returns its first row.
    DbResult openBatch(const QString &sql);
};
