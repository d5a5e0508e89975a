#include "kvLOGODM.h"

TkvLOGODataMod::TkvLOGODataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

void TkvLOGODataMod::ConnectToDB()
{
    RaiseConnectorNotAvailable(QStringLiteral("LOGO"));
}
