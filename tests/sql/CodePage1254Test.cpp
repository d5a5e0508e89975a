// Texts for the product's own WIN1254 columns on Firebird: what the code page
// lacks becomes "?", one for each character.
#include "CodePage1254.h"
#include "ServerDialect.h"

#include <gtest/gtest.h>

TEST(CodePage1254, EachCharacterTheCodePageLacksBecomesOneQuestionMark)
{
    struct Case {
        const char *what;
        QString text, fitted;
    } cases[] = {
        {"Turkish letters, Latin-1 and the 0x80 row stay",
         QStringLiteral("Ğğİış Şçöü é ß € ™ – “a” …"), QStringLiteral("Ğğİış Şçöü é ß € ™ – “a” …")},
        {"the Latin-1 letters whose places the Turkish ones took",
         QStringLiteral("Ð ð Ý ý Þ þ"), QStringLiteral("? ? ? ? ? ?")},
        {"letters of other Latin pages and of other scripts",
         QStringLiteral("Žž Ā ł Ω Ж"), QStringLiteral("?? ? ? ? ?")},
        {"C1 controls are no characters of the page", QString(QChar(0x81)) + QChar(0x9D), QStringLiteral("??")},
        {"an arrow", QStringLiteral("Fiyat → 12 €"), QStringLiteral("Fiyat ? 12 €")},
        {"an emoji: one surrogate pair, one character", QStringLiteral("Tamam 😀!"), QStringLiteral("Tamam ?!")},
        {"a flag: two regional indicators", QStringLiteral("Bayrak 🇹🇷"), QStringLiteral("Bayrak ??")},
        {"a heart with its variation selector", QStringLiteral("❤️"), QStringLiteral("??")},
        {"a surrogate without its partner", QString(QChar(0xD83D)) + u'a' + QChar(0xDE00),
         QStringLiteral("?a?")},
        {"a high surrogate at the end", QStringLiteral("x") + QChar(0xD83D), QStringLiteral("x?")},
        {"quotes and line breaks stay for the quoting", QStringLiteral("O'Bıçak\r\n"), QStringLiteral("O'Bıçak\r\n")},
        {"empty", QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CodePage1254::fitted(c.text), c.fitted) << c.what;
}

TEST(CodePage1254, OnlyFirebirdsOwnColumnsCarryTheCodePage)
{
    const QString text = QStringLiteral("Not 😀 🇹🇷 → ş");
    EXPECT_EQ(ServerDialect::of(ssFirebird).ownTableText(text), QStringLiteral("Not ? ?? ? ş"));
    for (sserverType type : {ssMSSQL, ssPostgre, ssSQLite})
        EXPECT_EQ(ServerDialect::of(type).ownTableText(text), text) << type;
}

// MariaDB's own columns are utf8 of three bytes: only what lies beyond the
// first plane becomes "?", one for each character; the arrow and the Turkish
// letters stay.
TEST(CodePage1254, MariaDbsOwnColumnsLoseOnlyWhatLiesBeyondTheFirstPlane)
{
    const ServerDialect &mysql = ServerDialect::of(ssMYSQL);
    EXPECT_EQ(mysql.ownTableText(QStringLiteral("Not 😀 🇹🇷 → ş ❤️")), QStringLiteral("Not ? ?? → ş ❤️"));
    EXPECT_EQ(mysql.ownTableText(QString(QChar(0xD83D)) + u'a' + QChar(0xDE00)), QStringLiteral("?a?"));
    EXPECT_EQ(mysql.ownTableText(QStringLiteral("O'B\\ı\r\n")), QStringLiteral("O'B\\ı\r\n"));
}
