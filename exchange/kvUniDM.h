#pragma once
// TkvUniversalDataMod: the exchange engine and the contract every ERP connector
// fills in. Exactly one instance exists per run (kvUniversalDataMod); it reads
// the exchange settings when it is created and keeps the process number format
// switched to "." while it exists.
#include "DateTime.h"
#include "DbConnectionSettings.h"
#include "DbSession.h"
#include "DbQuery.h"
#include "DbResult.h"
#include "ContractTypes.h"
#include "IniFile.h"
#include "MemoryStream.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TkvUniversalDataMod;

// A query of the engine and the value lists of its distinct-value lookups.
using TkvQuery = DbQuery;
using TStrings = DbValueList;

// An importer hands its finished script to this instead of running it.
using TExecuteSQL = std::function<void(TkvUniversalDataMod *Sender, QStringList &SQLS)>;
// Called with every log line before it is written.
using TOnLog = std::function<void(TkvUniversalDataMod *Sender, const QString &LOG)>;

// A statement of a document the server refused after the document's kept
// statements (ExecStatements): the server answered, the document is back at
// the savepoint that followed them, and its transaction is still open, for
// the caller to commit what was kept (commitDocumentTransaction) or to end
// it (rollbackDocumentTransaction).
class DbRefusedStatement : public DbScriptError {
public:
    explicit DbRefusedStatement(const DbScriptError &e) : DbScriptError(e) {}
};

// What the command line asks of the extra-table check at start-up.
enum class ExtraTableCheck { None, CompanyPrefix, PeriodPrefix };
// "-U" first checks with the company prefix; "-U" "-D" with the period prefix;
// anything else (also "-u", "-D" alone or "-U" in second place) checks nothing.
ExtraTableCheck ExtraTableCheckFor(const QStringList &arguments);

class TkvUniversalDataMod : public QObject {
    Q_OBJECT
public:
    // Creates a connector and runs its creation steps (settings, number format)
    // once the object is complete, so the connector's own readExtraOptions runs.
    template <class T>
    static T *Create(QObject *owner = nullptr)
    {
        auto connector = std::make_unique<T>(owner);
        connector->DataModuleCreate();
        return connector.release();
    }

    ~TkvUniversalDataMod() override;

    // --- lifecycle and settings
    void DataModuleCreate();
    void DataModuleDestroy();
    void SaveData();
    void saveSeparators();
    void restoreSeparators();

    // --- the ERP connection
    // The session to the ERP database; null until the connector connects.
    DbSession *conn() const { return FConn.get(); }
    void setConn(std::unique_ptr<DbSession> session) { FConn = std::move(session); }
    // How openConnection opens its session: a QtDbSession unless a caller
    // (the tests) sets another.
    using SessionOpener = std::function<std::unique_ptr<DbSession>(const DbConnectionSettings &)>;
    void setSessionOpener(SessionOpener opener) { FOpener = std::move(opener); }
    // The [DATABASE] section's server, port, database, user and password for
    // a server of `type`; without `withPort` the driver's default port. An
    // empty PORT is the driver's default; one that is no number raises
    // KvConfigError naming the key.
    DbConnectionSettings databaseSettings(sserverType type, bool withPort = true) const;
    int configuredPort() const;
    // Opens a session with `s` and makes it the connection. A failure names
    // the ERP kind, server, database and user above the driver's text; never
    // the password.
    void openConnection(const DbConnectionSettings &s);
    QString connectionFailureText(const DbConnectionSettings &s) const;
    // A second session to the same server with the same settings and session
    // rules (the report data module's); null when the connector has not connected.
    std::unique_ptr<DbSession> openSecondSession() const;
    // The driver name statements branch on: "MSSQL", "FB", "SQLite", "PG", "MySQL".
    QString DriverName() const { return FConn ? FConn->driverName() : QString(); }
    // Throws KvDatabaseError when the connector has not connected.
    DbSession &connection() const;

