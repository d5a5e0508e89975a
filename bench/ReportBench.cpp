// Rendering a report to PDF against fetching the same rows through the
// session and letting them go, on SQLite and PostgreSQL, for 100, 1,000 and 10,000 pages of 50
// rows, in one run. The report has a page header, a column header, five memos
// a row (one of them formatted), "[Page#] / [TotalPages#]" in the page footer
// (so the engine lays the pages out twice) and a total in the summary. Prints
// both times and their ratio (the target is at most 2.5), how many pages were
// held in memory at once while exporting (the target is one), and how much
// the memory grew at most while exporting against while fetching the rows
// bare (the target: the rows and one page, so about as much).
//
//   source /tmp/ci-db/env.sh; build/bench/report_bench [pages,pages,...] [rounds] [pdf to keep]
// Figures mean something only from an optimised build (Release). On a busy
// machine the times wait for the processor; the processor time of the
// process (the PDF's compressing thread included, PostgreSQL's own work not)
// is printed as well, and that of the thread that renders alone (what the
// time comes to when the compressing thread has a processor of its own).
//
// This machine's speed changes from one second to the next (other work on it,
// other machines on its host), by as much as half: a fetch of 1,000 pages takes
// 35 ms and a second later 55 ms. So both sides are measured in turns, in
// alternating order (a fetch and an export, then an export and a fetch), at
// least `rounds` times (5 unless given) and as many more as fill about two
// seconds, so that a 100-page size is measured some hundred times and not
// three; both sides are warmed up alike first. The ratio is the median of
// the rounds' own ratios, each export against the fetch next to it: with
// five rounds of 10,000 pages a slow second can fall on more exports than
// fetches, and the ratio of the two sides' medians (printed as well, with
// that of their fastest times) then goes astray.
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
#include <ctime>
#include <malloc.h>
#include <vector>

namespace {
constexpr int kRowsPerPage = 50;
// How long each size is measured at least, and at most how many rounds.
constexpr qint64 kMeasureMs = 2000;
constexpr int kMostRounds = 301;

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

// The memory a step takes at most, from the process's resident size before
// it: the kernel's high-water mark is reset first, and what earlier steps
// freed is handed back, so that it does not hide a new peak.
class PeakMemory {
public:
    PeakMemory()
    {
        malloc_trim(0);
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
        FBefore = status("VmRSS:");
    }
    // KB above the size before; -1 when the system does not tell.
    long grownKb() const
    {
        const long peak = status("VmHWM:");
        return peak < 0 || FBefore < 0 ? -1 : peak - FBefore;
    }

private:
    static long status(const char *key)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(qstrlen(key)).trimmed().split(' ').first().toLong();
        return -1;
    }
    long FBefore = -1;
};

