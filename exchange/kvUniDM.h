#pragma once
// TkvUniversalDataMod: the exchange engine and the contract every ERP connector
// fills in. Exactly one instance exists per run (kvUniversalDataMod); it reads
// the exchange settings when it is created and keeps the process number format
// switched to "." while it exists.
#include "DateTime.h"
#include "DbSession.h"
#include "DbResult.h"
#include "IniFile.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TkvUniversalDataMod;

// A query of the engine: its text and, once open, its whole result.
class TkvQuery {
public:
    QString SQL;
    DbResult Result;
    bool Active = false;
    void Close()
    {
        Active = false;
        Result = DbResult();
    }
    int RecordCount() const { return Active ? Result.rowCount() : 0; }
};

// A list of texts, each with an optional value attached (the object of a list item).
struct TStrings {
    QStringList Strings;
    QVariantList Objects;
    void Clear()
    {
        Strings.clear();
        Objects.clear();
    }
    void AddObject(const QString &s, const QVariant &object)
    {
        Strings << s;
        Objects << object;
    }
    int Count() const { return int(Strings.size()); }
};

// An importer hands its finished script to this instead of running it.
using TExecuteSQL = std::function<void(TkvUniversalDataMod *Sender, QStringList &SQLS)>;
// Called with every log line before it is written.
using TOnLog = std::function<void(TkvUniversalDataMod *Sender, const QString &LOG)>;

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
    virtual void setFirmaData(const QString &FN, const QString &FD);
    virtual QString firmaDBName(int firmaID, int donemID);
    void saveSeparators();
    void restoreSeparators();

    // --- the ERP connection
    // The session to the ERP database; null until the connector connects.
    DbSession *conn() const { return FConn.get(); }
    void setConn(std::unique_ptr<DbSession> session) { FConn = std::move(session); }
    // The driver name statements branch on: "MSSQL", "FB", "SQLite", "PG", "MySQL".
    QString DriverName() const { return FConn ? FConn->driverName() : QString(); }
    // Throws KvDatabaseError when the connector has not connected.
    DbSession &connection() const;

    // --- SQL execution, archive and log
    // Open mode (openExecute true) opens SQLStr in AQuery (tempQ when null)
    // with every row fetched; execute mode runs SQLStr as a script in one
    // transaction. A failure leaves its files and is raised again.
    virtual void ExecQuery(const QString &SQLStr, bool openExecute, TkvQuery *AQuery = nullptr);
    // Today's archive folder (created) + "/" + prefix + "_" + "hhnnss".
    QString getSaveFileName(const QString &prefix, bool Err);
    void addLog(const QString &S);
    // The clock of archive names and log lines, and the sleep of the
    // open-transaction wait; the real ones unless a test sets them.
    void setClock(std::function<QDateTime()> clock) { FClock = std::move(clock); }
    void setSleep(std::function<void(int)> sleep) { FSleep = std::move(sleep); }

    // --- queries
    std::unique_ptr<TkvQuery> CreateQ();
    void closeQ(TkvQuery *Q = nullptr);
    virtual void openQ(const QString &SQL, TkvQuery *Qry);
    // The first column of the first row, or Def when there is no row or it is null.
    QVariant GetDBValue(const QString &S, const QVariant &Def);
    virtual void ReadAndFill(const QString &FTableName, const QString &FFieldName, TStrings &strs, const QString &sWhere,
                             bool bClear, bool bAddIDObject, const QString &sObjectFldName);
    virtual void ReadAndFillDataSet(const DbResult &DataSet, const QString &FFieldName, TStrings &strs, bool bClear,
                                    bool bAddIDObject, const QString &sObjectFldName);
    TkvQuery tempQ;

    // --- local store
    int readDizaynCount();
    bool ReadDepoKasa(int PID, int &DepoID, int &KasaID);

    // --- connector contract (in declaration order; the rest arrives with the
    //     connectors)
    virtual void readExtraOptions(TIniFile &ini);
    virtual void checkExtraFields();
    virtual int serverType();
    virtual void checkExtraTable();
    virtual void createExtraTables(bool addDonem);
    virtual QString GetTablePrefixForAracYukleme();
    virtual QString GetTablePrefix(bool addDonem, bool addFirmaPrefix);
    virtual QString formatDateTimeStr(bool AddTime);
    virtual void ConnectToDB();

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

private:
    void checkTablesWith(const QString &prefix, const QString &catalog);
    void waitOpenTransaction();
    QDateTime now() const;
    std::unique_ptr<DbSession> FConn;
    std::function<QDateTime()> FClock;
    std::function<void(int)> FSleep;
    QStringList FExtraTableFailures;
    void readFilter(TIniFile &ini, const QString &section, int &field, QString &filter, QString *value);
};

// The connection of an ERP whose connector is not part of this build yet.
[[noreturn]] void RaiseConnectorNotAvailable(const QString &erpName);

// The program-wide connector: set by the start-up, null until then.
extern TkvUniversalDataMod *kvUniversalDataMod;