    // --- SQL execution, archive and log
    // ExecQuery (in the contract below): open mode (openExecute true) opens
    // SQLStr in AQuery (tempQ when null) with every row fetched; execute mode
    // runs SQLStr as a script in one transaction. A failure leaves its files
    // and is raised again.
    // Today's archive folder (created) + "/" + prefix + "_" + "hhnnss".
    QString getSaveFileName(const QString &prefix, bool Err);
    void addLog(const QString &S);
    // The clock of archive names and log lines, and the sleep of the
    // open-transaction wait; the real ones unless a test sets them.
    void setClock(std::function<QDateTime()> clock) { FClock = std::move(clock); }
    void setSleep(std::function<void(int)> sleep) { FSleep = std::move(sleep); }
    // One document, one transaction (the statement-by-statement imports):
    // openDocumentTransaction begins it before the document's first look-up.
    // Its look-ups and key draws run in it, the open-transaction wait leaves
    // it alone (it is no leftover), and the next ExecQuery in execute mode runs
    // the document's statements in it and commits it, or rolls it back on a
    // failure; either way that ends it, as does a failed look-up. A document
    // that ends before its statements run is rolled back with
    // rollbackDocumentTransaction, which does nothing once it has ended. On
    // SQL Server the script's own wrapper holds the transaction: nothing opens.
    void openDocumentTransaction();
    void rollbackDocumentTransaction();
    // Commits a document that a refused statement left open at its savepoint
    // (DbRefusedStatement): what was kept stays. Nothing once it has ended.
    void commitDocumentTransaction();
    bool documentTransactionOpen() const { return FDocumentTransaction; }
    // What the next ExecQuery in execute mode waits for before it commits or
    // files a failure of its statements: within a document's transaction
    // after its statements ran, otherwise before any of them runs. An error
    // it raises rolls the statements back and reaches the caller, with no
    // files of a failed statement: what failed is the caller's own work, not
    // a statement. When a statement failed too, the error carries the
    // statement's message before its own, so that neither reason is lost.
    // Asked once; cleared with an empty one.
    void setCommitCondition(std::function<void()> condition) { FCommitCondition = std::move(condition); }

    // --- queries
    std::unique_ptr<TkvQuery> CreateQ();
    void closeQ(TkvQuery *Q = nullptr);
    // Open mode with no query kept: each row of SQL handed to `each` as it is
    // read (DbSession::forEachRow), with the open-transaction waits and the
    // failure handling of ExecQuery's open mode. A failure of `each` passes
    // through untouched; `each` runs no statement.
    void readRowsQ(const QString &SQL, const std::function<void(const DbRow &)> &each);
    // The first column of the first row, or Def when there is no row or it is null.
    QVariant GetDBValue(const QString &S, const QVariant &Def);
    TkvQuery tempQ;

    // --- local store
    int readDizaynCount();
    // The number of flag codes the send summary announces: the lines of
    // "BAYRAKKOD.TXT" in the program folder, 3 (the built-in ones) without it.
    int bayrakKodCount();
    bool ReadDepoKasa(int PID, int &DepoID, int &KasaID);

