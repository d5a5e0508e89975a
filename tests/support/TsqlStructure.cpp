#include "TsqlStructure.h"

#include <QRegularExpression>

#include <functional>
#include <stdexcept>

// --- schema

TsqlSchema TsqlSchema::load(const QString &fileName)
{
    TsqlSchema schema;
    return schema.add(ColumnCatalogue::load(fileName));
}

TsqlSchema &TsqlSchema::add(const ColumnCatalogue &catalogue)
{
    for (const QString &table : catalogue.tableNames()) {
        QSet<QString> &columns = FTables[key(table)];
        for (const QString &c : catalogue.table(table).columns(Editions(0))) // whatever the edition
            columns.insert(c.toUpper());
    }
    return *this;
}

QStringList TsqlSchema::lacking(const ColumnCatalogue &catalogue) const
{
    QStringList out;
    for (const QString &table : catalogue.tableNames()) {
        if (!hasTable(table)) {
            out << table;
            continue;
        }
        for (const QString &c : catalogue.table(table).columns(Editions(0))) // whatever the edition
            if (!hasColumn(table, c))
                out << table + u'.' + c;
    }
    return out;
}

QString TsqlSchema::key(const QString &table)
{
    QStringList parts = table.toUpper().remove(u'[').remove(u']').split(u'.');
    // db.dbo.T and db..T are one table; dbo.T is the default database's.
    if (parts.size() == 3 && (parts[1] == QLatin1String("DBO") || parts[1].isEmpty()))
        parts.removeAt(1);
    if (parts.size() == 2 && parts[0] == QLatin1String("DBO"))
        parts.removeFirst();
    return parts.join(u'.');
}

TsqlSchema &TsqlSchema::tablePrefixes(const QString &pattern)
{
    FPrefixPattern = pattern;
    return *this;
}

QHash<QString, QSet<QString>>::const_iterator TsqlSchema::find(const QString &table) const
{
    const QString k = key(table);
    auto it = FTables.constFind(k);
    if (it == FTables.cend() && !FPrefixPattern.isEmpty()) {
        const QRegularExpression prefix(QStringLiteral("^(?:") + FPrefixPattern + u')',
                                        QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = prefix.match(k);
        if (m.hasMatch() && m.capturedLength() < k.size())
            it = FTables.constFind(k.mid(m.capturedLength()));
    }
    return it;
}

bool TsqlSchema::hasTable(const QString &table) const
{
    return find(table) != FTables.cend();
}

bool TsqlSchema::hasColumn(const QString &table, const QString &column) const
{
    const auto it = find(table);
    return it != FTables.cend() && it->contains(column.toUpper().remove(u'[').remove(u']'));
}

// --- tokens

namespace {
enum class Kind { Word, Var, SysVar, String, Number, Punct };
struct Token {
    Kind kind;
    QString text;
    int line;
    qsizetype begin = 0, end = 0; // where the token stands in the script
    bool is(const char *word) const
    {
        return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool punct(char c) const { return kind == Kind::Punct && text == QChar(QLatin1Char(c)); }
};

bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

std::vector<Token> tokenize(const QString &s, QStringList &problems)
{
    std::vector<Token> out;
    int line = 1;
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == u'\n') {
            ++line;
            ++i;
        } else if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                problems << QStringLiteral("line %1: comment not closed").arg(line);
                return out;
            }
            line += int(QStringView(s).mid(i, end - i).count(u'\n'));
            i = end + 2;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'')) {
            const int start = line;
            qsizetype j = c == u'\'' ? i + 1 : i + 2;
            bool closed = false;
            while (j < n) {
                if (s[j] == u'\n')
                    ++line;
                if (s[j] == u'\'') {
                    if (j + 1 < n && s[j + 1] == u'\'') {
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                ++j;
            }
            if (!closed) {
                problems << QStringLiteral("line %1: quote not closed").arg(start);
                return out;
            }
            out.push_back({Kind::String, s.mid(i, j - i), start, i, j});
            i = j;
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i);
            if (end < 0) {
                problems << QStringLiteral("line %1: bracket [ not closed").arg(line);
                return out;
            }
            out.push_back({Kind::Word, s.mid(i + 1, end - i - 1), line, i, end + 1});
            i = end + 1;
        } else if (c == u'@') {
            const bool sys = i + 1 < n && s[i + 1] == u'@';
            qsizetype j = i + (sys ? 2 : 1);
            while (j < n && wordChar(s[j]))
                ++j;
            out.push_back({sys ? Kind::SysVar : Kind::Var, s.mid(i, j - i), line, i, j});
            i = j;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            out.push_back({Kind::Number, s.mid(i, j - i), line, i, j});
            i = j;
        } else if (wordChar(c)) {
            qsizetype j = i;
            while (j < n && wordChar(s[j]))
                ++j;
            out.push_back({Kind::Word, s.mid(i, j - i), line, i, j});
            i = j;
        } else {
            out.push_back({Kind::Punct, QString(c), line, i, i + 1});
            ++i;
        }
    }
    return out;
}

