// The extra tables on SQL Server, which does not run here: the statements are
// checked as text against a recording session.
#include "DbCatalog.h"
#include "RecordingSession.h"
#include "TablolarDatabase.h"
#include "TestSupport.h"
#include "TsqlStructure.h"
#include "kvUniDM.h"

namespace {
// Runs the extra-table check on prepared catalog rows and compares the SQL it issues, word for
// word and in order. A test first loads a session with answers, and where needed a rule for
// failing, because the check asks the catalog before it decides what to create, add, alter or
// index. The outcome is then read from the session's statement list, the messages or
// FailedStatements. The last test creates the tables through a connector instead, which decides
// whether text columns carry a collation.
QStringList withPrefix(const QStringList &statements, const QString &start)
{
    QStringList found;
    // The comparison is case sensitive and the order of execution is kept, so callers can test the
    // first entry, one position or the whole list. A start spelled in another case than the check
    // writes it gives an empty list.
    for (const QString &s : statements)
        if (s.startsWith(start))
            found << s;
    return found;
}
} // namespace

// One table is reported as present, under its prefixed name, so it alone has its columns compared
// while 53 others are created.
TEST(ExtraTablesOnSqlServer, StatementsOfACheck)
{
    RecordingSession db(ssMSSQL);
    db.answer(DbCatalog::tablesSql(ssMSSQL), {QStringLiteral("TABLE_NAME")}, {{QStringLiteral("KVTBLKVZIYARET")}});
    // Text columns have a length, the others a null. CARIID is nvarchar where an INTEGER is
    // wanted, so its type is changed; ACIKLAMA has 64 characters where 255 are wanted, so it is
    // widened. ID, PERSONEL and TARIH lead to no statement.
    db.answer(DbCatalog::columnsSql(ssMSSQL, QStringLiteral("KVTBLKVZIYARET")),
              {QStringLiteral("COLUMN_NAME"), QStringLiteral("DATA_TYPE"), QStringLiteral("CHARACTER_MAXIMUM_LENGTH"),
               QStringLiteral("IS_NULLABLE")},
              {{QStringLiteral("ID"), QStringLiteral("int"), QVariant(), QStringLiteral("NO")},
               {QStringLiteral("CARIID"), QStringLiteral("nvarchar"), 10, QStringLiteral("YES")},
               {QStringLiteral("ACIKLAMA"), QStringLiteral("nvarchar"), 64, QStringLiteral("YES")},
               {QStringLiteral("PERSONEL"), QStringLiteral("int"), QVariant(), QStringLiteral("YES")},
               {QStringLiteral("TARIH"), QStringLiteral("datetime"), QVariant(), QStringLiteral("YES")}});
    // The server refuses to change CARIID; the check records it and goes on.
    db.failWhen = [](const QString &sql) {
        // An empty string lets the statement succeed; other text is the error it fails with.
        return sql.contains(QLatin1String("ALTER COLUMN CARIID")) ? QStringLiteral("conversion failed") : QString();
    };
    TMSSQLTables schema;
    TMSSQLTable definition;
    schema.FTablePrefix = QStringLiteral("KV");
    QStringList messages;
    schema.OnMessage = [&](TTablolarDatabase *, const QString &m) { messages << m; };
    schema.CheckTables(db, definition);

    EXPECT_EQ(messages.first(), QStringLiteral("Eksik Tablolar Kontrol Ediliyor..."));
    EXPECT_TRUE(messages.contains(QStringLiteral("TBLLOG Tablosu Kontrol Ediliyor...")));
    EXPECT_TRUE(messages.contains(QStringLiteral("KVTBLTALEPDETAY Tablosu İçin TBLTALEPDETAY_BASLIKIDY Siliniyor...")));

    const QStringList creates = withPrefix(db.statements, QStringLiteral("Create Table "));
    EXPECT_EQ(creates.size(), 53);
    EXPECT_EQ(creates.first(), QStringLiteral("Create Table KVTBLARACYUKLEMEBASLIK(\r\n"
                                              "ID BIGINT IDENTITY(1, 1),\r\n\r\n"
                                              "SOFOR NVARCHAR (128) COLLATE DATABASE_DEFAULT,\r\n\r\n"
                                              "PLAKA NVARCHAR (16) COLLATE DATABASE_DEFAULT,\r\n\r\n"
                                              "CEPTEL NVARCHAR (32) COLLATE DATABASE_DEFAULT,\r\n\r\n"
                                              "CIKISTARIHI DATETIME  DEFAULT GETDATE(), Primary Key (ID)) On [PRIMARY]\r\n\r\n"));
    // Both changes are listed although the first one fails: the session keeps the text of a failed
    // statement too, and the second shows that the check went on to the next column.
    EXPECT_EQ(withPrefix(db.statements, QStringLiteral("ALTER TABLE KVTBLKVZIYARET")),
              (QStringList{QStringLiteral("ALTER TABLE KVTBLKVZIYARET ALTER COLUMN CARIID INTEGER"),
                           QStringLiteral("ALTER TABLE KVTBLKVZIYARET ALTER COLUMN ACIKLAMA NVARCHAR(255)  COLLATE DATABASE_DEFAULT")}));
    ASSERT_EQ(schema.FailedStatements.size(), 1);
    EXPECT_TRUE(schema.FailedStatements[0].contains(QLatin1String("conversion failed")));

    // Old index names without the prefix are dropped; the new ones are made
    // again, keeping the trailing blank of their names.
    EXPECT_TRUE(db.statements.contains(QStringLiteral("Drop Index TBLTALEPDETAY_BASLIKIDY ON KVTBLTALEPDETAY")));
    // Of the two blanks before ON, one belongs to the index name and one separates the words, so
    // collapsing them would break the match.
    EXPECT_TRUE(db.statements.contains(QStringLiteral("Drop Index KVTBLKVSIPARISDETAY_BASLIKID  ON KVTBLKVSIPARISDETAY")));
    EXPECT_TRUE(db.statements.contains(QStringLiteral("Create Index KVTBLKVSIPARISDETAY_BASLIKID  ON KVTBLKVSIPARISDETAY(BASLIKID)")));
    EXPECT_TRUE(db.statements.contains(QStringLiteral("Create Index KVTBLEFATURALOG_INDEXG ON KVTBLEFATURALOG(MODULID, KARTNO)")));
    // The eleven made again, the last of them before the duplicate log's
    // own index, which a new database does not have yet.
    const QStringList indexes = withPrefix(db.statements, QStringLiteral("Create Index "));
    // ASSERT rather than EXPECT, since position 10, the eleventh statement, is read next and a
    // shorter list would be read past its end.
    ASSERT_EQ(indexes.size(), 12);
    EXPECT_EQ(indexes[10], QStringLiteral("Create Index KVTBLTALEPDETAY_BASLIKIDY ON KVTBLTALEPDETAY(BASLIKID)"));
    EXPECT_EQ(db.statements.last(), QStringLiteral("Create Index KVKVIX_TBLKVONLINEDATA ON "
                                                   "KVTBLKVONLINEDATA(PERSONEL, CARIID, MODUL, TUTAR, TARIH)"));
}

