/*
 * Checks reading and writing of ini files down to the exact bytes. Most tests put a small file
 * into a temporary folder, work on it through TIniFile, and compare either the value returned or
 * the whole file afterwards. The comparisons of whole files show the main rule: a write changes
 * the line it is meant for and keeps the other lines, their order and their line endings. Reads
 * fall back to the caller's default when a key is missing or its text is no usable number.
 */
#include "IniFile.h"
#include "KvError.h"
#include "ReaderWriter.h"
#include "TestSupport.h"

#include <QFileInfo>

// Names are matched without regard to case and blanks around name and value are dropped on
// reading. A write keeps the spelling found in the file, ErpTipi and not ERPTIPI, but the changed
// line loses its blanks.
TEST(IniFile, SectionsAndKeysIgnoreCase)
{
    TempProgramFolder home;
    home.write(QStringLiteral("k.ini"), "[Genel]\nErpTipi = logo \n");
    TIniFile ini(home.file(QStringLiteral("k.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("GENEL"), QStringLiteral("ERPTIPI"), QString()), QStringLiteral("logo"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("genel"), QStringLiteral("erptipi"), QString()), QStringLiteral("logo"));
    ini.WriteString(QStringLiteral("GENEL"), QStringLiteral("ERPTIPI"), QStringLiteral("MIKRO"));
    EXPECT_EQ(home.read(QStringLiteral("k.ini")), QByteArray("[Genel]\nErpTipi=MIKRO\n"));
}

TEST(IniFile, NumbersAndBooleans)
{
    TempProgramFolder home;
    // BIG does not fit a 32-bit integer, so it has to give the default like text that is no
    // number.
    home.write(QStringLiteral("k.ini"), "[A]\nTWO=2\nYES=yes\nNEG=-5\nABC=abc\nEMPTY=\nBIG=99999999999\nZERO=0\n");
    TIniFile ini(home.file(QStringLiteral("k.ini")));
    const QString a = QStringLiteral("A");
    EXPECT_TRUE(ini.ReadBool(a, QStringLiteral("TWO"), false));
    // "yes" is no number, so the default comes back; asking once with false and once with true
    // proves it. TWO shows that a number other than 1 can count as true.
    EXPECT_FALSE(ini.ReadBool(a, QStringLiteral("YES"), false));
    EXPECT_TRUE(ini.ReadBool(a, QStringLiteral("YES"), true));
    EXPECT_FALSE(ini.ReadBool(a, QStringLiteral("ZERO"), true));
    EXPECT_EQ(ini.ReadInteger(a, QStringLiteral("NEG"), 7), -5);
    for (const char *key : {"ABC", "EMPTY", "BIG", "MISSING"})
        EXPECT_EQ(ini.ReadInteger(a, QString::fromLatin1(key), 7), 7) << key;
    ini.WriteBool(a, QStringLiteral("B"), true);
    ini.WriteInteger(a, QStringLiteral("I"), -42);
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("B"), QString()), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(a, QStringLiteral("I"), QString()), QStringLiteral("-42"));
}

TEST(IniFile, AWriteChangesOnlyItsOwnLine)
{
    TempProgramFolder home;
    // Mixes what a careless rewrite would lose: a comment in either style, an empty line, a line
    // without "=" and Windows line endings.
    const QByteArray before = "; settings\r\n[SERVER]\r\nSERVER=(local)\r\n\r\n# note\r\n[GENEL]\r\nFIRMA=001\r\nbroken line\r\n";
    home.write(QStringLiteral("k.ini"), before);
    TIniFile ini(home.file(QStringLiteral("k.ini")));
    // A new key goes after the last key of its section, ahead of the empty line that separates it
    // from the next one.
    ini.WriteString(QStringLiteral("server"), QStringLiteral("USER"), QStringLiteral("sa"));
    ini.WriteString(QStringLiteral("GENEL"), QStringLiteral("firma"), QStringLiteral("002"));
    // An entry takes one line, so the line break in the value is written as a blank: "x\ny"
    // becomes "x y". The new section is added at the end, after an empty line.
    ini.WriteString(QStringLiteral("YENI"), QStringLiteral("A"), QStringLiteral("x\ny"));
    EXPECT_EQ(home.read(QStringLiteral("k.ini")),
              QByteArray("; settings\r\n[SERVER]\r\nSERVER=(local)\r\nUSER=sa\r\n\r\n# note\r\n[GENEL]\r\nFIRMA=002\r\n"
                         "broken line\r\n\r\n[YENI]\r\nA=x y\r\n"));
    // The malformed line stays in the file but is no key.
    EXPECT_EQ(ini.ReadString(QStringLiteral("GENEL"), QStringLiteral("broken line"), QStringLiteral("d")),
              QStringLiteral("d"));
}

// Two objects on one file, and then an edit from outside, must see each other's changes at once,
// which works only if each read goes back to the file.
TEST(IniFile, NothingIsCached)
{
    TempProgramFolder home;
    TIniReaderWriter first(home.file(QStringLiteral("k.ini")));
    TIniReaderWriter second(home.file(QStringLiteral("k.ini")));
    EXPECT_EQ(second.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("def")), QStringLiteral("def"));
    first.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v1"));
    EXPECT_EQ(second.ReadString(QStringLiteral("s"), QStringLiteral("k"), QString()), QStringLiteral("v1"));
    home.write(QStringLiteral("k.ini"), "[S]\nK=by hand\n");
    EXPECT_EQ(first.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("by hand"));
}

