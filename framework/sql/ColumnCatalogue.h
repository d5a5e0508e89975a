#pragma once
// The columns of the ERP tables a connector writes, transcribed once from the
// ERP's layout so that every INSERT the connector builds is checked against
// them (SqlInsert). An ERP whose editions differ in their columns (an older
// layout that lacks some, a product with three layouts) names its editions,
// and each column that not every edition has carries the editions it is in.
//
// The text of a catalogue: one table a line, "Table: Column, Column, …"; a
// column that only some editions have is followed by their names in brackets,
// "Column [market]" or "Column [v15 v16]"; "#" starts a comment. A line that
// ends with a comma goes on on the next line (the wide tables of an ERP). Names compare
// without regard to case, as the ERPs' collations compare them.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// A set of editions: a bit per edition, in the order the catalogue names them.
using Editions = quint32;
inline constexpr Editions AllEditions = ~Editions(0);

class CatalogueTable {
public:
    const QString &name() const { return FName; }
    // The columns the editions have, in the table's order.
    QStringList columns(Editions editions = AllEditions) const;
    // Whether any edition has the column, and whether all of `editions` have it.
    bool has(const QString &column) const { return FIndex.contains(column.toUpper()); }
    bool has(const QString &column, Editions editions) const;

private:
    friend class ColumnCatalogue;
    struct Column {
        QString name;
        Editions editions;
    };
    QString FName;
    QList<Column> FColumns;
    QHash<QString, int> FIndex; // upper-case name -> index
};

class ColumnCatalogue {
public:
    // Parses the text; `editionNames` name the editions in bit order. A line
    // that cannot be read, an unknown edition or a column named twice raises
    // KvError naming the line.
    static ColumnCatalogue parse(const QString &text, const QStringList &editionNames = {});
    // The same from a file (UTF-8); KvIOError when it cannot be read.
    static ColumnCatalogue load(const QString &fileName, const QStringList &editionNames = {});

    // The bit of an edition name; KvError for a name the catalogue does not know.
    Editions edition(const QString &name) const;
    // A table by name, without regard to case: nullptr when the catalogue has none.
    const CatalogueTable *find(const QString &table) const;
    // The same; KvError when the catalogue has no such table.
    const CatalogueTable &table(const QString &table) const;
    QStringList tableNames() const;

private:
    QStringList FEditions;
    QList<std::shared_ptr<CatalogueTable>> FTables;
    QHash<QString, int> FIndex; // upper-case name -> index
};
