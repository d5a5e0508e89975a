// Splitting scripts into statements: ";" ends a statement only outside quotes,
// quoted names and comments, by each dialect's rules.
#include "ScriptSplitter.h"
#include "TestSupport.h"

// Used by googletest to print a list in a failure message: {"A", "B"} becomes "[A] [B]", which
// makes blanks at the ends of a piece visible. It stands outside the unnamed namespace because
// googletest finds it through the namespace of the list's own type, the global one.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '[' << list.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace {
// The script is UTF-8 and is converted in the test. The expected pieces come without their
// terminator and outer blanks. The name also becomes part of the test's name, so it has to be
// unique and made of letters, digits and underscores.
struct SplitCase {
    const char *name;
    SqlDialect dialect;
    const char *script;
    QStringList expected;
};

// Comments before a statement go, while those after its first word stay: "-- first\nA;" gives "A",
// but "A -- not ; here\n;B" keeps the comment with A. SET TERM lines only change the terminator
// and are not returned. With the terminator GO, "X;YGO" gives the one statement "X;Y", as ";" has
// no meaning until it is set back. The same characters can split differently by dialect: a
// backslash before a quote keeps the text open in MySQL, but is a plain character in an ordinary
// PostgreSQL text.
const SplitCase kCases[] = {
    {"plain", SqlDialect::SQLite, "INSERT INTO T VALUES (1);\nINSERT INTO T VALUES (2);",
     {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"}},
    {"last_without_terminator", SqlDialect::PostgreSQL, "A;B", {"A", "B"}},
    {"empty_and_blank_pieces", SqlDialect::SQLite, " ;\n;\r\n  A ;; ", {"A"}},
    {"semicolon_in_text", SqlDialect::Firebird, "INSERT INTO T VALUES ('a;b');X", {"INSERT INTO T VALUES ('a;b')", "X"}},
    {"doubled_quote", SqlDialect::SQLite, "SELECT 'O''Neil;';Y", {"SELECT 'O''Neil;'", "Y"}},
    {"double_quoted_name", SqlDialect::PostgreSQL, "SELECT \"a;b\" FROM T;Z", {"SELECT \"a;b\" FROM T", "Z"}},
    {"line_comment", SqlDialect::SQLite, "A -- not ; here\n;B", {"A -- not ; here", "B"}},
    {"block_comment", SqlDialect::Firebird, "A /* ; */ B;C", {"A /* ; */ B", "C"}},
    {"comment_only_pieces_dropped", SqlDialect::PostgreSQL, "-- heading;\n/* ; */;A;-- tail", {"A"}},
    {"leading_comment_dropped", SqlDialect::SQLite, "-- first\nA;", {"A"}},
    {"quote_in_comment", SqlDialect::PostgreSQL, "A -- it's\n;B", {"A -- it's", "B"}},
    {"mysql_backslash_escape", SqlDialect::MySQL, "SELECT 'a\\';b';C", {"SELECT 'a\\';b'", "C"}},
    {"ansi_backslash_is_plain", SqlDialect::PostgreSQL, "SELECT 'O''Neil\\';C", {"SELECT 'O''Neil\\'", "C"}},
    {"pg_escape_string", SqlDialect::PostgreSQL, "SELECT E'a\\';b';C", {"SELECT E'a\\';b'", "C"}},
    {"mysql_backtick", SqlDialect::MySQL, "SELECT `a;b` FROM T;C", {"SELECT `a;b` FROM T", "C"}},
    {"mysql_hash_comment", SqlDialect::MySQL, "A # ; x\n;B", {"A # ; x", "B"}},
    {"mysql_dashes_need_blank", SqlDialect::MySQL, "SELECT 1--1;B", {"SELECT 1--1", "B"}},
    {"pg_dollar_body", SqlDialect::PostgreSQL,
     "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql;B",
     {"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql", "B"}},
    {"pg_tagged_dollar_body", SqlDialect::PostgreSQL, "DO $x$ BEGIN PERFORM 1; END $x$;B",
     {"DO $x$ BEGIN PERFORM 1; END $x$", "B"}},
    {"pg_parameter_is_no_tag", SqlDialect::PostgreSQL, "SELECT $1;B", {"SELECT $1", "B"}},
    {"firebird_set_term", SqlDialect::Firebird,
     "SET TERM ^ ;\nCREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = 1; END^\nSET TERM ; ^\nINSERT INTO T VALUES (1);",
     {"CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = 1; END", "INSERT INTO T VALUES (1)"}},
    {"mssql_bracket_name", SqlDialect::MSSQL, "SELECT [a;]]b] FROM T;C", {"SELECT [a;]]b] FROM T", "C"}},
    {"unterminated_quote_is_one_statement", SqlDialect::SQLite, "SELECT 'abc;def", {"SELECT 'abc;def"}},
    {"crlf_kept_inside", SqlDialect::SQLite, "INSERT INTO T\r\nVALUES (1);\r\n", {"INSERT INTO T\r\nVALUES (1)"}},
    // Each of these follows a name or number directly, with no blank before it.
    // A terminator set back to a shorter one ends the SET TERM whole.
    {"terminator_set_to_letters", SqlDialect::Firebird, "SET TERM GO ;\nSELECT 1 FROM RDB$DATABASEGO X;YGO\nSET TERM ; GO\nZ;",
     {"SELECT 1 FROM RDB$DATABASE", "X;Y", "Z"}},
    {"terminator_set_to_punctuation", SqlDialect::Firebird, "SET TERM !! ;\nA(1)!!B!!SET TERM ; !!\nC;", {"A(1)", "B", "C"}},
    {"quote_after_a_name", SqlDialect::SQLite, "SELECT'a;b'||x\"c;d\";C", {"SELECT'a;b'||x\"c;d\"", "C"}},
    {"comments_after_a_name", SqlDialect::SQLite, "A--x;\nB/*;*/C;D", {"A--x;\nB/*;*/C", "D"}},
    {"dollar_body_after_a_parenthesis", SqlDialect::PostgreSQL, "SELECT($$A;$$);B", {"SELECT($$A;$$)", "B"}},
    {"dollar_in_a_name", SqlDialect::PostgreSQL, "SELECT A$$B;C$$", {"SELECT A$$B", "C$$"}},
    {"other_blanks_are_blanks", SqlDialect::SQLite, "A;\u00a0\u3000;\u2028B\u00a0;", {"A", "B"}},
    {"letters_beyond_ascii", SqlDialect::SQLite, "SELECT 'ş' AS ÇAĞ;İ", {"SELECT 'ş' AS ÇAĞ", "İ"}},
};

// Needs no set-up of its own; it only ties the test to the type of its cases.
class ScriptSplitterCases : public ::testing::TestWithParam<SplitCase> {};
} // namespace

TEST_P(ScriptSplitterCases, SplitsOutsideQuotesAndComments)
{
    const SplitCase &c = GetParam();
    // Lists are compared whole, so a missing piece, an extra empty one and a wrong order all fail.
    // The case's name goes with the message.
    EXPECT_EQ(ScriptSplitter::split(QString::fromUtf8(c.script), c.dialect), c.expected) << c.name;
}

// Names each test after its case, so a single one can be picked with a filter instead of by its
// position in the table.
INSTANTIATE_TEST_SUITE_P(DbSplit, ScriptSplitterCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });
