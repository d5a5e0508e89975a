#pragma once
// The abstract settings reader-writer and its one implementation over the INI
// settings file. Every storage kind is served by the INI file.
#include "IniFile.h"

#include <QString>

#include <memory>

enum sReaderWriterType { scIniFile, scRegistry, scProtectedFile };

class TBaseReaderWriter {
public:
    virtual ~TBaseReaderWriter() = default;
    virtual QString ReadString(const QString &grpName, const QString &itemName, const QString &Def) = 0;
    virtual int ReadInteger(const QString &grpName, const QString &itemName, int Def) = 0;
    virtual bool ReadBool(const QString &grpName, const QString &itemName, bool Def) = 0;
    virtual void WriteString(const QString &grpName, const QString &itemName, const QString &Value) = 0;
    virtual void WriteInteger(const QString &grpName, const QString &itemName, int Value) = 0;
    virtual void WriteBool(const QString &grpName, const QString &itemName, bool Value) = 0;
};

class TIniReaderWriter : public TBaseReaderWriter {
public:
    explicit TIniReaderWriter(const QString &FIniFileName);

    QString ReadString(const QString &grpName, const QString &itemName, const QString &Def) override;
    int ReadInteger(const QString &grpName, const QString &itemName, int Def) override;
    bool ReadBool(const QString &grpName, const QString &itemName, bool Def) override;
    void WriteString(const QString &grpName, const QString &itemName, const QString &Value) override;
    void WriteInteger(const QString &grpName, const QString &itemName, int Value) override;
    void WriteBool(const QString &grpName, const QString &itemName, bool Value) override;

    TIniFile &IniFile() { return FIniFile; }

private:
    TIniFile FIniFile;
};
