#pragma once
// The LOGO ERP connector.
#include "kvUniDM.h"

class TkvLOGODataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvLOGODataMod(QObject *owner = nullptr);
    void ConnectToDB() override;
};
