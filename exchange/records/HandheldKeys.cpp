/*
 * Turns key text into integers and SQL integer text; both SQL functions send each key through
 * ParseHandheldKey, whose exception leaves them before they return any text.
 */
#include "HandheldKeys.h"

#include "RecordErrors.h"
#include "SqlFormat.h"

#include <QStringList>

#include <charconv>

qint64 ParseHandheldKey(const QString &Text, const QString &What)
{
    const auto refuse = [&]() -> KvHandheldKeyError {
        return KvHandheldKeyError(QStringLiteral("%1 anahtarı tamsayı değil: \"%2\"").arg(What, Text));
    };
    // Latin digits only: QString's own number parsing would also accept other
    // scripts' digits and surrounding blanks.
    const qsizetype n = Text.size();
    // The longest 64-bit value, -9223372036854775808, has 20 characters; the limit also keeps the
    // loop's writes inside ascii.
    if (n == 0 || n > 20)
        throw refuse();
    char ascii[21];
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Text.at(i).unicode();
        const bool digit = c >= u'0' && c <= u'9';
        if (!digit && !(c == u'-' && i == 0))
            throw refuse();
        ascii[i] = static_cast<char>(c);
    }
    qint64 value = 0;
    const auto [end, ec] = std::from_chars(ascii, ascii + n, value, 10);
    // A lone "-" passes the loop but is refused here, as is 9223372036854775808, one above the
    // 64-bit maximum.
    if (ec != std::errc() || end != ascii + n)
        throw refuse();
    return value;
}

QString PagingKeySql(const QString &uS)
{
    return SqlFormat::integer(ParseHandheldKey(uS));
}

QString IntegerListSql(const QString &List, const QString &What)
{
    QStringList ids;
    // Splitting keeps empty parts, so an empty list, "1,,2" or a trailing comma is refused.
    for (const QString &part : List.split(u','))
        ids << SqlFormat::integer(ParseHandheldKey(part.trimmed(), What));
    return ids.join(u',');
}