    // --- connector contract: the operations every connector may override, in
    //     their declaration order. The base gives real work, an empty hook, a
    //     neutral answer, or raises KvAbstractCallError naming the operation
    //     (a connector that leaves one out is still created).
    virtual void readExtraOptions(TIniFile &ini);
    virtual void checkExtraFields();
    virtual int GunSOnuToModul(int G);
    virtual int serverType();
    virtual void ReadAndFill(const QString &FTableName, const QString &FFieldName, TStrings &strs, const QString &sWhere, bool bClear, bool bAddIDObject, const QString &sObjectFldName);
    virtual void ReadAndFillDataSet(const DbResult &DataSet, const QString &FFieldName, TStrings &strs, bool bClear, bool bAddIDObject, const QString &sObjectFldName);
    virtual void checkExtraTable();
    virtual void createExtraTables(bool addDonem);
    virtual QString GetTablePrefixForAracYukleme();
    virtual QString GetTablePrefix(bool addDonem, bool addFirmaPrefix);
    virtual void openQ(const QString &SQL, TkvQuery *Qry);
    virtual void ExecQuery(const QString &SQLStr, bool openExecute, TkvQuery *AQuery = nullptr);
    // ExecQuery's execute mode for a script its caller built statement by
    // statement; `statements` are what splitting SQLStr gives
    // (DbSession::executeStatements). Within a document's transaction the
    // first `kept` of them (its duplicate-log row) run first and a savepoint
    // follows them: a later statement the server refuses leaves them in
    // place and raises DbRefusedStatement. Every other failure ends the
    // document with nothing of it kept.
    void ExecStatements(const QString &SQLStr, const QStringList &statements, qsizetype kept = 0);
    virtual QString formatDateTimeStr(bool AddTime);
    virtual void ConnectToDB();
    virtual void CreateStokStream(TStream &S, const QString &uS);
    virtual void CreateBirimStream(TStream &S, const QString &uS);
    virtual void CreateCariStream(TStream &S, const QString &uS);
    virtual void CreateDepoStream(TStream &S);
    virtual void CreatePersonelStream(TStream &S);
    virtual void CreateBayrakKodStream(TStream &S);
    virtual void CreateMuadilKodStream(TStream &S);
    virtual void CreateOdemeKomisyonStream(TStream &S);
    virtual void CreateRenkStream(TStream &S);
    virtual void CreateDesenStream(TStream &S);
    virtual void CreateDovizStream(TStream &S);
    virtual void CreatePictureStream(TStream &S, const QString &uS);
    virtual void BorcVadesiStream(TStream &S);
    virtual void ReadDepoHareket(TDepoHareketTip tip, TStream &S);
    virtual void ReadFatura(TFaturaTip tip, TStream &S);
    virtual void ReadSayim(const QString &Adi, TStream &S);
    virtual void ReadTalep(TStream &S);
    virtual void ReadZiyaret(TStream &S);
    virtual void ReadGPSData(TStream &S);
    virtual void ReadLOG(TStream &S);
    virtual void ReadGelenHavale(TStream &S);
    virtual void ReadOdemeKomisyon(TStream &S);
    virtual void ReadAracYukleme(TStream &S);
    virtual void ReadYeniStokLocal(TStream &S, qint64 &StokNo, qint64 &BirimNo);
    virtual void ReadYeniStok(TStream &S, TStream &OStream);
    virtual void ReadYeniCari(TStream &S, TStream &OStream);
    virtual void stokFiyatDegistir(int StokID, int BirimID, TStream &OStream);
    virtual void CreateBankalarStream(TStream &S);
    virtual void CreateKasalarStream(TStream &S);
    virtual void CreateVISAKartStream(TStream &S);
    virtual void CreateCariSubelerStream(TStream &S);
    virtual void CreateEkstreStream(int CariID, TStream &S);
    virtual void CreateDetayEkstreStream(int CariID, TStream &S);
    virtual void ReadCariIslem(int tip, TStream &S);
    virtual void StartSend(TStream &S);
    virtual void StartRead();
    virtual void EndRead();
    virtual void CreateFaturaStream(TStream &S, const QString &BelgeNo);
    virtual QString CreateAracYuklemeListSQL();
    virtual QString SelectCariSQL(const QString &EID, bool isNot);
    virtual QString ReadCariSQL(const QString &EID);
    virtual QString ReadStokSQL(const QString &EID);
    virtual QString YeniCariKartSQL();
    virtual QString SelectPersonelSQL();
    virtual QString SelectPersonelPrimSQL();
    virtual QString SelectSubePersonelSQL();
    virtual QString SelectSubePersonelYetkiSQL(int pID);
    virtual QString SelectDepoSQL();
    virtual QString SelectKasaSQL();
    virtual QString SelectStokSQL(int DepoID);
    virtual QString SelectBankaSQL();
    virtual QString SelectSubeSQL(int ID);
    virtual QString SelectSubeStokSQL();
    virtual QString SelectDistinctStokSQL();
    virtual QString SelectSubeCariSQL();
    virtual QString SelectSubeBirimSQL();
    virtual QString SelectSubeMuadilKodSQL();
    virtual QString SelectSubeSendPersonelSQL();
    virtual QString SelectSubeSendBankaSQL();
    virtual QString SelectSubeSendKasaSQL();
    virtual QString kasaAdiSQL(int ID);
    virtual QString kasaSubeAdiSQL(int ID);
    virtual void CreateEnvanterStream(TStream &S);
    virtual void CreateFaturaDetayStream(int T, int IslemNo, TStream &S);
    virtual void CreateUrunKisitlamaStream(TStream &S);
    virtual void CreateStokHareketTanimStream(TStream &S);
    virtual QString ROLVATahsilatChartSQL(TDateTime T1, TDateTime T2);
    virtual QString ROLVASatisChartSQL(TDateTime T1, TDateTime T2);
    virtual QString ROLVAOzetSQL(TDateTime T1, TDateTime T2);
    virtual TDateTime prevZDate(int I);
    virtual TDateTime XDate();
    virtual void XZRaporuSQL(QString &SatQ, QString &TahsilQ, QString &HarcamaQ, QString &cok10Q, QString &Az10Q, QString &islemYokQ, QString &FaturaIptalQ);
    virtual QString gunSonuSQL();
    virtual void saveGunSonu();
    virtual bool isMuadilBarkod(const QString &B);
    virtual QString FindROLVAMuadilStokSQL(const QString &B, int DepoNo);
    virtual QString FindCariSQL(const QVariant &K);
    virtual void FindCariIskonto(int KNo, double &Isk1, double &Isk2);
    virtual QString CreateStokListSQL();
    virtual QString CreateStokAltGrupSQL(const QString &G);
    virtual QString CreateStoklarSQL(const QString &G);
    virtual void SaveDeleteLog(int Personel, int Tip, double Tutar);
    virtual int FindBirimKartNo(const QString &Barkod, int &stokID, double &Miktar);
    virtual QString FindROLVAStokSQL(int BirimKNo, int StokId, int DepoNo);
    virtual QString YeniSatisBelgeNo();
    virtual QString YeniAlisBelgeNo();
    virtual QString YeniSatisIadeBelgeNo();
    virtual QString YeniCariGirisBelgeNo();
    virtual int SonBelgeKartNo(int modNo, double Tutar);
    virtual QString BankaKodu(int ID);
    virtual QString BankaAdi(int ID);
    virtual QString UserNamesSQL();
    virtual QString SubeUserNamesSQL(const QString &SAdi);
    virtual QString SubePersonelAyarSQL(int P, int S);
    virtual double stokBirimFiyat(int BirimID, int fiyatGrubu);
    virtual QString uygulamaQuery(int Sube);
    virtual QString saveuygulama(int Tip, int CariID, int Adet, const QString &BArkod, double FTutar, TDateTime FSonKullanma);
    virtual void saveuygulamaLink(int Sube, int Personel, int CariID, double KampanyaIndirim, int PuanAdet, double PuanTutar, int IndirimCekiAdet, double IndirimCekiTutar, int HediyeCekiAdet);
    virtual QString uygulamaKalanSQL(int cariID, int Tip, const QString &W, bool isToplam, double ExtraToplam);
    virtual double uygulamaTutar(const QString &W);
    virtual QString readUygulamaID(int T, const QString &W);
    virtual void uygulmaKullan(const QString &W);
    virtual void uygulmaPuanKullan(int CariID, double PuanTutari, int PuanAdet);
    virtual void uygulamaKalanPuan(int cariID, int &puanToplam, double &TutarToplam);
    virtual QString generateFaturaBarkod(const QString &Baslama);
    virtual void setFaturaBarkod(int K, const QString &B);
    virtual QString FiyatGorSQL(int BirimID, int StokID, int DepoID);
    virtual bool HaveSube();
    virtual bool HaveLogin();
    virtual bool Login();
    virtual QString firmaNameSQL();
    virtual QString donemNameSQL(int ID);
    virtual QString firmaDBName(int firmaID, int donemID);
    virtual QString subeSQL();
    virtual void readSubeData(int ID, int &PersonelID, int &DepoID, int &KasaID);
    virtual QString selectBirimSQL();
    virtual int FindStokKartNo(int BirimID);
    virtual QString hizliMenuSQL();
    virtual int siraNo();
    virtual bool HaveKasaIslem();
    virtual QString KasaIslemlerSQL();
    virtual void ReadKasaIslem(TStream &S);
    virtual bool haveNewCari();
    virtual bool haveNewStok();
    virtual void addNewStok(const TStokKart &C);
    virtual void addNewCari(const TCariKart &C, bool minKartNo);
    virtual int FindCariKartWithTel(const QString &TelNo);
    virtual int FindCariKartWithFirmaKodu(const QString &FKodu);
    virtual void readCariData(int KN, TCariKart &K);
    virtual bool changeBirimFiyat(int BirimID, double Fiyat);
    virtual QString miniStokSQL(int FCariID, bool FUseKVStokFiyat);
    virtual QString tumBirimSQL();
    virtual QString ROLVAPersonelSQL();
    virtual QString ROLVABankaSQL();
    virtual QString ROLVAKasaSQL();
    virtual QString ROLVAZSQL(int ID);
    virtual QString ROLVAXSQL();
    virtual QString stokDataSQL(int stokID);
    virtual int findCariID(const QString &FK);
    virtual void findStokBirimID(const QString &F, const QString &OB, int &S, int &B);
    virtual void createVadesiGecenFaturaStream(int C, TStream &M);
    virtual void checkBarkod(const QString &Barkod, const QString &BirimAdi, const QString &StokKodu, const QString &Cinsi, double Carpan, bool AnaBirim);
    virtual QString talepBaslikSQL();
    virtual QString talepDetaySQL();
    virtual void talepToDepoHareket(int ID);
    virtual void createTalepFatura(int DepoID, int PersonelID, TStream &S);
    virtual void createSatisRaporu(TDateTime T1, TDateTime T2, int DepoID, int PersonelID, TStream &S);
    virtual bool checkKVDataExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar, const QString &BelgeNo, bool useSQLServer, const QString &uDateFormat, bool checkFromKVData);
    virtual bool checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar, const QString &BelgeNo);
    virtual void saveKVData(int modul, int personel, int Cari, TDateTime Tarih, double Tutar, int FIstiyor, bool useSQLServer, const QString &uDateFormat);
    virtual QString primListSQL(int Ay, int Yil);
    virtual void primOdeme(int Plasiyer, int ay, int yil, double Tutar);
    virtual QString ziyaretSQL();
    virtual QString GPSDataSQL();
    virtual QString LOGDataSQL();
    virtual void createGunSonu(int P, TStream &I, TStream &O);
    virtual void createBarkodPrintStream(int I, TStream &S);
    virtual void createDizaynImageStream(TStream &S);
    virtual void createStokSatisFiyatlariStream(int CariID, int BirimID, TStream &S);
    virtual void readStokHareketFromStream(TStokHareketTip H, TStream &S);
    virtual QString listFaturaBaslikSQL(TDateTime T);
    virtual QString listFaturaDetaySQL(int ID, int kodID);
    virtual void addKoliListSQL(QStringList &FSQL, int KN);
    virtual void ROLVAVISAFiyatDegistir(const QString &TName, int FG);
    virtual QString firmaNamesSQL();
    virtual QString donemNamesSQL();
    virtual QString getFirmaName(const QVariant &ID);
    virtual void setFirmaDonem(const QVariant &firma, const QVariant &donem);
    virtual QString faturaBaslikSQL(TFaturaTip tip, const QVariant &firma, const QVariant &donem);
    virtual QString faturaDetaySQL(TFaturaTip tip, const QVariant &firma, const QVariant &donem);
    virtual QVariant FindPersonelID(const QString &PK);
    virtual QVariant FindDepoID(const QString &PK);
    virtual QVariant FindStokID(const QString &PK);
    virtual QVariant FindBirimID(const QString &SID, const QString &PK);
    virtual void createBekleyenSiparis(TStream &O);
    virtual void readSevkiyat(TStream &O);
    virtual void updateEfaturaField(const DbResult &DS);
    virtual QString EFatCariListQ();
    virtual void updateEFatura(bool isSatis, const QString &TN, const QString &DN, const QString &FNC, const QString &FN0, const QString &FN1, const QString &FN8, const QString &FN10, const QString &FN18, const QString &FN20, const QString &FTNC, const QString &FTN1, const QString &FTN8, const QString &FTN10, const QString &FTN18, const QString &FTN20);
    virtual void updateEFaturaMuhasebeFisi(bool isSatis, const QString &TN, const QString &DN, const QString &KN, const QString &Sart, const QString &FNC, const QString &STK0, const QString &STK1, const QString &STK8, const QString &STK10, const QString &STK18, const QString &STK20, const QString &KDV0, const QString &KDV1, const QString &KDV8, const QString &KDV10, const QString &KDV18, const QString &KDV20, const QString &FTNC, const QString &TSTK1, const QString &TSTK8, const QString &TSTK10, const QString &TSTK18, const QString &TSTK20, const QString &TKDV1, const QString &TKDV8, const QString &TKDV10, const QString &TKDV18, const QString &TKDV20, const QString &FNCI, const QString &STKI0, const QString &STKI1, const QString &STKI8, const QString &STKI10, const QString &STKI18, const QString &STKI20, const QString &KDVI0, const QString &KDVI1, const QString &KDVI8, const QString &KDVI10, const QString &KDVI18, const QString &KDVI20, const QString &FTNCI, const QString &TSTKI1, const QString &TSTKI8, const QString &TSTK10I, const QString &TSTKI18, const QString &TSTKI20, const QString &TKDVI1, const QString &TKDVI8, const QString &TKDVI10, const QString &TKDVI18, const QString &TKDVI20);
    virtual void updateTahsilatCari(const QString &TName);
    virtual QString checkEFaturaEmptySQL(const QString &MN, const QString &DN);
    virtual void updateCariVergiDairesi(const QVariant &ID, const QString &VD, const QString &VN);
    virtual void appendCari(const QString &VN);
    virtual void saveStok(const QString &TN);
    virtual bool EFaturaExists(int modul, int cariID, const QString &BNo);
    virtual void ReadEFatura(TFaturaTip tip, TStream &S, const QString &ETTN);
    virtual QString EFaturaListSQL(TDateTime T1, TDateTime T2);
    virtual QString EIrsaliyeListSQL(TDateTime T1, TDateTime T2);
    virtual void createEFAtSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ, TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ);
    virtual void createEIrsaliyeSQLS(const QString &Tip, const QVariant &KNo, TkvQuery *saticiQ, TkvQuery *cariQ, TkvQuery *baslikQ, TkvQuery *detayQ, TkvQuery *KDVQ, TkvQuery *nakliyeciQ);
    virtual void saveEFaturaOID(TFaturaTip FT, const QString &Tip, const QString &guid, const QString &oid, TkvQuery *Q);
    virtual void reNumberFatura(TDateTime T1, TDateTime T2, const QString &EFBaslik, const QString &EABaslik);
    virtual QString hesapPlaniSQL();
    virtual void muhasebeFisiYaz(TFaturaTip tip, const QString &baslikQ, const QString &detayQ, const QString &FUser);
    virtual void setFirmaData(const QString &FN, const QString &FD);
    virtual void teraziSQL(const QString &GRK, TDateTime D, QString &stokSQL, QString &barkodSQL, QString &BirimSQL);

    // --- the duplicate log and the import runner's pieces
    // The statements of saveKVData and checkKVDataExist's log query, in the
    // connected server's form (SQL Server as written there; the other
    // servers' own date literals and no T-SQL).
    virtual QString saveKVDataSQL(int modul, int personel, int Cari, TDateTime Tarih, double Tutar, int FIstiyor,
                                  bool useSQLServer, const QString &uDateFormat);
    QString checkKVDataSQL(int modul, int personel, int Cari, TDateTime Tarih, double Tutar, bool useSQLServer,
                           const QString &uDateFormat);
    // The card commission percentage of the settings as a number, read as
    // the file holds it: "." decimals ("1.500" is one and a half), and "2,5"
    // as the settings form keeps a typed one; empty is 0, anything else that
    // is no number raises KvConfigError.
    double KrediKartKomisyonOrani() const;
    // Whether the extra tables' text columns carry the server dialect's
    // collation clause; a connector whose ERP database refuses it (LOGO)
    // answers false.
    virtual bool ExtraTablesWithCollation() const { return true; }

    // The dialect of the connected server (throws when not connected).
    SqlDialect dialect() const { return connection().dialect(); }
    bool isMSSQL() const { return DriverName().compare(QLatin1String("MSSQL"), Qt::CaseInsensitive) == 0; }
    // The time of archive names, log lines and count files.
    QDateTime currentTime() const { return now(); }

    bool UseAracYukleme() const { return FUseAracYukleme; }
    void SetUseAracYukleme(bool Value);

    TExecuteSQL OnExecuteSQL() const { return FExecuteSQL; }
    void setOnExecuteSQL(TExecuteSQL handler) { FExecuteSQL = std::move(handler); }
    TOnLog OnLOG() const { return FOnLog; }
    void setOnLOG(TOnLog handler) { FOnLog = std::move(handler); }

    // The command-line arguments (without the program) that checkExtraTable
    // reads; the process's own unless set.
    QStringList commandLineArguments() const;
    void setCommandLineArguments(const QStringList &arguments);

    // The settings file of the engine and the connectors.
    QString settingsFileName() const;

    // --- utilities used by the connectors
    static int DateYear(TDateTime D);
    static int DateMonth(TDateTime D);
    static QString zeroPadInt(int Width, qint64 Value);
    static QString zeroPadText(const QString &S, int Width);
    static QString quotedDateStr(TDateTime D, bool WithTime);
    static QString filterOpSQL(int Op, const QString &Value);
    static double percentOf(double A, double B);
    static void applyPercentDiscount(double &Value, double Rate);
    static bool isNumeric(const QString &S);

