#pragma once
// The framework's data module: one database connection with a work query,
// SQL run with a uniform treatment of errors ("HATALI.SQL" and a message),
// single values, distinct-value lists and the commit of an open transaction.
// The application's TDataMod derives from it; the main window owns one.
#include "DbQuery.h"
#include "DbResult.h"
#include "DbSession.h"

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

    TBaseQuery tempQuery;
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
    std::unique_ptr<DbSession> FConn;
};

// The application's data module; it adds nothing.
class TDataMod : public TBaseDataModule {
    Q_OBJECT
public:
    using TBaseDataModule::TBaseDataModule;
};
