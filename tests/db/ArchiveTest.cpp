// The script archive folders, free file names and the error files.
#include "ArchivePath.h"
#include "ErrorFile.h"
#include "KvError.h"
#include "TestSupport.h"

namespace {
// Hour, minute and second have one digit each, so the expected 090507 also shows that they are
// padded with zeros; the day gives 20261217.
const QDateTime kNoon(QDate(2026, 12, 17), QTime(9, 5, 7));
// Handed to the calls in place of the real time, so names are predictable and several calls fall
// in the same second.
const ArchivePath::Clock kClock = [] { return kNoon; };

// Gives a marker with the name when the file cannot be opened, so a missing file is not mistaken
// for an empty one. Without the Text flag line ends come back as written, which the checks for
// \r\n need.
QString readText(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing %1>").arg(name);
}
} // namespace

TEST(DbArchivePath, FolderPerKindAndDayCreatedAndNameWithTime)
{
    TempProgramFolder home;
    // The flag picks the branch: true gives HATA, false gives RUN. The name has no extension, as
    // callers add their own, and the day's folder is made by the call itself.
    EXPECT_EQ(ArchivePath::saveFileName(QStringLiteral("EXEC"), true, kClock),
              home.path() + QStringLiteral("SQL/HATA/20261217/EXEC_090507"));
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("SQL/HATA/20261217"))).isDir());
    EXPECT_EQ(ArchivePath::saveFileName(QStringLiteral("12"), false, kClock),
              home.path() + QStringLiteral("SQL/RUN/20261217/12_090507"));
    EXPECT_TRUE(QFileInfo(home.file(QStringLiteral("SQL/RUN/20261217"))).isDir());
}

TEST(DbArchivePath, ExistingFoldersAreFoundWithoutRegardToCase)
{
    TempProgramFolder home;
    // The folders exist in another spelling. They have to be used as they are, with only the day's
    // folder added; a second tree in capitals would split the archive in two.
    QDir().mkpath(home.file(QStringLiteral("sql/Hata")));
    EXPECT_EQ(ArchivePath::saveFileName(QStringLiteral("EXEC"), true, kClock),
              home.path() + QStringLiteral("sql/Hata/20261217/EXEC_090507"));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("SQL/HATA"))));
}

TEST(DbArchivePath, PrefixCannotLeaveTheArchiveFolder)
{
    TempProgramFolder home;
    // Both kinds of slash are refused, also without dots, since a prefix is a part of a file name
    // and not a path.
    for (const QString &bad : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("..\\x")})
        EXPECT_THROW(ArchivePath::saveFileName(bad, true, kClock), KvConfigError) << bad;
}

TEST(DbArchivePath, FolderThatCannotBeCreatedRaises)
{
    TempProgramFolder home;
    // A plain file named SQL stands where the folder belongs, so the path cannot be made; this is
    // an input and output error, unlike the configuration error for a bad prefix.
    home.write(QStringLiteral("SQL"), "a file where the folder should be");
    EXPECT_THROW(ArchivePath::saveFileName(QStringLiteral("EXEC"), true, kClock), KvIOError);
}