protected:
    explicit TkvUniversalDataMod(QObject *owner = nullptr);

    // The stock-count folder "SAYIMLAR" below the program folder, created
    // when missing.
    QString sayimFolder();
    // A stock count's lines as a new file in that folder, named after the
    // count (Adi, one safe file-name component) and the current minute; a
    // name already taken gets a number instead of being overwritten.
    void writeSayimFile(const QString &Adi, const QString &text);

private:
    bool FUseAracYukleme = false;
    bool FArgumentsSet = false;
    QStringList FArguments;

protected:
    TExecuteSQL FExecuteSQL;
    TOnLog FOnLog;
    bool FSeperatorChanged = false;
    QChar FThousandSeparator, FDecimalSeparator;
    QString FExeDir;
    QString FSubeTableName;
    QString FMiktarSeperatorForSayim;
    QString FBarkodSeperatorForSayim;
    QString FSoforAdi, FSoforSoyadi, FSoforTCKNo, FSoforUUID, FPlaka;

public:
    int MAXSENDRECCOUNT = 128;
    bool FAllList = false, FCheckBelge = true, FUseAsyncExec = true, FTumCariler = false, FBirimDonustur = false,
         FBarkodsuzStok = false, FKrediKartKomisyonFiataEkle = false, FKrediKartTahsilatFiyatDegistir = false,
         FKDVDahilFiyatlar = false, FEFatura = false, FSigara = false, FSendDoviz = false,
         FSendSevkSiparis = false, FBorcVadesi = false;
    int FSatisModulID = 12, FTahsilatModulID = 9, FSiparisModulID = 43;
    int FPrimType = -1, FKrediKartTahsilatFiyatGrubu = 1, FGPSDogrulama = 0;
    int FFiyatGrubu = 0, FFiyatGrubu2 = 0, FFilterFld = 0, FGrupFld = 0, FAltGrupFld = 0;
    int FCarifilterField = -1, FBankaFilterField = -1;
    int FReadBankaField = 0, FReadCariField = 0, FReadStokField = -1;
    int FTalepDepo = 1, FPesinCari = 0, FCurrentCariID = 0, FBorcVadeGunu = 1;
    QString FBelgeKullanici, FDepoID, FKasaID;
    QString FBankaFilterFldValue, FCariFilterFldValue, FFilterFldValue;
    QString FServer, FUser, FPassword, FPort, FFirma, FDonem, FFirmaAdi, FDonemAdi, FDatabaseName;
    QString FReadBankaFilter, FReadStokFilter, FReadCariFilter;
    QString FOzelKod5;
    QString FPrimDisiCariField, FPrimDisiCariValue;
    QString FKrediKartKomisyon;
    QString FCurrentFaturaBelgeNo, FCurrentTahsilatBelgeNo;

    // Read-only views of the protected settings fields.
    QString SubeTableName() const { return FSubeTableName; }
    QString MiktarSeperatorForSayim() const { return FMiktarSeperatorForSayim; }
    QString BarkodSeperatorForSayim() const { return FBarkodSeperatorForSayim; }
    QString ExeDir() const { return FExeDir; }
    QString SoforAdi() const { return FSoforAdi; }
    QString SoforSoyadi() const { return FSoforSoyadi; }
    QString SoforTCKNo() const { return FSoforTCKNo; }
    QString SoforUUID() const { return FSoforUUID; }
    QString Plaka() const { return FPlaka; }
    bool SeperatorChanged() const { return FSeperatorChanged; }
    // Column changes the last check of the extra tables could not make.
    QStringList ExtraTableFailures() const { return FExtraTableFailures; }
    // Rows the last export page returned (ExportDriver): the room the next
    // page takes ahead.
    qint64 lastPageRows() const { return FLastPageRows; }
    void setLastPageRows(qint64 rows) { FLastPageRows = rows; }

