// The toolkit pieces the Mikro scripts are written with: the cursor block
// that picks a value row by row, the wide insert in lines of columns with
// their comments, and the structural check that reads both back.
#include "ImportScript.h"
#include "SqlInsert.h"
#include "TsqlStructure.h"

#include <gtest/gtest.h>

namespace {

// Builds the sample block that turns a unit name into its position on the stock card. The first
// matching branch wins: if @Birim equals sto_birim3_ad but not sto_birim2_ad, @BirimRef becomes 3.
// @B1 is fetched but not compared, so a name that matches none of the other three also gives 1.
// The four targets in into must keep the number and order of the selected columns, since FETCH
// pairs them by position.
ImportSql::CursorBlock unitCursor()
{
    ImportSql::CursorBlock c;
    c.name = QStringLiteral("STOKCURSOR");
    c.query = {QStringLiteral("  Select sto_birim1_ad, sto_birim2_ad, sto_birim3_ad, sto_birim4_ad FROM STOKLAR"),
               QStringLiteral("    WHERE sto_kod = @StokKodu")};
    c.into = {QStringLiteral("@B1"), QStringLiteral("@B2"), QStringLiteral("@B3"), QStringLiteral("@B4")};
    c.found = {QStringLiteral("  if @B2= @Birim Set @BirimRef = 2"),
               QStringLiteral("  else if @B3 = @Birim Set @BirimRef = 3"),
               QStringLiteral("  else if @B4 = @Birim Set @BirimRef = 4"), QStringLiteral("  else Set @BirimRef = 1")};
    return c;
}

// The block declares its cursor but not the variables it reads and sets, so a complete script
// needs these first.
const QString kDeclare = QStringLiteral(
    "Declare @StokKodu VarChar(50), @Birim VarChar(50), @BirimRef Int, @B1 VarChar(32), @B2 VarChar(32), "
    "@B3 VarChar(32), @B4 VarChar(32)\n");

TEST(MikroToolkit, CursorBlockIsDeclaredFetchedClosedAndFreedWithinItself)
{
    const QStringList lines = unitCursor().lines();
    EXPECT_EQ(lines, (QStringList{
                         "Declare STOKCURSOR CURSOR READ_ONLY FAST_FORWARD", "  FOR",
                         "  Select sto_birim1_ad, sto_birim2_ad, sto_birim3_ad, sto_birim4_ad FROM STOKLAR",
                         "    WHERE sto_kod = @StokKodu", "Open STOKCURSOR",
                         "FETCH NEXT FROM STOKCURSOR INTO @B1, @B2, @B3, @B4", "IF @@fetch_status = 0", "BEGIN",
                         "  if @B2= @Birim Set @BirimRef = 2", "  else if @B3 = @Birim Set @BirimRef = 3",
                         "  else if @B4 = @Birim Set @BirimRef = 4", "  else Set @BirimRef = 1", "END",
                         "CLOSE STOKCURSOR", "DEALLOCATE STOKCURSOR"}));
    // Once per document line: the same name is declared again after it was freed.
    const QString twice = kDeclare + lines.join(u'\n') + u'\n' + lines.join(u'\n');
    // Declared once, then two copies of the block: variables may not be declared twice in one
    // batch, while a cursor name may be reused after DEALLOCATE.
    EXPECT_TRUE(TsqlStructure::problems(twice).isEmpty()) << TsqlStructure::problems(twice).join(u'\n').toStdString();
    ImportSql::CursorBlock bad = unitCursor();
    // The name stands unquoted in five statements of the block, so lines() has to throw instead of
    // returning text with this in it.
    bad.name = QStringLiteral("x]; DROP TABLE STOKLAR --");
    EXPECT_ANY_THROW(bad.lines()) << "a cursor name is a checked identifier";
}

TEST(MikroToolkit, StructuralCheckFollowsEachCursor)
{
    // A script and a fragment of the one message it must give.
    struct Case {
        const char *script;
        const char *problem;
    };
    // Each script breaks a single rule. The FETCH case leaves out CLOSE on purpose, because
    // closing a cursor that isn't open is a problem of its own, as the last case shows.
    const Case cases[] = {
        {"Declare C CURSOR FOR Select 1\nOpen C\nDeclare C CURSOR FOR Select 2\nOpen C\nCLOSE C\nDEALLOCATE C",
         "declared again before DEALLOCATE"},
        {"Declare C CURSOR FOR Select 1\nFETCH NEXT FROM C INTO @A\nDEALLOCATE C", "not open"},
        {"Declare C CURSOR FOR Select 1\nOpen C\nCLOSE C", "is not deallocated"},
        {"Declare C CURSOR FOR Select 1\nOpen C\nDEALLOCATE C", "still open"},
        {"CLOSE C", "not open"},
    };
    for (const Case &c : cases) {
        // @A is declared for the script that fetches into it.
        const QStringList problems =
            TsqlStructure::problems(QStringLiteral("Declare @A Int\n") + QString::fromUtf8(c.script));
        // Exactly one problem means that a mistake brings no follow-up messages; the assertion
        // also guards first() below against an empty list.
        ASSERT_EQ(problems.size(), 1) << c.script << "\n" << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.first().contains(QLatin1String(c.problem))) << problems.first().toStdString();
    }
}

