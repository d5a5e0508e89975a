#pragma once
// The report functions of the script library, as C++ calls on the main
// window's data module: the library registers them under their script names
// (LoadReport, ShowReport, DesignReport, AddReportVariable, SetQueryParam,
// SetQuerySQL, AddQueryToSQL, SetViewCaption, SetRaporOutLine,
// QueryLoadAllRecords) and passes the values through.
#include <QString>
#include <QVariant>

#include <functional>

class TBaseDataModule;

class ReportScriptFunctions {
public:
    // The data module of the moment (the main window's); none makes every
    // call a KvError, since scripts run only once the main window exists.
    explicit ReportScriptFunctions(std::function<TBaseDataModule *()> dataModule);

    bool LoadReport(const QString &FN);
    // Shows the report loaded in the preview (the in-form preview of old
    // showed nothing).
    void ShowReport();
    void DesignReport();
    void AddReportVariable(const QString &Name, const QVariant &Value);
    void SetQueryParam(const QString &qName, const QString &paramName, const QVariant &paramValue);
    void SetQuerySQL(const QString &qName, const QString &SQL);
    void AddQueryToSQL(const QString &qName, const QString &SQL);
    void SetViewCaption(const QString &vName, const QString &Cpt);
    // The preview option, and the outline of the preview open at that moment.
    void SetRaporOutLine(bool B);
    // Q: the handle of a query of the report script. Results are always
    // fetched whole, so this only records the wish; a handle that is no
    // report query is an EScriptError.
    void QueryLoadAllRecords(qint64 Q);

private:
    TBaseDataModule &module() const;
    std::function<TBaseDataModule *()> FDataModule;
};
