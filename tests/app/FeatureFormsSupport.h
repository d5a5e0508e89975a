#pragma once
// The feature forms' tests: the forms reach the connector through the
// program-wide variable, show their messages through the recording sink and
// open their modal windows through the test's answer.
#include "BaseMain.h"
#include "FormatSettings.h"
#include "Grid.h"
#include "MessageSink.h"
#include "TestSupport.h"
#include "kvUniDM.h"

#include <QCoreApplication>

// Makes a connector the program's for the scope.
class ProgramConnector {
public:
    explicit ProgramConnector(TkvUniversalDataMod *dm) { kvUniversalDataMod = dm; }
    ~ProgramConnector() { kvUniversalDataMod = nullptr; }
};

// A connector of the test's own on a SQLite database in the program folder,
// with the salesmen, cash desks and warehouses the forms' look-ups list.
class SqliteFormsConnector : public TkvUniversalDataMod {
public:
    explicit SqliteFormsConnector(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
    void ConnectToDB() override
    {
        DbConnectionSettings s;
        s.serverType = ssSQLite;
        s.database = ExeDir() + QStringLiteral("ERP.sqlite");
        openConnection(s);
    }
    QString SelectPersonelSQL() override
    {
        return QStringLiteral("SELECT 5 AS KARTNO, 'Mehmet Öztürk' AS ADSOYAD UNION ALL SELECT 6, 'Ali Kaya'");
    }
    QString SelectKasaSQL() override { return QStringLiteral("SELECT 1 AS IND, 'K01' AS SUBEADI, 'Merkez Kasa' AS KASAADI"); }
    QString SelectDepoSQL() override { return QStringLiteral("SELECT 1 AS IND, 'MERKEZ' AS DEPOKODU, 'Merkez Depo' AS DEPOADI"); }
};

// A main window for the forms that read the settings file.
class SettingsMainWindow : public TBaseMainForm {
public:
    SettingsMainWindow() { FormCreate(); }
};

// The texts a grid shows in a column, row by row.
inline QStringList columnTexts(TGrid *grid, const QString &field)
{
    TGridView *v = grid->View();
    const int c = v->ColumnOfField(field);
    QStringList texts;
    for (int r : v->FilteredRecords())
        texts << v->GridModel()->DisplayText(r, c).trimmed();
    return texts;
}

inline QString footer(TGrid *grid, const QString &field)
{
    return grid->View()->FooterText(grid->View()->ColumnOfField(field));
}

// Lets queued calls (a form closing itself) run.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
