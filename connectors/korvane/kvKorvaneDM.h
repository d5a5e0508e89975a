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

    // --- e-invoice and e-waybill, for the e-document component
    // Table names the component passes (the incoming document's header and
    // line tables) are checked and bracketed; a temporary table keeps its #.
    QString EFaturaListSQL(TDateTime T1, TDateTime T2) override;
    QString EIrsaliyeListSQL(TDateTime T1, TDateTime T2) override;
    void createEFAtSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                        TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ) override;
    void createEIrsaliyeSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                             TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ, TkvQuery *nakliyeciQ) override;
    void saveEFaturaOID(TFaturaTip FT, const QString &Tip, const QString &guid, const QString &oid,
                        TkvQuery *Q) override;
    void reNumberFatura(TDateTime T1, TDateTime T2, const QString &EFBaslik, const QString &EABaslik) override;
    QString EFatCariListQ() override;
    void updateEfaturaField(const DbResult &DS) override;
    void updateCariVergiDairesi(const QVariant &ID, const QString &VD, const QString &VN) override;
    QString checkEFaturaEmptySQL(const QString &MN, const QString &DN) override;
    void updateEFatura(bool isSatis, const QString &TN, const QString &DN, const QString &FNC, const QString &FN0,
                       const QString &FN1, const QString &FN8, const QString &FN10, const QString &FN18,
                       const QString &FN20, const QString &FTNC, const QString &FTN1, const QString &FTN8,
                       const QString &FTN10, const QString &FTN18, const QString &FTN20) override;
    void appendCari(const QString &VN) override;
    void saveStok(const QString &TN) override;
    bool EFaturaExists(int modul, int cariID, const QString &BNo) override;
    void ReadEFatura(TFaturaTip tip, TStream &S, const QString &ETTN) override;

    // --- store and point of sale (the ROLVA front end)
    // The condition texts W of the campaign operations are the front end's
    // own SQL fragments, trusted by contract; every other value it passes
    // goes through the literal routine, a basket table name is checked and
    // bracketed, an id list must hold whole numbers only.
    void readSubeData(int ID, int &PersonelID, int &DepoID, int &KasaID) override;
    QString SelectSubeSQL(int ID) override;
    QString SelectSubePersonelSQL() override;
    QString SelectSubePersonelYetkiSQL(int pID) override;
    QString SubePersonelAyarSQL(int P, int S) override;
    // The rows carry the staff's passwords: only handed to the caller.
    QString SubeUserNamesSQL(const QString &SAdi) override;
    QString SelectSubeStokSQL() override;
    QString SelectSubeBirimSQL() override;
    QString SelectSubeCariSQL() override;
    QString SelectSubeMuadilKodSQL() override;
    QString SelectSubeSendPersonelSQL() override;
    QString SelectSubeSendBankaSQL() override;
    QString SelectSubeSendKasaSQL() override;
    int FindBirimKartNo(const QString &Barkod, int &stokID, double &Miktar) override;
    QString FindROLVAStokSQL(int BirimKNo, int StokId, int DepoNo) override;
    QString FindROLVAMuadilStokSQL(const QString &B, int DepoNo) override;
    bool isMuadilBarkod(const QString &B) override;
    QString FiyatGorSQL(int BirimID, int StokID, int DepoID) override;
    double stokBirimFiyat(int BirimID, int fiyatGrubu) override;
    QString selectBirimSQL() override;
    QString hizliMenuSQL() override;
    QString CreateStokListSQL() override;
    QString CreateStokAltGrupSQL(const QString &G) override;
    QString CreateStoklarSQL(const QString &G) override;
    void FindCariIskonto(int KNo, double &Isk1, double &Isk2) override;
    QString ROLVAPersonelSQL() override;
    QString ROLVABankaSQL() override;
    QString ROLVAKasaSQL() override;
    void ROLVAVISAFiyatDegistir(const QString &TName, int FG) override;
    TDateTime XDate() override;
    TDateTime prevZDate(int I) override;
    void XZRaporuSQL(QString &SatQ, QString &TahsilQ, QString &HarcamaQ, QString &cok10Q, QString &Az10Q,
                     QString &islemYokQ, QString &FaturaIptalQ) override;
    QString ROLVASatisChartSQL(TDateTime T1, TDateTime T2) override;
    QString ROLVATahsilatChartSQL(TDateTime T1, TDateTime T2) override;
    QString ROLVAOzetSQL(TDateTime T1, TDateTime T2) override;
    void SaveDeleteLog(int Personel, int Tip, double Tutar) override;
    QString uygulamaQuery(int Sube) override;
    QString saveuygulama(int Tip, int CariID, int Adet, const QString &BArkod, double FTutar,
                         TDateTime FSonKullanma) override;
    void saveuygulamaLink(int Sube, int Personel, int CariID, double KampanyaIndirim, int PuanAdet, double PuanTutar,
                          int IndirimCekiAdet, double IndirimCekiTutar, int HediyeCekiAdet) override;
    QString uygulamaKalanSQL(int cariID, int Tip, const QString &W, bool isToplam, double ExtraToplam) override;
    double uygulamaTutar(const QString &W) override;
    QString readUygulamaID(int T, const QString &W) override;
    void uygulmaKullan(const QString &W) override;
    void uygulmaPuanKullan(int CariID, double PuanTutari, int PuanAdet) override;
    void uygulamaKalanPuan(int cariID, int &puanToplam, double &TutarToplam) override;
    QString generateFaturaBarkod(const QString &Baslama) override;
    void setFaturaBarkod(int K, const QString &B) override;
    QString listFaturaBaslikSQL(TDateTime T) override;
    QString listFaturaDetaySQL(int ID, int kodID) override;
    void addKoliListSQL(QStringList &FSQL, int KN) override;
    // The price groups within 1 to 4, the main group the current one when unset.
    void clampFiyatGrubu();

    // The key the last ReadFatura wrote its document under; 0 when it wrote
    // none (a duplicate set aside, a stream too short).
    int LastFaturaKartNo() const { return FLastFaturaKartNo; }

    // The settings readExtraOptions read.
    bool ConnectDirect() const { return FConnectDirect; }
    QString DirectDBName() const { return FDirectDBName; }

protected:
    QString FDirectDBName;
    int FLastFaturaKartNo = 0;
    // The script that adds a stock card with its main unit; it leaves the
    // new stock's key in @SK and the unit's in @BK.
    QStringList newStokScript(const TStokKart &C);

public:
    bool FConnectDirect = false;

private:
    // A transfer, acceptance or stock movement from the handheld, or
    // (staffRequest) a transfer the office made of a staff request, which the
    // requests form marks sent once it returns.
    void importDepoHareket(TDepoHareketTip tip, TStream &S, bool staffRequest);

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
