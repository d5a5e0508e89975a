#include "kvVEGADM.h"

TkvVEGADataMod::TkvVEGADataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

void TkvVEGADataMod::ConnectToDB()
{
    RaiseConnectorNotAvailable(QStringLiteral("VEGA"));
}
