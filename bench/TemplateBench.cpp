// A template that reads 100,000 rows of 31 columns through a query object and
// sums a column, run by the script library as the template menu runs it
// (Start, Execute, Finish), against the session's fetch of the same rows, on
// SQLite and PostgreSQL in one run. Prints both times and their ratio (the
// target is at most 3) and checks the template's sum.
//
//   source /tmp/ci-db/env.sh; build/bench/template_bench [rows] [rounds]
// Figures mean something only from an optimised build (Release).
#include "BaseDataMod.h"
#include "BaseMain.h"
#include "BenchServers.h"
#include "BenchTable.h"
#include "FormatSettings.h"
#include "KVFRXLibrary.h"
#include "MessageSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {
class BenchMainWindow : public TBaseMainForm {
public:
    BenchMainWindow() { FormCreate(); }
};

const QString kTable = QStringLiteral("kvtemplatebench_%1").arg(QCoreApplication::applicationPid());

void fill(DbSession &session, int rows)
{
    const BenchTable t = benchTable();
    try {
        session.execute(QStringLiteral("DROP TABLE ") + kTable);
    } catch (const KvError &) {
        // not there yet
    }
    session.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(kTable, t.Columns.join(QStringLiteral(", "))));
    session.startTransaction();
    if (session.serverType() == ssPostgre)
        session.execute(QStringLiteral("INSERT INTO %1 SELECT %2 FROM generate_series(1, %3) AS s(g)")
                            .arg(kTable, t.Values.join(u','))
                            .arg(rows));
    else
        session.execute(QStringLiteral("WITH RECURSIVE s(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM s WHERE g < %1) "
                                       "INSERT INTO %2 SELECT %3 FROM s")
                            .arg(rows)
                            .arg(kTable, t.Values.join(u',')));
    session.commit();
}

QByteArray templateText()
{
    return "var Toplam: Double; Satir: Integer;\n"
           "procedure Start; begin Toplam := 0; Satir := 0; end;\n"
           "procedure Execute;\n"
           "var Q: TADOQuery;\n"
           "begin\n"
           "  Q := TADOQuery.Create(nil);\n"
           "  try\n"
           "    Q.SQL.Text := 'select * from " + kTable.toUtf8() + " order by K';\n"
           "    Q.Open;\n"
           "    while not Q.Eof do begin\n"
           "      Toplam := Toplam + Q.FieldByName('N3').AsFloat;\n"
           "      Satir := Satir + 1;\n"
           "      Q.Next;\n"
           "    end;\n"
           "  finally\n"
           "    Q.Free;\n"
           "  end;\n"
           "end;\n"
           "procedure Finish; begin kvShowMessageBox(FloatToStr(Toplam), IntToStr(Satir)); end;\n"
           "begin end.\n";
}

bool run(const char *label, std::unique_ptr<QtDbSession> session, int rows, int rounds)
{
    RecordingMessageSink sink; // the template reports its sum in a message
    MessageSink::install(&sink);
    struct Uninstall {
        ~Uninstall() { MessageSink::install(nullptr); }
    } uninstall;
    fill(*session, rows);
    BenchMainWindow main;
    auto *dm = new TDataMod(&main);
    const sserverType type = session->serverType();
    dm->setConn(std::move(session));
    dm->setServerType(type);
    main.SetDataMod(dm);
    ScriptLibrary().MainWindow = [&main] { return &main; };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("toplam.kvt"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(templateText()) < 0)
        return false;
    f.close();
    const QString sql = QStringLiteral("select * from %1 order by K").arg(kTable);
    DbSession &db = *dm->conn();
    // once each to warm the caches
    db.select(sql);
    ScriptLibrary().RunTemplate(file, QVariant(), QVariant(), nullptr);
    std::vector<double> fetch, script;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        const DbResult r = db.select(sql);
        fetch.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        ScriptLibrary().RunTemplate(file, QVariant(), QVariant(), nullptr);
        script.push_back(timer.nsecsElapsed() / 1e6);
    }
    // the template's sum is the sum of the column: 3.25 * (1 + … + rows)
    const double expected = 3.25 * double(rows) * double(rows + 1) / 2.0;
    const TaskMessage last = sink.messages.value(sink.messages.size() - 1);
    const bool right = std::abs(last.Remark.toDouble() - expected) < 1e-6 * expected && last.Content == QString::number(rows);
    const double fm = benchMedian(fetch), sm = benchMedian(script);
    std::printf("%-10s %d rows x 31 columns, %d rounds: median fetch %7.1f ms, template %7.1f ms, ratio %.2f (target <= 3);"
                " sum %s\n",
                label, rows, rounds, fm, sm, sm / fm, right ? "right" : "WRONG");
    db.execute(QStringLiteral("DROP TABLE ") + kTable);
    ScriptLibrary().MainWindow = [] { return static_cast<TBaseMainForm *>(nullptr); };
    return right;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FormatSettings::global().DecimalSeparator = u'.';
    FormatSettings::global().ThousandSeparator = QChar();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir home;
    qputenv("KORVANE_HOME", home.path().toLocal8Bit());
    return benchOnServerSessions([rows, rounds](const char *label, std::unique_ptr<QtDbSession> session) {
        return run(label, std::move(session), rows, rounds);
    });
}
