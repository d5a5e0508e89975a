#pragma once
// The six ERP kinds of the GENEL/ERPTIPI setting and the connector class each creates.
#include <QString>

class QObject;
class TkvUniversalDataMod;

// The connector class name of an ERP kind, compared without regard to case
// ("logo" is LOGO); empty for any other value, such as "LOGO2".
QString ConnectorClassForKind(const QString &kind);
// Creates and initialises the connector of that kind with `owner`, or returns
// nullptr for no kind. Exceptions of the connector's creation pass through.
TkvUniversalDataMod *CreateConnectorForKind(const QString &kind, QObject *owner);
