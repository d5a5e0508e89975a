#include "kv4m1ADM.h"

Tkv4m1ADM::Tkv4m1ADM(QObject *owner) : TkvUniversalDataMod(owner) {}

void Tkv4m1ADM::ConnectToDB()
{
    RaiseConnectorNotAvailable(QStringLiteral("4M1A"));
}