// The prefix goes before both names: LG_ gives the table LG_TBLKVONLINEDATA and the index
// LG_KVIX_TBLKVONLINEDATA. The cases differ only in the index rows, and each gets a fresh session
// so that no statement carries over.
TEST(ExtraTablesOnSqlServer, TheDuplicateLogsIndexIsMadeWhereItIsMissingOrDiffers)
{
    // The catalog's answer for the log's indexes: none, this index over its
    // columns, in use or disabled, or an index of that name over other
    // columns.
    const QString catalog = DbCatalog::indexesSql(ssMSSQL, QStringLiteral("LG_TBLKVONLINEDATA"));
    const QStringList fields{QStringLiteral("INDEX_NAME"), QStringLiteral("IS_UNIQUE"), QStringLiteral("IS_PRIMARY"),
                             QStringLiteral("IS_ACTIVE"), QStringLiteral("COLUMN_NAME")};
    // Gives one row per column, in index order, with the index's name and flags repeated, so five
    // columns make five rows. The values must stand in the order of the field names above.
    const auto rows = [](const QString &index, const QStringList &columns, bool active = true) {
        QList<QVariantList> r;
        for (const QString &c : columns)
            r << QVariantList{index, 0, 0, active ? 1 : 0, c};
        return r;
    };
    const QString create = QStringLiteral("Create Index LG_KVIX_TBLKVONLINEDATA ON "
                                          "LG_TBLKVONLINEDATA(PERSONEL, CARIID, MODUL, TUTAR, TARIH)");
    const QString drop = QStringLiteral("Drop Index LG_KVIX_TBLKVONLINEDATA ON LG_TBLKVONLINEDATA");
    // SQL Server makes a disabled index usable again by rebuilding it, so the right columns need
    // no drop and create.
    const QString rebuild = QStringLiteral("ALTER INDEX LG_KVIX_TBLKVONLINEDATA ON LG_TBLKVONLINEDATA REBUILD");
    // The first name is in small letters while the create statement has PERSONEL. No statement is
    // expected for these columns, so the comparison has to ignore case.
    const QStringList logColumns{QStringLiteral("personel"), QStringLiteral("CARIID"), QStringLiteral("MODUL"),
                                 QStringLiteral("TUTAR"), QStringLiteral("TARIH")};
    // In the first case an index of another name over ID does not count as the log's index. In the
    // last one TUTAR is absent and MODUL comes first; as the name is taken, the drop has to
    // precede the create.
    struct Case {
        const char *what;
        QList<QVariantList> indexes;
        QStringList expected; // the statements that name the index, in order
    } cases[] = {
        {"a customer's log without it", rows(QStringLiteral("PK__LG_TBLKV__3214EC27"), {QStringLiteral("ID")}),
         {create}},
        {"there with its columns", rows(QStringLiteral("LG_KVIX_TBLKVONLINEDATA"), logColumns), {}},
        {"there with its columns, disabled", rows(QStringLiteral("LG_KVIX_TBLKVONLINEDATA"), logColumns, false),
         {rebuild}},
        {"there over other columns",
         rows(QStringLiteral("LG_KVIX_TBLKVONLINEDATA"),
              {QStringLiteral("MODUL"), QStringLiteral("PERSONEL"), QStringLiteral("CARIID"), QStringLiteral("TARIH")}),
         {drop, create}},
    };
    for (const Case &c : cases) {
        RecordingSession db(ssMSSQL);
        db.answer(DbCatalog::tablesSql(ssMSSQL), {QStringLiteral("TABLE_NAME")},
                  {{QStringLiteral("LG_TBLKVONLINEDATA")}});
        db.answer(catalog, fields, c.indexes);
        TMSSQLTables schema;
        TMSSQLTable definition;
        schema.FTablePrefix = QStringLiteral("LG_");
        schema.CheckTables(db, definition);
        // The search ignores case because the rebuild writes INDEX in capitals while create and
        // drop write Index.
        QStringList naming;
        for (const QString &s : std::as_const(db.statements))
            if (s.contains(QLatin1String("Index LG_KVIX"), Qt::CaseInsensitive))
                naming << s;
        EXPECT_EQ(naming, c.expected) << c.what;
        // Without this, the case that expects no statements would also pass if the check never
        // asked for the log's indexes.
        EXPECT_TRUE(db.statements.contains(catalog)) << c.what;
        // Every statement of the check is sound T-SQL in its shape.
        for (const QString &s : std::as_const(db.statements))
            EXPECT_TRUE(TsqlStructure::problems(s).isEmpty()) << c.what << ": " << s.toStdString();
    }
}

