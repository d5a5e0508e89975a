/*
 * Checks how the program's options are read from and written to a settings file. The tests mostly
 * write the file by hand, call Load, change values through the setters and call Save. The outcome
 * is then read back with a separate TIniFile or a second TAppOptions, so a value that lives only
 * in memory cannot pass for a saved one. Much of the attention goes to what Save must leave alone:
 * the port, an unknown server type and a password that cannot be decrypted.
 */
#include "AppOptions.h"
#include "LogFile.h"
#include "ProtectedPassword.h"
#include "TestSupport.h"

namespace {
// Gives each test a program folder and an options object of its own. home is declared first, so
// the folder is there before the options are pointed at a file in it and goes away after them.
// Load is left to the tests, because some look at the state before it.
struct Options {
    TempProgramFolder home;
    TAppOptions options{scIniFile};
    Options() { options.setValue(home.file(QStringLiteral("Korvane.Dat"))); }
    QByteArray file() const { return home.read(QStringLiteral("Korvane.Dat")); }
    void write(const QByteArray &text) { home.write(QStringLiteral("Korvane.Dat"), text); }
};
} // namespace

// Two sets of defaults are told apart: before Load the server type is ssNone, while Load without a
// file gives ssMSSQL and fills in server, user and database.
TEST(AppOptions, DefaultsWithoutASettingsFile)
{
    Options o;
    EXPECT_EQ(o.options.SkinName(), QStringLiteral("userSkin"));
    EXPECT_EQ(o.options.ServerType(), ssNone);
    EXPECT_EQ(o.options.FirmaID(), -1);
    EXPECT_TRUE(o.options.Exedir().endsWith(u'/'));
    EXPECT_EQ(o.options.Exedir(), o.home.path());
    o.options.Load();
    EXPECT_EQ(o.options.Server(), QStringLiteral("(local)"));
    EXPECT_EQ(o.options.ServerUser(), QStringLiteral("sa"));
    EXPECT_EQ(o.options.FirmaDatabase(), QStringLiteral("FIRMADB"));
    EXPECT_EQ(o.options.ServerPort(), -1);
    EXPECT_EQ(o.options.ServerType(), ssMSSQL);
    EXPECT_EQ(o.options.SkinName(), QStringLiteral("userSkin"));
    EXPECT_EQ(o.options.Password(), QString());
    EXPECT_TRUE(o.file().isEmpty()) << "reading creates no file";
}

TEST(AppOptions, ServerTypeNumbers)
{
    // 0 to 4 name a kind; 5, -1 and 7 stand for numbers outside that range and read as ssNone.
    const std::pair<int, sserverType> table[] = {{0, ssMSSQL},    {1, ssMYSQL}, {2, ssSQLite}, {3, ssFirebird},
                                                 {4, ssPostgre},  {5, ssNone},  {-1, ssNone},  {7, ssNone}};
    for (const auto &[number, type] : table) {
        Options o;
        o.write(QStringLiteral("[SERVER]\nSERVERTYPE=%1\n").arg(number).toUtf8());
        o.options.Load();
        EXPECT_EQ(o.options.ServerType(), type) << number;
        // Saves straight after loading. The fallback of -99 below is not in the table, so a lost
        // key cannot look like a kept one.
        o.options.Save();
        // A number that names no kind is left in the file untouched.
        EXPECT_EQ(TIniFile(o.options.Value()).ReadInteger(QStringLiteral("SERVER"), QStringLiteral("SERVERTYPE"), -99),
                  number);
    }
}

