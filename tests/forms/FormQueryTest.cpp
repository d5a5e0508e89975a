// Form queries against the real servers: a detail following its master
// through parameters, and the rows of an editable grid written to a table
// (changed rows by their key, new rows with the key the server gave).
#include "FormQuery.h"
#include "FormsTestSupport.h"
#include "Grid.h"
#include "RecordingSession.h"
#include "SettingsBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Checks how form queries turn what a form shows into SQL and back: a detail query takes its
// parameters from the master's current row, and a grid edit becomes an UPDATE or an INSERT once
// its row is posted. The parameterized tests create their own tables and run once for each server
// target, while one more test uses a recording session to pin down the exact SQL Server
// statements. In the grid tests a changed cell waits in the model until PostEditedRow writes it. A
// separate test loads editors from stored settings and saves them back.
class FormQueries : public ::testing::TestWithParam<FormsTarget> {};

} // namespace

TEST_P(FormQueries, DetailFollowsItsMasterThroughQuotedParameters)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    const QString heads = env.table("head", QStringLiteral("ID INTEGER, KOD VARCHAR(20)"));
    const QString lines = env.table("line", QStringLiteral("BASLIKID INTEGER, KOD VARCHAR(20), ADI VARCHAR(40)"));
    DbSession &db = *env.conn();
    db.execute(QStringLiteral("INSERT INTO %1 (ID, KOD) VALUES (1, 'A')").arg(heads));
    // Pasted in without quoting, this KOD would make the detail's condition read BASLIKID = 2 AND
    // KOD = 'x' OR 'a'='a', which is true for all three lines. As a literal it equals no KOD, so
    // the count below has to be 0.
    db.execute(QStringLiteral("INSERT INTO %1 (ID, KOD) VALUES (2, %2)").arg(heads, env.text(QStringLiteral("x' OR 'a'='a"))));
    db.execute(QStringLiteral("INSERT INTO %1 (BASLIKID, KOD, ADI) VALUES (1, 'A', 'bir')").arg(lines));
    db.execute(QStringLiteral("INSERT INTO %1 (BASLIKID, KOD, ADI) VALUES (1, 'A', 'iki')").arg(lines));
    db.execute(QStringLiteral("INSERT INTO %1 (BASLIKID, KOD, ADI) VALUES (2, 'B', 'üç')").arg(lines));

    TFormQuery master(nullptr, QStringLiteral("baslikQ")), detail(nullptr, QStringLiteral("detayQ"));
    master.SetConnection(&db);
    detail.SetConnection(&db);
    master.SQL = QStringLiteral("SELECT ID, KOD FROM %1 ORDER BY ID").arg(heads);
    // A colon inside a quoted text is no parameter.
    detail.SQL = QStringLiteral("SELECT ADI, ':ID' AS ETIKET FROM %1 WHERE BASLIKID = :ID AND KOD = :KOD ORDER BY ADI")
                     .arg(lines);
    // From here the detail reads :ID and :KOD from the master's current row. It is opened once,
    // after the master, and later moves of the master refresh it without another Open.
    detail.SetMasterSource(&master);
    master.Open();
    detail.Open();
    ASSERT_EQ(detail.RecordCount(), 2);
    EXPECT_EQ(detail.Value(0, QStringLiteral("ETIKET")).toString().trimmed(), QStringLiteral(":ID"));
    // Record numbers start at 0, so 1 is the head with ID 2.
    master.SetRecNo(1);
    EXPECT_EQ(detail.RecordCount(), 0) << "the master's text is a quoted literal, never SQL";
    EXPECT_TRUE(detail.SqlWithParams().contains(env.text(QStringLiteral("x' OR 'a'='a"))));
    master.SetRecNo(0);
    EXPECT_EQ(detail.RecordCount(), 2);
    master.Close();
    // Only the SQL text is checked here. A comparison with NULL is never true in SQL, so such a
    // statement selects no lines.
    EXPECT_TRUE(detail.SqlWithParams().contains(QStringLiteral("BASLIKID = NULL"))) << "no master record: NULL";
}

