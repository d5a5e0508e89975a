// One table of cases over every server dialect: what each one writes for the
// same request, declared once per dialect. The same dialects run on the real
// servers in the database tests.
#include "DBTools.h"
#include "KvError.h"
#include "ServerDialect.h"
#include "TestSupport.h"

namespace {
struct DialectCase {
    sserverType type;
    const char *name;
    const char *driver;
    const char16_t *text;          // text(u"O'Na\\b")
    const char *date;              // date(29.02.2024)
    const char *identifier;        // quotedIdentifier("Kod")
    const char *limited;           // limitedSelect("Select A from B", 5)
    const char *now;               // "SELECT " + localNow() + selectTail()
    const char *joined;            // joinedWithCR({'a', 'b'})
    const char *dropIndex;         // dropIndex("IX", "T")
    const char *tempTable;         // tableName("Kayit", true)
    const char *alterColumn;       // alterColumn("T", "A INTEGER"); empty: cannot
    const char *qtDriver;
    const char *savepoint;         // savepoint("KV_1")
    const char *rollbackTo;        // rollbackToSavepoint("KV_1")
};

const DialectCase kCases[] = {
    {ssMSSQL, "MSSQL", "MSSQL", u"N'O''Na\\b'", "'29.02.2024'", "[Kod]", "Select  TOP 5 A from B", "SELECT GETDATE()",
     "N'a' + Char(13) + N'b'", "Drop Index IX ON T", "#KAYIT", " ALTER TABLE T ALTER COLUMN A INTEGER", "QODBC",
     "SAVE TRANSACTION KV_1", "ROLLBACK TRANSACTION KV_1"},
    {ssMYSQL, "MariaDB", "MySQL", u"'O''Na\\\\b'", "'2024-02-29'", "`Kod`", "Select A from B Limit 5", "SELECT NOW()",
     "CONCAT('a', CHAR(13 USING utf8mb4), 'b')", "Drop Index IX ON T", "KAYIT", " ALTER TABLE T MODIFY A INTEGER",
     "QMYSQL", "SAVEPOINT KV_1", "ROLLBACK TO SAVEPOINT KV_1"},
    {ssFirebird, "Firebird", "FB", u"'O''Na\\b'", "'29.02.2024'", "\"Kod\"", "Select  FIRST 5 A from B",
     "SELECT LOCALTIMESTAMP FROM RDB$DATABASE", "'a' || ASCII_CHAR(13) || 'b'", "Drop Index IX", "KAYIT",
     " ALTER TABLE T ALTER COLUMN A INTEGER", "QIBASE", "SAVEPOINT KV_1", "ROLLBACK TO SAVEPOINT KV_1"},
    {ssPostgre, "PostgreSQL", "PG", u"'O''Na\\b'", "'29.02.2024'", "\"Kod\"", "Select A from B Limit 5",
     "SELECT LOCALTIMESTAMP", "'a' || chr(13) || 'b'", "Drop Index IX", "KAYIT", " ALTER TABLE T ALTER COLUMN A INTEGER",
     "QPSQL", "SAVEPOINT KV_1", "ROLLBACK TO SAVEPOINT KV_1"},
    {ssSQLite, "SQLite", "SQLite", u"'O''Na\\b'", "'2024-02-29'", "\"Kod\"", "Select A from B Limit 5",
     "SELECT datetime('now', 'localtime')", "'a' || char(13) || 'b'", "Drop Index IX", "KAYIT", "", "QSQLITE",
     "SAVEPOINT KV_1", "ROLLBACK TO SAVEPOINT KV_1"},
    {ssNone, "Standard", "", u"'O''Na\\b'", "'29.02.2024'", "\"Kod\"", "Select A from B Limit 5", "SELECT LOCALTIMESTAMP",
     "'a' || char(13) || 'b'", "Drop Index IX", "KAYIT", " ALTER TABLE T ALTER COLUMN A INTEGER", nullptr,
     "SAVEPOINT KV_1", "ROLLBACK TO SAVEPOINT KV_1"},
};

class Dialects : public ::testing::TestWithParam<DialectCase> {
protected:
    const ServerDialect &d() const { return ServerDialect::of(GetParam().type); }
};

std::string caseName(const ::testing::TestParamInfo<DialectCase> &info)
{
    return info.param.name;
}
} // namespace

