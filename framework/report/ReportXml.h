#pragma once
// The template file: our own XML (framework/report/FORMAT.md), kept under the
// ".fr3" names the system uses. Reading and writing are exact inverses, so a
// template saved by the designer loads into the engine unchanged.
#include "ReportModel.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// Throws KvReportError with the line and column of the first fault.
ReportTemplate reportFromXml(const QByteArray &xml);
QByteArray reportToXml(const ReportTemplate &report);

// The attributes of an object, a band or a page as the file writes them,
// defaults included (the designer's properties; a memo's text as "Text").
QList<QPair<QString, QString>> reportAttributes(const ReportObject &o);
QList<QPair<QString, QString>> reportAttributes(const ReportBand &b);
QList<QPair<QString, QString>> reportAttributes(const ReportPage &p);
// The same with one attribute changed, read as the file is read; throws
// KvReportError when the attribute is unknown or the value is not one it takes.
ReportObject reportWithAttribute(const ReportObject &o, const QString &name, const QString &value);
ReportBand reportWithAttribute(const ReportBand &b, const QString &name, const QString &value);
ReportPage reportWithAttribute(const ReportPage &p, const QString &name, const QString &value);
