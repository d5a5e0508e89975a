#pragma once
// What the feature forms share: the program-wide connector as a reference,
// their queries bound to its connection (opened through its openQ, which
// files a failing statement), the prefix of the extra tables, the error box,
// and the map address of a position.
#include "FormQuery.h"
#include "Grid.h"
#include "kvUniDM.h"

#include <QString>

class QWidget;

namespace ConnectorForms {

// The connector; KvError when the program has none.
TkvUniversalDataMod &Connector();
// Binds the query to the connector's connection and opens it through openQ.
void BindToConnector(TFormQuery *query);
// The extra tables' prefix with the period part and the firm prefix, checked.
QString TablePrefix();
// The error in the standard error box (the database's message as it came).
void ShowError(QWidget *form, const QString &message);
// The web address of the map search page at a position; "." in the numbers
// whatever the display separators.
QString MapAddress(double latitude, double longitude);
// Hands the map address of the query's current position to the desktop:
// nothing without a current record; a refusal is shown.
void ShowOnMap(QWidget *form, const TFormQuery &query);

} // namespace ConnectorForms