private:
    void checkTablesWith(const QString &prefix, const QString &catalog);
    void waitOpenTransaction();
    // ExecQuery's execute mode; `statements`, when given, are the script's
    // statements as its caller built them, the first `kept` of them before
    // the document's savepoint.
    void runScript(const QString &SQLStr, const QStringList *statements, qsizetype kept = 0);
    // ExecQuery's open mode failed with `e`: rolled back and filed; the
    // caller raises it again.
    void openFailed(const KvError &e, const QString &SQLStr);
    QDateTime now() const;
    std::unique_ptr<DbSession> FConn;
    SessionOpener FOpener;
    DbConnectionSettings FConnectionSettings;
    bool FConnected = false;
    std::function<QDateTime()> FClock;
    std::function<void(int)> FSleep;
    bool FDocumentTransaction = false;
    std::function<void()> FCommitCondition;
    QStringList FExtraTableFailures;
    qint64 FLastPageRows = 0;
    void readFilter(TIniFile &ini, const QString &section, int &field, QString &filter, QString *value);
};

// The connection of an ERP whose connector is not part of this build yet.
[[noreturn]] void RaiseConnectorNotAvailable(const QString &erpName);

// The program-wide connector: set by the start-up, null until then.
extern TkvUniversalDataMod *kvUniversalDataMod;