// Processor time of the process (all its threads) or of the calling thread.
double cpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool run(const char *label, QtDbSession &session, int pages, int rounds, const QString &keep)
{
    const int rows = pages * kRowsPerPage;
    createAndFill(session, rows);
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(tableName());
    Report report;
    report.Template = reportFromXml(reportTemplate());
    report.SetSession([&session] { return &session; });
    QTemporaryDir dir;
    const QString pdf = keep.isEmpty() ? dir.filePath(QStringLiteral("bench.pdf")) : keep;
    std::vector<double> fetch, render, fetchCpu, renderCpu, renderThread;
    int mostPages = 0;
    // The rows fetched bare are gone before the report fetches its own; as
    // the report lets its rows go within its time, the fetch does within its own.
    const auto fetchOnce = [&] {
        QElapsedTimer timer;
        const double cpu = cpuMs();
        timer.start();
        {
            const DbResult r = session.select(sql);
            if (r.rowCount() != rows)
                return false;
        }
        fetch.push_back(timer.nsecsElapsed() / 1e6);
        fetchCpu.push_back(cpuMs() - cpu);
        return true;
    };
    const auto exportOnce = [&] {
        QElapsedTimer timer;
        PreparedPage::ResetMostAlive();
        const double cpu = cpuMs(), thread = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        timer.start();
        report.Export(pdf, ReportExportFormat::Pdf);
        render.push_back(timer.nsecsElapsed() / 1e6);
        renderCpu.push_back(cpuMs() - cpu);
        renderThread.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - thread);
        mostPages = std::max(mostPages, PreparedPage::MostAlive());
        return true;
    };
    // Both in turns, the one first that went second the time before.
    const auto measure = [&](int least, qint64 ms) {
        QElapsedTimer spent;
        spent.start();
        for (int i = 0; i < least || (spent.elapsed() < ms && i < kMostRounds); ++i)
            if (!(i % 2 == 0 ? fetchOnce() && exportOnce() : exportOnce() && fetchOnce()))
                return false;
        return true;
    };
    // Warming up: the caches, the server's and the process's first time of each.
    if (!measure(1, kMeasureMs / 10))
        return false;
    fetch.clear(), render.clear(), fetchCpu.clear(), renderCpu.clear(), renderThread.clear();
    if (!measure(rounds, kMeasureMs))
        return false;
    rounds = int(fetch.size());
    // The memory once more, apart: handing memory back makes the next steps slower.
    long fetchKb = 0, exportKb = 0;
    {
        const PeakMemory memory;
        {
            const DbResult r = session.select(sql);
        }
        fetchKb = memory.grownKb();
    }
    {
        PreparedPage::ResetMostAlive();
        const PeakMemory memory;
        report.Export(pdf, ReportExportFormat::Pdf);
        exportKb = memory.grownKb();
        mostPages = std::max(mostPages, PreparedPage::MostAlive());
    }
    const double f = benchMedian(fetch), r = benchMedian(render);
    // Each round's export against its own fetch, right before or after it:
    // a change of the machine's speed between rounds does not enter them.
    std::vector<double> inTurn;
    for (size_t i = 0; i < fetch.size(); ++i)
        inTurn.push_back(render[i] / fetch[i]);
    std::printf("%-10s %6d pages, %7d rows, %d rounds: median fetch %8.1f ms, render to PDF %8.1f ms, ratio %.2f"
                " (target <= 2.5); ratio of the medians %.2f, of the fastest %.2f\n",
                label, pages, rows, rounds, f, r, benchMedian(inTurn), r / f,
                *std::min_element(render.begin(), render.end()) / *std::min_element(fetch.begin(), fetch.end()));
    const double fc = benchMedian(fetchCpu), rc = benchMedian(renderCpu), rt = benchMedian(renderThread);
    std::printf("%-10s %6d pages: processor time: median fetch %8.1f ms, render to PDF %8.1f ms, ratio %.2f;"
                " the rendering thread alone %.1f ms, ratio %.2f\n",
                label, pages, fc, rc, rc / fc, rt, rt / fc);
    std::printf("%-10s %6d pages: pages held in memory at once while exporting: %d (target 1); memory grown at most:"
                " exporting %ld KB, fetching the rows bare %ld KB (ratio %.2f); PDF %lld KB\n",
                label, pages, mostPages, exportKb, fetchKb, fetchKb > 0 ? double(exportKb) / double(fetchKb) : 0.0,
                QFile(pdf).size() / 1024);
    std::fflush(stdout);
    session.execute(QStringLiteral("DROP TABLE ") + tableName());
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QList<int> sizes = {100, 1000, 10000};
    if (argc > 1) {
        sizes.clear();
        for (const QString &n : QString::fromLocal8Bit(argv[1]).split(u',', Qt::SkipEmptyParts))
            sizes << n.toInt();
    }
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const QString keep = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    if (sizes.isEmpty() || rounds < 1)
        return 2;
    bool first = true; // the PDF kept is SQLite's first size
    return benchOnServers([&](const char *label, QtDbSession &session) {
        bool ok = true;
        for (int pages : std::as_const(sizes)) {
            ok = run(label, session, pages, rounds, first ? keep : QString()) && ok;
            first = false;
        }
        return ok;
    });
}
