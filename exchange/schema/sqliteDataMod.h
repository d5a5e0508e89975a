#pragma once
// The local store "KORVANE.DB": a small SQLite database of the office
// (regions, printer designs, protocols, integrator access, salesman rights),
// opened for one question at a time and brought up to date on every connect.
#include "QtDbSession.h"

#include <memory>

class TsqliteDM {
public:
    TsqliteDM();
    ~TsqliteDM();

    // Opens (creating when missing) and checks the nine tables; a store that
    // cannot be brought up to date is used as it is.
    void ConnectToDB(const QString &DBName);
    void DataModuleDestroy();
    DbSession &conn() { return *FConn; }

    int DizaynCount();
    // Warehouse and cash desk of a salesman; 1 and 1 without a rights row.
    bool ReadDepoKasa(int PID, int &DepoID, int &KasaID);

    // The integrator password of a company, kept protected in TBLKVFIRMALAR.SIFRE;
    // a clear value stored by an older installation is still read.
    QString ReadFirmaSifre(int firmaID);
    void SaveFirmaSifre(int firmaID, const QString &password);

    // Column changes the last check could not make.
    QStringList FailedStatements;

private:
    std::unique_ptr<QtDbSession> FConn;
};
