/*
 * Checks a settings-driven connector base class through a small subclass of its own. Engine gives
 * a case its own program folder, writes the settings bytes there when it is given some, and only
 * then creates the connector, because the settings are read during creation. The cases compare the
 * connector's public fields and accessors with what was written, or read the file back to see what
 * the connector changed in it. The separators in FormatSettings::global() are shared by the whole
 * process: creating a connector switches them and destroying it puts them back, so the order in
 * which connectors come and go matters.
 */
#include "FormatSettings.h"
#include "KvError.h"
#include "ProtectedPassword.h"
#include "TestSupport.h"
#include "kvUniDM.h"

namespace {
// A connector of the test's own: reads one key of its own in the hook and
// records the extra-table checks that the command line asks for.
class TestConnector : public TkvUniversalDataMod {
public:
    explicit TestConnector(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
    // The base calls this while Create runs. A base constructor cannot reach an override in a
    // derived class, so the call has to come after construction; that is why the cases go through
    // Create and not through plain new.
    void readExtraOptions(TIniFile &ini) override
    {
        // The default "none" differs from the empty string that extraOption starts with, so a case
        // without the key can still tell that the hook ran.
        extraOption = ini.ReadString(QStringLiteral("TEST"), QStringLiteral("OPTION"), QStringLiteral("none"));
        // Records the separator in force at the moment of reading, which a check made after
        // creation could not tell apart from a later switch.
        separatorsWhenRead = FormatSettings::global().DecimalSeparator;
    }
    // Appends one word for each call, so checks shows both which kind was asked for and how many
    // calls were made, in order.
    void createExtraTables(bool addDonem) override { checks << (addDonem ? QStringLiteral("donem") : QStringLiteral("firma")); }
    QString extraOption;
    QChar separatorsWhenRead;
    QStringList checks;
};

// The folder is declared before the connector, so it is destroyed after it: the connector still
// has its program folder while its destructor runs.
struct Engine {
    TempProgramFolder home;
    std::unique_ptr<TestConnector> dm;
    explicit Engine(const QByteArray &settings = QByteArray())
    {
        // Tests for null and not for empty: the default argument means no file at all, while an
        // empty but non-null array would still write an empty file.
        if (!settings.isNull())
            home.write(QStringLiteral("Korvane.Dat"), settings); // found as "KORVANE.DAT"
        // Must follow the write, since a file that arrives after Create would not be seen by the
        // fields filled there.
        dm.reset(TkvUniversalDataMod::Create<TestConnector>());
    }
};
} // namespace

TEST(UniversalDataMod, DefaultsWithoutASettingsFile)
{
    Engine e;
    TestConnector &dm = *e.dm;
    EXPECT_EQ(dm.MAXSENDRECCOUNT, 128);
    EXPECT_EQ(dm.FBelgeKullanici, QStringLiteral("KV"));
    EXPECT_EQ(dm.FPrimType, -1);
    EXPECT_EQ(dm.FDepoID, QStringLiteral("-1"));
    EXPECT_EQ(dm.FKasaID, QStringLiteral("-1"));
    EXPECT_EQ(dm.FTalepDepo, 1);
    // True without any key; the next case shows CHECKBELGE=2 turning it off, so the flag is not a
    // plain "1 is true" setting.
    EXPECT_TRUE(dm.FCheckBelge);
    EXPECT_FALSE(dm.FTumCariler);
    EXPECT_EQ(dm.FKrediKartKomisyon, QStringLiteral("0"));
    EXPECT_EQ(dm.FOzelKod5, QStringLiteral("KORVANE"));
    EXPECT_EQ(dm.FKrediKartTahsilatFiyatGrubu, 1);
    EXPECT_EQ(dm.FBorcVadeGunu, 1);
    EXPECT_EQ(dm.BarkodSeperatorForSayim(), QStringLiteral(" "));
    EXPECT_EQ(dm.MiktarSeperatorForSayim(), QStringLiteral("."));
    EXPECT_EQ(dm.SubeTableName(), QStringLiteral("TBLSUBELER"));
    EXPECT_EQ(dm.FSatisModulID, 12);
    EXPECT_EQ(dm.FTahsilatModulID, 9);
    EXPECT_EQ(dm.FSiparisModulID, 43);
    EXPECT_EQ(dm.FReadStokField, -1);
    // A field number of -1 together with an empty filter text is the state of a filter section
    // that was not read.
    EXPECT_EQ(dm.FCarifilterField, -1);
    EXPECT_TRUE(dm.FReadCariFilter.isEmpty());
    EXPECT_FALSE(dm.UseAracYukleme());
    EXPECT_EQ(dm.ExeDir(), e.home.path());
    EXPECT_EQ(dm.extraOption, QStringLiteral("none"));
    EXPECT_EQ(dm.serverType(), 0);
    EXPECT_EQ(dm.GetTablePrefix(true, true), QString());
    EXPECT_EQ(dm.GetTablePrefixForAracYukleme(), QString());
    EXPECT_TRUE(e.home.read(QStringLiteral("KORVANE.DAT")).isNull()) << "creation writes nothing";
}

TEST(UniversalDataMod, SettingsAsWritten)
{
    // The section is written [genel] here and [GENEL] in other cases, and its keys are found both
    // ways, so section names match without regard to case.
    Engine e("[genel]\nMAXSENDRECORD=abc\nPRIMTIPI=2\nEFATURA=1\nSIGARA=2\nKDVDAHILFIYAT=1\nSUBETABLENAME=SUBE\n"
             "[DATABASE]\nCHECKBELGE=2\nTUMCARILER=1\nSERVER=srv\nDATABASE=ERPDB\nFIRMA=001\nDONEM=01\nPORT=1433\n"
             "[SAYIM]\nSEPERATOR=\nDECIMALSEPERATOR=,\n"
             "[IRSALIYE]\nPLAKA=34 ABC 12\nSOFORADI=Ömer\n"
             "[PRIMDISICARI]\nFIELD=OZELKOD\nVALUE=X\n[TEST]\nOPTION=own\n");
    TestConnector &dm = *e.dm;
    EXPECT_EQ(dm.MAXSENDRECCOUNT, 128) << "a value that is no number reads as the default";
    EXPECT_EQ(dm.FPrimType, 2);
    EXPECT_TRUE(dm.FEFatura);
    EXPECT_FALSE(dm.FSigara) << "only 1 is true";
    EXPECT_TRUE(dm.FKDVDahilFiyatlar);
    EXPECT_FALSE(dm.FCheckBelge) << "CHECKBELGE=2 turns the duplicate checks off";
    EXPECT_TRUE(dm.FTumCariler);
    EXPECT_EQ(dm.FServer, QStringLiteral("srv"));
    EXPECT_EQ(dm.FDatabaseName, QStringLiteral("ERPDB"));
    // The arguments do not alter the name: the text of the DATABASE key comes back as it is.
    EXPECT_EQ(dm.firmaDBName(1, 2), QStringLiteral("ERPDB"));
    EXPECT_EQ(dm.FPort, QStringLiteral("1433"));
    EXPECT_EQ(dm.BarkodSeperatorForSayim(), QStringLiteral(" ")) << "an empty separator is one blank";
    EXPECT_EQ(dm.MiktarSeperatorForSayim(), QStringLiteral(","));
    EXPECT_EQ(dm.Plaka(), QStringLiteral("34 ABC 12"));
    // The letter outside ASCII shows that the file's bytes are decoded as UTF-8.
    EXPECT_EQ(dm.SoforAdi(), QStringLiteral("Ömer"));
    EXPECT_EQ(dm.FPrimDisiCariField, QStringLiteral("OZELKOD"));
    EXPECT_EQ(dm.SubeTableName(), QStringLiteral("SUBE"));
    EXPECT_EQ(dm.extraOption, QStringLiteral("own"));
}

TEST(UniversalDataMod, DatabasePortIsANumberOrEmptyOrRefusedByName)
{
    // The two refusals are kept apart: text that is no whole number in a usable form, and a number
    // outside 1 to 65535. PORT=99999999999 belongs to the first group, PORT=65536 to the second.
    const char *const notANumber = "bir sayı değil";
    const char *const outOfRange = "1 ile 65535 arasında bir bağlantı noktası değil";
    struct Case {
        const char *line;    // the PORT line of [DATABASE], none when null
        int port;            // -1: the driver's default; 0: refused
        const char *refusal; // why it is refused
    };
    const Case cases[] = {
        {nullptr, -1, nullptr},
        {"PORT=", -1, nullptr},
        {"PORT=   ", -1, nullptr},
        {"PORT=1433", 1433, nullptr},
        {"PORT= 3050 ", 3050, nullptr},
        {"PORT=1", 1, nullptr},
        {"PORT=65535", 65535, nullptr},
        {"PORT=abc", 0, notANumber},
        {"PORT=14 33", 0, notANumber},
        {"PORT=1433x", 0, notANumber},
        {"PORT=3050.0", 0, notANumber},
        {"PORT=SQLEXPRESS", 0, notANumber},
        {"PORT=99999999999", 0, notANumber},
        // Numbers, but no port: the drivers would take them for their default.
        {"PORT=0", 0, outOfRange},
        {"PORT=-1", 0, outOfRange},
        {"PORT=65536", 0, outOfRange},
    };
    for (const Case &c : cases) {
        const QByteArray line = c.line ? QByteArray(c.line) + "\n" : QByteArray();
        // The PORT line stands between SERVER and DATABASE, so the checks of those two also show
        // that an empty or padded port does not disturb its neighbours.
        Engine e("[DATABASE]\nSERVER=srv\n" + line + "DATABASE=ERPDB\nUSER=kv\n");
        // Zero marks a refused line, so -1 takes this branch too: a missing, empty or blank PORT
        // is accepted and gives -1. Blanks around a number are dropped, so "PORT= 3050 " gives
        // 3050.
        if (c.port != 0) {
            const DbConnectionSettings s = e.dm->databaseSettings(ssPostgre);
            EXPECT_EQ(s.port, c.port) << c.line;
            EXPECT_EQ(s.server, QStringLiteral("srv")) << c.line;
            EXPECT_EQ(s.database, QStringLiteral("ERPDB")) << c.line;
            continue;
        }
        // Takes everything after the first "=", which is the value the message has to quote:
        // "PORT=14 33" gives "14 33".
        const QString value = QString::fromLatin1(c.line).section(u'=', 1);
        // The Engine above was created without an error even for a bad port. The refusal comes
        // only when connection settings that include a port are asked for.
        try {
            e.dm->databaseSettings(ssPostgre);
            ADD_FAILURE() << c.line << ": a port that is no port was taken";
        } catch (const KvConfigError &error) {
            // The key, the value as written and the file, so that the office
            // knows what to mend.
            EXPECT_TRUE(error.message().startsWith(
                QStringLiteral("DATABASE/PORT ayarı %1: '%2'").arg(QString::fromUtf8(c.refusal), value)))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(e.home.path())) << error.message().toStdString();
        }
        // A connection that uses no port takes none and does not mind it.
        EXPECT_EQ(e.dm->databaseSettings(ssPostgre, false).port, -1) << c.line;
    }
}

