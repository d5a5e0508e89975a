#pragma once
// The LOGO ERP connector.
#include "kvUniDM.h"

class TkvLOGODataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvLOGODataMod(QObject *owner = nullptr);
    void ConnectToDB() override;
    // The LOGO databases take the extra tables without a collation clause.
    bool ExtraTablesWithCollation() const override { return false; }
};