TEST(IniFile, MissingFileReadsDefaultsAndIsCreatedPrivateByTheFirstWrite)
{
    TempProgramFolder home;
    const QString name = home.file(QStringLiteral("new.ini"));
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(QFileInfo::exists(name));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c"));
    EXPECT_EQ(home.read(QStringLiteral("new.ini")), QByteArray("[A]\nB=c\n"));
    // Neither the group nor others may read the new file, and others may not write it.
    EXPECT_EQ(QFileInfo(name).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
    // A write creates the file but not the folders above it, so a missing folder ends in
    // KvIOError.
    TIniFile nowhere(home.file(QStringLiteral("no/such/dir/x.ini")));
    EXPECT_THROW(nowhere.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c")), KvIOError);
}

// Covers three encodings of the same kind of text: UTF-8, the older Windows code page, and UTF-8
// with a byte order mark.
TEST(IniFile, TurkishTextInUtf8AndInTheWindowsCodePage)
{
    TempProgramFolder home;
    TIniFile ini(home.file(QStringLiteral("k.ini")));
    const QString turkish = QStringLiteral("Şirket Ayarları ğüıöçİ €");
    ini.WriteString(QStringLiteral("GENEL"), QStringLiteral("FIRMA"), turkish);
    EXPECT_EQ(ini.ReadString(QStringLiteral("GENEL"), QStringLiteral("FIRMA"), QString()), turkish);
    EXPECT_TRUE(home.read(QStringLiteral("k.ini")).contains(turkish.toUtf8()));

    // "Şirket ğİı €" in Windows-1254, as an older installation wrote it.
    home.write(QStringLiteral("old.ini"), "[GENEL]\r\nFIRMA=\xDEirket \xF0\xDD\xFD \x80\r\n");
    // The bytes of that value are not valid UTF-8, which lets the reader tell the old encoding
    // from the new one.
    TIniFile old(home.file(QStringLiteral("old.ini")));
    EXPECT_EQ(old.ReadString(QStringLiteral("GENEL"), QStringLiteral("FIRMA"), QString()), QStringLiteral("Şirket ğİı €"));
    // Writing a different key is enough to turn the whole file into UTF-8, the old FIRMA line
    // included, so a file never ends up in two encodings.
    old.WriteString(QStringLiteral("GENEL"), QStringLiteral("DONEM"), QStringLiteral("2026"));
    EXPECT_EQ(home.read(QStringLiteral("old.ini")),
              QStringLiteral("[GENEL]\r\nFIRMA=Şirket ğİı €\r\nDONEM=2026\r\n").toUtf8());

    // The mark stands directly before "[A]"; unless it is skipped, the first line is no section
    // heading and the key is not found.
    home.write(QStringLiteral("bom.ini"), "\xEF\xBB\xBF[A]\nB=ç\n");
    EXPECT_EQ(TIniFile(home.file(QStringLiteral("bom.ini"))).ReadString(QStringLiteral("A"), QStringLiteral("B"), QString()),
              QStringLiteral("ç"));
}
