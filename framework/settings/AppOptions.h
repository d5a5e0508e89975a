#pragma once
// The application settings object: the connection, company and period, and the
// skin, read from and written to the settings file through a reader-writer.
#include "ReaderWriter.h"
#include "ServerType.h"

#include <QString>

#include <memory>

class TAppOptions {
public:
    explicit TAppOptions(sReaderWriterType readerWriterType);

    // Created on first use on the file named by Value.
    TBaseReaderWriter &ReaderWriter();
    sReaderWriterType ReaderWriterType() const { return FReaderWriterType; }
    void setReaderWriterType(sReaderWriterType value);

    void Load();
    // Throws KvIOError when the file cannot be written.
    void Save();

    QString FirmaDatabase() const { return FFirmaDatabase; }
    void setFirmaDatabase(const QString &v) { FFirmaDatabase = v; }
    int ServerPort() const { return FServerPort; }
    void setServerPort(int v) { FServerPort = v; }
    QString Value() const { return FValue; }
    void setValue(const QString &v) { FValue = v; }
    int FirmaID() const { return FFirmaID; }
    void setFirmaID(int v) { FFirmaID = v; }
    QString Donem() const { return FDonemName; }
    void setDonem(const QString &v) { FDonemName = v; }
    int UserID() const { return FUserID; }
    void setUserID(int v) { FUserID = v; }
    QString Firma() const { return FFirmaName; }
    void setFirma(const QString &v) { FFirmaName = v; }
    int DonemID() const { return FDonemID; }
    void setDonemID(int v) { FDonemID = v; }
    QString User() const { return FUserName; }
    void setUser(const QString &v) { FUserName = v; }
    sserverType ServerType() const { return FServerType; }
    void setServerType(sserverType v) { FServerType = v; }
    QString Database() const { return FDatabase; }
    void setDatabase(const QString &v) { FDatabase = v; }
    QString Password() const { return FPassword; }
    void setPassword(const QString &v);
    QString ServerUser() const { return FServerUser; }
    void setServerUser(const QString &v) { FServerUser = v; }
    QString Server() const { return FServer; }
    void setServer(const QString &v) { FServer = v; }
    QString SkinName() const { return FSkinName; }
    void setSkinName(const QString &v) { FSkinName = v; }
    // The program folder, always ending in "/".
    QString Exedir() const { return FExeDir; }

private:
    QString FFirmaDatabase;
    int FServerPort = 0;

protected:
    sReaderWriterType FReaderWriterType;
    std::unique_ptr<TBaseReaderWriter> FReaderWriter;
    QString FValue;
    int FFirmaID = -1;
    QString FDonemName;
    int FUserID = -1;
    QString FFirmaName;
    int FDonemID = -1;
    QString FUserName;
    sserverType FServerType = ssNone;
    QString FDatabase;
    QString FPassword;
    QString FServerUser;
    QString FServer;
    QString FSkinName = QStringLiteral("userSkin");
    QString FExeDir;

private:
    // The protected value as stored and what it decrypted to. Save writes the
    // stored value back while the password has not been set anew: the file does
    // not change on every save, and a value that could not be decrypted (key
    // file lost or copied from another user) is never destroyed.
    QString FStoredPassword;
    QString FStoredPasswordClear;
};
