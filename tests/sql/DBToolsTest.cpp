#include "DBTools.h"
#include "FormatSettings.h"
#include "KvError.h"
#include "TestSupport.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {
std::unique_ptr<TBaseTable> dialect(sserverType t, const QString &name = QStringLiteral("TblTest"), bool temp = false)
{
    auto table = CreateDBToolsTable(t);
    table->TableName = name;
    table->TempTable = temp;
    return table;
}

// A small table: identity key, text with default, amount, date with the
// current-time default, a calculated column last.
void fillSample(TBaseTable &t)
{
    TBaseFieldList &l = t.FieldList();
    l.AddField(QStringLiteral("ID"), ftAutoInc, fkData, 0, 0, QString(), true, true, false);
    l.AddField(QStringLiteral("ADI"), ftString, fkData, 50, 0, QStringLiteral("O'Neil"), true, true, false);
    l.AddField(QStringLiteral("TUTAR"), ftFloat, fkData, 0, 2, QStringLiteral("0"), true, true, false);
    l.AddField(QStringLiteral("TARIH"), ftDateTime, fkData, 0, 0, t.NowString(), true, true, false);
    l.AddField(QStringLiteral("HESAP"), ftInteger, fkCalculated, 0, 0, QString(), true, true, false);
}

TDataRecord sampleRecord()
{
    TDataRecord r;
    r.Fields = {{QStringLiteral("ID"), ftAutoInc, fkData, 0, 4, QString(), 7},
                {QStringLiteral("ADI"), ftString, fkData, 50, 0, QString(), QStringLiteral("O'Neil Çağ")},
                {QStringLiteral("TUTAR"), ftFloat, fkData, 0, 8, QString(), 1234.5},
                {QStringLiteral("TARIH"), ftDateTime, fkData, 0, 8, QString(),
                 QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7))},
                {QStringLiteral("HESAP"), ftInteger, fkCalculated, 0, 4, QString(), 1}};
    return r;
}
} // namespace

