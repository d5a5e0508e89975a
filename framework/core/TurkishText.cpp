#include "TurkishText.h"

#include <QCollator>
#include <QLocale>

namespace {

constexpr char16_t kDottedCapitalI = u'\u0130'; // İ
constexpr char16_t kDotlessSmallI = u'\u0131';  // ı

// Simple (one-to-one) case mapping, so that "ß" or a ligature keeps its
// length, as the Windows functions the scripts were written for do.
template <typename Map>
QString mapLetters(const QString &text, Map map)
{
    QString out = text;
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t mapped = map(QChar::surrogateToUcs4(c, p[i + 1]));
            if (QChar::requiresSurrogates(mapped)) {
                p[i] = QChar::highSurrogate(mapped);
                p[i + 1] = QChar::lowSurrogate(mapped);
            }
            ++i;
            continue;
        }
        const char32_t mapped = map(c);
        if (!QChar::requiresSurrogates(mapped))
            p[i] = char16_t(mapped);
    }
    return out;
}

QCollator turkishCollator(Qt::CaseSensitivity cs)
{
    QCollator c(QLocale(QLocale::Turkish, QLocale::Turkey));
    c.setCaseSensitivity(cs);
    return c;
}

QCollator &collator(Qt::CaseSensitivity cs)
{
    // One per thread: a collator is not safe to share between threads.
    thread_local QCollator insensitive = turkishCollator(Qt::CaseInsensitive);
    thread_local QCollator sensitive = turkishCollator(Qt::CaseSensitive);
    return cs == Qt::CaseSensitive ? sensitive : insensitive;
}

} // namespace

namespace TurkishText {

QString ToUpper(const QString &text)
{
    return mapLetters(text, [](char32_t c) -> char32_t {
        if (c == u'i')
            return kDottedCapitalI;
        if (c == kDotlessSmallI)
            return u'I';
        return QChar::toUpper(c);
    });
}

QString ToLower(const QString &text)
{
    return mapLetters(text, [](char32_t c) -> char32_t {
        if (c == u'I')
            return kDotlessSmallI;
        if (c == kDottedCapitalI)
            return u'i';
        return QChar::toLower(c);
    });
}

bool SameText(const QString &a, const QString &b)
{
    return Fold(a) == Fold(b);
}

bool ContainsText(const QString &text, const QString &part)
{
    return Fold(text).contains(Fold(part));
}

bool StartsText(const QString &text, const QString &part)
{
    return Fold(text).startsWith(Fold(part));
}

bool EndsText(const QString &text, const QString &part)
{
    return Fold(text).endsWith(Fold(part));
}

int Collate(const QString &a, const QString &b, Qt::CaseSensitivity cs)
{
    const int r = collator(cs).compare(a, b);
    if (r != 0 || cs == Qt::CaseInsensitive)
        return r;
    // Texts the collation cannot tell apart (only ignorable characters
    // differ) still get a fixed order, so that a sort is repeatable.
    return a.compare(b);
}

} // namespace TurkishText
