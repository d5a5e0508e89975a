#pragma once
// The 4M1A ERP connector.
#include "kvUniDM.h"

class Tkv4m1ADM : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit Tkv4m1ADM(QObject *owner = nullptr);
    void ConnectToDB() override;
};