TEST(UniversalDataMod, FilterSections)
{
    Engine e("[CARIFILTRE]\nOP=0\nFIELD=3\nVALUE=O'Ne\n"
             "[STOKFILTRE]\nOP=6\nFIELD=2\nVALUE=\n"
             "[BANKAFILTRE]\nOP=10\nFIELD=1\nVALUE=x\n");
    TestConnector &dm = *e.dm;
    EXPECT_EQ(dm.FReadCariField, 3);
    // The plain value keeps its single quote; only the SQL text below doubles it. Using this field
    // in a statement would need the quoting done again.
    EXPECT_EQ(dm.FCariFilterFldValue, QStringLiteral("O'Ne"));
    EXPECT_EQ(dm.FReadCariFilter, QStringLiteral(" LIKE 'O''Ne%'"));
    // FIELD is taken although the filter text stays empty, so a field number other than -1 does
    // not by itself mean that a filter is active.
    EXPECT_EQ(dm.FReadStokField, 2);
    EXPECT_EQ(dm.FReadStokFilter, QString()) << "OP 6 with an empty VALUE is no filter";
    EXPECT_EQ(dm.FReadBankaField, 1);
    EXPECT_EQ(dm.FReadBankaFilter, QString()) << "OP 10 is no filter";

    Engine none("[STOKFILTRE]\nFIELD=5\nVALUE=x\n");
    EXPECT_EQ(none.dm->FReadStokField, -1) << "without OP nothing of the section is read";
    EXPECT_EQ(none.dm->FReadStokFilter, QString());
}