// Words that begin a statement of these scripts: an INSERT's SELECT list or
// its FROM part ends at one of them.
bool statementStart(const Token &t)
{
    static const char *const words[] = {"SET", "INSERT", "IF", "DECLARE", "END", "BEGIN", "ELSE", "UPDATE",
                                        "DELETE", "EXEC", "EXECUTE", "SELECT", "PRINT", "RETURN", "COMMIT",
                                        "ROLLBACK", "OPEN", "FETCH", "CLOSE", "DEALLOCATE"};
    for (const char *w : words)
        if (t.is(w))
            return true;
    return false;
}

void checkBalance(const std::vector<Token> &t, QStringList &problems)
{
    std::vector<const Token *> parens;
    std::vector<const Token *> blocks;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].punct('(')) {
            parens.push_back(&t[i]);
        } else if (t[i].punct(')')) {
            if (parens.empty())
                problems << QStringLiteral("line %1: ')' without '('").arg(t[i].line);
            else
                parens.pop_back();
        } else if (t[i].is("BEGIN")) {
            const bool transaction = i + 1 < t.size()
                                     && (t[i + 1].is("TRAN") || t[i + 1].is("TRANSACTION") || t[i + 1].is("DISTRIBUTED"));
            if (!transaction)
                blocks.push_back(&t[i]);
        } else if (t[i].is("CASE")) {
            blocks.push_back(&t[i]);
        } else if (t[i].is("END")) {
            if (blocks.empty())
                problems << QStringLiteral("line %1: END without BEGIN or CASE").arg(t[i].line);
            else
                blocks.pop_back();
        }
    }
    for (const Token *p : parens)
        problems << QStringLiteral("line %1: '(' not closed").arg(p->line);
    for (const Token *b : blocks)
        problems << QStringLiteral("line %1: %2 without END").arg(b->line).arg(b->text.toUpper());
}

void checkVariables(const std::vector<Token> &t, QStringList &problems)
{
    QHash<QString, QString> declared; // upper-case name -> the declared spelling
    std::vector<bool> isDeclaration(t.size(), false);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is("DECLARE"))
            continue;
        std::size_t j = i + 1;
        while (j < t.size() && t[j].kind == Kind::Var) {
            const QString upper = t[j].text.toUpper();
            if (declared.contains(upper))
                problems << QStringLiteral("line %1: %2 declared again").arg(t[j].line).arg(t[j].text);
            else
                declared.insert(upper, t[j].text);
            isDeclaration[j] = true;
            ++j;
            if (j < t.size() && t[j].is("AS"))
                ++j;
            if (j < t.size() && t[j].kind == Kind::Word) // the type
                ++j;
            if (j < t.size() && t[j].punct('(')) { // its length
                while (j < t.size() && !t[j].punct(')'))
                    ++j;
                ++j;
            }
            if (j < t.size() && t[j].punct(','))
                ++j;
            else
                break;
        }
    }
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Kind::Var || isDeclaration[i])
            continue;
        const auto it = declared.constFind(t[i].text.toUpper());
        if (it == declared.cend())
            problems << QStringLiteral("line %1: %2 is not declared").arg(t[i].line).arg(t[i].text);
        else if (*it != t[i].text)
            problems << QStringLiteral("line %1: %2 is declared as %3").arg(t[i].line).arg(t[i].text, *it);
    }
}

