#pragma once
// The SQL texts of the Codes exports and lists. Every value enters through
// SqlLiteral (SQL Server) or, for keys from the handhelds, as an integer
// already checked by PagingKeySql.
#include "RecordLayout.h"

#include <QString>
#include <QStringList>

#include <span>

namespace CodesSql {
QString firmaDonemSql(const QString &firmaKodu, const QString &donemKodu);
// The paged exports: at most `pageSize` rows whose key is above `afterKey`
// (an integer text).
QString stokSql(int pageSize, const QString &afterKey);
QString birimSql(int pageSize, const QString &afterKey);
QString cariSql(int pageSize, const QString &afterKey);
QString pictureSql(const QString &afterKey);
QString depoSql();
QString personelSql();
QString bankaSql();
QString kasaSql();
QString visaKartSql();
QString envanterSql();
QString ekstreSql(int cariId);
QString faturaDetaySql(int baslikId);
QString startSendSql(bool market);
// EID: a comma-separated list of customer ids; anything but integers raises.
QString selectCariSql(const QString &EID, bool isNot);
QString readCariSql(const QString &EID);
QString logDataSql();
} // namespace CodesSql
