#pragma once
// The e-document component's product matches are stored in TBLEFATURASTOK
// from the caller's line table; every ERP copies the same columns.
#include <QStringList>

// The stored columns and, in the same order, the line-table columns each is taken from.
void EFaturaStokColumns(QStringList &targets, QStringList &sources);
