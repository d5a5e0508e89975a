#pragma once
// The template file: our own XML (framework/report/FORMAT.md), kept under the
// ".fr3" names the system uses. Reading and writing are exact inverses, so a
// template saved by the designer loads into the engine unchanged.
#include "ReportModel.h"

#include <QByteArray>

// Throws KvReportError with the line and column of the first fault.
ReportTemplate reportFromXml(const QByteArray &xml);
QByteArray reportToXml(const ReportTemplate &report);