TEST(AppOptions, SaveWritesItsKeysAndNeverThePort)
{
    Options o;
    // Lower-case names on purpose: the port must be found under them as well.
    o.write("[server]\nport=1433\n");
    o.options.Load();
    EXPECT_EQ(o.options.ServerPort(), 1433);
    // Changes the port in memory only; after Save the file must still say 1433.
    o.options.setServerPort(5000);
    o.options.setServer(QStringLiteral("10.0.0.1"));
    o.options.setUser(QStringLiteral("Ayşe"));
    o.options.setFirma(QStringLiteral("001"));
    o.options.setServerType(ssFirebird);
    o.options.Save();
    TIniFile ini(o.options.Value());
    EXPECT_EQ(ini.ReadString(QStringLiteral("SERVER"), QStringLiteral("PORT"), QString()), QStringLiteral("1433"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("SERVER"), QStringLiteral("SERVER"), QString()), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GENEL"), QStringLiteral("USER"), QString()), QStringLiteral("Ayşe"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("SERVER"), QStringLiteral("SERVERTYPE"), -1), 3);

    // A second object starts without the values set above, so what it reports can only come from
    // the file.
    TAppOptions again(scIniFile);
    again.setValue(o.options.Value());
    again.Load();
    EXPECT_EQ(again.User(), QStringLiteral("Ayşe"));
    EXPECT_EQ(again.Firma(), QStringLiteral("001"));
    EXPECT_EQ(again.ServerType(), ssFirebird);
    EXPECT_EQ(again.SkinName(), QStringLiteral("userSkin"));
}

// Follows a password from clear text in the file to its protected form, then through a save
// without a change and one with a new password.
TEST(AppOptions, PasswordIsStoredProtected)
{
    Options o;
    o.write("[SERVER]\nPASSWORD=eski şifre\n");
    o.options.Load();
    EXPECT_EQ(o.options.Password(), QStringLiteral("eski şifre")) << "a clear value is still read";
    o.options.Save();
    const QString stored = TIniFile(o.options.Value()).ReadString(QStringLiteral("SERVER"), QStringLiteral("PASSWORD"), QString());
    EXPECT_TRUE(stored.startsWith(QLatin1String("ENC1:")));
    EXPECT_FALSE(o.file().contains("eski"));

    TAppOptions again(scIniFile);
    again.setValue(o.options.Value());
    again.Load();
    EXPECT_EQ(again.Password(), QStringLiteral("eski şifre"));
    // Compares the whole file byte for byte, so any rewriting of the stored password would show.
    const QByteArray saved = o.file();
    again.Save();
    EXPECT_EQ(o.file(), saved) << "an unchanged password is not encrypted anew";
    again.setPassword(QStringLiteral("yeni"));
    again.Save();
    // This object still holds the old password, so it has to load again to see what the other one
    // saved.
    o.options.Load();
    EXPECT_EQ(o.options.Password(), QStringLiteral("yeni"));
}

TEST(AppOptions, UndecryptablePasswordReadsEmptyAndSurvivesSave)
{
    Options o;
    // The text has to be protected while the key still exists. Removing the key file afterwards,
    // which the ASSERT confirms, leaves a stored value that nothing can open.
    const QString foreign = ProtectedPassword::protect(QStringLiteral("x"));
    ASSERT_TRUE(QFile::remove(ProtectedPassword::keyFilePath())); // the key is lost
    o.write(QStringLiteral("[SERVER]\nPASSWORD=%1\n").arg(foreign).toUtf8());
    QStringList logged;
    {
        // Records only what Load logs. The lines are copied out because the recorder ends with
        // this block.
        RecordedDiagnostics diagnostics;
        o.options.Load();
        logged = diagnostics.lines;
    }
    EXPECT_EQ(o.options.Password(), QString());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QLatin1String("PASSWORD")));
    // The message may name the key but must not repeat the stored value.
    EXPECT_FALSE(logged[0].contains(foreign));
    // The password is empty in memory now, yet saving must not put that in place of the stored
    // text.
    o.options.Save();
    EXPECT_EQ(TIniFile(o.options.Value()).ReadString(QStringLiteral("SERVER"), QStringLiteral("PASSWORD"), QString()),
              foreign);
}

TEST(AppOptions, ReaderWriterFollowsValueAndKind)
{
    Options o;
    o.write("[GENEL]\nSKIN=Blue\n");
    // Good only until the next Load, which replaces the object behind it; later reads therefore
    // ask ReaderWriter() again.
    TBaseReaderWriter *first = &o.options.ReaderWriter();
    EXPECT_EQ(first->ReadString(QStringLiteral("GENEL"), QStringLiteral("SKIN"), QString()), QStringLiteral("Blue"));
    o.home.write(QStringLiteral("other.dat"), "[GENEL]\nSKIN=Red\n");
    o.options.setValue(o.home.file(QStringLiteral("other.dat")));
    o.options.Load(); // a new reader-writer on the current Value
    EXPECT_EQ(o.options.SkinName(), QStringLiteral("Red"));
    // Changing the kind keeps the current file, and a file in clear text is still read under
    // scProtectedFile.
    o.options.setReaderWriterType(scProtectedFile);
    EXPECT_EQ(o.options.ReaderWriterType(), scProtectedFile);
    EXPECT_EQ(o.options.ReaderWriter().ReadString(QStringLiteral("GENEL"), QStringLiteral("SKIN"), QString()),
              QStringLiteral("Red"));
}
