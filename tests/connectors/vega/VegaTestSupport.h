#pragma once
// The VEGA connector in a temporary program folder, connected to a recording
// session that resolves firm "001" and period 2026 to ids 1 and 1 (the
// prefixes F0001 and D0001): the tests give the rows the ERP answers and
// read the statements the connector sent. Every statement a test makes it
// send is put through the structural check against the VEGA schema fixture,
// reads included, when the test ends.
#include "ConnectorTestKit.h"
#include "HandheldDocuments.h"
#include "ConnectorRecords.h"
#include "IncomingRecords.h"
#include "VegaTables.h"
#include "kvVEGADM.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vegatest {

using testkit::kNow;

inline const TsqlSchema &schema()
{
    static const TsqlSchema s =
        testkit::erpSchema("vega").tablePrefixes(QStringLiteral("F[0-9]{4}(D[0-9]{4})?"));
    return s;
}

inline const QString kFirmaDonemSql = QStringLiteral(
    "Select F.IND AS FIRMA, D.IND AS DONEM from TBLFIRMA F  LEFT OUTER JOIN TBLDONEM D ON D.FIND = F.IND  WHERE F.KOD "
    "= N'001' AND D.FIND = F.IND  AND D.DONEM = 2026");

inline const QByteArray kDatabase = "[DATABASE]\r\nDATABASE=VEGA\r\nSERVER=erp\r\nUSER=sa\r\nFIRMAADI=001\r\n"
                                    "DONEMADI=2026\r\n";

// The settings-file text with the database above: added to a DATABASE
// section that names no database, or as a section of its own.
inline QByteArray withDatabase(const QByteArray &settings)
{
    return testkit::withDatabase(settings, kDatabase);
}

// A connector with the given settings-file text; `firma` and `donem` are the
// ids the ERP answers for the firm and the period.
struct Vega : testkit::ConnectorUnderTest<TkvVEGADataMod> {
    explicit Vega(const QByteArray &settings = QByteArray(), QVariant firma = 1, QVariant donem = 1)
        : ConnectorUnderTest(withDatabase(settings))
    {
        dm->setSessionOpener([this, firma, donem](const DbConnectionSettings &s) {
            opened = s;
            auto session = std::make_unique<RecordingSession>();
            if (firma.isValid())
                session->answer(kFirmaDonemSql, {"FIRMA", "DONEM"}, {{firma, donem}});
            db = session.get();
            return std::unique_ptr<DbSession>(std::move(session));
        });
    }
    void expectSound() const { ConnectorUnderTest::expectSound(schema()); }
    // Whether a statement containing `part` was sent.
    bool sentContaining(const QString &part) const
    {
        for (const QString &s : sent())
            if (s.contains(part))
                return true;
        return false;
    }
};

// A test of the connector: its statements pass the structural check.
using VegaTest = testkit::ConnectorTest<Vega>;

// --- records
using namespace testkit::documents;

template <class R>
R recordAt(const MemoryStream &S, qint64 offset)
{
    R r;
    std::memcpy(&r, S.Memory() + offset, sizeof(R));
    return r;
}

inline MemoryStream fatura(std::initializer_list<TFaturaSatirRec> lines, TFaturaBaslikRec h = faturaBaslik())
{
    return document(h, lines);
}

// A transfer from warehouse 3 to warehouse 5.
inline MemoryStream transfer(std::initializer_list<TDepoHareketSatirRec> lines, TDepoHareketBaslikRec h = depoBaslik(3, 5))
{
    return document(h, lines);
}

// A collection header with its special codes.
inline TCariIslemBaslikRec tahsilatBaslikKodlu(int lines, double total)
{
    TCariIslemBaslikRec h = tahsilatBaslik(lines, total);
    StrToWideArray(u"BÖLGE1", h.OZELKOD1);
    StrToWideArray(u"K2", h.OZELKOD2);
    StrToWideArray(u"K3", h.OZELKOD3);
    return h;
}

// A script the connector generated, named for the live layer.
using Generated = testkit::GeneratedScript;
// Every import kind and every export and list query, as a recording
// session received them.
std::vector<Generated> generatedScripts();

} // namespace vegatest
