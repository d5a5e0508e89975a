#include "sqliteDataMod.h"

#include "LogFile.h"
#include "ProtectedPassword.h"
#include "SqlLiteral.h"
#include "TablolarDatabase.h"

#include <QFileInfo>

TsqliteDM::TsqliteDM() : FConn(std::make_unique<QtDbSession>()) {}

TsqliteDM::~TsqliteDM()
{
    DataModuleDestroy();
}

void TsqliteDM::DataModuleDestroy()
{
    if (FConn->isOpen())
        FConn->close();
}

void TsqliteDM::ConnectToDB(const QString &DBName)
{
    DataModuleDestroy();
    DbConnectionSettings settings;
    settings.serverType = ssSQLite;
    settings.database = DBName;
    FConn->open(settings);
    if (!QFileInfo::exists(DBName))
        return;
    TSQLiteTables schema;
    TSQLiteTable definition;
    try {
        schema.CheckTables(*FConn, definition);
    } catch (const KvError &e) {
        LogFile::diagnostic(QStringLiteral("KORVANE.DB tabloları güncellenemedi: %1").arg(e.message()));
    }
    FailedStatements = schema.FailedStatements;
}

int TsqliteDM::DizaynCount()
{
    const DbResult r = FConn->select(QStringLiteral("SELECT Count(*) AS SAYAC FROM TBLPRINTER"));
    return r.rowCount() > 0 ? r.value(0, QStringLiteral("SAYAC")).toInt() : 0;
}

bool TsqliteDM::ReadDepoKasa(int PID, int &DepoID, int &KasaID)
{
    DepoID = 1;
    KasaID = 1;
    const DbResult r = FConn->select(QStringLiteral("Select DEPOID, KASAID from TBLYETKILER Where PERSONELID = ")
                                     + SqlLiteral::integer(PID));
    if (r.rowCount() == 0)
        return false;
    DepoID = r.value(0, QStringLiteral("DEPOID")).toInt();
    KasaID = r.value(0, QStringLiteral("KASAID")).toInt();
    return true;
}

QString TsqliteDM::ReadFirmaSifre(int firmaID)
{
    const DbResult r = FConn->select(QStringLiteral("Select SIFRE from TBLKVFIRMALAR Where ID = ") + SqlLiteral::integer(firmaID));
    if (r.rowCount() == 0)
        return QString();
    const auto password = ProtectedPassword::unprotect(r.value(0, 0).toString());
    if (!password.ok)
        LogFile::diagnostic(QStringLiteral("TBLKVFIRMALAR.SIFRE çözülemedi (firma %1)").arg(firmaID));
    return password.value;
}

void TsqliteDM::SaveFirmaSifre(int firmaID, const QString &password)
{
    FConn->execute(QStringLiteral("Update TBLKVFIRMALAR Set SIFRE = ")
                   + SqlLiteral::text(SqlDialect::SQLite, ProtectedPassword::protect(password))
                   + QStringLiteral(" Where ID = ") + SqlLiteral::integer(firmaID));
}
