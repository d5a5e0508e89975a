/*
 * Holds a report's template, script engine and data sources and runs them. Loading and saving go
 * through XML; Prepare builds a ReportRun on this object and prints into the sink it gets, and
 * Export is the same with a sink that writes a file. FCurrentRun tells Prepare whether a run is
 * already under way. Clear and LoadFromFile replace the template and the engine but leave the
 * session and the outside datasets in place.
 */
#include "Report.h"

#include "ReportError.h"
#include "ReportExport.h"
#include "ReportPdf.h"
#include "ReportRun.h"
#include "ReportXml.h"
#include "ScriptDb.h"
#include "ScriptEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// FCurrentRun starts as a valid pointer to a null run, since Prepare dereferences it without a
// check.
Report::Report() : FScript(std::make_unique<TScriptEngine>()), FCurrentRun(std::make_shared<ReportRun *>(nullptr)) {}

Report::~Report() = default;

void Report::Clear()
{
    Template = ReportTemplate();
    FileName.clear();
    OutlineVisible = false;
    // The old engine is destroyed here, so a reference obtained from ScriptEngine() before this
    // call must not be used afterwards.
    FScript = std::make_unique<TScriptEngine>();
}

void Report::LoadFromFile(const QString &fileName)
{
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw KvReportError(QStringLiteral("Rapor dosyası açılamadı: %1\r\n%2").arg(fileName, file.errorString()));
    try {
        Template = reportFromXml(file.readAll());
    } catch (const KvReportError &e) {
        throw KvReportError(QStringLiteral("Rapor dosyası okunamadı: %1\r\n%2").arg(fileName, e.message()));
    }
    // Set only after the template was read: a failed load leaves the name empty, as Clear left it.
    FileName = fileName;
}

void Report::SaveToFile(const QString &fileName) const
{
    // QSaveFile writes to a temporary file and commit() puts it in the target's place, so a failed
    // save leaves the previous file intact.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(reportToXml(Template)) < 0 || !file.commit())
        throw KvIOError(QStringLiteral("Rapor dosyası yazılamadı: %1\r\n%2").arg(fileName, file.errorString()));
}

QString Report::Title() const
{
    return QFileInfo(FileName).fileName();
}

void Report::SetVariable(const QString &name, const QVariant &value)
{
    if (ReportVariable *v = Template.variable(name)) {
        v->Value = value;
        v->Expression.clear();
        return;
    }
    ReportVariable v;
    v.Name = name;
    v.Value = value;
    Template.Variables << v;
}

QVariant Report::Variable(const QString &name) const
{
    // Gives the stored Value without evaluating an Expression. A missing name gives an invalid
    // QVariant; HasVariable tells that apart from a variable whose value is invalid.
    const ReportVariable *v = const_cast<ReportTemplate &>(Template).variable(name);
    return v ? v->Value : QVariant();
}

bool Report::HasVariable(const QString &name) const
{
    return const_cast<ReportTemplate &>(Template).variable(name) != nullptr;
}

void Report::SetSession(std::function<DbSession *()> provider)
{
    FSession = std::move(provider);
}

void Report::AddDataSet(const QString &name, DbQuery *query, std::function<void(DbQuery &)> open)
{
    // Names match regardless of case, and a repeated name replaces the query and its opener in
    // place, keeping its position and first spelling. The query is a plain pointer that is not
    // owned, so the caller must keep it alive while the report can use it.
    for (OutsideData &d : FOutside)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0) {
            d.Query = query;
            d.Open = std::move(open);
            return;
        }
    FOutside.append({name, query, std::move(open)});
}

QStringList Report::DataSetNames() const
{
    QStringList names;
    for (const ReportQuery &q : Template.Queries)
        names << q.Name;
    // Nothing is merged: a name used by both a template query and an outside dataset is listed
    // twice.
    for (const OutsideData &d : FOutside)
        names << d.Name;
    return names;
}

QStringList Report::OutsideDataSetNames() const
{
    QStringList names;
    for (const OutsideData &d : FOutside)
        names << d.Name;
    return names;
}

QStringList Report::FieldNames(const QString &dataSet)
{
    ReportRun run(*this);
    return run.fieldNames(dataSet);
}

TScriptEngine &Report::ScriptEngine()
{
    return *FScript;
}

int Report::Prepare(ReportPageSink &sink)
{
    if (*FCurrentRun)
        throw KvReportError(QStringLiteral("Rapor zaten hazırlanıyor"));
    ReportRun run(*this);
    return run.run(sink);
}

void Report::Export(const QString &fileName, ReportExportFormat format)
{
    // Outside the try, so that a failure to create the sink does not remove a file already under
    // this name.
    std::unique_ptr<ReportPageSink> sink = reportExportSink(format, fileName);
    try {
        Prepare(*sink);
    } catch (...) {
        // No half-written file is left behind as if it were the report.
        sink.reset();
        // Windows does not normally remove an open file, so the sink has to be destroyed before
        // this.
        QFile::remove(fileName);
        throw;
    }
}

std::unique_ptr<ReportPageSink> reportExportSink(ReportExportFormat format, const QString &fileName)
{
    switch (format) {
    case ReportExportFormat::Pdf: return std::make_unique<ReportPdfExport>(fileName);
    case ReportExportFormat::Csv: return std::make_unique<ReportCsvExport>(fileName);
    case ReportExportFormat::Html: return std::make_unique<ReportHtmlExport>(fileName);
    case ReportExportFormat::Text: return std::make_unique<ReportTextExport>(fileName);
    case ReportExportFormat::Xlsx: return std::make_unique<ReportXlsxExport>(fileName);
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    throw KvReportError(QStringLiteral("Bilinmeyen dışa aktarma biçimi"));
}
