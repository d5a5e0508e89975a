#pragma once
// The Codes connector in a temporary program folder, connected to a recording
// session: the tests give the rows the ERP answers and read the statements
// the connector sent. Every statement a test makes it send is put through the
// structural check against the Codes schema fixture, reads included, when the
// test ends.
#include "CodesTables.h"
#include "ConnectorTestKit.h"
#include "HandheldDocuments.h"
#include "IncomingRecords.h"
#include "kvCodesDM.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace codestest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s = testkit::erpSchema("codes");
    return s;
}

// A connector with the given settings-file text (the DATABASE section names
// the firm database unless the text has one of its own).
struct Codes : testkit::ConnectorUnderTest<TkvCodesDataMod> {
    explicit Codes(const QByteArray &settings = "[CODES]\r\nUSER=7\r\n")
        : ConnectorUnderTest(settings.contains("[DATABASE]")
                                 ? settings
                                 : settings + "\r\n[DATABASE]\r\nDATABASE=FIRMA01\r\nSERVER=erp\r\nUSER=sa\r\n"
                                              "FIRMAADI=001\r\nDONEMADI=2026\r\n")
    {
    }
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
};

using testkit::ownerOnly;

// A test of the connector: its statements pass the structural check.
using CodesTest = testkit::ConnectorTest<Codes>;

// --- records of the handhelds
using namespace testkit::documents;

// A script the connector generated, named for the live layer.
using Generated = testkit::GeneratedScript;
// The import scripts of both editions and the export queries, as a
// recording session received them.
std::vector<Generated> generatedScripts();

} // namespace codestest
