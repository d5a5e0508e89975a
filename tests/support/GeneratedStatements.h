#pragma once
// A connector's generated statements as a table: each row names a kind of
// statement and drives the connector to send it, and what the recording
// session received is filed under the row's name. The set feeds the live
// layer and the structural check; a connector's tests fill the table with
// their own rows, most of them of the shapes below.
#include "ConnectorTestKit.h"
#include "MemoryStream.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace testkit {

// What every connector exports to a handheld (the start record last), with
// the paging key "0" and customer 5.
inline void masterDataExports(TkvUniversalDataMod &dm, TStream &S)
{
    dm.CreateStokStream(S, QStringLiteral("0"));
    dm.CreateBirimStream(S, QStringLiteral("0"));
    dm.CreateCariStream(S, QStringLiteral("0"));
    dm.CreateDepoStream(S);
    dm.CreatePersonelStream(S);
    dm.CreateBankalarStream(S);
    dm.CreateKasalarStream(S);
    dm.CreateEnvanterStream(S);
    dm.CreateEkstreStream(5, S);
    dm.StartSend(S);
}

// K: the connector under test (a ConnectorUnderTest), already connected.
template <class K>
class GeneratedTable {
public:
    using Drive = std::function<void(K &)>;
    using Document = std::function<MemoryStream()>;

    // A row of the connector's own.
    GeneratedTable &row(const QString &name, Drive drive)
    {
        FRows.push_back({name, std::move(drive)});
        return *this;
    }
    // An invoice of each kind, read from a fresh `document()`: "invoice <kind>".
    GeneratedTable &invoices(std::initializer_list<TFaturaTip> kinds, const Document &document)
    {
        return eachKind("invoice %1", kinds, document, &TkvUniversalDataMod::ReadFatura);
    }
    // A transfer of each kind, read from a fresh `document()`: "transfer <kind>".
    GeneratedTable &transfers(std::initializer_list<TDepoHareketTip> kinds, const Document &document)
    {
        return eachKind("transfer %1", kinds, document, &TkvUniversalDataMod::ReadDepoHareket);
    }
    // One collection: "collection".
    GeneratedTable &collection(const Document &document)
    {
        return row(QStringLiteral("collection"), [document](K &k) {
            MemoryStream S = document();
            k.dm->ReadCariIslem(0, S);
        });
    }
    // The exports `calls` makes, into one stream: "export".
    GeneratedTable &exports(std::function<void(K &, TStream &)> calls)
    {
        return row(QStringLiteral("export"), [calls = std::move(calls)](K &k) {
            MemoryStream S;
            calls(k, S);
        });
    }
    // The queries the forms run, each run as a form runs it, so that the
    // parser step reads them too: "list".
    GeneratedTable &lists(std::function<QStringList(K &)> queries)
    {
        return row(QStringLiteral("list"), [queries = std::move(queries)](K &k) {
            for (const QString &sql : queries(k))
                k.db->select(sql);
        });
    }

    // Drives `k` through the rows in order and adds what each made it send to
    // `out`, named by `pattern` ("%1" the row's name: "market %1" for one
    // edition). The recording is emptied after each row: a first row that
    // drives nothing takes what connecting sent.
    void run(K &k, std::vector<GeneratedScript> &out, const QString &pattern = QStringLiteral("%1")) const
    {
        for (const Row &r : FRows) {
            r.drive(k);
            const QString name = pattern.arg(r.name);
            for (const QString &s : k.sent())
                out.push_back({name, s});
            k.db->statements.clear();
        }
    }

private:
    template <class Kind>
    GeneratedTable &eachKind(const char *name, std::initializer_list<Kind> kinds, const Document &document,
                             void (TkvUniversalDataMod::*read)(Kind, TStream &))
    {
        for (const Kind tip : kinds)
            row(QString::fromLatin1(name).arg(int(tip)), [tip, document, read](K &k) {
                MemoryStream S = document();
                (static_cast<TkvUniversalDataMod &>(*k.dm).*read)(tip, S);
            });
        return *this;
    }

    struct Row {
        QString name;
        Drive drive;
    };
    std::vector<Row> FRows;
};

// What the live layer sends is the set the recording tests check too: every
// statement structurally sound against the ERP's schema fixture, and every
// kind of `kinds` among the names. The names, for the connector's own checks.
inline QStringList expectSoundCovering(const std::vector<GeneratedScript> &scripts, const TsqlSchema &schema,
                                       std::initializer_list<QString> kinds)
{
    QStringList names;
    for (const GeneratedScript &g : scripts) {
        names << g.name;
        const QStringList problems = TsqlStructure::problems(g.sql, &schema);
        EXPECT_TRUE(problems.isEmpty()) << g.name.toStdString() << ": " << problems.join(u'\n').toStdString() << "\n"
                                        << g.sql.toStdString();
    }
    for (const QString &kind : kinds)
        EXPECT_TRUE(names.contains(kind)) << kind.toStdString();
    return names;
}

} // namespace testkit
