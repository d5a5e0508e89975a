#include "DateTime.h"
#include "FileResolver.h"
#include "FormatSettings.h"
#include "KvError.h"
#include "ProgramFolder.h"
#include "SqlFormat.h"
#include "TerminationSignals.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLocale>

#include <cmath>
#include <csignal>
#include <limits>
#include <tuple>
#include <vector>

TEST(FileResolver, FindsFilesWithoutRegardToCase)
{
    TempProgramFolder home;
    home.write(QStringLiteral("Korvane.Dat"), "x");
    home.write(QStringLiteral("Sql/Run/a.SQL"), "y");

    EXPECT_EQ(FileResolver::inProgramFolder(QStringLiteral("KORVANE.DAT")), home.file(QStringLiteral("Korvane.Dat")));
    EXPECT_EQ(FileResolver::inProgramFolder(QStringLiteral("korvane.dat")), home.file(QStringLiteral("Korvane.Dat")));
    EXPECT_EQ(FileResolver::inProgramFolder(QStringLiteral("SQL/RUN/A.sql")), home.file(QStringLiteral("Sql/Run/a.SQL")));
    // A missing part keeps the spelling asked for, so the result is where to create it.
    EXPECT_EQ(FileResolver::inProgramFolder(QStringLiteral("SQL/HATA/20261217")),
              home.file(QStringLiteral("Sql/HATA/20261217")));
}

TEST(FileResolver, PrefersTheExactName)
{
    TempProgramFolder home;
    home.write(QStringLiteral("KORVANE.DAT"), "upper");
    home.write(QStringLiteral("Korvane.Dat"), "mixed");
    EXPECT_EQ(FileResolver::inProgramFolder(QStringLiteral("Korvane.Dat")), home.file(QStringLiteral("Korvane.Dat")));
    EXPECT_EQ(FileResolver::inProgramFolder(QStringLiteral("KORVANE.DAT")), home.file(QStringLiteral("KORVANE.DAT")));
}

// A path that exists as spelt is answered with one look-up; that shortcut
// must give what looking up each segment gives, whatever the path holds.
TEST(FileResolver, AnExistingPathResolvesAsEverySegmentLookedUp)
{
    TempProgramFolder home;
    home.write(QStringLiteral("SQL/RUN/20261217/EXEC_101500.SQL"), "x");
    home.write(QStringLiteral("Sql/Hata/20261217/a.SQL"), "y");
    home.write(QStringLiteral("Korvane.Dat"), "z");
    QFile::link(home.file(QStringLiteral("gone")), home.file(QStringLiteral("SQL/dangling")));
    QFile::link(home.file(QStringLiteral("SQL/RUN")), home.file(QStringLiteral("run")));
    const QString base = home.path();
    const QString bases[] = {base, base.chopped(1), QDir::toNativeSeparators(base)};
    const char *const cases[] = {
        "SQL/RUN/20261217",                  // the archive's day folder, as spelt
        "SQL/RUN/20261217/EXEC_101500.SQL",  // a file in it
        "SQL/RUN/20261218",                  // tomorrow's, not yet made
        "SQL/HATA/20261217",                 // there in another case
        "sql/run/20261217",                  // every segment in another case
        "SQL//RUN/./20261217/",              // empty segments, "." and a closing slash
        "SQL/RUN/../RUN/20261217",           // ".."
        "Sql/Hata/../../SQL/RUN",            // ".." below a folder of another case
        "SQL/HATA/../RUN",                   // ".." after a segment spelt otherwise
        "Korvane.Dat/RUN",                   // a file taken for a folder
        "KORVANE.DAT",                       // a file in another case
        "SQL/dangling",                      // a link to nothing
        "run/20261217",                      // through a link
        "",                                  // the base itself
    };
    for (const QString &b : bases)
        for (const char *relative : cases)
            EXPECT_EQ(FileResolver::resolve(b, QLatin1String(relative)),
                      FileResolver::resolveEachSegment(b, QLatin1String(relative)))
                << qPrintable(b) << " " << relative;
}

