#include "kvKorvaneDM.h"

TkvKorvaneDataMod::TkvKorvaneDataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

void TkvKorvaneDataMod::ConnectToDB()
{
    RaiseConnectorNotAvailable(QStringLiteral("Korvane"));
}
