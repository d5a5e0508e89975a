// The query, field and parameter classes against real servers: SQLite and
// PostgreSQL (connection from the environment, source /tmp/ci-db/env.sh).
#include "QtDbSession.h"
#include "ScriptDb.h"
#include "ScriptTestSupport.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {
// Checks parameter substitution as plain text first, without a server, and then runs whole scripts
// against a live session. For the scripts the fixture opens the session, creates a table of its
// own, installs the database classes in its engine and passes the table's name as a script
// constant. Results come back through R or the error text. The fixture's tests run once for each
// server listed at the end.
TEST(ScriptDbText, ParametersBecomeLiteralsOfTheDialect)
{
    // The keys are lower case while the statement writes :NAME, so the row also shows that values
    // are found without regard to case.
    QHash<QString, TScriptValue> v;
    v.insert(QStringLiteral("name"), TScriptValue(QStringLiteral("O'Neil")));
    v.insert(QStringLiteral("n"), TScriptValue(qint64(5)));
    v.insert(QStringLiteral("d"), TScriptValue::date(45352)); // 01.03.2024
    v.insert(QStringLiteral("x"), TScriptValue(2.5));
    // A colon name inside single quotes, double quotes, square brackets or either kind of comment
    // stays as written, and so does the cast g::text. Outside them a name without a value,
    // :missing, becomes NULL.
    const QString sql = QStringLiteral(
        "select ':name', \":n\", [x:n] from t -- :n\n where a = :NAME and b = :n and c = :d /* :x */ and e = :x and f = :missing and g::text = 'x'");
    EXPECT_EQ(scriptBindParameters(sql, SqlDialect::MSSQL, v),
              QStringLiteral("select ':name', \":n\", [x:n] from t -- :n\n where a = N'O''Neil' and b = 5 and c = '01.03.2024' /* :x */ "
                             "and e = 2.5 and f = NULL and g::text = 'x'"));
    // Names come back in the statement's order and spelling, with the colon names in quotes and
    // comments left out. That is why NAME stands first although :name and :n occur earlier in the
    // text.
    EXPECT_EQ(scriptParameterNames(sql), QStringList({QStringLiteral("NAME"), QStringLiteral("n"), QStringLiteral("d"),
                                                      QStringLiteral("x"), QStringLiteral("missing")}));
    // MySQL by default reads a backslash as an escape, so doubling the quote alone would not do:
    // in 'a\''b' the backslash takes the first quote and the second ends the string. Both
    // characters are doubled.
    v.insert(QStringLiteral("name"), TScriptValue(QStringLiteral("a\\'b")));
    EXPECT_EQ(scriptBindParameters(QStringLiteral("x = :name"), SqlDialect::MySQL, v), QStringLiteral("x = 'a\\\\''b'"));
}

// One value of the test parameter. The name also becomes the suffix of the test names, where
// googletest accepts letters, digits and underscores.
struct Server {
    const char *name;
    sserverType type;
};

class ScriptDb : public ::testing::TestWithParam<Server> {
protected:
    // A failed ASSERT leaves SetUp at once; googletest then skips the test body but still calls
    // TearDown, which therefore asks whether the session is open before it drops the table.
    void SetUp() override
    {
        DbConnectionSettings s;
        if (GetParam().type == ssSQLite) {
            s.serverType = ssSQLite;
            s.database = FDir.filePath(QStringLiteral("script.db"));
        } else {
            const char *vars[] = {"PG_HOST", "PG_PORT", "PG_DB", "PG_USER", "PG_PASS"};
            for (const char *v : vars)
                ASSERT_FALSE(qEnvironmentVariableIsEmpty(v))
                    << "environment variable " << v << " is not set; source /tmp/ci-db/env.sh";
            s.serverType = ssPostgre;
            s.server = qEnvironmentVariable("PG_HOST");
            s.port = qEnvironmentVariableIntValue("PG_PORT");
            s.database = qEnvironmentVariable("PG_DB");
            s.user = qEnvironmentVariable("PG_USER");
            s.password = qEnvironmentVariable("PG_PASS");
            s.loginTimeoutSeconds = 5;
        }
        FSession.open(s);
        // The process id and a random number below 2^20, at most four characters in base 36, keep
        // runs that share one PostgreSQL database from meeting in the same table.
        FTable = QStringLiteral("kvscript_%1_%2").arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->bounded(1u << 20), 0, 36);
        FSession.execute(QStringLiteral("create table %1 (id integer, name varchar(60), amount numeric(12,2), note varchar(20))").arg(FTable));
        scriptInstallDbClasses(FEngine, [this] { return &FSession; });
        // The table name is known only at run time, so scripts build their statements from this
        // constant.
        FEngine.AddConst(QStringLiteral("TABLE_NAME"), QStringLiteral("String"), TScriptValue(FTable));
    }
    void TearDown() override
    {
        if (FSession.isOpen())
            FSession.execute(QStringLiteral("drop table %1").arg(FTable));
    }

    QTemporaryDir FDir;
    // Members are destroyed in reverse order: the engine goes before the session its classes were
    // given, and the session before the directory that holds the SQLite file.
    QtDbSession FSession;
    TScriptEngine FEngine;
    QString FTable;
    ScriptSeparators FSep;
};