TEST(ProgramFolder, EnvironmentOverridesTheExecutableFolder)
{
    QTemporaryDir dir;
    qputenv("KORVANE_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(ProgramFolder::path(), dir.path() + u'/');
    qunsetenv("KORVANE_HOME");
    EXPECT_EQ(ProgramFolder::path(), QCoreApplication::applicationDirPath() + u'/');
}

TEST(SqlFormat, NumbersIgnoreTheLocale)
{
    // The suite runs under tr_TR.UTF-8, where the locale writes "1.234,5".
    if (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("tr_TR"))) {
        ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(",")) << "Turkish locale not active";
    }
    struct Case {
        double value;
        const char *text;
    } cases[] = {{1234.5, "1234.5"},   {0.1, "0.1"},    {-2.25, "-2.25"}, {-0.0, "0"},
                 {1e20, "100000000000000000000"}, {1e-7, "0.0000001"}, {12, "12"}};
    for (const Case &c : cases)
        EXPECT_EQ(SqlFormat::number(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(SqlFormat::number(2.5, 2), QStringLiteral("2.50"));
    EXPECT_EQ(SqlFormat::number(1234567.125, 1), QStringLiteral("1234567.1"));
    EXPECT_THROW(SqlFormat::number(std::nan("")), KvSqlValueError);
    EXPECT_THROW(SqlFormat::number(std::numeric_limits<double>::infinity(), 2), KvSqlValueError);
}

TEST(SqlFormat, DatesAsTheStatementsWriteThem)
{
    const QDateTime dt(QDate(2026, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(SqlFormat::date(dt.date()), QStringLiteral("05.03.2026"));
    EXPECT_EQ(SqlFormat::dateTime(dt), QStringLiteral("05.03.2026 07:08:09"));
    EXPECT_EQ(SqlFormat::dateTime(DateTimeConv::fromDateTime(dt)), QStringLiteral("05.03.2026 07:08:09"));
}

TEST(DateTime, DaysSinceTheEpochWithTheTimeAsFraction)
{
    EXPECT_EQ(DateTimeConv::fromDate(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(DateTimeConv::fromDate(QDate(1900, 1, 1)), 2.0);
    EXPECT_EQ(DateTimeConv::fromDateTime(QDateTime(QDate(2023, 3, 15), QTime(12, 0))), 45000.5);
    EXPECT_EQ(DateTimeConv::toDateTime(45000.75), QDateTime(QDate(2023, 3, 15), QTime(18, 0)));
    // Before the epoch the fraction still counts from midnight of that day.
    EXPECT_EQ(DateTimeConv::toDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_EQ(DateTimeConv::fromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    EXPECT_EQ(DateTimeConv::yearOf(45000.5), 2023);
    EXPECT_EQ(DateTimeConv::monthOf(45000.5), 3);
}

TEST(DateTime, RoundsToTheMillisecond)
{
    const double ms = 1.0 / 86400000.0;
    const double base = DateTimeConv::fromDateTime(QDateTime(QDate(2026, 12, 17), QTime(10, 20, 30, 400)));
    EXPECT_EQ(DateTimeConv::toDateTime(base + 0.4 * ms).time(), QTime(10, 20, 30, 400));
    EXPECT_EQ(DateTimeConv::toDateTime(base + 0.6 * ms).time(), QTime(10, 20, 30, 401));
    // Just short of midnight rounds into the next day, not to 24:00.
    const double lastMoment = DateTimeConv::fromDate(QDate(2026, 12, 17)) + 1 - 0.2 * ms;
    EXPECT_EQ(DateTimeConv::toDateTime(lastMoment), QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    for (int msOfDay : {0, 1, 999, 43200000, 86399999}) {
        const QDateTime dt(QDate(2024, 2, 29), QTime::fromMSecsSinceStartOfDay(msOfDay));
        EXPECT_EQ(DateTimeConv::toDateTime(DateTimeConv::fromDateTime(dt)), dt) << msOfDay;
    }
}

TEST(FormatSettings, DisplayTextFollowsTheSwitchedSeparators)
{
    FormatSettings turkish{u',', u'.'};
    EXPECT_EQ(turkish.formatFloat(1234567.891, 2), QStringLiteral("1.234.567,89"));
    EXPECT_EQ(turkish.formatFloat(-999.5, 1), QStringLiteral("-999,5"));
    double v = 0;
    EXPECT_TRUE(turkish.tryParseFloat(QStringLiteral("12,5"), v));
    EXPECT_EQ(v, 12.5);
    EXPECT_FALSE(turkish.tryParseFloat(QStringLiteral("12.5"), v));

    FormatSettings sql{u'.', QChar()};
    EXPECT_EQ(sql.formatFloat(1234567.891, 2), QStringLiteral("1234567.89"));
    EXPECT_TRUE(sql.tryParseFloat(QStringLiteral(" -3.25 "), v));
    EXPECT_EQ(v, -3.25);
    for (const char *bad : {"", "abc", "1,5", "1.2.3", "nan", "inf"})
        EXPECT_FALSE(sql.tryParseFloat(QString::fromLatin1(bad), v)) << bad;
}

TEST(FormatSettings, TypedNumbersTakeTheProgramsSeparatorAndThePoint)
{
    const FormatSettings program{u',', u'.'};
    EXPECT_EQ(FormatSettings::display().DecimalSeparator, u',') << "the program's own pair";
    EXPECT_EQ(FormatSettings::display().ThousandSeparator, u'.');
    struct Case {
        const char *typed;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"12,5", true, 12.5},        {"12.5", true, 12.5},       {" 150,75 ", true, 150.75},
        {"-3,25", true, -3.25},      {"+7", true, 7},            {",5", true, 0.5},
        {"5,", true, 5},             {"1.250,5", true, 1250.5},  {"12.345.678,9", true, 12345678.9},
        {"1.250", false, 0},         {"0", true, 0},             {"1,250.5", false, 0},
        {"12,5,3", false, 0},        {"1.2.3", false, 0},        {"12.34,5", false, 0},
        {"1234.567,8", false, 0},    {"12;5", false, 0},         {"12 5", false, 0},
        {"1e5", false, 0},           {"abc", false, 0},          {"", false, 0},
        {"-", false, 0},             {",", false, 0},            {"nan", false, 0},
        {"on iki", false, 0},        {"12,5TL", false, 0},
    };
    for (const Case &c : cases) {
        double v = -99;
        EXPECT_EQ(program.tryParseEntry(QString::fromUtf8(c.typed), v), c.number) << c.typed;
        EXPECT_DOUBLE_EQ(v, c.number ? c.value : -99) << c.typed << ": a refused text leaves the value alone";
    }
    // A program whose own separator is the point groups with the comma.
    const FormatSettings point{u'.', u','};
    double v = 0;
    EXPECT_TRUE(point.tryParseEntry(QStringLiteral("1,250.5"), v));
    EXPECT_DOUBLE_EQ(v, 1250.5);
    EXPECT_FALSE(point.tryParseEntry(QStringLiteral("12,5"), v));

    EXPECT_EQ(program.entryText(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(program.entryText(12345678.25), QStringLiteral("12345678,25")) << "no grouping while typing";
    EXPECT_EQ(program.entryText(-0.1), QStringLiteral("-0,1"));
    EXPECT_EQ(program.entryText(1e20), QStringLiteral("100000000000000000000"));
    // Refused by name, with how an amount is written with the pair's separators.
    EXPECT_EQ(program.notANumber(QStringLiteral(" 12;5 ")),
              QString::fromUtf8("\"12;5\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));
    EXPECT_EQ(program.entryRefusal(QStringLiteral("on iki")), program.notANumber(QStringLiteral("on iki")));
    EXPECT_EQ((FormatSettings{u'.', QChar()}.notANumber(QStringLiteral("x"))),
              QString::fromUtf8("\"x\" bir sayı değil. Tutarı rakamlarla, \"1234.56\" gibi yazın."));
}

TEST(FormatSettings, ATypedNumberThatReadsAsTwoAmountsIsRefusedAndEveryOtherReadsAsBefore)
{
    const FormatSettings program{u',', u'.'};
    struct Case {
        const char *typed;
        bool twoWays; // refused as two amounts
        bool number;
        double value;
    };
    const Case cases[] = {
        // A point and three digits, no comma: one thousand five hundred, or one and a half.
        {"1.500", true, false, 0},
        {"12.345", true, false, 0},
        {"-1.500", true, false, 0},
        {"+12.345", true, false, 0},
        {" 999.999 ", true, false, 0},
        {"1.000", true, false, 0},
        // The point with any other number of digits reads as the point.
        {"1.5", false, true, 1.5},
        {"1.25", false, true, 1.25},
        {"-1.5", false, true, -1.5},
        {"1.5000", false, true, 1.5},
        {"12.3456", false, true, 12.3456},
        // No first group can be 0, empty or longer than three: one reading, the point's.
        {"0.500", false, true, 0.5},
        {".500", false, true, 0.5},
        {"-0.125", false, true, -0.125},
        {"1234.567", false, true, 1234.567},
        // The comma is the decimal separator; a point before it groups.
        {"1.500,00", false, true, 1500},
        {"1.234,5", false, true, 1234.5},
        {"12.345,6", false, true, 12345.6},
        {"-1.500,5", false, true, -1500.5},
        {"12,5", false, true, 12.5},
        {"12,500", false, true, 12.5},
        {"1500", false, true, 1500},
        // Two groups or more and no comma: a whole amount, grouped as the forms show it.
        {"1.234.567", false, true, 1234567},
        {"1.000.000", false, true, 1000000},
        {"-12.345.678", false, true, -12345678},
        {"999.999.999.999", false, true, 999999999999},
        // Anything else with two points is no number.
        {"1.500.", false, false, 0},
        {".500.000", false, false, 0},
        {"0.500.000", false, false, 0},
        {"1.23.456", false, false, 0},
        {"1.234.5678", false, false, 0},
        {"1234.567.890", false, false, 0},
        {"1.50a", false, false, 0},
    };
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        double v = -99;
        EXPECT_EQ(program.readsTwoWays(typed), c.twoWays) << c.typed;
        EXPECT_EQ(program.tryParseEntry(typed, v), c.number) << c.typed;
        EXPECT_DOUBLE_EQ(v, c.number ? c.value : -99) << c.typed;
    }

    // The message names both amounts and how to write each.
    EXPECT_EQ(program.entryRefusal(QStringLiteral(" 1.500 ")),
              QString::fromUtf8("\"1.500\" iki ayrı tutar olarak okunabilir: 1500 ya da 1,5. "
                                "1500 için \"1500\" veya \"1.500,00\", 1,5 için \"1,5\" yazın."));
    EXPECT_EQ(program.entryRefusal(QStringLiteral("-12.345")),
              QString::fromUtf8("\"-12.345\" iki ayrı tutar olarak okunabilir: -12345 ya da -12,345. "
                                "-12345 için \"-12345\" veya \"-12.345,00\", -12,345 için \"-12,345\" yazın."));
    EXPECT_EQ(program.entryRefusal(QStringLiteral("1.000")),
              QString::fromUtf8("\"1.000\" iki ayrı tutar olarak okunabilir: 1000 ya da 1. "
                                "1000 için \"1000\" veya \"1.000,00\", 1 için \"1\" yazın."));
    EXPECT_EQ(program.entryRefusal(QStringLiteral("1.23.456")),
              QString::fromUtf8("\"1.23.456\" bir sayı değil. Tutarı rakamlarla, \"1234,56\" ya da \"1.234,56\" gibi yazın."));

    // Where "." groups nothing, or is the decimal separator itself, it has one meaning.
    double v = 0;
    for (const FormatSettings &single : {FormatSettings{u'.', u','}, FormatSettings{u',', QChar()}}) {
        EXPECT_FALSE(single.readsTwoWays(QStringLiteral("1.500")));
        EXPECT_TRUE(single.tryParseEntry(QStringLiteral("1.500"), v));
        EXPECT_DOUBLE_EQ(v, 1.5);
    }
}

// What a settings file, a saved layout or a script wrote is read as written:
// the point is the decimal point, and nothing is refused for reading two ways.
TEST(FormatSettings, AWrittenNumberIsReadAsItWasWritten)
{
    const FormatSettings program{u',', u'.'};
    struct Case {
        const char *written;
        bool number;
        double value;
    };
    const Case cases[] = {
        {"1.500", true, 1.5},       {"1.000", true, 1},         {"-12.345", true, -12.345},
        {"2.5", true, 2.5},         {"2,5", true, 2.5},         {" 3 ", true, 3},
        {"1.250,5", true, 1250.5},  {"1500", true, 1500},       {"0.125", true, 0.125},
        {"1.234.567", false, 0},    {"%2", false, 0},           {"", false, 0},
        {"1e5", false, 0},          {"2,5,1", false, 0},        {"1,250.5", false, 0},
    };
    for (const Case &c : cases) {
        double v = -99;
        EXPECT_EQ(program.tryParseWritten(QString::fromUtf8(c.written), v), c.number) << c.written;
        EXPECT_DOUBLE_EQ(v, c.number ? c.value : -99) << c.written;
    }
    // A script's text in a template run, whose separators are "." and none.
    const FormatSettings run{u'.', QChar()};
    double v = 0;
    EXPECT_TRUE(run.tryParseWritten(QStringLiteral("2.500"), v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_FALSE(run.tryParseWritten(QStringLiteral("2,500"), v));
}

TEST(TerminationSignals, EachStopSignalReachesTheEventLoopOnce)
{
    std::vector<int> received;
    TerminationSignals::install([&received](int s) { received.push_back(s); });
    for (const int s : {SIGTERM, SIGHUP, SIGINT}) {
        received.clear();
        ASSERT_EQ(::raise(s), 0);
        EXPECT_TRUE(received.empty()) << "the handler itself only writes to the pipe";
        QElapsedTimer timer;
        timer.start();
        while (received.empty() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(received, std::vector<int>{s});
    }
    // The test process must die on these signals again.
    for (const int s : {SIGTERM, SIGHUP, SIGINT})
        ::signal(s, SIG_DFL);
}

// A date read from its numbers must be the one QDate and QTime make of them,
// and refused wherever they refuse it: every day around the ends of February
// and of the year, from year 1 to 9999, and days and times just out of range.
TEST(DateTime, FromPartsIsWhatQDateAndQTimeMake)
{
    const auto general = [](int y, int m, int d, int h, int n, int s) -> std::optional<TDateTime> {
        const QDate date(y, m, d);
        const QTime time(h, n, s);
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return DateTimeConv::fromDateTime(date, time);
    };
    int checked = 0;
    for (int y = 0; y <= 9999; ++y)
        for (const auto &[m, d] : std::initializer_list<std::pair<int, int>>{
                 {0, 1}, {1, 0}, {1, 1}, {1, 31}, {1, 32}, {2, 28}, {2, 29}, {2, 30}, {3, 1}, {4, 30}, {4, 31},
                 {6, 31}, {9, 31}, {11, 30}, {11, 31}, {12, 31}, {12, 32}, {13, 1}}) {
            const int h = y % 24, n = (y * 7) % 60, s = (y * 13) % 60;
            ASSERT_EQ(DateTimeConv::fromParts(y, m, d, h, n, s), general(y, m, d, h, n, s))
                << y << "-" << m << "-" << d << " " << h << ":" << n << ":" << s;
            ++checked;
        }
    EXPECT_EQ(checked, 10000 * 18);
    // Times just out of range, and the last moment of a day.
    for (const auto &[h, n, s] : std::initializer_list<std::tuple<int, int, int>>{
             {24, 0, 0}, {23, 60, 0}, {23, 59, 60}, {-1, 0, 0}, {23, 59, 59}, {0, 0, 0}})
        EXPECT_EQ(DateTimeConv::fromParts(2026, 12, 17, h, n, s), general(2026, 12, 17, h, n, s))
            << h << ":" << n << ":" << s;
    // Worked by hand: days since 30.12.1899, the time of day as the fraction,
    // counted forward from midnight also before the epoch.
    EXPECT_EQ(DateTimeConv::fromParts(2026, 12, 17, 13, 45, 30), 46373 + 49530.0 / 86400);
    EXPECT_EQ(DateTimeConv::fromParts(1899, 12, 29, 6, 0, 0), -1.25);
    EXPECT_EQ(DateTimeConv::fromParts(1900, 3, 1, 0, 0, 0), 61.0);
    EXPECT_EQ(DateTimeConv::fromParts(1, 1, 1, 12, 0, 0), -693593.5);
    EXPECT_EQ(DateTimeConv::fromParts(1900, 2, 29, 0, 0, 0), std::nullopt) << "1900 is no leap year";
    EXPECT_EQ(DateTimeConv::fromParts(2000, 2, 29, 0, 0, 0), 36585.0) << "2000 is";
}
