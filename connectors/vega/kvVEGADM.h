#pragma once
// The VEGA ERP connector.
#include "kvUniDM.h"

class TkvVEGADataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvVEGADataMod(QObject *owner = nullptr);
    void ConnectToDB() override;
};