TEST(TableDefinition, FieldList)
{
    TBaseFieldList list;
    EXPECT_EQ(list.FieldByName(QStringLiteral("A")), nullptr);
    PBaseField first = list.AddField(QStringLiteral("Kod"), ftString, fkData, 10, 0, QString(), true, true, false);
    PBaseField second = list.AddField(QStringLiteral("KOD"), ftInteger, fkData, 0, 0, QString(), true, true, true);
    EXPECT_EQ(list.FieldByName(QStringLiteral("kod")), second) << "the later of two names wins";
    EXPECT_NE(first, second);
    EXPECT_TRUE(list.AddField(QStringLiteral("ID"), ftAutoInc, fkData, 0, 0, QString(), true, true, false)->fAutoInc);
    EXPECT_EQ(list.Count(), 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TableDefinition, NamesAndDropsPerDialect)
{
    struct Row {
        sserverType type;
        const char *full, *tempFull, *create, *tempCreate, *drop, *tempCheck;
    } rows[] = {
        {ssMSSQL, "TblTest", "#TBLTEST", "Create Table TblTest(", "Create Table #TBLTEST(",
         "IF OBJECT_ID('TblTest') IS NOT NULL DROP TABLE TblTest \r\n",
         "IF OBJECT_ID('tempdb..#TBLTEST') IS NOT NULL DROP TABLE #TBLTEST \r\n"},
        {ssMYSQL, "TblTest", "TBLTEST", "Create Table TblTest(", "Create Temporary Table TBLTEST(",
         "Drop Table if Exists TblTest;", "Drop Temporary Table if Exists TBLTEST;"},
        {ssFirebird, "TblTest", "TBLTEST", "Create Table TblTest(", "ReCreate Global Temporary Table TBLTEST(",
         "Drop Table TblTest;", ""},
        {ssPostgre, "tbltest", "TBLTEST", "Create Table tbltest(", "Create local Temporary Table TBLTEST(",
         "Drop Table If Exists tbltest;", ""},
        {ssSQLite, "TblTest", "TBLTEST", "Create Table TblTest(", "Create Temp Table TBLTEST(",
         "Drop Table if Exists TblTest", "Drop Table if Exists TBLTEST;"},
    };
    for (const Row &r : rows) {
        auto plain = dialect(r.type);
        auto temp = dialect(r.type, QStringLiteral("TblTest"), true);
        EXPECT_EQ(plain->FullTableName(), QString::fromLatin1(r.full)) << r.type;
        EXPECT_EQ(temp->FullTableName(), QString::fromLatin1(r.tempFull)) << r.type;
        EXPECT_EQ(plain->CreateTableText(), QString::fromLatin1(r.create)) << r.type;
        EXPECT_EQ(temp->CreateTableText(), QString::fromLatin1(r.tempCreate)) << r.type;
        EXPECT_EQ(plain->DropTableText(), QString::fromLatin1(r.drop)) << r.type;
        EXPECT_EQ(temp->CheckTempTable(), QString::fromLatin1(r.tempCheck)) << r.type;
        EXPECT_EQ(plain->CheckTempTable(), QString()) << r.type;
    }
    EXPECT_EQ(TMSSQLTable().DropTableTextWithName(QStringLiteral("#gecici"), true),
              QStringLiteral("IF OBJECT_ID('tempdb..#GECICI') IS NOT NULL DROP TABLE #GECICI \r\n"));
    EXPECT_THROW(TSQLiteTable().DropTableTextWithName(QStringLiteral("x"), false), KvAbstractCallError);
    EXPECT_THROW(TBaseTable().FullTableName(), KvAbstractCallError);
}

TEST(TableDefinition, DialectOperations)
{
    const QString sql = QStringLiteral("select * from STOK");
    EXPECT_EQ(TMSSQLTable().LimitedSelect(sql, 1), QStringLiteral("select  TOP 1 * from STOK"));
    EXPECT_EQ(TFireBirdTable().LimitedSelect(QStringLiteral("Select A from B"), 10), QStringLiteral("Select  FIRST 10 A from B"));
    EXPECT_EQ(TMSSQLTable().LimitedSelect(QStringLiteral("exec x"), 1), QStringLiteral("exec x"));
    EXPECT_EQ(TMSSQLTable().LimitedSelect(QStringLiteral("SELECT"), 1), QStringLiteral("SELECT TOP 1 "));
    for (sserverType t : {ssMYSQL, ssPostgre, ssSQLite})
        EXPECT_EQ(dialect(t)->LimitedSelect(sql, 1), sql + QStringLiteral(" Limit 1"));

    const QDateTime dt(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(TFireBirdTable().DateToStr(dt, false), QStringLiteral("04.03.2026"));
    EXPECT_EQ(TFireBirdTable().DateToStr(dt, true), QStringLiteral("04.03.2026 05:06:07"));
    EXPECT_EQ(TMSSQLTable().DateToStr(dt, false), QStringLiteral("04.03.2026 00:00:00"));
    EXPECT_EQ(TMYSQLTable().DateToStr(dt, true), QStringLiteral("2026/03/04 05:06:07"));
    EXPECT_EQ(TSQLiteTable().DateToStr(dt, false), QStringLiteral("2026-03-04 00:00:00"));
    EXPECT_EQ(TBaseTable::FormatDatePattern(QStringLiteral("hh:mm yyyymmdd"), dt), QStringLiteral("05:06 20260304"));

    TMSSQLTable ms;
    for (const auto &[text, expected] : std::initializer_list<std::pair<const char *, const char *>>{
             {"0", "0"}, {"F", "0"}, {"false", "0"}, {"", "0"}, {"1", "1"}, {"True", "1"}, {"x", "1"}, {"00", "1"}})
        EXPECT_EQ(ms.BoolValueToStr(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;
    const TDataField yes{QStringLiteral("B"), ftBoolean, fkData, 0, 0, QString(), true};
    const TDataField null{QStringLiteral("B"), ftBoolean, fkData, 0, 0, QString(), QVariant()};
    EXPECT_EQ(ms.BoolToStr(yes), QStringLiteral("1"));
    EXPECT_EQ(ms.BoolToStr(null), QStringLiteral("0"));
    EXPECT_TRUE(ms.IsBool({QStringLiteral("B"), ftInteger, fkData, 0, 0, QString(), 1}));
    EXPECT_FALSE(ms.IsBool({QStringLiteral("B"), ftInteger, fkData, 0, 0, QString(), 2}));

    EXPECT_EQ(TMSSQLTable().NowString(), QStringLiteral("GETDATE()"));
    EXPECT_EQ(TFireBirdTable().NowString(), QStringLiteral("current_timestamp"));
    EXPECT_EQ(TMYSQLTable().NowString(), QStringLiteral("NOW()"));
    EXPECT_EQ(TSQLiteTable().NowString(), QString());
    EXPECT_EQ(ms.WithIsNull(QStringLiteral("A"), QStringLiteral("0")), QStringLiteral("ISNULL(A, 0)"));
    EXPECT_EQ(TPostgreTable().WithIsNull(QStringLiteral("A"), QStringLiteral("0")), QStringLiteral("Coalesce(A,0)"));
    EXPECT_EQ(ms.WithIndex(QStringLiteral("IX1")), QStringLiteral("WITH(INDEX=IX1)"));
    EXPECT_EQ(TPostgreTable().LikeString, QStringLiteral("ILIKE"));
    EXPECT_EQ(TFireBirdTable().ConcatStr, QStringLiteral("||"));
}

TEST(TableDefinition, CopyFromKeepsIdentityOnlyWhereInsertNeedsIt)
{
    TDataRecord r = sampleRecord();
    TMSSQLTable ms;
    ms.CopyFrom(r);
    ASSERT_EQ(ms.FieldList().Count(), 5);
    EXPECT_EQ(ms.FieldList()[0]->fType, ftInteger);
    EXPECT_FALSE(ms.FieldList()[0]->fAutoInc);
    EXPECT_FALSE(ms.FieldList()[0]->fVisibleInInsert);
    EXPECT_EQ(ms.FieldList()[0]->fSize, 4);
    EXPECT_EQ(ms.FieldList()[2]->fDecimal, 4);
    EXPECT_EQ(ms.FieldList()[4]->fKind, fkCalculated);
    TFireBirdTable fb;
    fb.EditAutoIncField = true;
    fb.CopyFrom(r);
    EXPECT_EQ(fb.FieldList()[0]->fType, ftAutoInc);
    EXPECT_TRUE(fb.FieldList()[0]->fAutoInc);
    EXPECT_TRUE(fb.FieldList()[0]->fVisibleInInsert);
}

// A Boolean column copied from a dataset keeps the server's own Boolean type
// (PostgreSQL and Firebird), so that the dataset's rows go into the copy; a
// Boolean the program defines, and a copy on the other servers, is SMALLINT.
TEST(TableDefinition, ACopiedBooleanKeepsTheServersOwnType)
{
    TDataRecord r;
    r.Fields = {{QStringLiteral("AKTIF"), ftBoolean, fkData, 0, 1, QString(), true}};
    const struct {
        sserverType type;
        const char *copied;
    } cases[] = {{ssMSSQL, "AKTIF SMALLINT"}, {ssMYSQL, "AKTIF SMALLINT"}, {ssFirebird, "AKTIF BOOLEAN"},
                 {ssPostgre, "AKTIF BOOLEAN"}, {ssSQLite, "AKTIF SMALLINT"}};
    for (const auto &c : cases) {
        auto copy = dialect(c.type, QStringLiteral("KOPYA"));
        copy->CopyFrom(r);
        copy->FieldList().AddField(QStringLiteral("SEC"), ftBoolean, fkData, 0, 0, QStringLiteral("0"), true, true, false);
        copy->CreateTableSQL(false);
        EXPECT_TRUE(copy->Lines.contains(QString::fromLatin1(c.copied) + QStringLiteral(",\r\n")))
            << copy->Text().toStdString();
        EXPECT_TRUE(copy->Lines.contains(QStringLiteral("SEC SMALLINT DEFAULT 0)\r\n"))) << copy->Text().toStdString();
    }
}

TEST(StatementGeneration, CreateTablePerDialect)
{
    auto ms = dialect(ssMSSQL);
    fillSample(*ms);
    ms->CreateTableSQL(true);
    EXPECT_EQ(ms->Text(), QStringLiteral("Create Table TblTest(\r\n"
                                         "ID BIGINT IDENTITY(1, 1),\r\n\r\n"
                                         "ADI NVARCHAR (50) COLLATE DATABASE_DEFAULT DEFAULT 'O''Neil',\r\n\r\n"
                                         "TUTAR DECIMAL(18, 2)  DEFAULT 0,\r\n\r\n"
                                         "TARIH DATETIME  DEFAULT GETDATE(), Primary Key (ID)) On [PRIMARY]\r\n\r\n"));

    auto lite = dialect(ssSQLite);
    fillSample(*lite);
    lite->CreateTableSQL(true);
    EXPECT_EQ(lite->Lines.at(1), QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT,\r\n"));
    EXPECT_EQ(lite->Lines.last(), QStringLiteral("TARIH DATETIME )\r\n")) << "no current-time default on SQLite";

    auto fb = dialect(ssFirebird, QStringLiteral("Gecici"), true);
    fillSample(*fb);
    fb->CreateTableSQL(false);
    EXPECT_EQ(fb->Lines, (QStringList{QStringLiteral("ReCreate Global Temporary Table GECICI("), QStringLiteral("ID BIGINT ,\r\n"),
                                      QStringLiteral("ADI VARCHAR (50) CHARACTER SET WIN1254 COLLATE PXW_TURK,\r\n"),
                                      QStringLiteral("TUTAR DECIMAL(18, 2)  DEFAULT 0,\r\n"),
                                      QStringLiteral("TARIH TIMESTAMP )\r\n"), QStringLiteral("ON COMMIT PRESERVE ROWS;")}));

    auto tempMs = dialect(ssMSSQL, QStringLiteral("liste"), true);
    tempMs->FieldList().AddField(QStringLiteral("A"), ftInteger, fkData, 0, 0, QString(), true, true, false);
    tempMs->CreateTableSQL(true);
    EXPECT_EQ(tempMs->Lines.first(), QStringLiteral("IF OBJECT_ID('tempdb..#LISTE') IS NOT NULL DROP TABLE #LISTE\r\n"));
    EXPECT_EQ(tempMs->Lines.last(), QStringLiteral("A INTEGER)\r\n"));

    auto empty = dialect(ssMSSQL);
    empty->CreateTableSQL(true);
    EXPECT_TRUE(empty->Lines.isEmpty());
}

TEST(StatementGeneration, IntegerKeyColumnPerDialect)
{
    const std::pair<sserverType, const char *> rows[] = {
        {ssMSSQL, "NO INTEGER NOT NULL IDENTITY(1, 1)"},
        {ssMYSQL, "NO INTEGER NOT NULL AUTO_INCREMENT"},
        {ssSQLite, "NO INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT"},
        {ssPostgre, "NO SERIAL"},
        {ssFirebird, "NO INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY "}};
    for (const auto &[type, text] : rows) {
        auto t = dialect(type);
        t->FieldList().AddField(QStringLiteral("NO"), ftInteger, fkData, 0, 0, QString(), true, true, true);
        t->CreateTableSQL(true);
        EXPECT_TRUE(t->Lines.at(1).startsWith(QString::fromLatin1(text))) << t->Lines.at(1);
        t->CreateTableSQL(false);
        EXPECT_TRUE(t->Lines.at(1).startsWith(QStringLiteral("NO INTEGER"))) << t->Lines.at(1);
    }
}

TEST(StatementGeneration, InsertAndUpdate)
{
    DisplaySeparators separators{u',', u'.'}; // a Turkish display format must not leak into SQL
    const TDataRecord r = sampleRecord();

    auto ms = dialect(ssMSSQL);
    fillSample(*ms);
    ms->InsertSQL(r, QStringLiteral("SUBE"), QStringLiteral("3"));
    EXPECT_EQ(ms->Lines, (QStringList{QStringLiteral("Set DateFormat DMY\r"),
                                      QStringLiteral("INSERT INTO TblTest(ADI, TUTAR, TARIH, SUBE) SELECT N'O''Neil Çağ', "
                                                     "1234.50000000, '17.12.2026 09:05:07', 3")}));
    ms->UpdateSQL(r, QStringLiteral("SUBE = 3"));
    EXPECT_EQ(ms->Lines.last(), QStringLiteral("UPDATE TblTest SET ID = 7\r,ADI = N'O''Neil Çağ'\r,TUTAR = 1234.50000000\r,"
                                               "TARIH = '17.12.2026 09:05:07'\r, SUBE = 3"));

    auto fb = dialect(ssFirebird);
    fillSample(*fb);
    fb->InsertSQL(r, QString(), QString());
    EXPECT_EQ(fb->Lines, QStringList{QStringLiteral("INSERT INTO TblTest(ID, ADI, TUTAR, TARIH) VALUES((Select COALESCE(Max(ID), 0) + 1 From "
                                                    "TblTest), 'O''Neil Çağ', 1234.50000000, '17.12.2026 09:05:07')")});

    auto my = dialect(ssMYSQL);
    my->FieldList().AddField(QStringLiteral("ADI"), ftString, fkData, 10, 0, QString(), true, true, false);
    TDataRecord slash;
    slash.Fields = {{QStringLiteral("ADI"), ftString, fkData, 10, 0, QString(), QStringLiteral("a\\' OR 1=1 -- ")}};
    my->InsertSQL(slash, QString(), QString());
    EXPECT_EQ(my->Lines.last(), QStringLiteral("INSERT INTO TblTest(ADI) SELECT 'a\\\\'' OR 1=1 -- '"));

    auto empty = dialect(ssMSSQL);
    empty->InsertSQL(r, QStringLiteral("A, B"), QStringLiteral("1, 2"));
    EXPECT_EQ(empty->Lines, QStringList{QStringLiteral("INSERT INTO TblTest(A, B) SELECT 1, 2")});
    empty->UpdateSQL(r, QString());
    EXPECT_TRUE(empty->Lines.isEmpty());

    auto missing = dialect(ssSQLite);
    missing->FieldList().AddField(QStringLiteral("YOK"), ftInteger, fkData, 0, 0, QString(), true, true, false);
    EXPECT_THROW(missing->InsertSQL(r, QString(), QString()), KvError);
}

TEST(StatementGeneration, BooleansAndNullDates)
{
    auto t = dialect(ssPostgre);
    t->FieldList().AddField(QStringLiteral("B"), ftBoolean, fkData, 0, 0, QString(), true, true, false);
    t->FieldList().AddField(QStringLiteral("D"), ftDate, fkData, 0, 0, QString(), true, true, false);
    const std::pair<QVariant, const char *> rows[] = {
        {QVariant(true), "1"}, {QVariant(false), "0"}, {QVariant(QStringLiteral("t")), "1"},
        {QVariant(QStringLiteral("F")), "0"}, {QVariant(5), "5"}, {QVariant(), "0"}};
    for (const auto &[value, expected] : rows) {
        TDataRecord r;
        r.Fields = {{QStringLiteral("B"), ftBoolean, fkData, 0, 0, QString(), value},
                    {QStringLiteral("D"), ftDate, fkData, 0, 0, QString(), QVariant()}};
        t->InsertSQL(r, QString(), QString());
        EXPECT_EQ(t->Lines.last(), QStringLiteral("INSERT INTO tbltest(B, D) SELECT %1, NULL").arg(QLatin1String(expected)));
    }
}

TEST(StatementGeneration, GeneratedStatementsRunOnSQLite)
{
    auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbtools"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    {
        QSqlQuery q(db);
        TSQLiteTable t;
        t.TableName = QStringLiteral("TBLDENEME");
        fillSample(t);
        for (bool withKey : {true, false}) {
            t.TableName = withKey ? QStringLiteral("TBLDENEME") : QStringLiteral("TBLDENEME2");
            t.CreateTableSQL(withKey);
            ASSERT_TRUE(q.exec(t.Text())) << q.lastError().text() << t.Text();
        }
        t.TableName = QStringLiteral("TBLDENEME");
        const TDataRecord r = sampleRecord();
        t.InsertSQL(r, QString(), QString());
        ASSERT_TRUE(q.exec(t.Text())) << q.lastError().text();
        t.InsertSQL(r, QString(), QString());
        ASSERT_TRUE(q.exec(t.Text())) << q.lastError().text();
        TDataRecord changed = r;
        changed.Fields[1].Value = QStringLiteral("Yeni");
        t.UpdateSQL(changed, QString());
        t.Lines << QStringLiteral("WHERE ID = 2");
        ASSERT_TRUE(q.exec(t.Text())) << q.lastError().text();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ID, ADI, TUTAR, TARIH FROM TBLDENEME ORDER BY ID")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("O'Neil Çağ"));
        EXPECT_EQ(q.value(2).toDouble(), 1234.5);
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("2026-12-17 09:05:07"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 7) << "the update writes the key column it was given";
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("Yeni"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dbtools"));
}
