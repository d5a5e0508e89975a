#include "ReportScriptFunctions.h"

#include "BaseDataMod.h"
#include "KvError.h"
#include "ReportWindows.h"

ReportScriptFunctions::ReportScriptFunctions(std::function<TBaseDataModule *()> dataModule)
    : FDataModule(std::move(dataModule))
{
}

TBaseDataModule &ReportScriptFunctions::module() const
{
    TBaseDataModule *m = FDataModule ? FDataModule() : nullptr;
    if (!m)
        throw KvError(QStringLiteral("Veri modülü yok"));
    return *m;
}

bool ReportScriptFunctions::LoadReport(const QString &FN)
{
    return module().LoadReport(FN);
}

void ReportScriptFunctions::ShowReport()
{
    module().PreviewReport(false, true, QString());
}

void ReportScriptFunctions::DesignReport()
{
    module().DesignReport();
}

void ReportScriptFunctions::AddReportVariable(const QString &Name, const QVariant &Value)
{
    module().report.SetVariable(Name, Value);
}

void ReportScriptFunctions::SetQueryParam(const QString &qName, const QString &paramName, const QVariant &paramValue)
{
    module().SetQueryParam(qName, paramName, paramValue);
}

void ReportScriptFunctions::SetQuerySQL(const QString &qName, const QString &SQL)
{
    module().SetQuerySQL(qName, SQL);
}

void ReportScriptFunctions::AddQueryToSQL(const QString &qName, const QString &SQL)
{
    module().AddQuerySQL(qName, SQL);
}

void ReportScriptFunctions::SetViewCaption(const QString &vName, const QString &Cpt)
{
    module().SetViewCaption(vName, Cpt);
}

void ReportScriptFunctions::SetRaporOutLine(bool B)
{
    ReportWindows::setOutlineVisible(module().report, B);
}

void ReportScriptFunctions::QueryLoadAllRecords(qint64 Q)
{
    reportQueryOfHandle(Q).LoadAllRecords = true;
}