TEST(MikroToolkit, WideInsertInLinesIsReadBackColumnByColumn)
{
    SqlInsert ins(QStringLiteral("STOK_HAREKETLERI"));
    // The commas inside Convert and the literal must not split a value, and the quoted -- must not
    // start a comment.
    ins("sth_Guid", "NEWID()")("sth_SpecRECno", "0")("sth_iptal", "0")("sth_fileid", "16")(
        "sth_tarih", "Convert(DateTime, Convert(Char(8), getdate(), 112))")("sth_tip", "@ChaTip")(
        "sth_aciklama", "'KORVANE, -- not a comment'");
    InsertLayout wide = InsertLayout::valuesForm();
    wide.open = QStringLiteral("(\r\n");
    wide.values = QStringLiteral("\r\nVALUES (\r\n");
    // Seven columns break into lines of one, three and the remaining three.
    wide.lineGroups = {1, 3};
    // The separating comma, or the closing bracket on the last line, has to precede the --, or it
    // would be commented out.
    wide.valueComments = true;
    const QString sql = ins.text(wide);
    EXPECT_EQ(sql, "INSERT INTO STOK_HAREKETLERI(\r\n"
                   "  sth_Guid,\r\n"
                   "  sth_SpecRECno, sth_iptal, sth_fileid,\r\n"
                   "  sth_tarih, sth_tip, sth_aciklama)\r\n"
                   "VALUES (\r\n"
                   "  NEWID(),   -- sth_Guid,\r\n"
                   "  0, 0, 16,   -- sth_SpecRECno, sth_iptal, sth_fileid,\r\n"
                   "  Convert(DateTime, Convert(Char(8), getdate(), 112)), @ChaTip, 'KORVANE, -- not a comment')   "
                   "-- sth_tarih, sth_tip, sth_aciklama");
    const QList<TsqlInsert> read = TsqlStructure::inserts(QStringLiteral("Declare @ChaTip Int\n") + sql);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].table, "STOK_HAREKETLERI");
    EXPECT_EQ(read[0].columns, ins.columns());
    ASSERT_EQ(read[0].rows.size(), 1);
    EXPECT_EQ(read[0].rows[0], ins.rowValues()) << "the comments are not values";

    // Several rows in the SELECT form, and a short row caught.
    SqlInsert two(QStringLiteral("T"));
    two("a", "1")("b", "2").nextRow()("a", "3")("b", "4");
    InsertLayout select;
    select.lineGroups = {1};
    // value(0) yields an empty insert if nothing was read, so the comparison fails without
    // indexing past the end.
    EXPECT_EQ(TsqlStructure::inserts(two.text(select)).value(0).rows,
              (QList<QStringList>{{"1", "2"}, {"3", "4"}}));
    // Two columns but one value, spread over lines as the wide layout does.
    EXPECT_FALSE(TsqlStructure::problems(QStringLiteral("INSERT INTO T(\r\n  a,\r\n  b)\r\nVALUES (\r\n  1)")).isEmpty());
}

} // namespace
