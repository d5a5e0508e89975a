#pragma once
// The Korvane ERP connector.
#include "kvUniDM.h"

class TkvKorvaneDataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvKorvaneDataMod(QObject *owner = nullptr);
    void ConnectToDB() override;
};