TEST_P(FormQueries, GridRowsAreWrittenByKeyAndNewRowsTakeTheServersKey)
{
    FormsEnvironment env(GetParam().type);
    ASSERT_NE(env.conn(), nullptr);
    // NOT NULL on KOMISYON is what lets the last step provoke a refusal from the server. The key
    // column's declaration differs by server, so it comes from a helper.
    const QString table = env.table("rule", identityKeyColumn(GetParam().type)
                                                + QStringLiteral(", ODEMETIPI INTEGER, URUNGRUBU VARCHAR(32), "
                                                                 "KOMISYON DECIMAL(18, 2) NOT NULL"));
    DbSession &db = *env.conn();
    db.execute(QStringLiteral("INSERT INTO %1 (ODEMETIPI, URUNGRUBU, KOMISYON) VALUES (1, 'GIDA', 2.5)").arg(table));
    TGrid grid(nullptr, QStringLiteral("cxGrid1"));
    TGridView *v = grid.View();
    // The model's column numbers follow this order: 0 is ODEMETIPI, 1 is URUNGRUBU, 2 is KOMISYON.
    // ID gets no column, yet SELECT * still brings it into the query's rows, where the UPDATE
    // finds its key.
    v->AddColumn(QStringLiteral("ODEMETIPI"), QStringLiteral("Ödeme Tipi"), TGridColumnKind::Number);
    v->AddColumn(QStringLiteral("URUNGRUBU"), QStringLiteral("Alan Değeri"));
    v->AddColumn(QStringLiteral("KOMISYON"), QStringLiteral("Komisyon %"), TGridColumnKind::Number);
    v->SetEditable(true);
    TFormQuery q(nullptr, QStringLiteral("baslikQ"));
    q.SetConnection(&db);
    q.SQL = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table);
    // Supplies the starting values of an appended row. The test never types an ODEMETIPI for that
    // row, so the 0 read back from the table can only come from here.
    q.OnNewRecord = [](QVariantMap &values) { values.insert(QStringLiteral("ODEMETIPI"), 0); };
    q.BindView(v);
    q.SetUpdateTable(table, QStringLiteral("ID"));
    q.Open();
    QAbstractItemModel *m = v->model();

    // The apostrophe shows that the value is quoted on its way into the UPDATE.
    ASSERT_TRUE(m->setData(m->index(0, 1), QStringLiteral("O'NEIL")));
    ASSERT_TRUE(v->PostEditedRow());
    EXPECT_EQ(db.select(QStringLiteral("SELECT URUNGRUBU FROM %1").arg(table)).value(0, 0).toString(),
              QStringLiteral("O'NEIL"));

    const int row = v->AppendRecord();
    ASSERT_EQ(row, 1);
    ASSERT_TRUE(m->setData(m->index(row, 2), 4.75));
    ASSERT_TRUE(v->PostEditedRow()) << env.sink.errors.join(u'\n');
    // Reads the table itself and not the grid, so it proves what was stored. Ordering by ID puts
    // the new row second, at the same index it has in the grid.
    const DbResult all = db.select(QStringLiteral("SELECT ID, ODEMETIPI, KOMISYON FROM %1 ORDER BY ID").arg(table));
    ASSERT_EQ(all.rowCount(), 2);
    EXPECT_EQ(all.value(1, QStringLiteral("ODEMETIPI")).toInt(), 0) << "the new row's first value";
    EXPECT_DOUBLE_EQ(all.value(1, QStringLiteral("KOMISYON")).toDouble(), 4.75);
    const qint64 key = all.value(1, QStringLiteral("ID")).toLongLong();
    EXPECT_EQ(q.Value(1, QStringLiteral("ID")).toLongLong(), key) << "the grid's row knows its key";

    // The new row is edited again by that key; a cleared cell is NULL.
    ASSERT_TRUE(m->setData(m->index(1, 0), QVariant()));
    ASSERT_TRUE(v->PostEditedRow());
    EXPECT_TRUE(db.select(QStringLiteral("SELECT ODEMETIPI FROM %1 WHERE ID = %2").arg(table).arg(key)).isNull(0, 0));
    // An UPDATE by a known key is a single statement; no second one is needed to ask for a key.
    EXPECT_EQ(q.LastPostStatements().size(), 1);

    // A write the server refuses is shown and the row keeps its edit.
    ASSERT_TRUE(m->setData(m->index(0, 2), QVariant()));
    // Clearing KOMISYON sends NULL to a NOT NULL column. The post returns false, one error reaches
    // the sink, row 0 stays pending, and the table still holds 2.5.
    EXPECT_FALSE(v->PostEditedRow());
    EXPECT_EQ(env.sink.errors.size(), 1);
    EXPECT_EQ(v->GridModel()->PendingRow(), 0);
    EXPECT_DOUBLE_EQ(db.select(QStringLiteral("SELECT KOMISYON FROM %1 WHERE ID = 1").arg(table)).value(0, 0).toDouble(), 2.5);
}

INSTANTIATE_TEST_SUITE_P(Servers, FormQueries, ::testing::ValuesIn(kFormsTargets), formsTargetName);

