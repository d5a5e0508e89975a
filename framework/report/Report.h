#pragma once
// The report component: a template with its file name, the datasets and the
// connection its queries run on, and the script engine the script library is
// installed into. Preparing prints the template into pages for a sink (the
// preview keeps them, an export writes each one and lets it go).
#include "DbQuery.h"
#include "DbSession.h"
#include "PreparedPage.h"
#include "ReportModel.h"

#include <QPointer>

#include <functional>
#include <memory>

class TScriptEngine;
class ReportRun;

enum class ReportExportFormat { Pdf, Csv, Html, Text, Xlsx };

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    ReportTemplate Template;
    QString FileName;
    // Preview option: the outline pane is shown.
    bool OutlineVisible = false;
    // The preview window showing this report while one is open.
    QPointer<QObject> PreviewWindow;

    // An empty template without a file name, and a new script engine.
    void Clear();
    // Replaces the template (and the script engine) with the file's. Throws
    // KvReportError naming the file when it cannot be read or is no template;
    // the report is then empty.
    void LoadFromFile(const QString &fileName);
    // Throws KvIOError naming the file.
    void SaveToFile(const QString &fileName) const;
    // The file name without its folder.
    QString Title() const;

    // A variable of the template; setting a name that is missing adds it.
    void SetVariable(const QString &name, const QVariant &value);
    QVariant Variable(const QString &name) const;
    bool HasVariable(const QString &name) const;

    // The connection the template's queries run on (none: opening one is an error).
    void SetSession(std::function<DbSession *()> provider);
    // A dataset kept outside the template (the data module's fixed queries);
    // bands name it like a query. An inactive one is opened with `open`.
    void AddDataSet(const QString &name, DbQuery *query, std::function<void(DbQuery &)> open = {});
    // The template's queries, then the outside datasets.
    QStringList DataSetNames() const;
    QStringList OutsideDataSetNames() const;
    // The field names of a dataset, opening it when needed (the designer's
    // data tree). Throws KvError when it cannot be opened.
    QStringList FieldNames(const QString &dataSet);

    // The engine of the report script, which the script library is installed
    // into. Clear and LoadFromFile give a new one.
    TScriptEngine &ScriptEngine();

    // Prints the template into `sink`; returns the number of pages. Throws
    // KvReportError naming the object or dataset at fault.
    int Prepare(ReportPageSink &sink);
    // Prepares straight into a file, keeping one page in memory at a time.
    void Export(const QString &fileName, ReportExportFormat format);

private:
    friend class ReportRun;
    struct OutsideData {
        QString Name;
        DbQuery *Query = nullptr;
        std::function<void(DbQuery &)> Open;
    };
    std::unique_ptr<TScriptEngine> FScript;
    std::function<DbSession *()> FSession;
    QList<OutsideData> FOutside;
    // The run under way, for the engine's functions (none between runs).
    std::shared_ptr<ReportRun *> FCurrentRun;
};

// The query of the report script's object `handle` while the report runs;
// EScriptError when the handle names no report query.
ReportQuery &reportQueryOfHandle(qint64 handle);

// The writer of an export format.
std::unique_ptr<ReportPageSink> reportExportSink(ReportExportFormat format, const QString &fileName);