TEST(UniversalDataMod, FilterOperators)
{
    // The position in this table is the operator code. Each text begins with a blank so that it
    // can follow a column name directly, and a quote in the value is doubled: a'b becomes 'a''b'.
    // Codes 6 and 7 leave the value out.
    const char *expected[] = {" LIKE 'a''b%'", " LIKE '%a''b'", " LIKE '%a''b%'", " NOT LIKE '%a''b%'",
                              " = 'a''b'",     " <> 'a''b'",    " IS NULL",       " IS NOT NULL",
                              " > 'a''b'",     " < 'a''b'",     "",               ""};
    // Codes 0 to 9 are operators and 10 lies just past them. Position 11 is run as -1, so both
    // sides of the range are seen to give an empty text.
    for (int op = 0; op < 12; ++op)
        EXPECT_EQ(TkvUniversalDataMod::filterOpSQL(op == 11 ? -1 : op, QStringLiteral("a'b")),
                  QString::fromLatin1(expected[op]))
            << op;
}

TEST(UniversalDataMod, NumberFormatSwitchedWhileItExists)
{
    // Stands outside the inner block so that it outlives the Engine. The last two checks need the
    // Turkish pair still in force after the connector has gone.
    DisplaySeparators turkish(u',', u'.');
    {
        Engine e;
        // The hook already saw the point, so the switch happens before the options are read and
        // not at the end of creation.
        EXPECT_EQ(e.dm->separatorsWhenRead, QChar(u'.'));
        EXPECT_EQ(FormatSettings::global().DecimalSeparator, QChar(u'.'));
        EXPECT_TRUE(FormatSettings::global().ThousandSeparator.isNull());
        EXPECT_TRUE(TkvUniversalDataMod::isNumeric(QStringLiteral("12.5")));
        EXPECT_FALSE(TkvUniversalDataMod::isNumeric(QStringLiteral("12,5")));
        // A second save that stored the current pair would overwrite the saved "," with "."; the
        // restore on the next line would then bring back the wrong separator.
        e.dm->saveSeparators(); // already switched: keeps the original values
        e.dm->restoreSeparators();
        EXPECT_EQ(FormatSettings::global().DecimalSeparator, QChar(u','));
        EXPECT_EQ(FormatSettings::global().ThousandSeparator, QChar(u'.'));
        // Switches once more after the restore, so that the destructor has something to undo at
        // the end of the block.
        e.dm->saveSeparators();
        EXPECT_EQ(FormatSettings::global().DecimalSeparator, QChar(u'.'));
    }
    EXPECT_EQ(FormatSettings::global().DecimalSeparator, QChar(u',')) << "destruction restores";
    EXPECT_EQ(FormatSettings::global().ThousandSeparator, QChar(u'.'));
}

