#pragma once
// The LOGO ERP connector: a SQL Server database with one set of tables per
// firm and, inside a firm, per accounting period (LogoNames makes their
// names). Exports read the firm and period tables and LOGO's system tables;
// imports write LOGO documents as T-SQL scripts on the catalogued tables
// (LogoTables).
#include "IncomingReaders.h"
#include "LogoNames.h"
#include "kvUniDM.h"

class TkvLOGODataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvLOGODataMod(QObject *owner = nullptr);

    // The two LOGO settings ConnectToDB reads ([DATABASE] BELGENO, LOGOGO2).
    bool AutoBelgeNo() const { return FAutoBelgeNo; }
    bool LogoGO2() const { return FLogoGO2; }
    // The names of LOGO's tables for the firm and period now chosen.
    LogoNames names() const { return LogoNames(FFirma, FDonem, FLogoGO2); }

    // --- connection, settings and naming
    void ConnectToDB() override;
    QString GetTablePrefix(bool addDonem, bool addFirmaPrefix) override;
    void setFirmaDonem(const QVariant &firma, const QVariant &donem) override;
    QString firmaNamesSQL() override;
    QString firmaNameSQL() override;
    QString donemNamesSQL() override;
    QString getFirmaName(const QVariant &ID) override;
    QString hesapPlaniSQL() override;
    QString BankaKodu(int ID) override;
    int GunSOnuToModul(int G) override;
    // The LOGO databases take the extra tables without a collation clause.
    bool ExtraTablesWithCollation() const override { return false; }
    // Operations LOGO answers with nothing.
    void readSevkiyat(TStream &O) override;
    void createEIrsaliyeSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                             TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ, TkvQuery *nakliyeciQ) override;
    QString YeniSatisBelgeNo() override;
    QString YeniAlisBelgeNo() override;
    QString YeniSatisIadeBelgeNo() override;
    QString YeniCariGirisBelgeNo() override;

    // --- exports
    void CreateCariStream(TStream &S, const QString &uS) override;
    void CreateStokStream(TStream &S, const QString &uS) override;
    void CreateBirimStream(TStream &S, const QString &uS) override;
    void CreateDepoStream(TStream &S) override;
    void CreatePersonelStream(TStream &S) override;
    void CreateBankalarStream(TStream &S) override;
    void CreateKasalarStream(TStream &S) override;
    void CreateEnvanterStream(TStream &S) override;
    void CreateEkstreStream(int CariID, TStream &S) override;
    void CreateFaturaDetayStream(int T, int IslemNo, TStream &S) override;
    void createBekleyenSiparis(TStream &O) override;
    void StartSend(TStream &S) override;

    // --- lists and lookups
    QString SelectCariSQL(const QString &EID, bool isNot) override;
    QString ReadCariSQL(const QString &EID) override;
    QString ReadStokSQL(const QString &EID) override;
    QString SelectStokSQL(int DepoID) override;
    QString SelectDepoSQL() override;
    QString SelectKasaSQL() override;
    QString SelectPersonelSQL() override;
    QString SelectBankaSQL() override;
    QString selectBirimSQL() override;
    QString tumBirimSQL() override;
    QString stokDataSQL(int stokID) override;
    QString FindCariSQL(const QVariant &K) override;
    QString FiyatGorSQL(int BirimID, int StokID, int DepoID) override;
    QString miniStokSQL(int FCariID, bool FUseKVStokFiyat) override;
    QString CreateStokListSQL() override;
    QString CreateStokAltGrupSQL(const QString &G) override;
    QString CreateStoklarSQL(const QString &G) override;
    QString FindROLVAStokSQL(int BirimKNo, int StokId, int DepoNo) override;
    QString hizliMenuSQL() override;
    QString UserNamesSQL() override;
    QString SubeUserNamesSQL(const QString &SAdi) override;
    QString faturaBaslikSQL(TFaturaTip tip, const QVariant &firma, const QVariant &donem) override;
    QString faturaDetaySQL(TFaturaTip tip, const QVariant &firma, const QVariant &donem) override;
    QString ziyaretSQL() override;
    QString GPSDataSQL() override;
    QString LOGDataSQL() override;
    int FindBirimKartNo(const QString &Barkod, int &stokID, double &Miktar) override;
    int findCariID(const QString &FK) override;
    void findStokBirimID(const QString &F, const QString &OB, int &S, int &B) override;
    QVariant FindPersonelID(const QString &PK) override;
    QVariant FindDepoID(const QString &PK) override;
    QVariant FindStokID(const QString &PK) override;
    QVariant FindBirimID(const QString &SID, const QString &PK) override;
    int SonBelgeKartNo(int modNo, double Tutar) override;
    void ReadSayim(const QString &Adi, TStream &S) override;
    void checkBarkod(const QString &Barkod, const QString &BirimAdi, const QString &StokKodu, const QString &Cinsi,
                     double Carpan, bool AnaBirim) override;

    // --- document imports
    void ReadFatura(TFaturaTip tip, TStream &S) override;
    void ReadCariIslem(int tip, TStream &S) override;
    bool checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                           const QString &BelgeNo) override;
    // The next document number after `current` in a period table (INVOICE,
    // STFICHE): its first two characters, then the highest numeric tail of
    // that prefix plus one, padded with zeros to the length of `current`.
    QString nextBelgeNo(const QString &table, const QString &current);
    void ReadDepoHareket(TDepoHareketTip tip, TStream &S) override;
    // Raises when the request cannot become a transfer, so that the requests
    // form leaves it unsent.
    void talepToDepoHareket(int ID) override;
    QString talepBaslikSQL() override;
    QString talepDetaySQL() override;
    void createTalepFatura(int DepoID, int PersonelID, TStream &S) override;
    void createSatisRaporu(TDateTime T1, TDateTime T2, int DepoID, int PersonelID, TStream &S) override;

    // --- e-invoice work of the e-document component (kvLOGOEFatura.cpp)
    QString EFaturaListSQL(TDateTime T1, TDateTime T2) override;
    // Opens the five queries of one outgoing invoice (KNo: its key).
    void createEFAtSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                        TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ) override;
    // Q's first row is the document whose ids are logged.
    void saveEFaturaOID(TFaturaTip FT, const QString &Tip, const QString &guid, const QString &oid,
                        TkvQuery *Q) override;
    bool EFaturaExists(int modul, int cariID, const QString &BNo) override;
    void ReadEFatura(TFaturaTip tip, TStream &S, const QString &ETTN) override;
    void updateEFatura(bool isSatis, const QString &TN, const QString &DN, const QString &FNC, const QString &FN0,
                       const QString &FN1, const QString &FN8, const QString &FN10, const QString &FN18,
                       const QString &FN20, const QString &FTNC, const QString &FTN1, const QString &FTN8,
                       const QString &FTN10, const QString &FTN18, const QString &FTN20) override;
    void saveStok(const QString &TN) override;
    QString checkEFaturaEmptySQL(const QString &MN, const QString &DN) override;
    void updateTahsilatCari(const QString &TName) override;

private:
    // A transfer from the handheld, or (staffRequest) one the office made of
    // a staff request, which the requests form marks sent once it returns.
    void importDepoHareket(TStream &S, bool staffRequest);
    // An order (kinds 6 and 7) as the invoice import hands it on.
    void ReadSiparis(TFaturaTip tip, TStream &S);
    // The invoice script of one document (kinds 0 to 5).
    void faturaScript(TFaturaTip tip, const TFaturaDocument &doc, QStringList &lines);
    // Puts the LOGO column that each filter's FIELD chooses before the
    // engine's filter tails, once: a reconnect starts from the bare tails.
    void prefixFilterTails();
    QString text(const QString &value) const;

    bool FAutoBelgeNo = false;
    bool FLogoGO2 = false;
    // The tails as the engine built them, and what they were made into.
    struct FilterTails {
        QString bare, prefixed;
        bool set = false;
    } FCariTail, FStokTail, FBankaTail;
};
