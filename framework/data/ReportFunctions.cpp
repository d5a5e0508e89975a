#include "ReportFunctions.h"

#include "BaseDataMod.h"
#include "KvError.h"
#include "ReportUi.h"

TReportFunctions::TReportFunctions(std::function<TBaseDataModule *()> dataModule) : FDataModule(std::move(dataModule)) {}

TBaseDataModule &TReportFunctions::module() const
{
    TBaseDataModule *m = FDataModule ? FDataModule() : nullptr;
    if (!m)
        throw KvError(QStringLiteral("Veri modülü yok"));
    return *m;
}

bool TReportFunctions::LoadReport(const QString &FN)
{
    return module().LoadReport(FN);
}

void TReportFunctions::ShowReport()
{
    module().PreviewReport(false, true, QString());
}

void TReportFunctions::DesignReport()
{
    module().DesignReport();
}

void TReportFunctions::AddReportVariable(const QString &Name, const QVariant &Value)
{
    module().report.SetVariable(Name, Value);
}

void TReportFunctions::SetQueryParam(const QString &qName, const QString &paramName, const QVariant &paramValue)
{
    module().SetQueryParam(qName, paramName, paramValue);
}

void TReportFunctions::SetQuerySQL(const QString &qName, const QString &SQL)
{
    module().SetQuerySQL(qName, SQL);
}

void TReportFunctions::AddQueryToSQL(const QString &qName, const QString &SQL)
{
    module().AddQuerySQL(qName, SQL);
}

void TReportFunctions::SetViewCaption(const QString &vName, const QString &Cpt)
{
    module().SetViewCaption(vName, Cpt);
}

void TReportFunctions::SetRaporOutLine(bool B)
{
    ReportUi::SetOutlineVisible(module().report, B);
}

void TReportFunctions::QueryLoadAllRecords(qint64 Q)
{
    reportQueryOfHandle(Q).LoadAllRecords = true;
}