TEST(UniversalDataMod, DatabasePasswordProtectedOrClear)
{
    {
        // A clear password is used and protected in the file at once; the
        // other lines stay as they were.
        Engine clear("[DATABASE]\nUSER=SYSDBA\nPASSWORD=düz\n; not\n");
        EXPECT_EQ(clear.dm->FPassword, QStringLiteral("düz"));
        const QString written = QString::fromUtf8(clear.home.read(QStringLiteral("Korvane.Dat")));
        EXPECT_FALSE(written.contains(QStringLiteral("düz"))) << written;
        const QStringList lines = written.split(u'\n');
        // Five parts: the section, USER, PASSWORD, the comment line and the empty text after the
        // last line break. A lost or added line would change the count.
        ASSERT_EQ(lines.size(), 5) << written;
        EXPECT_EQ(lines[1], QStringLiteral("USER=SYSDBA"));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("PASSWORD=ENC1:"))) << written;
        EXPECT_EQ(lines[3], QStringLiteral("; not"));
        // "PASSWORD=" is nine characters long; what is left still carries its ENC1: mark, which
        // unprotect is given too.
        EXPECT_EQ(ProtectedPassword::unprotect(lines[2].mid(9)).value, QStringLiteral("düz"));
        // reset evaluates its argument before it deletes the old object. Without this line both
        // connectors would be alive at once, and the old one would put the separators back while
        // the new one is in use.
        clear.dm.reset(); // one connector at a time, as in the program
        clear.dm.reset(TkvUniversalDataMod::Create<TestConnector>());
        // This time the value comes from the protected line, so the round trip through the file is
        // covered as well.
        EXPECT_EQ(clear.dm->FPassword, QStringLiteral("düz"));
    }
    const QString stored = ProtectedPassword::protect(QStringLiteral("gizli;}"));
    const QByteArray protectedFile = QStringLiteral("[DATABASE]\nPASSWORD=%1\n").arg(stored).toUtf8();
    Engine prot(protectedFile);
    EXPECT_EQ(prot.dm->FPassword, QStringLiteral("gizli;}"));
    EXPECT_EQ(prot.home.read(QStringLiteral("Korvane.Dat")), protectedFile) << "not written again";
    // A value that cannot be decrypted reads as empty and is kept for the key's owner.
    const QByteArray damaged("[DATABASE]\nPASSWORD=ENC1:AAAA\n");
    Engine broken(damaged);
    EXPECT_TRUE(broken.dm->FPassword.isEmpty());
    EXPECT_EQ(broken.home.read(QStringLiteral("Korvane.Dat")), damaged);
}

