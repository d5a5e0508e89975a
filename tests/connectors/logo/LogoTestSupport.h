#pragma once
// The LOGO connector in a temporary program folder, connected to a recording
// session that resolves firm "ACME" and period year 2026 to firm 1 and
// period 3 (LG_001_03_): the tests give the rows LOGO answers and read the
// statements the connector sent. Every statement a test makes it send is put
// through the structural check against the LOGO schema fixture, reads
// included, when the test ends.
#include "ConnectorTestKit.h"
#include "LogoSql.h"
#include "LogoTables.h"
#include "kvLOGODM.h"

#include <gtest/gtest.h>

#include <cstring>

namespace logotest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s =
        testkit::erpSchema("logo").tablePrefixes(QStringLiteral("L[GV]_[0-9]{3,}_([0-9]{2,}_)?"));
    return s;
}

inline QString firmaDonemSql(const QString &firma = QStringLiteral("ACME"), const QString &donem = QStringLiteral("2026"))
{
    return LogoSql::firmaDonem(firma, donem);
}

inline const QByteArray kDatabase = "[DATABASE]\r\nDATABASE=LOGODB\r\nSERVER=erp\r\nUSER=sa\r\nFIRMAADI=ACME\r\n"
                                    "DONEMADI=2026\r\n";

// The settings-file text with the database above, unless it names its own.
inline QByteArray withDatabase(const QByteArray &settings)
{
    return testkit::withDatabase(settings, kDatabase);
}

// A connector with the given settings-file text; `firma` and `donem` are the
// numbers LOGO answers for the firm name and the period year.
struct Logo : testkit::ConnectorUnderTest<TkvLOGODataMod> {
    explicit Logo(const QByteArray &settings = QByteArray(), QVariant firma = 1, QVariant donem = 3)
        : ConnectorUnderTest(withDatabase(settings))
    {
        dm->setSessionOpener([this, firma, donem](const DbConnectionSettings &s) {
            opened = s;
            auto session = std::make_unique<RecordingSession>();
            session->answer(firmaDonemSql(), {"FIRMA", "DONEM", "FIRMAID", "DONEMID"},
                            {{QStringLiteral("ACME"), QStringLiteral("2026"), firma, donem}});
            db = session.get();
            return std::unique_ptr<DbSession>(std::move(session));
        });
    }
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
};

// A test of the connector: its statements pass the structural check.
using LogoTest = testkit::ConnectorTest<Logo>;

// The lines of a script that start with `start` (an insert's column line),
// each with the line after it (its values).
inline QList<QStringList> insertsOf(const QStringList &lines, const QString &start)
{
    QList<QStringList> out;
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(start))
            out << QStringList{lines[i], lines[i + 1]};
    return out;
}

// The columns of an insert's column line.
inline qsizetype columnCount(const QString &insertLine)
{
    return insertLine.count(u',') + 1;
}

template <class R>
R recordAt(const MemoryStream &S, qint64 index)
{
    R r;
    std::memcpy(&r, S.Memory() + index * qint64(sizeof(R)), sizeof(R));
    return r;
}

inline TDateTime at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return DateTimeConv::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, n, s)));
}

using Generated = testkit::GeneratedScript;
// Every kind of statement the connector sends or returns, from one connector
// with filters, both table layouts and every list.
std::vector<Generated> generatedScripts();

} // namespace logotest