TEST(SettingsBinder, LoadsDefaultsAndWritesEveryEditorBack)
{
    FormsEnvironment env(ssSQLite);
    TBaseReaderWriter &rw = env.main->Options().ReaderWriter();
    // The two stored values fit no item, while CHECK, TEXT and GUN are left unwritten so that
    // their defaults are loaded.
    rw.WriteInteger(QStringLiteral("S"), QStringLiteral("OP"), 42); // no item carries 42
    rw.WriteInteger(QStringLiteral("S"), QStringLiteral("GRUP"), 5); // outside the list
    QCheckBox check;
    QLineEdit text;
    QComboBox value, index;
    // Value binds by item data, not by position: a stored 0 selects the second item, and -1 the
    // first.
    value.addItem(QStringLiteral("Kullanılmıyor"), -1);
    value.addItem(QStringLiteral("Başlar"), 0);
    index.addItems({QStringLiteral("1. Fiyat"), QStringLiteral("2. Fiyat")});
    QSpinBox number;
    number.setRange(0, 100);
    TSettingsBinder b;
    b.Check(&check, QStringLiteral("S"), QStringLiteral("CHECK"), 1);
    b.Text(&text, QStringLiteral("S"), QStringLiteral("TEXT"), QStringLiteral("0"));
    b.Value(&value, QStringLiteral("S"), QStringLiteral("OP"), -1);
    // Index stores the position plus an offset of 1. The stored 5 would be position 4 in a list of
    // two, so nothing is selected; choosing position 1 later stores 2.
    b.Index(&index, QStringLiteral("S"), QStringLiteral("GRUP"), 1, 1);
    b.Number(&number, QStringLiteral("S"), QStringLiteral("GUN"), 7);
    b.Load(rw);
    EXPECT_TRUE(check.isChecked());
    EXPECT_EQ(text.text(), QStringLiteral("0"));
    EXPECT_EQ(value.currentIndex(), -1);
    EXPECT_EQ(index.currentIndex(), -1);
    EXPECT_EQ(number.value(), 7);
    b.Save(rw);
    // The fallback -9 is no value the binder writes here, so reading it back would reveal a key
    // that Save left out.
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("S"), QStringLiteral("CHECK"), -9), 1);
    EXPECT_EQ(rw.ReadString(QStringLiteral("S"), QStringLiteral("TEXT"), QString()), QStringLiteral("0"));
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("S"), QStringLiteral("OP"), -9), 42) << "an unknown value is kept";
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("S"), QStringLiteral("GRUP"), -9), 0) << "no choice: offset - 1";
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("S"), QStringLiteral("GUN"), -9), 7);
    value.setCurrentIndex(1);
    index.setCurrentIndex(1);
    check.setChecked(false);
    b.Save(rw);
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("S"), QStringLiteral("OP"), -9), 0);
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("S"), QStringLiteral("GRUP"), -9), 2);
    EXPECT_EQ(rw.ReadInteger(QStringLiteral("S"), QStringLiteral("CHECK"), -9), 0);
}

// Needs no server: the session records statements and gives prepared answers. Being a plain TEST,
// it runs once, apart from the instantiated suite.
TEST(FormQueries, SqlServerRowsAsTextThenTheSessionsLastKey)
{
    RecordingSession db(ssMSSQL);
    // The key arrives as a floating-point 41.0, and the row must still end up with the whole
    // number 41.
    db.answer(QStringLiteral("SELECT @@IDENTITY"), {"ID"}, {{QVariant(41.0)}});
    TGrid grid(nullptr, QStringLiteral("cxGrid1"));
    TGridView *v = grid.View();
    v->AddColumn(QStringLiteral("URUNGRUBU"), QStringLiteral("Alan Değeri"));
    v->SetEditable(true);
    TFormQuery q(nullptr, QStringLiteral("baslikQ"));
    q.SetConnection(&db);
    q.BindView(v);
    q.SetUpdateTable(QStringLiteral("TBLODEMEKOMISYON"), QStringLiteral("ID"));
    auto rows = std::make_shared<DbResult>(QStringList{"ID", "URUNGRUBU"});
    rows->appendRow({7, QStringLiteral("GIDA")});
    // Hands the query ready rows, so no SELECT has to be answered. They include ID, which the grid
    // does not show but the UPDATE needs.
    q.OpenWith(rows);
    QAbstractItemModel *m = v->model();
    ASSERT_TRUE(m->setData(m->index(0, 0), QStringLiteral("ÇAY'LAR")));
    ASSERT_TRUE(v->PostEditedRow());
    // The N prefix keeps the Turkish letters as Unicode, the inner apostrophe is doubled, and the
    // numeric key stands unquoted.
    EXPECT_EQ(q.LastPostStatements(), QStringList{"UPDATE TBLODEMEKOMISYON SET URUNGRUBU = N'ÇAY''LAR' WHERE ID = 7"});
    v->AppendRecord();
    ASSERT_TRUE(m->setData(m->index(1, 0), QStringLiteral("SÜT")));
    ASSERT_TRUE(v->PostEditedRow());
    // The order matters: @@IDENTITY gives the last key made in the session, so it must be asked
    // right after the INSERT. The INSERT names only the column that was set and leaves ID to the
    // server.
    EXPECT_EQ(q.LastPostStatements(),
              (QStringList{"INSERT INTO TBLODEMEKOMISYON(URUNGRUBU)\r\nVALUES(N'SÜT')", "SELECT @@IDENTITY"}));
    EXPECT_EQ(q.Value(1, QStringLiteral("ID")).toLongLong(), 41);
}