TEST(UniversalDataMod, SaveDataWritesCompanyAndPeriodOnly)
{
    Engine e("[DATABASE]\nFIRMA=001\n; kept\nDONEM=01\n[GENEL]\nX=1\n");
    e.dm->FFirma = QStringLiteral("002");
    e.dm->FDonem = QStringLiteral("03");
    e.dm->SaveData();
    // Compares the whole file: both values are replaced in their own lines, and the comment
    // between them, the order and the other section stay as they were.
    EXPECT_EQ(e.home.read(QStringLiteral("Korvane.Dat")), QByteArray("[DATABASE]\nFIRMA=002\n; kept\nDONEM=03\n[GENEL]\nX=1\n"));
    e.dm->setFirmaData(QStringLiteral("Ada"), QStringLiteral("2026"));
    EXPECT_EQ(e.dm->FFirmaAdi, QStringLiteral("Ada"));
    EXPECT_EQ(e.dm->FDonemAdi, QStringLiteral("2026"));
}

TEST(UniversalDataMod, CommandLineSwitchesForTheExtraTables)
{
    // -U counts only as the first argument, exactly in that spelling, and -D only directly after
    // it. So "-U x -D" is still the company check, and "-D" alone asks for nothing.
    const std::pair<QStringList, ExtraTableCheck> table[] = {
        {{}, ExtraTableCheck::None},
        {{"-U"}, ExtraTableCheck::CompanyPrefix},
        {{"-U", "-D"}, ExtraTableCheck::PeriodPrefix},
        {{"-U", "-d"}, ExtraTableCheck::CompanyPrefix},
        {{"-U", "x", "-D"}, ExtraTableCheck::CompanyPrefix},
        {{"-D"}, ExtraTableCheck::None},
        {{"-u"}, ExtraTableCheck::None},
        {{"x", "-U"}, ExtraTableCheck::None},
        {{"-U "}, ExtraTableCheck::None},
    };
    for (const auto &[args, expected] : table)
        EXPECT_EQ(ExtraTableCheckFor(args), expected) << args.join(u' ');

    Engine e;
    e.dm->checkExtraTable(); // the test runner's own arguments ask for nothing
    e.dm->setCommandLineArguments({QStringLiteral("-U")});
    e.dm->checkExtraTable();
    e.dm->setCommandLineArguments({QStringLiteral("-U"), QStringLiteral("-D")});
    e.dm->checkExtraTable();
    e.dm->setCommandLineArguments({QStringLiteral("-u")});
    e.dm->checkExtraTable();
    // Four calls leave two entries. "-U -D" makes a single call with true, not one call for each
    // prefix, and the first and last calls make none.
    EXPECT_EQ(e.dm->checks, (QStringList{QStringLiteral("firma"), QStringLiteral("donem")}));
}

TEST(UniversalDataMod, AbstractConnectIsAClearError)
{
    class Bare : public TkvUniversalDataMod {
    public:
        // Takes the owner without a default, so Create has to pass one to the constructor.
        explicit Bare(QObject *owner) : TkvUniversalDataMod(owner) {}
    };
    std::unique_ptr<TkvUniversalDataMod> dm(TkvUniversalDataMod::Create<Bare>());
    try {
        // Bare overrides nothing, so this call reaches the base. The error has to name the method,
        // so that a connector lacking it can be recognised from the message.
        dm->ConnectToDB();
        FAIL() << "ConnectToDB of the base must raise";
    } catch (const KvAbstractCallError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("ConnectToDB")));
    }
}

