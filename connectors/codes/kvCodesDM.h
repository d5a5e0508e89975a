#pragma once
// The Codes ERP connector.
#include "kvUniDM.h"

class TkvCodesDataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvCodesDataMod(QObject *owner = nullptr);
    void ConnectToDB() override;
};
