/*
 * Moves the connection, company, period and skin settings between member fields and the SERVER and
 * GENEL sections of the settings file. Load fills the fields, setters change them in memory, and
 * Save writes most of them back through the same lazily built reader-writer. The password takes a
 * longer path: it is unprotected on load, and its stored form is kept beside the clear text so
 * that Save can choose between reusing it and protecting the current password.
 */
#include "AppOptions.h"

#include "LogFile.h"
#include "ProgramFolder.h"
#include "ProtectedPassword.h"

TAppOptions::TAppOptions(sReaderWriterType readerWriterType)
    : FReaderWriterType(readerWriterType), FExeDir(ProgramFolder::path())
{
}

TBaseReaderWriter &TAppOptions::ReaderWriter()
{
    if (!FReaderWriter)
        FReaderWriter = std::make_unique<TIniReaderWriter>(FValue);
    return *FReaderWriter;
}

void TAppOptions::setReaderWriterType(sReaderWriterType value)
{
    if (value != FReaderWriterType)
        FReaderWriter.reset();
    FReaderWriterType = value;
}

// Dropping the remembered pair makes the next Save protect this password afresh, even when it
// equals the loaded one.
void TAppOptions::setPassword(const QString &v)
{
    FPassword = v;
    FStoredPassword.clear();
    FStoredPasswordClear.clear();
}

void TAppOptions::Load()
{
    // The reader-writer is built with the FValue of that moment and setValue leaves it in place,
    // so it is rebuilt here to read the file FValue names now.
    FReaderWriter.reset();
    TBaseReaderWriter &rw = ReaderWriter();
    const QString stored = rw.ReadString(QStringLiteral("SERVER"), QStringLiteral("PASSWORD"), QString());
    const ProtectedPassword::Unprotected password = ProtectedPassword::unprotect(stored);
    FPassword = password.value;
    // Only a value that was already protected is remembered. A plain text password leaves this
    // empty, so the next Save replaces it with its protected form.
    FStoredPassword = password.wasProtected ? stored : QString();
    FStoredPasswordClear = password.value;
    // A failed decryption is only logged; the remaining settings still load.
    if (!password.ok)
        LogFile::diagnostic(QStringLiteral("SERVER/PASSWORD çözülemedi; şifre boş kabul edildi (%1)").arg(FValue));
    FServerUser = rw.ReadString(QStringLiteral("SERVER"), QStringLiteral("USER"), QStringLiteral("sa"));
    FDatabase = rw.ReadString(QStringLiteral("SERVER"), QStringLiteral("DATABASE"), QString());
    FFirmaDatabase = rw.ReadString(QStringLiteral("SERVER"), QStringLiteral("FIRMADATABASE"), QStringLiteral("FIRMADB"));
    FServer = rw.ReadString(QStringLiteral("SERVER"), QStringLiteral("SERVER"), QStringLiteral("(local)"));
    FServerPort = rw.ReadInteger(QStringLiteral("SERVER"), QStringLiteral("PORT"), -1);
    FUserName = rw.ReadString(QStringLiteral("GENEL"), QStringLiteral("USER"), QString());
    FFirmaName = rw.ReadString(QStringLiteral("GENEL"), QStringLiteral("FIRMA"), QString());
    FDonemName = rw.ReadString(QStringLiteral("GENEL"), QStringLiteral("DONEM"), QString());
    FServerType = ServerTypeFromNumber(rw.ReadInteger(QStringLiteral("SERVER"), QStringLiteral("SERVERTYPE"), 0));
    FSkinName = rw.ReadString(QStringLiteral("GENEL"), QStringLiteral("SKIN"), QStringLiteral("userSkin"));
}

void TAppOptions::Save()
{
    TBaseReaderWriter &rw = ReaderWriter();
    rw.WriteString(QStringLiteral("SERVER"), QStringLiteral("USER"), FServerUser);
    rw.WriteString(QStringLiteral("SERVER"), QStringLiteral("PASSWORD"),
                   !FStoredPassword.isEmpty() && FPassword == FStoredPasswordClear
                       ? FStoredPassword
                       : ProtectedPassword::protect(FPassword));
    rw.WriteString(QStringLiteral("SERVER"), QStringLiteral("DATABASE"), FDatabase);
    rw.WriteString(QStringLiteral("SERVER"), QStringLiteral("SERVER"), FServer);
    rw.WriteString(QStringLiteral("SERVER"), QStringLiteral("FIRMADATABASE"), FFirmaDatabase);
    rw.WriteString(QStringLiteral("GENEL"), QStringLiteral("USER"), FUserName);
    rw.WriteString(QStringLiteral("GENEL"), QStringLiteral("SKIN"), FSkinName);
    rw.WriteString(QStringLiteral("GENEL"), QStringLiteral("FIRMA"), FFirmaName);
    rw.WriteString(QStringLiteral("GENEL"), QStringLiteral("DONEM"), FDonemName);
    // With ssNone nothing is written, so a SERVERTYPE already in the file stays as it is.
    if (FServerType != ssNone)
        rw.WriteInteger(QStringLiteral("SERVER"), QStringLiteral("SERVERTYPE"), ServerTypeToNumber(FServerType));
}
