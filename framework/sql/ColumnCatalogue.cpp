#include "ColumnCatalogue.h"

#include "KvError.h"

#include <QFile>
#include <QRegularExpression>

namespace {
[[noreturn]] void badLine(int line, const QString &why)
{
    throw KvError(QStringLiteral("Sütun kataloğu, satır %1: %2").arg(line).arg(why));
}
} // namespace

QStringList CatalogueTable::columns(Editions editions) const
{
    QStringList out;
    for (const Column &c : FColumns)
        if ((c.editions & editions) == editions)
            out << c.name;
    return out;
}

bool CatalogueTable::has(const QString &column, Editions editions) const
{
    const auto it = FIndex.constFind(column.toUpper());
    return it != FIndex.constEnd() && (FColumns.at(it.value()).editions & editions) == editions;
}

ColumnCatalogue ColumnCatalogue::parse(const QString &text, const QStringList &editionNames)
{
    if (editionNames.size() > 32)
        throw KvError(QStringLiteral("Sütun kataloğu en çok 32 sürüm tanır"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression tableName(QStringLiteral("^[A-Za-z0-9_]+(\\.[A-Za-z0-9_]*){0,2}$"));
    static const QRegularExpression column(QStringLiteral("^([A-Za-z0-9_]+)\\s*(?:\\[([^\\]]*)\\])?$"));
    ColumnCatalogue catalogue;
    catalogue.FEditions = editionNames;
    const QStringList lines = text.split(lineBreak);
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        const qsizetype hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // A wide table goes on over the lines that follow a trailing comma.
        const int first = n;
        while (line.endsWith(u',') && n + 1 < lines.size()) {
            QString next = lines.at(++n);
            const qsizetype nextHash = next.indexOf(u'#');
            if (nextHash >= 0)
                next.truncate(nextHash);
            line += u' ' + next.trimmed();
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            badLine(first + 1, QStringLiteral("\"Tablo: Sütun, …\" bekleniyor"));
        auto table = std::make_shared<CatalogueTable>();
        table->FName = line.left(colon).trimmed();
        if (!tableName.match(table->FName).hasMatch())
            badLine(first + 1, QStringLiteral("tablo adı geçersiz: %1").arg(table->FName));
        if (catalogue.FIndex.contains(table->FName.toUpper()))
            badLine(first + 1, QStringLiteral("%1 tablosu iki kez var").arg(table->FName));
        for (const QString &item : line.mid(colon + 1).split(u',', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = column.match(item.trimmed());
            if (!m.hasMatch())
                badLine(first + 1, QStringLiteral("sütun geçersiz: %1").arg(item.trimmed()));
            Editions editions = AllEditions;
            if (m.capturedLength(2) > 0 || item.contains(u'[')) {
                editions = 0;
                for (const QString &e : m.captured(2).split(u' ', Qt::SkipEmptyParts)) {
                    const qsizetype bit = editionNames.indexOf(e);
                    if (bit < 0)
                        badLine(first + 1, QStringLiteral("bilinmeyen sürüm: %1").arg(e));
                    editions |= Editions(1) << bit;
                }
                if (editions == 0)
                    badLine(first + 1, QStringLiteral("%1 sütununun sürümü yok").arg(m.captured(1)));
            }
            const QString key = m.captured(1).toUpper();
            if (table->FIndex.contains(key))
                badLine(first + 1, QStringLiteral("%1.%2 iki kez var").arg(table->FName, m.captured(1)));
            table->FIndex.insert(key, int(table->FColumns.size()));
            table->FColumns.append({m.captured(1), editions});
        }
        catalogue.FIndex.insert(table->FName.toUpper(), int(catalogue.FTables.size()));
        catalogue.FTables.append(std::move(table));
    }
    return catalogue;
}

ColumnCatalogue ColumnCatalogue::load(const QString &fileName, const QStringList &editionNames)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw KvIOError(QStringLiteral("Dosya okunamadı: %1 (%2)").arg(fileName, f.errorString()));
    return parse(QString::fromUtf8(f.readAll()), editionNames);
}

Editions ColumnCatalogue::edition(const QString &name) const
{
    const qsizetype bit = FEditions.indexOf(name);
    if (bit < 0)
        throw KvError(QStringLiteral("Sütun kataloğunda böyle bir sürüm yok: %1").arg(name));
    return Editions(1) << bit;
}

const CatalogueTable *ColumnCatalogue::find(const QString &table) const
{
    const auto it = FIndex.constFind(table.toUpper());
    return it == FIndex.constEnd() ? nullptr : FTables.at(it.value()).get();
}

const CatalogueTable &ColumnCatalogue::table(const QString &table) const
{
    const CatalogueTable *t = find(table);
    if (!t)
        throw KvError(QStringLiteral("Sütun kataloğunda %1 tablosu yok").arg(table));
    return *t;
}

QStringList ColumnCatalogue::tableNames() const
{
    QStringList names;
    for (const auto &t : FTables)
        names << t->name();
    return names;
}
