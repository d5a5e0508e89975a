#pragma once
// How well one colour reads on another, as the contrast ratio of their
// relative luminances (1 to 21; body text wants 4.5, large or disabled text
// at least 3). The skins are generated to keep their texts readable by it,
// and the tests measure drawn texts with it.
#include <QColor>

#include <algorithm>
#include <cmath>

namespace ColourContrast {

inline double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline double ratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace ColourContrast