TEST(UniversalDataMod, ConnectorVariableIsClearedWithItsConnector)
{
    // A plain pointer, because the delete below is the step under test. Afterwards the global must
    // read as null, or later users would follow a pointer to a destroyed object.
    auto *dm = TkvUniversalDataMod::Create<TestConnector>();
    kvUniversalDataMod = dm;
    delete dm;
    EXPECT_EQ(kvUniversalDataMod, nullptr);
}

TEST(UniversalDataMod, Utilities)
{
    // A number text longer than the width is cut to its first digits: "12345" at width 3 gives
    // "123". zeroPadInt below takes the width first and leaves a longer number whole.
    EXPECT_EQ(TkvUniversalDataMod::zeroPadText(QStringLiteral("12345"), 3), QStringLiteral("123"));
    EXPECT_EQ(TkvUniversalDataMod::zeroPadText(QStringLiteral("7"), 3), QStringLiteral("007"));
    EXPECT_EQ(TkvUniversalDataMod::zeroPadText(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(TkvUniversalDataMod::zeroPadInt(5, 42), QStringLiteral("00042"));
    EXPECT_EQ(TkvUniversalDataMod::zeroPadInt(2, 12345), QStringLiteral("12345"));
    EXPECT_EQ(TkvUniversalDataMod::percentOf(18, 250), 45.0);
    EXPECT_EQ(TkvUniversalDataMod::percentOf(0, 250), 0.0);
    double v = 200;
    // Changes its argument in place: 200 less 10 percent is 180. A rate of 0 then leaves 180 as it
    // is.
    TkvUniversalDataMod::applyPercentDiscount(v, 10);
    EXPECT_EQ(v, 180.0);
    TkvUniversalDataMod::applyPercentDiscount(v, 0);
    EXPECT_EQ(v, 180.0);
    // Two seconds before midnight on the last day of February: any rounding up of the time would
    // show as a changed day and month below.
    const TDateTime d = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 2, 28), QTime(23, 59, 58)));
    EXPECT_EQ(TkvUniversalDataMod::quotedDateStr(d, false), QStringLiteral("'28.02.2026'"));
    EXPECT_EQ(TkvUniversalDataMod::quotedDateStr(d, true), QStringLiteral("'28.02.2026 23:59:58'"));
    EXPECT_EQ(TkvUniversalDataMod::DateYear(d), 2026);
    EXPECT_EQ(TkvUniversalDataMod::DateMonth(d), 2);
    Engine e;
    EXPECT_EQ(e.dm->formatDateTimeStr(false), QStringLiteral("dd.mm.yyyy"));
    // Minutes are "nn" in this Delphi-style pattern, since "mm" already stands for the month.
    EXPECT_EQ(e.dm->formatDateTimeStr(true), QStringLiteral("dd.mm.yyyy hh:nn:ss"));
}

TEST(UniversalDataMod, CardCommissionIsReadAsTheSettingsFileHoldsIt)
{
    // "." decimals, as the settings are kept, and the program's own separator,
    // which the settings form keeps as typed; the display pair reads nothing
    // two ways here, since nobody types into the file.
    DisplaySeparators comma(u',', u'.');
    // A point is a decimal point here even before three digits: "1.500" is 1.5 and not 1500. An
    // empty text counts as 0.
    const struct {
        const char *stored;
        double rate;
    } cases[] = {{"2,5", 2.5}, {"2.5", 2.5}, {" 3 ", 3}, {"", 0}, {"0", 0}, {"1.500", 1.5}, {"12.345", 12.345},
                 {"1.000", 1}, {"-0.125", -0.125}};
    for (const auto &c : cases) {
        Engine e(QByteArray("[GENEL]\r\nKREDIKARTKOMISYONYUZDESI=") + c.stored + "\r\n");
        EXPECT_DOUBLE_EQ(e.dm->KrediKartKomisyonOrani(), c.rate) << c.stored;
    }
    // Neither a sign nor a word is a number, and "1.234.567" has two points, so no decimal reading
    // is left. Creating the Engine still succeeds; the error comes when the rate is asked for.
    for (const char *bad : {"%2", "yok", "1.234.567"}) {
        Engine e(QByteArray("[GENEL]\r\nKREDIKARTKOMISYONYUZDESI=") + bad + "\r\n");
        try {
            e.dm->KrediKartKomisyonOrani();
            ADD_FAILURE() << bad << " read as a rate";
        } catch (const KvConfigError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8("Kredi kartı komisyon oranı bir sayı değil: '%1'").arg(QLatin1String(bad)));
        }
    }
}