// The table is reported as present but no rows are prepared for its columns, so all four are
// added. No prefix is set, hence the bare table name.
TEST(ExtraTablesOnSqlServer, MissingColumnsAddedWithDefaults)
{
    RecordingSession db(ssMSSQL);
    db.answer(DbCatalog::tablesSql(ssMSSQL), {QStringLiteral("TABLE_NAME")}, {{QStringLiteral("TBLTALEPBASLIK")}});
    TMSSQLTables schema;
    TMSSQLTable definition;
    // The definition is handed to CheckTables, so its collation has to be settled before the call.
    definition.CollateString.clear(); // as for LOGO
    schema.CheckTables(db, definition);
    // ID can be added as NOT NULL to a table that already has rows because IDENTITY numbers them;
    // without an identity or a default the server would refuse it.
    EXPECT_EQ(withPrefix(db.statements, QStringLiteral("ALTER TABLE TBLTALEPBASLIK")),
              (QStringList{QStringLiteral("ALTER TABLE TBLTALEPBASLIK ADD ID INTEGER NOT NULL IDENTITY(1, 1)"),
                           QStringLiteral("ALTER TABLE TBLTALEPBASLIK ADD TARIH DATETIME  DEFAULT GETDATE()"),
                           QStringLiteral("ALTER TABLE TBLTALEPBASLIK ADD PLASIYER INTEGER"),
                           QStringLiteral("ALTER TABLE TBLTALEPBASLIK ADD SENDSERVER INTEGER")}));
}

