#pragma once
// The one place where LOGO table names are made. LOGO keeps a set of tables
// per firm ("LG_001_CLCARD") and, inside a firm, per accounting period
// ("LG_001_01_INVOICE"); its summary views carry "LV_" ("LV_001_01_GNTOTCL"),
// except in the older table layout, which has tables of the same name under
// "LG_". The product's own extra tables take the period prefix
// ("LG_001_01_TBLKVZIYARET"), a few the firm prefix. LOGO's system tables
// (L_CAPIFIRM, LG_SLSMAN, …) carry no number and are written as they are.
//
// The firm and period numbers are those the connector holds (FFirma,
// FDonem); they must be decimal digits, so that no setting or caller can put
// anything else into a statement through a table name.
#include "SqlInsert.h"

#include <QString>

class LogoNames {
public:
    // Raises KvConfigError when firma or donem holds anything but digits.
    LogoNames(const QString &firma, const QString &donem, bool olderLayout);

    const QString &firma() const { return FFirma; }
    const QString &donem() const { return FDonem; }
    bool olderLayout() const { return FOlder; }

    // FFirma, then "_" + FDonem with addDonem; wrapped as "LG_" + that + "_"
    // with addFirmaPrefix: LG_001_01_, LG_001_, 001_01, 001.
    QString prefix(bool addDonem, bool addFirmaPrefix) const;
    // A firm table: LG_001_CLCARD.
    QString firm(const QString &name) const { return prefix(false, true) + name; }
    // A period table: LG_001_01_INVOICE.
    QString period(const QString &name) const { return prefix(true, true) + name; }
    // A summary view: LV_001_01_GNTOTCL, or the table LG_001_01_GNTOTCL in
    // the older layout.
    QString view(const QString &name) const;
    // An extra table under the period prefix (the LOGO Parts' GetTablePrefix
    // (True, True)): LG_001_01_TBLPERSONELHELPER.
    QString extra(const QString &name) const { return period(name); }
    // An extra table under the firm prefix: LG_001_TBLEFATURAGONDERICI.
    QString firmExtra(const QString &name) const { return firm(name); }

    // Whether a LOGO table is kept per firm or per period; KvError for a name
    // that is neither.
    static bool isFirmTable(const QString &name);
    static bool isPeriodTable(const QString &name);
    // The firm or period table of that name.
    QString table(const QString &name) const;

    // An INSERT into a catalogued LOGO table (LogoTables), under its firm or
    // period name, with the columns of this layout: a column that only the
    // newer layout has is left out in the older one.
    SqlInsert insert(const QString &name) const;

private:
    QString FFirma, FDonem;
    bool FOlder;
};
