#include "kvMikroDM.h"

TkvMikroDataMod::TkvMikroDataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

void TkvMikroDataMod::ConnectToDB()
{
    RaiseConnectorNotAvailable(QStringLiteral("Mikro"));
}