// No table is reported as present, so the check sets out to create them and stops at the one that
// fails. Unlike a refused column change, this error reaches the caller.
TEST(ExtraTablesOnSqlServer, FailedCreateEndsTheCheck)
{
    RecordingSession db(ssMSSQL);
    db.failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Create Table TBLBARKODRESERVE")) ? QStringLiteral("no space") : QString();
    };
    TMSSQLTables schema;
    TMSSQLTable definition;
    EXPECT_THROW(schema.CheckTables(db, definition), KvDatabaseError);
    // Holds because tables are created before the first index; an index made earlier would show up
    // here.
    EXPECT_TRUE(withPrefix(db.statements, QStringLiteral("Create Index")).isEmpty());
}

TEST(ExtraTablesOnSqlServer, ARefusedChangeIsRecordedALostConnectionRaised)
{
    // Runs one check and returns its list by value, as the schema ends with the call. If
    // CheckTables throws, nothing is returned and the error passes through to the caller.
    const auto check = [](bool lost) {
        RecordingSession db(ssMSSQL);
        db.answer(DbCatalog::tablesSql(ssMSSQL), {QStringLiteral("TABLE_NAME")}, {{QStringLiteral("TBLTALEPBASLIK")}});
        db.failWhen = [](const QString &sql) {
            return sql.contains(QLatin1String(" ADD PLASIYER")) || sql.startsWith(QLatin1String("Drop Index"))
                       ? QStringLiteral("refused")
                       : QString();
        };
        // Both runs meet the same refusals, so this flag alone accounts for the different outcome.
        db.connectionLost = lost;
        TMSSQLTables schema;
        TMSSQLTable definition;
        schema.CheckTables(db, definition);
        return schema.FailedStatements;
    };
    // Refused: the index that is not there and the column change are no
    // reason to stop; the change is recorded.
    const QStringList failed = check(false);
    // A single entry, although every Drop Index failed as well: a refused drop leaves no record.
    ASSERT_EQ(failed.size(), 1);
    // An entry is the statement followed by " -- " and the error text.
    EXPECT_TRUE(failed.first().startsWith(QLatin1String("ALTER TABLE TBLTALEPBASLIK ADD PLASIYER INTEGER -- refused")));
    // The same errors with the connection gone end the check.
    EXPECT_THROW(check(true), KvDatabaseError);
}

namespace {
// A connector as the engine gives it, and one whose ERP database takes the
// extra tables without a collation.
class Plain : public TkvUniversalDataMod {
public:
    explicit Plain(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
};
class NoCollation : public TkvUniversalDataMod {
public:
    explicit NoCollation(QObject *owner = nullptr) : TkvUniversalDataMod(owner) {}
    // Plain does not override this and so shows the base class's answer, with which the columns
    // get their COLLATE.
    bool ExtraTablesWithCollation() const override { return false; }
};

// Builds a connector of the given class, lets it create the extra tables on a recording session
// and returns the create statements. The folder is declared first so that it outlives the
// connector.
template <class Connector>
QStringList createdTables()
{
    TempProgramFolder home;
    std::unique_ptr<Connector> dm(TkvUniversalDataMod::Create<Connector>());
    auto owned = std::make_unique<RecordingSession>(ssMSSQL);
    // The connector takes over the session below, so this plain pointer is good only while dm
    // lives; the statements are copied out before that ends.
    RecordingSession *db = owned.get();
    dm->setConn(std::move(owned));
    dm->createExtraTables(false);
    return withPrefix(db->statements, QStringLiteral("Create Table "));
}
} // namespace

// Both classes derive straight from the same base and differ in one override, so a difference in
// the statements can come only from that answer.
TEST(ExtraTablesOnSqlServer, AConnectorDecidesTheCollationNotItsClassName)
{
    const QStringList plain = createdTables<Plain>();
    const QStringList bare = createdTables<NoCollation>();
    ASSERT_EQ(plain.size(), bare.size());
    // An empty list would make first() invalid and let the loop below pass without checking
    // anything.
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_TRUE(plain.first().contains(QLatin1String("COLLATE DATABASE_DEFAULT")));
    for (const QString &c : bare)
        EXPECT_FALSE(c.contains(QLatin1String("COLLATE"))) << c;
}
