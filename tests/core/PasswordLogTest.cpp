/*
 * Checks that protected password text can be read back only with the key it was made with, and
 * that log files start with a byte order mark and stay closed to others. The password tests share
 * one key file on disk, which protect creates when it is missing. Removing that file therefore
 * makes values stored earlier unreadable.
 */
#include "KvError.h"
#include "LogFile.h"
#include "ProtectedPassword.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

namespace PP = ProtectedPassword;

TEST(ProtectedPassword, RoundTripThroughARandomPerUserKey)
{
    // With no key file left, protect has to create one, so the size and permission checks below
    // look at a fresh file.
    QFile::remove(PP::keyFilePath());
    const QString clear = QStringLiteral("Şifre;}'\"ğü€𝄞");
    const QString stored = PP::protect(clear);
    EXPECT_TRUE(stored.startsWith(QLatin1String("ENC1:")));
    EXPECT_FALSE(stored.contains(clear));
    EXPECT_NE(PP::protect(clear), stored) << "every value has its own nonce";

    const QFileInfo key(PP::keyFilePath());
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);

    const PP::Unprotected back = PP::unprotect(stored);
    EXPECT_TRUE(back.ok);
    EXPECT_TRUE(back.wasProtected);
    EXPECT_EQ(back.value, clear);
    EXPECT_EQ(PP::protect(QString()), QString());
}

TEST(ProtectedPassword, ClearValuesAreReadAsTheyStand)
{
    const PP::Unprotected clear = PP::unprotect(QStringLiteral("masterkey"));
    EXPECT_TRUE(clear.ok);
    EXPECT_FALSE(clear.wasProtected);
    EXPECT_EQ(clear.value, QStringLiteral("masterkey"));
}

TEST(ProtectedPassword, UndecryptableValuesAreReportedNotGuessed)
{
    const QString stored = PP::protect(QStringLiteral("gizli"));
    QString damaged = stored;
    // The replacement always differs: an A becomes B and anything else becomes A. Both are base64
    // letters, so the text stays well formed.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == u'A' ? u'B' : u'A';
    for (const QString &bad : {damaged, QStringLiteral("ENC1:not base64!"), QStringLiteral("ENC1:")}) {
        const PP::Unprotected r = PP::unprotect(bad);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_TRUE(r.value.isEmpty());
    }
    // Another user's (or a lost) key cannot read it either.
    ASSERT_TRUE(QFile::remove(PP::keyFilePath()));
    EXPECT_FALSE(PP::unprotect(stored).ok);
    // The first check ran with no key file. Protecting any value creates a different key, so the
    // second check covers a wrong key.
    PP::protect(QStringLiteral("x")); // a new key
    EXPECT_FALSE(PP::unprotect(stored).ok);
}

TEST(LogFile, NewFileGetsAByteOrderMarkAndOwnerOnlyMode)
{
    TempProgramFolder home;
    const QString path = home.file(QStringLiteral("korvane.log"));
    const QDateTime when(QDate(2026, 12, 17), QTime(9, 5, 7));
    LogFile::append(path, LogFile::engineLine(when, QStringLiteral("Bağlantı açıldı")));
    LogFile::append(path, LogFile::errorLine(when, QStringLiteral("Tablo yok")));
    // Two appends give one mark, at the start only. The engine line ends in a bare \r, the error
    // line in \r\n.
    EXPECT_EQ(home.read(QStringLiteral("korvane.log")),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("17.12.2026 09:05 > Bağlantı açıldı\r").toUtf8()
                  + "[17.12.2026 09:05:07]Error>Hata: >Tablo yok\r\n");
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_THROW(LogFile::append(home.file(QStringLiteral("missing/dir/x.log")), QStringLiteral("x")), KvIOError);
}
