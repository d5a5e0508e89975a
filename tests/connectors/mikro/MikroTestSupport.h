#pragma once
// The Mikro connector in a temporary program folder, connected to a recording
// session: the tests give the rows the ERP answers and read the statements
// the connector sent. Every statement a test makes it send is put through the
// structural check against the Mikro schema fixture, reads included, when the
// test ends.
#include "ConnectorTestKit.h"
#include "MikroTables.h"
#include "kvMikroDM.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace mikrotest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s = testkit::erpSchema("mikro");
    return s;
}

// The DATABASE section of a firm of the given Mikro version ("16", "17"
// with "16" as well, "15", "14"; empty: none of them set).
inline QByteArray settingsFor(const QByteArray &version, const QByteArray &more = QByteArray())
{
    QByteArray s = "[DATABASE]\r\nDATABASE=MikroDB_V16_FIRMA\r\nSERVER=erp\r\nUSER=sa\r\n";
    if (version == "17")
        s += "MIKRO16=1\r\nMIKRO17=1\r\n";
    else if (!version.isEmpty())
        s += "MIKRO" + version + "=1\r\n";
    return s + more;
}

// The view is there already: connecting asks for it and creates nothing.
inline void viewExists(RecordingSession &db)
{
    db.answer(MikroSql::birimViewExistsSql(), {"N"}, {{1}});
}

struct Mikro : testkit::ConnectorUnderTest<TkvMikroDataMod> {
    explicit Mikro(const QByteArray &settings = settingsFor("16")) : ConnectorUnderTest(settings) {}
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
};

using MikroTest = testkit::ConnectorTest<Mikro>;

using Generated = testkit::GeneratedScript;
// The exports, mapping fills and list texts of both key modes, as a recording
// session received them.
std::vector<Generated> generatedStatements();

} // namespace mikrotest