// Items of a comma list at depth 0 from `i` up to a token `stop` accepts (at
// depth 0), each as its first and last token; `i` is left on that token.
std::vector<std::pair<std::size_t, std::size_t>> listItems(const std::vector<Token> &t, std::size_t &i,
                                                             const std::function<bool(const Token &)> &stop)
{
    std::vector<std::pair<std::size_t, std::size_t>> items;
    int depth = 0;
    int cases = 0; // CASE … END inside an item
    std::size_t first = 0;
    bool any = false;
    for (; i < t.size(); ++i) {
        if (t[i].is("CASE"))
            ++cases;
        else if (cases > 0 && t[i].is("END"))
            --cases;
        else if (depth == 0 && cases == 0 && stop(t[i]))
            break;
        if (t[i].punct('('))
            ++depth;
        else if (t[i].punct(')'))
            --depth;
        if (depth == 0 && t[i].punct(',')) {
            // An empty item (",,") as first > last.
            items.push_back(any ? std::pair<std::size_t, std::size_t>{first, i - 1}
                                : std::pair<std::size_t, std::size_t>{1, 0});
            any = false;
            continue;
        }
        if (!any)
            first = i;
        any = true;
    }
    if (any)
        items.push_back({first, i - 1});
    return items;
}

void checkInserts(const QString &script, const std::vector<Token> &t, const TsqlSchema *schema, QStringList &problems,
                  QList<TsqlInsert> *found)
{
    // An item's text as the script writes it, blanks and line breaks made one blank.
    const auto itemTexts = [&](const std::vector<std::pair<std::size_t, std::size_t>> &items) {
        QStringList out;
        for (const auto &[first, last] : items)
            out << (first > last ? QString() : script.mid(t[first].begin, t[last].end - t[first].begin).simplified());
        return out;
    };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is("INSERT"))
            continue;
        const int line = t[i].line;
        std::size_t j = i + 1;
        if (j < t.size() && t[j].is("INTO"))
            ++j;
        QString table;
        while (j < t.size() && (t[j].kind == Kind::Word || t[j].punct('.')))
            table += t[j++].text;
        if (table.isEmpty() || j >= t.size() || !t[j].punct('(')) {
            problems << QStringLiteral("line %1: INSERT without a column list").arg(line);
            continue;
        }
        ++j;
        QStringList columns;
        while (j < t.size() && !t[j].punct(')')) {
            if (t[j].kind == Kind::Word)
                columns << t[j].text;
            else if (!t[j].punct(','))
                problems << QStringLiteral("line %1: unexpected '%2' in the column list of %3")
                                .arg(t[j].line)
                                .arg(t[j].text, table);
            ++j;
        }
        ++j;
        TsqlInsert insert;
        insert.table = table;
        insert.columns = columns;
        insert.line = line;
        if (schema) {
            if (!schema->hasTable(table))
                problems << QStringLiteral("line %1: table %2 is not in the schema").arg(line).arg(table);
            else
                for (const QString &c : columns)
                    if (!schema->hasColumn(table, c))
                        problems << QStringLiteral("line %1: column %2.%3 is not in the schema").arg(line).arg(table, c);
        }
        const auto mismatch = [&](int values, int atLine) {
            if (values != columns.size())
                problems << QStringLiteral("line %1: INSERT INTO %2 has %3 columns and %4 values")
                                .arg(atLine)
                                .arg(table)
                                .arg(columns.size())
                                .arg(values);
        };
        if (j < t.size() && t[j].is("VALUES")) {
            ++j;
            while (j < t.size() && t[j].punct('(')) {
                const int at = t[j].line;
                ++j;
                // Asked at depth 0 only: the first ')' there closes the row.
                const auto values = listItems(t, j, [](const Token &k) { return k.punct(')'); });
                mismatch(int(values.size()), at);
                insert.rows << itemTexts(values);
                ++j;
                if (j < t.size() && t[j].punct(','))
                    ++j;
                else
                    break;
            }
        } else if (j < t.size() && t[j].is("SELECT")) {
            while (j < t.size() && t[j].is("SELECT")) {
                const int at = t[j].line;
                ++j;
                const auto values = listItems(t, j, [](const Token &k) {
                    return k.is("FROM") || k.is("WHERE") || k.is("UNION") || k.is("GROUP") || k.is("ORDER")
                           || k.punct(';') || statementStart(k);
                });
                mismatch(int(values.size()), at);
                insert.rows << itemTexts(values);
                // Past a FROM or WHERE part to the next SELECT of a UNION.
                int depth = 0;
                while (j < t.size()) {
                    if (t[j].punct('('))
                        ++depth;
                    else if (t[j].punct(')'))
                        --depth;
                    else if (depth == 0 && (t[j].is("UNION") || t[j].punct(';') || statementStart(t[j])))
                        break;
                    ++j;
                }
                if (j < t.size() && t[j].is("UNION")) {
                    ++j;
                    if (j < t.size() && t[j].is("ALL"))
                        ++j;
                } else {
                    break;
                }
            }
        } else {
            problems << QStringLiteral("line %1: INSERT INTO %2 without VALUES or SELECT").arg(line).arg(table);
        }
        if (found)
            found->append(insert);
    }
}
// Words that end a table reference: after them no alias follows.
bool clauseWord(const Token &t)
{
    static const char *const words[] = {"WHERE", "LEFT", "RIGHT", "INNER", "OUTER", "FULL", "CROSS", "JOIN", "ON",
                                        "GROUP", "ORDER", "WITH", "UNION", "HAVING", "SET", "SELECT", "INSERT",
                                        "UPDATE", "DELETE", "IF", "BEGIN", "END", "ELSE", "DECLARE", "EXEC", "OPTION",
                                        "AND", "OR", "VALUES", "APPLY", "INTO"};
    for (const char *w : words)
        if (t.is(w))
            return true;
    return false;
}

