#pragma once
// A staff request the office turns into a warehouse transfer: the request is
// read with the connector's own queries, written as the handheld's transfer
// records, and those are imported as a transfer by the connector.
#include "MemoryStream.h"

#include <QString>

#include <functional>

class TkvUniversalDataMod;

namespace StaffRequest {

// What a connector says about its ERP's requests.
struct Road {
    // The request, one row: ID, TARIH, PLASIYER, DEPO (the salesman's
    // warehouse, where the goods go) and TUTAR.
    QString requestSql;
    // Its lines, a row each: STOKID, BIRIMID, MIKTAR.
    QString linesSql;
    // The warehouse the goods leave.
    int fromDepo = 0;
    // The error a request that is not found raises ("%1": the request's ID);
    // empty, nothing is read further and nothing happens.
    QString notFound;
    // The error a request without lines raises; empty, the header alone goes
    // to the import, which books nothing.
    QString withoutLines;
};

// Reads request `id` as `road` says, time-stamped by the connector's clock,
// and hands the rewound transfer stream to `import` (the connector's
// transfer import on the staff-request road).
void toTransfer(TkvUniversalDataMod &dm, int id, const Road &road, const std::function<void(TStream &)> &import);

} // namespace StaffRequest
