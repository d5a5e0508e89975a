/*
 * Looks up parts of a report template by name, hands out names not yet taken, and turns band and
 * object kinds into text and back. Every name comparison goes through one case-insensitive helper,
 * so lookups, kind parsing and new names agree on what counts as the same name. The finders return
 * pointers into the template's own lists, which stay valid only until those lists change.
 */
#include "ReportModel.h"

#include <array>
#include <utility>

namespace {
// Two empty names are equal too, so looking up an empty name finds the first unnamed entry.
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Both directions of the conversion read this table: a kind without a row gets an empty name and
// cannot be parsed back. A new row needs the array size raised as well.
constexpr std::array<std::pair<ReportBandKind, const char *>, 10> kBandNames{{
    {ReportBandKind::ReportTitle, "ReportTitle"},
    {ReportBandKind::PageHeader, "PageHeader"},
    {ReportBandKind::ColumnHeader, "ColumnHeader"},
    {ReportBandKind::GroupHeader, "GroupHeader"},
    {ReportBandKind::MasterData, "MasterData"},
    {ReportBandKind::DetailData, "DetailData"},
    {ReportBandKind::GroupFooter, "GroupFooter"},
    {ReportBandKind::ReportSummary, "ReportSummary"},
    {ReportBandKind::ColumnFooter, "ColumnFooter"},
    {ReportBandKind::PageFooter, "PageFooter"},
}};

constexpr std::array<std::pair<ReportObjectKind, const char *>, 5> kObjectNames{{
    {ReportObjectKind::Memo, "Memo"},
    {ReportObjectKind::Line, "Line"},
    {ReportObjectKind::Shape, "Shape"},
    {ReportObjectKind::Picture, "Picture"},
    {ReportObjectKind::Barcode, "Barcode"},
}};
} // namespace

ReportParam *ReportQuery::param(const QString &name)
{
    for (ReportParam &p : Params)
        if (same(p.Name, name))
            return &p;
    return nullptr;
}

ReportVariable *ReportTemplate::variable(const QString &name)
{
    for (ReportVariable &v : Variables)
        if (same(v.Name, name))
            return &v;
    return nullptr;
}

ReportQuery *ReportTemplate::query(const QString &name)
{
    for (ReportQuery &q : Queries)
        if (same(q.Name, name))
            return &q;
    return nullptr;
}

// Searches across all pages; when two bands share a name, the one on the earlier page wins.
ReportBand *ReportTemplate::band(const QString &name)
{
    for (ReportPage &page : Pages)
        for (ReportBand &b : page.Bands)
            if (same(b.Name, name))
                return &b;
    return nullptr;
}

ReportObject *ReportTemplate::object(const QString &name)
{
    for (ReportPage &page : Pages)
        for (ReportBand &b : page.Bands)
            for (ReportObject &o : b.Objects)
                if (same(o.Name, name))
                    return &o;
    return nullptr;
}

// Variables are left out, so a generated name may equal a variable's. Duplicates and empty names
// stay in the list.
QStringList ReportTemplate::names() const
{
    QStringList out;
    for (const ReportQuery &q : Queries)
        out << q.Name;
    for (const ReportPage &page : Pages) {
        out << page.Name;
        for (const ReportBand &b : page.Bands) {
            out << b.Name;
            for (const ReportObject &o : b.Objects)
                out << o.Name;
        }
    }
    return out;
}

QString ReportTemplate::uniqueName(const QString &stem) const
{
    const QStringList taken = names();
    // Takes the lowest free number, filling gaps: with Memo1 and memo3 present, the stem Memo
    // gives Memo2. Nothing is reserved, so a second call before the name is used returns it again.
    for (int i = 1;; ++i) {
        const QString name = stem + QString::number(i);
        if (!taken.contains(name, Qt::CaseInsensitive))
            return name;
    }
}

QString reportBandKindName(ReportBandKind kind)
{
    for (const auto &[k, n] : kBandNames)
        if (k == kind)
            return QLatin1String(n);
    return QString();
}

// On an unknown name, kind keeps the caller's value; only the result tells failure.
bool reportBandKindFromName(const QString &name, ReportBandKind &kind)
{
    for (const auto &[k, n] : kBandNames)
        if (same(name, QLatin1String(n))) {
            kind = k;
            return true;
        }
    return false;
}

QString reportObjectKindName(ReportObjectKind kind)
{
    for (const auto &[k, n] : kObjectNames)
        if (k == kind)
            return QLatin1String(n);
    return QString();
}

bool reportObjectKindFromName(const QString &name, ReportObjectKind &kind)
{
    for (const auto &[k, n] : kObjectNames)
        if (same(name, QLatin1String(n))) {
            kind = k;
            return true;
        }
    return false;
}

ReportObject reportNewObject(ReportObjectKind kind)
{
    ReportObject o;
    o.Kind = kind;
    switch (kind) {
    case ReportObjectKind::Memo:
        o.Width = 40;
        o.Height = 5;
        break;
    case ReportObjectKind::Line:
        o.Width = 40;
        // A line ends at Top + Height, so zero height makes it horizontal.
        o.Height = 0;
        break;
    case ReportObjectKind::Shape:
    case ReportObjectKind::Picture:
        o.Width = 30;
        o.Height = 20;
        break;
    case ReportObjectKind::Barcode:
        o.Width = 40;
        o.Height = 20;
        break;
    }
    return o;
}

QImage reportImage(const QImage &image)
{
    return image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
}