TEST_P(Dialects, WriteTheirOwnTexts)
{
    const DialectCase &c = GetParam();
    EXPECT_EQ(d().serverType(), c.type);
    EXPECT_EQ(d().dialect(), SqlDialectFor(c.type));
    EXPECT_EQ(&ServerDialect::of(d().dialect()), &d()) << "one object per kind";
    EXPECT_EQ(d().driverName(), QLatin1String(c.driver));
    EXPECT_EQ(d().text(QStringLiteral("O'Na\\b")), QString::fromUtf16(c.text));
    EXPECT_EQ(d().date(QDate(2024, 2, 29)), QLatin1String(c.date));
    EXPECT_EQ(d().quotedIdentifier(QStringLiteral("Kod")), QLatin1String(c.identifier));
    EXPECT_THROW(d().quotedIdentifier(QStringLiteral("K]od")), KvSqlValueError);
    EXPECT_EQ(d().limitedSelect(QStringLiteral("Select A from B"), 5), QLatin1String(c.limited));
    EXPECT_EQ(QStringLiteral("SELECT ") + d().localNow() + d().selectTail(), QLatin1String(c.now));
    EXPECT_EQ(d().joinedWithCR({d().text(QStringLiteral("a")), d().text(QStringLiteral("b"))}), QLatin1String(c.joined));
    EXPECT_EQ(d().dropIndex(QStringLiteral("IX"), QStringLiteral("T")), QLatin1String(c.dropIndex));
    EXPECT_EQ(d().tableName(QStringLiteral("Kayit"), true), QLatin1String(c.tempTable));
    EXPECT_EQ(d().alterColumn(QStringLiteral("T"), QStringLiteral("A INTEGER")), QLatin1String(c.alterColumn));
    EXPECT_EQ(d().savepoint(QStringLiteral("KV_1")), QLatin1String(c.savepoint));
    EXPECT_EQ(d().rollbackToSavepoint(QStringLiteral("KV_1")), QLatin1String(c.rollbackTo));
    EXPECT_THROW(d().savepoint(QStringLiteral("KV 1")), KvSqlValueError) << "a name, not a statement";
    EXPECT_THROW(d().rollbackToSavepoint(QString()), KvSqlValueError);
    if (c.qtDriver) {
        EXPECT_EQ(d().qtDriver(), QLatin1String(c.qtDriver));
        EXPECT_FALSE(d().tablesSql().isEmpty());
        EXPECT_TRUE(d().columnsSql(QStringLiteral("x'y")).contains(d().text(QStringLiteral("x'y"))))
            << "the table name enters the catalog query as a literal";
    } else {
        EXPECT_THROW(d().tablesSql(), KvConfigError) << "no catalog without a server";
    }
}

INSTANTIATE_TEST_SUITE_P(Every, Dialects, ::testing::ValuesIn(kCases), caseName);

TEST(Dialects, ScriptRulesDifferWhereTheServersDo)
{
    EXPECT_TRUE(ServerDialect::of(ssMYSQL).scriptRules().backslashEscapes);
    EXPECT_TRUE(ServerDialect::of(ssFirebird).scriptRules().setTerm);
    EXPECT_TRUE(ServerDialect::of(ssPostgre).scriptRules().dollarQuotes);
    EXPECT_TRUE(ServerDialect::of(ssMSSQL).scriptRules().bracketNames);
    EXPECT_FALSE(ServerDialect::of(ssSQLite).scriptRules().backslashEscapes);
}

