#include "ReaderWriter.h"

TIniReaderWriter::TIniReaderWriter(const QString &FIniFileName) : FIniFile(FIniFileName) {}

QString TIniReaderWriter::ReadString(const QString &grpName, const QString &itemName, const QString &Def)
{
    return FIniFile.ReadString(grpName, itemName, Def);
}

int TIniReaderWriter::ReadInteger(const QString &grpName, const QString &itemName, int Def)
{
    return FIniFile.ReadInteger(grpName, itemName, Def);
}

bool TIniReaderWriter::ReadBool(const QString &grpName, const QString &itemName, bool Def)
{
    return FIniFile.ReadBool(grpName, itemName, Def);
}

void TIniReaderWriter::WriteString(const QString &grpName, const QString &itemName, const QString &Value)
{
    FIniFile.WriteString(grpName, itemName, Value);
}

void TIniReaderWriter::WriteInteger(const QString &grpName, const QString &itemName, int Value)
{
    FIniFile.WriteInteger(grpName, itemName, Value);
}

void TIniReaderWriter::WriteBool(const QString &grpName, const QString &itemName, bool Value)
{
    FIniFile.WriteBool(grpName, itemName, Value);
}