// Words of T-SQL that stand where a column could: keywords, type names and
// the date parts of DATEPART and DATEADD. Never taken for a column.
bool sqlWord(const Token &t)
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w :
             {"SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "ESCAPE", "BETWEEN", "EXISTS",
              "CASE", "WHEN", "THEN", "ELSE", "END", "AS", "ON", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "FULL",
              "CROSS", "APPLY", "GROUP", "BY", "ORDER", "ASC", "DESC", "HAVING", "DISTINCT", "TOP", "PERCENT", "UNION",
              "ALL", "ANY", "SOME", "INSERT", "INTO", "VALUES", "UPDATE", "SET", "DELETE", "DECLARE", "BEGIN", "IF",
              "WHILE", "RETURN", "EXEC", "EXECUTE", "COLLATE", "WITH", "NOLOCK", "OVER", "PARTITION", "ROWS", "ONLY",
              "OFFSET", "FETCH", "NEXT", "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT", "TRAN", "TRANSACTION",
              "COMMIT", "ROLLBACK", "PRINT", "CURSOR", "FOR", "OPEN", "CLOSE", "DEALLOCATE", "READ_ONLY",
              "FAST_FORWARD", "LOCAL", "GLOBAL", "DATEFORMAT", "DMY", "NOCOUNT", "XACT_ABORT", "OUTPUT",
              // table hints
              "HOLDLOCK", "UPDLOCK", "ROWLOCK", "PAGLOCK", "TABLOCK", "TABLOCKX", "READPAST", "READUNCOMMITTED",
              "READCOMMITTED", "SERIALIZABLE", "XLOCK",
              // types
              "INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "BIT", "DECIMAL", "NUMERIC", "FLOAT", "REAL", "MONEY",
              "CHAR", "NCHAR", "VARCHAR", "NVARCHAR", "TEXT", "NTEXT", "DATE", "TIME", "DATETIME", "DATETIME2",
              "SMALLDATETIME", "UNIQUEIDENTIFIER", "MAX", "IMAGE", "VARBINARY", "BINARY",
              // date parts
              "YEAR", "YY", "YYYY", "QUARTER", "QQ", "MONTH", "MM", "M", "DAYOFYEAR", "DY", "DAY", "DD", "D", "WEEK",
              "WK", "WW", "WEEKDAY", "DW", "HOUR", "HH", "MINUTE", "MI", "N", "SECOND", "SS", "S", "MILLISECOND",
              "MS"})
            s.insert(QLatin1String(w));
        return s;
    }();
    return words.contains(t.text.toUpper());
}

