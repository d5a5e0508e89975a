#pragma once
// The Mikro ERP connector: a SQL Server application with one database per
// firm ("MikroDB_V14_" … "MikroDB_V17_" + firm). Mikro keys its records by
// codes and, from version 16 on, by GUIDs; the connector gives every ERP
// record a permanent integer id in its own mapping tables of the firm
// database, and turns Mikro's four units per product into unit rows through
// its view KVBIRIMVIEW.
#include "MikroSql.h"
#include "IncomingRecords.h"
#include "SqlInsert.h"
#include "kvUniDM.h"

class TkvMikroDataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvMikroDataMod(QObject *owner = nullptr);

    // The settings of section DATABASE.
    bool Mikro14() const { return FMikro14; }
    bool Mikro15() const { return FMikro15; }
    bool Mikro16() const { return FMikro16; }
    bool Mikro17() const { return FMikro17; }
    bool UseMikroGUID() const { return FUseMikroGUID; }
    // The keys the mapping tables hold: GUIDs in the version 16 and 17
    // databases, codes in the older ones.
    MikroSql::Keys keys() const { return MikroSql::Keys(guidMode()); }
    // The version 16 and 17 databases: records found through GUIDs, new
    // rows keyed by NEWID().
    bool guidMode() const { return FMikro16 || FMikro17; }

    // Mikro's VAT pointer of a rate in percent, and its withholding kind of
    // a handheld withholding code.
    static int KDVPointer(int rate);
    static int TevkifatKind(int code);

    void readExtraOptions(TIniFile &ini) override;
    void createExtraTables(bool addDonem) override;
    void ConnectToDB() override;
    void CreateStokStream(TStream &S, const QString &uS) override;
    void CreateBirimStream(TStream &S, const QString &uS) override;
    void CreateCariStream(TStream &S, const QString &uS) override;
    void CreateDepoStream(TStream &S) override;
    void CreatePersonelStream(TStream &S) override;
    void CreateBayrakKodStream(TStream &S) override;
    void CreateBankalarStream(TStream &S) override;
    void CreateKasalarStream(TStream &S) override;
    void CreateEkstreStream(int CariID, TStream &S) override;
    void StartSend(TStream &S) override;
    // Invoices, returns, waybills and stock issues; orders go to ReadSiparis.
    void ReadFatura(TFaturaTip tip, TStream &S) override;
    // A warehouse transfer: a stock movement per line and, in the version
    // 16/17 databases, the e-waybill row with the driver of the settings.
    void ReadDepoHareket(TDepoHareketTip tip, TStream &S) override;
    // A collection: an account movement per cash line, cheque, note and card
    // receipt, and a portfolio row for each of the last three.
    void ReadCariIslem(int tip, TStream &S) override;
    QString SelectCariSQL(const QString &EID, bool isNot) override;
    QString ReadCariSQL(const QString &EID) override;
    QString ReadStokSQL(const QString &EID) override;
    QString SelectPersonelSQL() override;
    QString SelectDepoSQL() override;
    QString SelectKasaSQL() override;
    void CreateEnvanterStream(TStream &S) override;
    QString firmaNameSQL() override;
    int findCariID(const QString &FK) override;
    QString talepBaslikSQL() override;
    QString talepDetaySQL() override;
    QString ziyaretSQL() override;
    QString GPSDataSQL() override;
    QString LOGDataSQL() override;
    QVariant FindBirimID(const QString &SID, const QString &PK) override;
    // The ERP lookup of the duplicate test: an account movement of the
    // document's kind for the same customer, created in the same minute,
    // with the same document number where the kind has one.
    bool checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                           const QString &BelgeNo) override;
    void setFirmaData(const QString &FN, const QString &FD) override;

    // The e-invoice and accounting group, for the e-document component.
    QString EFaturaListSQL(TDateTime T1, TDateTime T2) override;
    QString EIrsaliyeListSQL(TDateTime T1, TDateTime T2) override;
    void createEFAtSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                        TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ) override;
    void createEIrsaliyeSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ,
                             TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ, TkvQuery *nakliyeciQ) override;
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
    QString hesapPlaniSQL() override;
    void updateEfaturaField(const DbResult &DS) override;

private:
    void ReadSiparis(TFaturaTip tip, TStream &S);
    void faturaScript(TFaturaTip tip, TStream &S, QStringList &lines);
    void siparisScript(TStream &S, QStringList &lines);
    QStringList headerValueLines(const TFaturaBaslikRec &h, const QString &eq, double tevkifat);
    QStringList partyLines(const TFaturaBaslikRec &h, const QString &eq);
    QStringList discountLines(const TFaturaBaslikRec &h, const QString &eq);
    QStringList productLines(int stokId, const QString &stokGuid, bool order);
    void depoHareketScript(TStream &S, QStringList &lines);
    void tahsilatScript(TStream &S, QStringList &lines);
    QStringList unitPointerLines();
    // The salesman's sales-representative code in the ERP; staff carry their
    // mapping id plus 1000000. Empty when the mapping does not know him.
    QString salesmanCode(int personelId, bool staffFallback);

    // Gives every ERP record of `kind` not yet mapped its id.
    void fillMapping(MikroSql::Kind kind);
    void checkBirimView();

    bool FMikro14 = false;
    bool FMikro15 = false;
    bool FMikro16 = false;
    bool FMikro17 = false;
    bool FUseMikroGUID = false;
};