TEST_P(ScriptDb, InsertWithParametersAndReadBack)
{
    // Parameters keep their values between calls of ExecSQL, so row 4, which sets no amount,
    // repeats 3 * 1.25 = 3.75 from the loop. Its name holds a quote and a second statement and
    // must come back as plain text, with the other rows still there. Fields and parameters are
    // looked up in another case than they were written, as with 'ID' and 'NAME'.
    const ScriptOutcome o = runScript(QStringLiteral(
        "var R: String; Q: TADOQuery; i: Integer;\n"
        "begin\n"
        "  Q := TADOQuery.Create(nil);\n"
        "  try\n"
        "    Q.SQL.Text := 'insert into ' + TABLE_NAME + ' (id, name, amount, note) values (:id, :name, :amount, :note)';\n"
        "    for i := 1 to 3 do begin\n"
        "      Q.Parameters.ParamByName('id').Value := i;\n"
        "      Q.ParamByName('NAME').AsString := 'Şule ' + IntToStr(i);\n"
        "      Q.Parameters.ParamByName('amount').Value := i * 1.25;\n"
        "      if i = 2 then Q.ParamByName('note').Value := Null else Q.ParamByName('note').Value := 'n' + IntToStr(i);\n"
        "      Q.ExecSQL;\n"
        "    end;\n"
        "    Q.ParamByName('id').Value := 4; Q.ParamByName('name').Value := 'x''); delete from ' + TABLE_NAME + '; --';\n"
        "    Q.ParamByName('note').Value := Null; Q.ExecSQL; { amount keeps its value }\n"
        "    Q.SQL.Text := 'select id, name, amount, note from ' + TABLE_NAME + ' where id >= :low order by id';\n"
        "    Q.ParamByName('low').Value := 2;\n"
        "    Q.Open;\n"
        "    R := IntToStr(Q.RecordCount) + ':';\n"
        "    while not Q.Eof do begin\n"
        "      R := R + Q.FieldByName('ID').AsString + '=' + Q.FieldByName('name').AsString + '/' + FormatFloat('0.00', Q.Fields[2].AsFloat)\n"
        "        + '/' + BoolToStr(Q.FieldByName('note').IsNull, True) + '[' + Q.FieldByName('note').AsString + '];';\n"
        "      Q.Next;\n"
        "    end;\n"
        "    R := R + IntToStr(Q.FieldCount) + BoolToStr(Q.FindField('nothing') = nil, True);\n"
        "  finally Q.Free; end;\n"
        "end."), &FEngine);
    EXPECT_EQ(o.Error, QString()) << o.Position;
    // The select starts at id 2, so three records are counted. Row 2's Null note gives True and an
    // empty string. The final 4 is the field count, and True says that the unknown field gave nil.
    EXPECT_EQ(o.Result, QStringLiteral("3:2=Şule 2/2.50/True[];3=Şule 3/3.75/False[n3];"
                                       "4=x'); delete from %1; --/3.75/True[];4True").arg(FTable))
        << o.Result.toStdString();
}

TEST_P(ScriptDb, FailuresAreScriptErrors)
{
    struct {
        const char *body, *start;
    } cases[] = {
        {"Q.SQL.Text := 'select * from no_such_table_kv'; Q.Open;", ""},
        {"Q.SQL.Text := 'select 1 as a'; Q.ParamByName('b').Value := 1;", "Parameter 'b' not found"},
        {"Q.SQL.Text := 'select 1 as a'; Q.Open; Q.FieldByName('b');", "Field 'b' not found"},
        {"Q.FieldByName('a');", "Cannot perform this operation on a closed dataset"},
        {"Q.SQL.Text := 'select 1 as a where 1 = 0'; Q.Open; Q.FieldByName('a').AsString;", "No current record"},
    };
    // All rows share the fixture's engine, and the finally block frees the query although its body
    // raises. Each script has to compile, which shows that the mistake is found only while it
    // runs. Messages are compared by their beginning.
    for (const auto &c : cases) {
        const ScriptOutcome o = runScript(QStringLiteral(
            "var Q: TADOQuery; begin Q := TADOQuery.Create(nil); try %1 finally Q.Free; end; end.").arg(QString::fromUtf8(c.body)), &FEngine);
        EXPECT_TRUE(o.Compiled) << c.body;
        EXPECT_FALSE(o.Error.isEmpty()) << c.body;
        EXPECT_TRUE(o.Error.startsWith(QString::fromUtf8(c.start))) << c.body << ": " << o.Error;
    }
    // a field of a freed query is a script error, not a dangling object
    const ScriptOutcome freed = runScript(QStringLiteral(
        "var Q: TADOQuery; F: TField; R: String; begin Q := TADOQuery.Create(nil); Q.SQL.Text := 'select 1 as a'; Q.Open;"
        " F := Q.FieldByName('a'); Q.Free; R := F.AsString; end."), &FEngine);
    EXPECT_TRUE(freed.Error.startsWith(QStringLiteral("Invalid object handle"))) << freed.Error;
}

TEST_P(ScriptDb, WithoutSessionOpenIsAScriptError)
{
    // The fixture's engine is tied to the open session, so this test needs an engine of its own,
    // whose session function returns null.
    TScriptEngine e;
    scriptInstallDbClasses(e, [] { return nullptr; });
    const ScriptOutcome o = runScript(QStringLiteral(
        "var Q: TADOQuery; begin Q := TADOQuery.Create(nil); Q.SQL.Text := 'select 1'; Q.Open; end."), &e);
    EXPECT_EQ(o.Error, QStringLiteral("No database connection"));
}

INSTANTIATE_TEST_SUITE_P(Servers, ScriptDb,
                         ::testing::Values(Server{"SQLite", ssSQLite}, Server{"PostgreSQL", ssPostgre}),
                         [](const auto &info) { return std::string(info.param.name); });
} // namespace
