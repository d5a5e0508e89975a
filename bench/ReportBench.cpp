// Rendering a report of 50,000 rows on 1,000 pages to PDF against fetching
// the same rows through the session, on SQLite and PostgreSQL, in one run.
// The report has a page header, a column header, five memos a row (one of
// them formatted), "[Page#] / [TotalPages#]" in the page footer (so the
// engine lays the pages out twice) and a total in the summary. Prints both
// times and their ratio (the target is at most 3), and how many pages were
// held in memory at once while exporting (the target is one).
//
//   source /tmp/ci-db/env.sh; build/bench/report_bench [rows] [rounds] [pdf to keep]
// Figures mean something only from an optimised build (Release).
#include "BenchServers.h"
#include "QtDbSession.h"
#include "Report.h"
#include "ReportXml.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kRowsPerPage = 50;

QString tableName()
{
    return QStringLiteral("kvreportbench_%1").arg(QCoreApplication::applicationPid());
}

void createAndFill(QtDbSession &session, int rows)
{
    const QString table = tableName();
    try {
        session.execute(QStringLiteral("DROP TABLE ") + table);
    } catch (const KvError &) {
        // not there yet
    }
    session.execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, MUSTERI VARCHAR(40), "
                                   "URUN VARCHAR(40), MIKTAR INTEGER, TUTAR DOUBLE PRECISION)")
                        .arg(table));
    const bool pg = session.serverType() == ssPostgre;
    const QString values = QStringLiteral("g, 'Müşteri ' || CAST(g % 700 AS VARCHAR(12)), 'Ürün açıklaması ' || "
                                          "CAST(g % 97 AS VARCHAR(12)), g % 13 + 1, (g % 1000) * 1.25");
    session.startTransaction();
    if (pg)
        session.execute(QStringLiteral("INSERT INTO %1 SELECT %2 FROM generate_series(1, %3) AS s(g)").arg(table, values).arg(rows));
    else
        session.execute(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %3) "
                                       "INSERT INTO %1 SELECT %2 FROM s")
                            .arg(table, values)
                            .arg(rows));
    session.commit();
    if (pg)
        session.execute(QStringLiteral("ANALYZE ") + table);
}

QByteArray reportTemplate()
{
    // 297 - 20 margins - 10 page header - 6 column header - 8 page footer = 253 mm: 50 rows of 5 mm.
    return R"(<Report>
  <Query Name="Q"><SQL>SELECT * FROM )" + tableName().toUtf8() + R"( ORDER BY ID</SQL></Query>
  <Page>
    <Band Kind="PageHeader" Name="PH" Height="10"><Memo Name="mPH" Left="0" Top="0" Width="190" Height="8" FontSize="12" FontStyle="Bold">Satış Listesi</Memo></Band>
    <Band Kind="ColumnHeader" Name="CH" Height="6">
      <Memo Name="h1" Left="0" Top="0" Width="20" Height="6" Frame="Bottom">No</Memo>
      <Memo Name="h2" Left="20" Top="0" Width="50" Height="6" Frame="Bottom">Müşteri</Memo>
      <Memo Name="h3" Left="70" Top="0" Width="70" Height="6" Frame="Bottom">Ürün</Memo>
      <Memo Name="h4" Left="140" Top="0" Width="20" Height="6" Frame="Bottom" HAlign="Right">Miktar</Memo>
      <Memo Name="h5" Left="160" Top="0" Width="30" Height="6" Frame="Bottom" HAlign="Right">Tutar</Memo>
    </Band>
    <Band Kind="MasterData" Name="MD" Height="5" DataSet="Q">
      <Memo Name="m1" Left="0" Top="0" Width="20" Height="5" FontSize="9">[Q."ID"]</Memo>
      <Memo Name="m2" Left="20" Top="0" Width="50" Height="5" FontSize="9">[Q."MUSTERI"]</Memo>
      <Memo Name="m3" Left="70" Top="0" Width="70" Height="5" FontSize="9">[Q."URUN"]</Memo>
      <Memo Name="m4" Left="140" Top="0" Width="20" Height="5" FontSize="9" HAlign="Right">[Q."MIKTAR"]</Memo>
      <Memo Name="m5" Left="160" Top="0" Width="30" Height="5" FontSize="9" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">[Q."TUTAR"]</Memo>
    </Band>
    <Band Kind="ReportSummary" Name="RS" Height="8"><Memo Name="mRS" Left="0" Top="0" Width="190" Height="6" HAlign="Right" FormatKind="Numeric" Format="#,##0.00">Toplam: [SUM(Q."TUTAR")]</Memo></Band>
    <Band Kind="PageFooter" Name="PF" Height="8"><Memo Name="mPF" Left="0" Top="2" Width="190" Height="6" HAlign="Center">Sayfa [Page#] / [TotalPages#]</Memo></Band>
  </Page>
</Report>)";
}

long peakRssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

bool run(const char *label, QtDbSession &session, int rows, int rounds, const QString &keep)
{
    createAndFill(session, rows);
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(tableName());
    Report report;
    report.Template = reportFromXml(reportTemplate());
    report.SetSession([&session] { return &session; });
    QTemporaryDir dir;
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("bench.pdf")) : keep;
    // warm the caches once each
    if (session.select(sql).rowCount() != rows)
        return false;
    report.Export(pdf, ReportExportFormat::Pdf);
    std::vector<double> fetch, render;
    QElapsedTimer timer;
    int mostPages = 0;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        const DbResult r = session.select(sql);
        fetch.push_back(timer.nsecsElapsed() / 1e6);
        PreparedPage::ResetMostAlive();
        timer.start();
        report.Export(pdf, ReportExportFormat::Pdf);
        render.push_back(timer.nsecsElapsed() / 1e6);
        mostPages = std::max(mostPages, PreparedPage::MostAlive());
    }
    const double f = benchMedian(fetch), r = benchMedian(render);
    std::printf("%-10s %d rows on %d pages, %d rounds: median fetch %7.1f ms, render to PDF %7.1f ms, ratio %.2f"
                " (target <= 3); fastest ratio %.2f\n",
                label, rows, (rows + kRowsPerPage - 1) / kRowsPerPage, rounds, f, r, r / f,
                *std::min_element(render.begin(), render.end()) / *std::min_element(fetch.begin(), fetch.end()));
    std::printf("%-10s pages held in memory at once while exporting: %d (target 1); PDF %lld KB; peak RSS %ld KB\n",
                label, mostPages, QFile(pdf).size() / 1024, peakRssKb());
    session.execute(QStringLiteral("DROP TABLE ") + tableName());
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 50000;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    const QString keep = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    bool first = true; // the PDF kept is SQLite's
    return benchOnServers([&](const char *label, QtDbSession &session) {
        const bool ok = run(label, session, rows, rounds, first ? keep : QString());
        first = false;
        return ok;
    });
}