// One query block: a SELECT (with its FROM, JOINs and WHERE) or the target
// of an UPDATE, inside the parentheses it stands in. Its columns are looked
// up in its own tables first, then in those of the blocks around it, as the
// server resolves them.
struct Block {
    int parent = -1;
    QStringList tables; // the tables it reads, as the script names them
    std::vector<std::size_t> from; // where each of them is named
    // A table not in the schema, a derived table or a function among them:
    // a column none of the known tables has may still be one of its.
    bool open = false;
};

// Every table after FROM or JOIN is in the schema; every Alias.COLUMN whose
// alias names one table of the script is one of its columns; every column
// named without a table is a column of exactly one table of its block (or,
// when its block has none of that name, of a block around it).
void checkReads(const std::vector<Token> &t, const TsqlSchema &schema, QStringList &problems)
{
    QHash<QString, QString> aliases; // upper-case alias -> table; empty when it names two tables
    std::vector<bool> inName(t.size(), false);
    std::vector<Block> blocks(1);
    std::vector<int> blockOf(t.size(), 0);
    const auto remember = [&](const QString &alias, const QString &table) {
        const QString a = alias.toUpper();
        const auto it = aliases.constFind(a);
        if (it == aliases.cend())
            aliases.insert(a, table);
        else if (table.isEmpty() || TsqlSchema::key(*it) != TsqlSchema::key(table))
            aliases[a].clear();
    };

    // The blocks: a new one at each SELECT and each statement, one inside
    // each pair of parentheses.
    std::vector<int> enclosing; // the block each open '(' belongs to
    int current = 0;
    bool updateSet = false; // the SET of an UPDATE continues its block
    int cases = 0;          // CASE … END: its ELSE and END begin no statement
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].is("CASE"))
            ++cases;
        const bool inCase = cases > 0 && (t[i].is("ELSE") || t[i].is("END"));
        if (cases > 0 && t[i].is("END"))
            --cases;
        if (t[i].punct('(')) {
            blockOf[i] = current;
            enclosing.push_back(current);
            blocks.push_back({current, {}, {}, false});
            current = int(blocks.size()) - 1;
            continue;
        }
        if (t[i].punct(')')) {
            if (!enclosing.empty()) {
                current = enclosing.back();
                enclosing.pop_back();
            }
            blockOf[i] = current;
            continue;
        }
        const bool continuesUpdate = updateSet && t[i].is("SET");
        if (!continuesUpdate && !inCase && (t[i].is("SELECT") || statementStart(t[i]))) {
            const int parent = enclosing.empty() ? -1 : enclosing.back();
            blocks.push_back({parent, {}, {}, false});
            current = int(blocks.size()) - 1;
            updateSet = false;
        }
        blockOf[i] = current;
        if (t[i].is("UPDATE"))
            updateSet = true;
        else if (continuesUpdate)
            updateSet = false;
    }

    // The tables of each block: after FROM and JOIN, and an UPDATE's target.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool from = t[i].is("FROM") || t[i].is("JOIN");
        const bool update = t[i].is("UPDATE");
        if (!from && !update)
            continue;
        // FETCH NEXT FROM cursor, DELETE FROM table: a cursor is no table.
        if (t[i].is("FROM") && i > 0 && (t[i - 1].is("NEXT") || t[i - 1].is("PRIOR") || t[i - 1].is("FIRST")
                                         || t[i - 1].is("LAST") || t[i - 1].is("FETCH")))
            continue;
        Block &block = blocks[std::size_t(blockOf[i])];
        std::size_t j = i + 1;
        if (j < t.size() && (t[j].punct('(') || t[j].kind == Kind::Var)) { // a derived table, a table variable
            block.open = true;
            continue;
        }
        while (j < t.size() && t[j].kind == Kind::Word && !clauseWord(t[j])) {
            QString table;
            QString last;
            // Word(.Word)*: a name of up to three parts.
            inName[j] = true;
            table = last = t[j++].text;
            while (j + 1 < t.size() && t[j].punct('.') && t[j + 1].kind == Kind::Word) {
                inName[j] = inName[j + 1] = true;
                table += u'.' + t[j + 1].text;
                last = t[j + 1].text;
                j += 2;
            }
            if (j < t.size() && t[j].punct('(')) { // a function, not a table
                block.open = true;
                break;
            }
            // An unknown table is reported once, not again for each column
            // read through it; a temporary table of the connection is none
            // of the ERP's.
            const bool known = schema.hasTable(table);
            if (!known && from && !table.startsWith(u'#'))
                problems << QStringLiteral("line %1: table %2 is not in the schema").arg(t[i].line).arg(table);
            if (known) {
                block.tables << table;
                block.from.push_back(j - 1);
            }
            else
                block.open = true;
            remember(last, known ? table : QString());
            if (j < t.size() && t[j].is("AS"))
                ++j;
            if (j < t.size() && t[j].kind == Kind::Word && !clauseWord(t[j])) {
                inName[j] = true;
                remember(t[j++].text, known ? table : QString());
            }
            if (from && j < t.size() && t[j].punct(',')) // FROM A X, B Y
                ++j;
            else
                break;
        }
        if (j < t.size() && t[j].is("APPLY"))
            block.open = true;
    }
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].is("APPLY"))
            blocks[std::size_t(blockOf[i])].open = true;

    // Alias.COLUMN
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (inName[i] || t[i].kind != Kind::Word || !t[i + 1].punct('.') || t[i + 2].kind != Kind::Word)
            continue;
        if (i + 3 < t.size() && t[i + 3].punct('.'))
            continue; // a three-part name
        const auto it = aliases.constFind(t[i].text.toUpper());
        if (it == aliases.cend() || it->isEmpty())
            continue;
        if (!schema.hasColumn(*it, t[i + 2].text))
            problems << QStringLiteral("line %1: column %2.%3 is not in the schema").arg(t[i].line).arg(*it, t[i + 2].text);
    }

    // Table hints, WITH (NOLOCK) or WITH(INDEX=NAME), name no column.
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!t[i].is("WITH") || !t[i + 1].punct('('))
            continue;
        for (std::size_t j = i + 2; j < t.size() && !t[j].punct(')'); ++j)
            inName[j] = true;
    }

    // COLUMN, without a table.
    std::vector<bool> ordering(blocks.size(), false); // past ORDER BY: output names may stand there
    std::vector<bool> joining(blocks.size(), false);  // in an ON: only the tables joined so far count
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Token &w = t[i];
        const int b = blockOf[i];
        if (w.is("ORDER") && i + 1 < t.size() && t[i + 1].is("BY"))
            ordering[std::size_t(b)] = true;
        if (w.is("ON"))
            joining[std::size_t(b)] = true;
        else if (w.is("JOIN") || w.is("WHERE") || w.is("GROUP") || w.is("HAVING") || w.is("UNION"))
            joining[std::size_t(b)] = false;
        if (w.kind != Kind::Word || inName[i] || ordering[std::size_t(b)] || sqlWord(w))
            continue;
        if ((i > 0 && (t[i - 1].punct('.') || t[i - 1].is("AS") || t[i - 1].is("COLLATE")))
            || (i + 1 < t.size() && (t[i + 1].punct('.') || t[i + 1].punct('('))))
            continue;
        // An output name without AS: after a CASE's END, a closing
        // parenthesis, a literal or a column ("DEFINITION_ FIRMAADI"), but
        // not the count of a TOP.
        if (i > 0) {
            const Token &p = t[i - 1];
            const bool top = p.kind == Kind::Number && i > 1 && t[i - 2].is("TOP");
            if (!top
                && (p.punct(')') || p.kind == Kind::String || p.kind == Kind::Number || p.is("END")
                    || (p.kind == Kind::Word && !sqlWord(p))))
                continue;
        }
        // Looked up block by block outwards; the first block with a table of
        // that column decides.
        bool found = false;
        bool unknowable = false;
        bool anyTable = false;
        for (int k = b; k >= 0 && !found; k = blocks[std::size_t(k)].parent) {
            const Block &block = blocks[std::size_t(k)];
            QStringList having;
            for (std::size_t n = 0; n < block.from.size(); ++n)
                if ((k != b || !joining[std::size_t(b)] || block.from[n] < i)
                    && schema.hasColumn(block.tables[qsizetype(n)], w.text))
                    having << block.tables[qsizetype(n)];
            anyTable = anyTable || !block.tables.isEmpty();
            if (having.size() > 1)
                problems << QStringLiteral("line %1: column %2 is ambiguous: %3 all have it")
                                .arg(w.line)
                                .arg(w.text, having.join(QStringLiteral(", ")));
            found = !having.isEmpty();
            unknowable = unknowable || block.open;
        }
        if (!found && !unknowable && anyTable)
            problems << QStringLiteral("line %1: column %2 is not in the schema").arg(w.line).arg(w.text);
    }
}

