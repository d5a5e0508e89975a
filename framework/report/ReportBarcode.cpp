/*
 * Turns an EAN-8 or EAN-13 number into a string of modules, 1 for a bar and 0 for a space, with a
 * second string marking the guard bars. The value is checked and its check digit added or verified
 * first; then guards and digit patterns are appended from left to right. The result has 67 modules
 * for EAN-8 and 95 for EAN-13.
 */
#include "ReportBarcode.h"

#include "ReportError.h"
#include "Tools.h"

namespace {
// Seven modules per digit. kR is the complement of kL, and kG is kR reversed: for 0 they are
// 0001101, 1110010 and 0100111.
const char *const kL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                            "0110001", "0101111", "0111011", "0110111", "0001011"};
const char *const kG[10] = {"0100111", "0110011", "0011011", "0100001", "0011101",
                            "0111001", "0000101", "0010001", "0001001", "0010111"};
const char *const kR[10] = {"1110010", "1100110", "1101100", "1000010", "1011100",
                            "1001110", "1010000", "1000100", "1001000", "1110100"};
// Which left digits of an EAN-13 use the even (G) set, chosen by the first digit.
const char *const kParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                 "LGGLLG", "LGGGLG", "LGLGLL", "LGLGGL", "LGGLGL"};

// Both strings grow by the same length, so one index names the same module in each.
void add(EanSymbol &s, const char *modules, bool guard)
{
    const QString m = QLatin1String(modules);
    s.Modules += m;
    s.Guards += QString(m.size(), guard ? u'1' : u'0');
}
} // namespace

EanSymbol reportEanSymbol(ReportBarcodeType type, const QString &value)
{
    const int length = type == ReportBarcodeType::EAN8 ? 8 : 13;
    const QString v = value.trimmed();
    bool digits = !v.isEmpty();
    // Only ASCII digits pass: digit() below subtracts '0' to index the tables, and QChar::isDigit
    // would also accept other scripts' digits.
    for (QChar c : v)
        digits &= c >= u'0' && c <= u'9';
    const QString kind = type == ReportBarcodeType::EAN8 ? QStringLiteral("EAN-8") : QStringLiteral("EAN-13");
    if (!digits || (v.size() != length && v.size() != length - 1))
        throw KvReportError(QStringLiteral("Geçersiz %1 barkodu: \"%2\"").arg(kind, value));
    const QString body = v.left(length - 1);
    const QString full = type == ReportBarcodeType::EAN8 ? Tools::AddEAN8CheckDigit(body) : Tools::AddEAN13CheckDigit(body);
    // A full-length value must equal its own completion: 12345670 passes as EAN-8, 12345671
    // throws.
    if (v.size() == length && v != full)
        throw KvReportError(QStringLiteral("%1 barkodunun kontrol hanesi yanlış: \"%2\"").arg(kind, value));

    EanSymbol s;
    s.Digits = full;
    auto digit = [&full](int i) { return full.at(i).unicode() - u'0'; };
    add(s, "101", true);
    if (type == ReportBarcodeType::EAN8) {
        for (int i = 0; i < 4; ++i)
            add(s, kL[digit(i)], false);
        add(s, "01010", true);
        for (int i = 4; i < 8; ++i)
            add(s, kR[digit(i)], false);
    } else {
        // The first digit gets no modules of its own: a 4 selects LGLLGG, so digits 2, 5 and 6
        // come from kG.
        const char *parity = kParity[digit(0)];
        for (int i = 1; i <= 6; ++i)
            add(s, parity[i - 1] == 'L' ? kL[digit(i)] : kG[digit(i)], false);
        add(s, "01010", true);
        for (int i = 7; i < 13; ++i)
            add(s, kR[digit(i)], false);
    }
    add(s, "101", true);
    return s;
}