TEST(Dialects, TableDefinitionsTakeTheirTypesFromTheDialectAndKeepTheirOwnChanges)
{
    for (sserverType t : {ssMSSQL, ssMYSQL, ssFirebird, ssPostgre, ssSQLite}) {
        const std::unique_ptr<TBaseTable> def = CreateDBToolsTable(t);
        const ColumnTypes &types = ServerDialect::of(t).types();
        EXPECT_EQ(def->VarCharString, types.varChar);
        EXPECT_EQ(def->CollateString, types.collate);
        EXPECT_EQ(def->AutoIncString, types.autoInc);
        EXPECT_EQ(def->PrimaryKeyNeed, types.primaryKeyNeed);
    }
    TMSSQLTable def;
    def.TableName = QStringLiteral("T");
    def.FieldList().AddField(QStringLiteral("ADI"), ftString, fkData, 10, 0, QString(), true, true, false);
    def.CollateString.clear(); // a connector that creates its tables without the collation
    def.CreateTableSQL(true);
    EXPECT_EQ(def.Text(), QStringLiteral("Create Table T(\r\nADI NVARCHAR (10) )\r\n\r\n"));
}

namespace {
// The warnings Qt prints while it is in place.
class QtWarnings {
public:
    QtWarnings() { FPrevious = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() { qInstallMessageHandler(FPrevious); }
    static QStringList &seen()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType, const QMessageLogContext &, const QString &message) { seen() << message; }
    QtMessageHandler FPrevious = nullptr;
};
} // namespace

TEST(Dialects, AnIndexOutOfUseIsTakenBackIntoUseByItsOwnStatementWithoutAWarning)
{
    struct Case {
        sserverType type;
        const char *statement; // activateIndex("KVIX_LOG", "TBLLOG")
    };
    const Case cases[] = {
        {ssMSSQL, "ALTER INDEX KVIX_LOG ON TBLLOG REBUILD"},
        {ssMYSQL, "ALTER TABLE TBLLOG ALTER INDEX KVIX_LOG NOT IGNORED"},
        {ssFirebird, "ALTER INDEX KVIX_LOG ACTIVE"},
        {ssPostgre, "REINDEX INDEX KVIX_LOG"},
        {ssSQLite, ""},
    };
    const QtWarnings warnings;
    QtWarnings::seen().clear();
    for (const Case &c : cases) {
        EXPECT_EQ(ServerDialect::of(c.type).activateIndex(QStringLiteral("KVIX_LOG"), QStringLiteral("TBLLOG")),
                  QLatin1String(c.statement));
        EXPECT_TRUE(QtWarnings::seen().isEmpty()) << c.statement << ": " << QtWarnings::seen().join(u'\n').toStdString();
        QtWarnings::seen().clear();
    }
}

TEST(Dialects, MariaDbsIndexCatalogReadsTheIgnoredColumnOnlyFromTheVersionThatHasIt)
{
    struct Case {
        const char *version; // as VERSION() answers it
        bool readsIgnored;
    };
    const Case cases[] = {
        {"10.11.19-MariaDB-0+deb12u1", true},
        {"10.6.0-MariaDB", true},
        {"11.4.2-MariaDB-log", true},
        {"10.5.27-MariaDB", false},
        {"10.3.39-MariaDB-0+deb10u2", false},
        {"8.0.36", false},       // MySQL: no such column in any version
        {"8.4.0-commercial", false},
        {"", false},             // not known: the query every server takes
    };
    const ServerDialect &d = ServerDialect::of(ssMYSQL);
    for (const Case &c : cases) {
        const QString sql = d.indexesSql(QStringLiteral("TBLLOG"), QLatin1String(c.version));
        EXPECT_EQ(sql.contains(QLatin1String("IGNORED")), c.readsIgnored) << c.version << ": " << sql.toStdString();
        EXPECT_TRUE(sql.contains(QLatin1String("AS IS_ACTIVE"))) << c.version;
        EXPECT_TRUE(sql.contains(QLatin1String("LOWER('TBLLOG')"))) << c.version;
    }
}
