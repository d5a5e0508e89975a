#include "kvCodesDM.h"

TkvCodesDataMod::TkvCodesDataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

void TkvCodesDataMod::ConnectToDB()
{
    RaiseConnectorNotAvailable(QStringLiteral("Codes"));
}
