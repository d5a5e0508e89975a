// The list form over 100,000 rows of 31 columns (1 key, 14 texts, 16
// numbers) on SQLite, against the session's fetch of the same rows, in one
// run: opening the form (fetch, columns, footer, first showing) should cost at
// most 1.5 times the fetch, and a quick filter over the rows at most 0.2
// times. The grid's model reads the fetched result in place: no second copy.
//
//   QT_QPA_PLATFORM=offscreen build/bench/list_form_bench [rows] [rounds]
// Figures mean something only from an optimised build (Release).
#include "BaseDataMod.h"
#include "BaseMain.h"
#include "BaseMainList.h"
#include "BenchTable.h"
#include "QtDbSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
class BenchMainWindow : public TBaseMainForm {
public:
    BenchMainWindow() { FormCreate(); }
};

void fill(DbSession &session, int rows)
{
    const BenchTable t = benchTable();
    const QStringList &columns = t.Columns;
    const QStringList &values = t.Values;
    session.execute(QStringLiteral("CREATE TABLE LISTE (%1)").arg(columns.join(QStringLiteral(", "))));
    session.startTransaction();
    session.execute(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                                   "INSERT INTO LISTE SELECT %2 FROM s")
                        .arg(rows)
                        .arg(values.join(u',')));
    session.commit();
}

double best(int rounds, const std::function<void()> &run)
{
    double fastest = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        run();
        fastest = std::min(fastest, double(t.nsecsElapsed()) / 1e6);
    }
    return fastest;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    QTemporaryDir dir;
    qputenv("KORVANE_HOME", dir.path().toLocal8Bit());
    BenchMainWindow main;
    main.Options().setServerType(ssSQLite);
    auto session = std::make_unique<QtDbSession>();
    DbConnectionSettings s;
    s.serverType = ssSQLite;
    s.database = dir.filePath(QStringLiteral("bench.sqlite"));
    session->open(s);
    fill(*session, rows);
    DbSession *db = session.get();
    auto *dm = new TDataMod(&main);
    dm->setConn(std::move(session));
    dm->setServerType(ssSQLite);
    main.SetDataMod(dm);
    const QString sql = QStringLiteral("Select * From LISTE");

    const QStringList fields = benchTable().Names;
    QStringList captions;
    for (const QString &f : fields)
        captions << QStringLiteral("Kolon ") + f;

    // Alternating rounds: the fetch alone, then the whole opening of the form.
    double fetch = 1e300, open = 1e300, filter = 1e300;
    bool sameRows = true;
    int found = 0;
    for (int r = 0; r < rounds; ++r) {
        // The rows are freed after the timing, as the form's are.
        DbResult fetched;
        fetch = std::min(fetch, best(1, [&] {
            fetched = db->select(sql);
            if (fetched.rowCount() != rows)
                std::fprintf(stderr, "fetched %d rows\n", fetched.rowCount());
        }));
        fetched = DbResult();
        TlistBaseForm *form = nullptr;
        open = std::min(open, best(1, [&] {
            form = new TlistBaseForm(&main);
            form->resize(1200, 700);
            form->mainQ->SQL = sql;
            form->AddGridColumns(form->mainGrid->View(), fields.join(u';'), false, captions.join(u';'));
            form->SetFooterSummary(form->mainGrid->View(), QStringLiteral("N1"), skSum);
            form->show();
            QApplication::processEvents();
        }));
        TGridView *view = form->mainGrid->View();
        sameRows &= view->Result() == form->mainQ->Rows().get();
        filter = std::min(filter, best(1, [&] {
            view->SetQuickSearch({QStringLiteral("T3")}, QStringLiteral("%Çağrı 7%"));
            found = view->RecordCount();
            QApplication::processEvents();
        }));
        view->SetQuickSearch({QStringLiteral("T3")}, QString());
        form->reject();
        delete form;
    }
    std::printf("list form over %d rows x 31 columns on SQLite, fastest of %d rounds\n", rows, rounds);
    std::printf("  session fetch        %9.1f ms\n", fetch);
    std::printf("  form opening         %9.1f ms  ratio %.2f (target <= 1.5)\n", open, open / fetch);
    std::printf("  quick filter (%5d) %9.1f ms  ratio %.2f (target <= 0.2)\n", found, filter, filter / fetch);
    std::printf("  grid rows are the fetched result itself: %s\n", sameRows ? "yes" : "NO");
    return sameRows ? 0 : 1;
}