// A cursor is declared, opened, fetched from while open, closed and
// deallocated, in that order; its name is declared again only after it was
// deallocated (the server refuses a second cursor of the same name).
void checkCursors(const std::vector<Token> &t, QStringList &problems)
{
    enum class State { Declared, Open, Closed };
    QHash<QString, State> cursors; // upper-case name -> state; absent: not declared
    const auto name = [&](std::size_t i) { return i < t.size() ? t[i].text.toUpper() : QString(); };
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].is("DECLARE") && i + 2 < t.size() && t[i + 1].kind == Kind::Word && t[i + 2].is("CURSOR")) {
            if (cursors.contains(name(i + 1)))
                problems << QStringLiteral("line %1: cursor %2 declared again before DEALLOCATE")
                                .arg(t[i].line)
                                .arg(t[i + 1].text);
            cursors.insert(name(i + 1), State::Declared);
        } else if (t[i].is("OPEN") && i + 1 < t.size()) {
            const auto it = cursors.find(name(i + 1));
            if (it == cursors.end() || *it == State::Open)
                problems << QStringLiteral("line %1: OPEN of cursor %2 that is not declared or already open")
                                .arg(t[i].line)
                                .arg(t[i + 1].text);
            else
                *it = State::Open;
        } else if (t[i].is("FETCH")) {
            std::size_t j = i + 1;
            while (j < t.size() && (t[j].is("NEXT") || t[j].is("FROM")))
                ++j;
            if (cursors.value(name(j), State::Closed) != State::Open)
                problems << QStringLiteral("line %1: FETCH from cursor %2 that is not open").arg(t[i].line).arg(name(j));
        } else if (t[i].is("CLOSE") && i + 1 < t.size()) {
            const auto it = cursors.find(name(i + 1));
            if (it == cursors.end() || *it != State::Open)
                problems << QStringLiteral("line %1: CLOSE of cursor %2 that is not open").arg(t[i].line).arg(t[i + 1].text);
            else
                *it = State::Closed;
        } else if (t[i].is("DEALLOCATE") && i + 1 < t.size()) {
            const auto it = cursors.find(name(i + 1));
            if (it == cursors.end() || *it == State::Open)
                problems << QStringLiteral("line %1: DEALLOCATE of cursor %2 that is not declared or still open")
                                .arg(t[i].line)
                                .arg(t[i + 1].text);
            cursors.remove(name(i + 1));
        }
    }
    for (auto it = cursors.cbegin(); it != cursors.cend(); ++it)
        problems << QStringLiteral("cursor %1 is not deallocated").arg(it.key());
}
} // namespace

QStringList TsqlStructure::problems(const QString &script, const TsqlSchema *schema)
{
    QStringList found;
    const std::vector<Token> tokens = tokenize(script, found);
    if (!found.isEmpty())
        return found;
    checkBalance(tokens, found);
    checkVariables(tokens, found);
    checkInserts(script, tokens, schema, found, nullptr);
    checkCursors(tokens, found);
    if (schema && schema->checksReads())
        checkReads(tokens, *schema, found);
    return found;
}

QList<TsqlInsert> TsqlStructure::inserts(const QString &script)
{
    QStringList problems;
    const std::vector<Token> tokens = tokenize(script, problems);
    QList<TsqlInsert> found;
    checkInserts(script, tokens, nullptr, problems, &found);
    return found;
}