TEST(DbArchivePath, TakenNamesGetANumberBeforeTheExtension)
{
    TempProgramFolder home;
    const QString base = ArchivePath::saveFileName(QStringLiteral("7"), false, kClock);
    struct Case {
        QString suffix;
        QStringList names;
    };
    // The number goes before the last dot, so _TALEP.SQL turns into _TALEP_1.SQL and keeps its
    // extension. Without an extension it goes at the end.
    const Case cases[] = {
        {QStringLiteral(".SQL"), {"7_090507.SQL", "7_090507_1.SQL", "7_090507_2.SQL"}},
        {QStringLiteral("_TALEP.SQL"), {"7_090507_TALEP.SQL", "7_090507_TALEP_1.SQL", "7_090507_TALEP_2.SQL"}},
        {QString(), {"7_090507", "7_090507_1", "7_090507_2"}},
    };
    const QString folder = home.path() + QStringLiteral("SQL/RUN/20261217/");
    for (const Case &c : cases) {
        // Round 0 gets the plain name, round 1 gets _1 and round 2 gets _2. Asking for a free name
        // does not reserve it: the write that follows gets the same one, and only that write makes
        // it taken.
        for (int i = 0; i < 3; ++i) {
            const QString text = QStringLiteral("script %1 %2").arg(c.suffix).arg(i);
            EXPECT_EQ(ArchivePath::freeFileName(base + c.suffix), folder + c.names.at(i));
            const QString written = ArchivePath::writeNewFile(base + c.suffix, text);
            EXPECT_EQ(written, folder + c.names.at(i));
            EXPECT_EQ(readText(written), text);
        }
        // the first file was not replaced by the later ones
        EXPECT_EQ(readText(folder + c.names.at(0)), QStringLiteral("script %1 0").arg(c.suffix));
    }
}

TEST(DbArchivePath, NumberingGoesOnAndStillNeverOverwrites)
{
    TempProgramFolder home;
    const QString base = ArchivePath::saveFileName(QStringLiteral("5"), false, kClock) + QStringLiteral(".SQL");
    const QString folder = home.path() + QStringLiteral("SQL/RUN/20261217/");
    // The first write takes the plain name, so write i gets the number i and the last of the 200
    // ends in _199.
    for (int i = 0; i < 200; ++i)
        ArchivePath::writeNewFile(base, QString::number(i));
    EXPECT_EQ(readText(folder + QStringLiteral("5_090507_199.SQL")), QStringLiteral("199"));
    // A name taken by another writer since is skipped, not replaced.
    home.write(QStringLiteral("SQL/RUN/20261217/5_090507_200.SQL"), "theirs");
    EXPECT_EQ(ArchivePath::writeNewFile(base, QStringLiteral("ours")), folder + QStringLiteral("5_090507_201.SQL"));
    EXPECT_EQ(readText(folder + QStringLiteral("5_090507_200.SQL")), QStringLiteral("theirs"));
    EXPECT_EQ(readText(folder + QStringLiteral("5_090507.SQL")), QStringLiteral("0"));
}

TEST(DbErrorFile, TwoFailuresInOneSecondKeepBothFiles)
{
    TempProgramFolder home;
    // The message has two lines and each gets its own comment mark; the clock stands still, so the
    // second file can differ only by its number.
    const QString first = ErrorFile::writeHata(QStringLiteral("first\nsecond line"), QStringLiteral("SELECT 1"), kClock);
    const QString second = ErrorFile::writeHata(QStringLiteral("other"), QStringLiteral("SELECT 2"), kClock);
    EXPECT_EQ(first, home.path() + QStringLiteral("SQL/HATA/20261217/EXEC_090507.SQL"));
    EXPECT_EQ(second, home.path() + QStringLiteral("SQL/HATA/20261217/EXEC_090507_1.SQL"));
    // A record: the statement is commented as well, so running the file books nothing.
    EXPECT_EQ(readText(first), QStringLiteral("-- first\r\n-- second line\r\n-- SELECT 1\r\n"));
    EXPECT_EQ(readText(second), QStringLiteral("-- other\r\n-- SELECT 2\r\n"));
}

TEST(DbErrorFile, HataliSqlHoldsTheLastStatementOnly)
{
    TempProgramFolder home;
    // Longer than the new statement, so a file that was not cut off before writing would keep a
    // tail of the old text.
    home.write(QStringLiteral("hatali.sql"), "older and much longer text than the next one");
    EXPECT_EQ(ErrorFile::writeHataliSql(QStringLiteral("UPDATE T SET A = 'Ç'")), home.file(QStringLiteral("hatali.sql")));
    EXPECT_EQ(readText(home.file(QStringLiteral("hatali.sql"))), QStringLiteral("UPDATE T SET A = 'Ç'"));
    // Unlike the archive, this file has one fixed name that is written over, and no numbered or
    // temporary file may stay beside it.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("hatali.sql")});
}
