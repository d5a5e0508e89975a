#pragma once
// The Mikro ERP connector.
#include "kvUniDM.h"

class TkvMikroDataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvMikroDataMod(QObject *owner = nullptr);
    void ConnectToDB() override;
};
