#pragma once
// The framework's data module: one database connection with a work query,
// SQL run with a uniform treatment of errors ("HATALI.SQL" and a message),
// single values, distinct-value lists, the commit of an open transaction,
// and the report that base forms and scripts drive by name, with the six
// queries reports bind to. The application's TDataMod derives from it; the
// main window owns one.
#include "DbQuery.h"
#include "DbResult.h"
#include "DbSession.h"
#include "Report.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A query of the data module and the value lists of its lookups.
using TBaseQuery = DbQuery;
using TValueList = DbValueList;

class TBaseDataModule : public QObject {
    Q_OBJECT
public:
    explicit TBaseDataModule(QObject *owner = nullptr);
    ~TBaseDataModule() override;

    // The connection; its owner configures and opens it.
    DbSession *conn() const { return FConn.get(); }
    // Takes an opened session; on SQL Server it sets the day-first date format.
    void setConn(std::unique_ptr<DbSession> session);

    sserverType ServerType() { return GetServerType(); }
    void setServerType(sserverType value) { FServerType = value; }

    virtual sserverType GetServerType();
    virtual void AfterCreate();
    virtual bool TableExists(const QString &tName);
    virtual bool IndexExists(const QString &TN);
    virtual int ReadModulRight(int iModulId);
    virtual void openQuery(const QString &SQL, TBaseQuery *Qry);
    // Open mode: the result in AQuery (tempQuery when null); a failure is
    // saved, shown and raised again. Execute mode: a failure is saved with
    // its message on top and shown, and the call returns false so that the
    // caller does not go on as if the statement had run.
    [[nodiscard]] virtual bool ExecQuery(const QString &SQLStr, bool openExecute, TBaseQuery *AQuery = nullptr);
    virtual void ReadAndFill(const QString &FTableName, const QString &FFieldName, TValueList &strs,
                             const QString &sWhere, bool bClear, bool bAddIDObject, const QString &sObjectFldName);
    virtual void ReadAndFillQuery(const QString &Query, const QString &FFieldName, TValueList &strs,
                                  const QString &sWhere, bool bClear, bool bAddIDObject, const QString &sObjectFldName);
    virtual void ReadAndFillDataSet(const DbResult &DataSet, const QString &FFieldName, TValueList &strs, bool bClear,
                                    bool bAddIDObject, const QString &sObjectFldName);
    virtual void SaveLog(int modID, int recID, int tip);
    virtual void SaveLog(int modID, int recID, int tip, const QString &Aciklama);
    virtual QString ConnectionString();

    // The first column of the first row; without a row or for a null, the
    // empty value of the column's kind (0, false or an empty text).
    QVariant GetDBValue(const QString &SQL, TBaseQuery *Q = nullptr);
    void closeQ(TBaseQuery *Q = nullptr);
    // Commits an open transaction; a failed commit is rolled back and raises
    // "Transaction Hatası".
    void CommitToDB();

    // "HATALI.SQL" in the program folder.
    static QString ErrorFileName();

    // The report file a name stands for: ".fr3" added when it has no
    // extension, the report folder (else the program folder) put before a
    // name without a folder, the file found without regard to case.
    QString ReportFileName(const QString &FName) const;
    // Loads the file into `report` and returns true; false with an empty
    // report when there is no such file. A file that cannot be read as a
    // template raises KvReportError naming it.
    bool LoadReport(const QString &FName);
    // Prepares `report` and shows it in the preview, captioned FCaption (the
    // file name when empty), its outline shown as fOutline says; both ways of
    // asking show it (in a form with the report's own outline option).
    // Raises KvReportError when it cannot be prepared.
    void PreviewReport(bool fOutline, bool viewInForm, const QString &FCaption);
    // The designer on `report`, modal.
    void DesignReport();
    // The report variable paramName, and the parameter of that name of the
    // query qName when the query has one (its value reaches the SQL only as a
    // literal of the connection's dialect).
    void SetQueryParam(const QString &qName, const QString &paramName, const QVariant &paramValue);
    void SetQuerySQL(const QString &qName, const QString &SQL);
    // Appends SQL to the query's text as a further line.
    void AddQuerySQL(const QString &qName, const QString &SQL);
    // The text of the report object vwName.
    void SetViewCaption(const QString &vwName, const QString &cp);
    void AddVariableToReport(const QString &paramName, const QVariant &paramValue);
    // The display format of every floating-point field of the open query Q
    // (the work query when null); reports print those fields with it.
    void AssignFloatFieldFormat(TBaseQuery *Q, const QString &fmt);

    TBaseQuery tempQuery;
    // The queries behind the report datasets "frxDBDataset1" to "frxDBDataset6"
    // (the fifth dataset shows the sixth query and the sixth the fifth).
    TBaseQuery FDQuery1, FDQuery2, FDQuery3, FDQuery4, FDQuery5, FDQuery6;
    Report report;
    int FSubeID = 0;
    int FPersonelID = -1;
    int FDepoID = -1;
    int FKasaID = -1;
    QString sReportdir;
    QString FConnectString;
    bool FInsertDateFormat = true;

protected:
    sserverType FServerType = ssNone;

private:
    DbSession &session() const;
    void syncParams(ReportQuery &q);
    std::unique_ptr<DbSession> FConn;
};

// The application's data module; it adds nothing.
class TDataMod : public TBaseDataModule {
    Q_OBJECT
public:
    using TBaseDataModule::TBaseDataModule;
};
