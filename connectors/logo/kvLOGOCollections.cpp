// The LOGO collection import: cash becomes a cash-desk line, a cheque or a
// note a portfolio roll with its card and movement, a card receipt a
// customer fiche with its bank fiche and line; each with the customer's
// account line and payment line. Cash lines go first, then cheques, notes
// and card receipts, whatever their order on the handheld.
#include "kvLOGODM.h"

#include "ImportRunner.h"
#include "ImportScript.h"
#include "LogoRows.h"
#include "SqlLiteral.h"

using namespace LogoRows;

namespace {
// Ids, codes and line numbers all enter the script text through here, so a number is not joined to
// the SQL in any other form.
QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}
// Cash, cheque, note and card amounts share this one format; the script then holds each in
// @IslemTutari, a decimal(18, 8), which the rows of a block read instead of the literal.
QString amount(double v)
{
    return SqlLiteral::number(v, 4);
}
// The second argument is the record's field name, handed to the check with the date, so a call
// must name the field that it really passes (TARIH, VADE, KESIDETARIHI).
QString day(TDateTime v, const char *what)
{
    return ImportSql::checkedDay(v, QLatin1String(what));
}

// The payment line's columns: the card receipt's also carry DEVIR and
// DEVIRCARDREF; none writes the newer columns past them.
QStringList paytransLeaveOut(bool card)
{
    QStringList out = columnNames("GLOBALCODE CLBNACCOUNTNO DEVIRBRANCH DEVIRDEPARTMENT DEVIRFICHEREF DEVIRLINEREF "
                                  "CURRDIFFRATE CURRDIFFCLOSED CURRDIFFCLSREF VATFLAG");
    // Only the card receipt keeps these two columns in its insert. accountAndPayment recognises it
    // by module 5, so a change of that module number changes the column list as well.
    if (!card)
        out << columnNames("DEVIR DEVIRCARDREF");
    return out;
}
} // namespace

// Turns one collection stream into one SQL script. The checks at the top decide whether there is
// anything to import, the policy tells ImportRunner how to treat duplicates, logging and failures,
// and the lambda given to run() appends the script's lines. Inside it, small builders write one
// block for each cash line, cheque, note or card receipt. They share the T-SQL variables declared
// at the head of the script, so the order of the statements matters as much as their content.
void TkvLOGODataMod::ReadCariIslem(int, TStream &S)
{
    S.SetPosition(0);
    // The shortest stream that is accepted holds a header and one line; anything shorter ends
    // here, before a record is read or the runner is called.
    if (S.Size() < qint64(sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec)))
        return;
    const TCariIslemBaslikRec head = S.ReadRecord<TCariIslemBaslikRec>();
    // Written as a negated comparison so that a NaN total is turned away along with zero and
    // negative ones. The header total serves as a gate here; the amounts in the script come from
    // the single lines and records.
    if (!(head.TUTAR > 0))
        return;

    // The preset is filled from the header just read, and the assignments below then adjust it for
    // LOGO, so they must stay after this line and before run().
    ImportPolicy policy = ImportPresets::collection(head);
    policy.archiveSuffix = QStringLiteral(".SQL");
    // LOGO's account lines decide, once the log has been asked whether it
    // holds the row: it keeps one row of a collection.
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
    // Without CHECKBELGE the collection is neither tested nor logged.
    policy.logRow = FCheckBelge;
    // LOGO knows a collection by its account lines, under its own module number.
    policy.key.modul = 9;
    const LogoNames n = names();
    // A failure is filed in the error archive and raised.
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;
    ImportRunner(*this).run(
        S, policy,
        [&](QStringList &lines) {
            // A document that cannot be read leaves the list of lines empty. From here on the
            // values come from the header inside the document, not from the one read above for the
            // policy.
            const std::optional<TCariIslemDocument> doc = ReadCariIslemDocument(S);
            if (!doc)
                return;
            const TCariIslemBaslikRec &h = doc->header;
            // The salesman's own document prefix. When the query gives no row or an empty text,
            // the prefix falls back to KV in the next statement.
            const QString belgeBaslik =
                GetDBValue(QStringLiteral("Select BELGEBASLIK from ") + n.extra(QStringLiteral("TBLPERSONELHELPER"))
                               + QStringLiteral(" WHERE PERSONEL = ") + integer(h.PERSONELID),
                           QString())
                    .toString();
            // P is SQL text, already a literal, because it is placed straight into expressions
            // such as the one that builds @IslemNo. It also fills CYPHCODE in several rows and
            // TRANNO of the bank line, so it must not be passed through text() again.
            const QString P = text(belgeBaslik.isEmpty() ? QStringLiteral("KV") : belgeBaslik);
            const QString ozelKod = text(WideArrayToStr(h.ISLEMOZELKOD));

            // The variables live for the whole script, and each block overwrites what the last one
            // left. @IslemRef keeps the key of the block's leading row (cash line, roll or
            // customer fiche) and @IslemTuru that of the account line for cash and cards.
            // @LogicalRef first serves to build the number, then takes the key of the portfolio
            // card or bank fiche. The date setting comes first so that it governs the date texts
            // below it.
            lines << QStringLiteral("Set DateFormat DMY")
                  << QStringLiteral("Declare @CariID Int, @LogicalRef Int, @BelgeNo varChar(32),  @IslemRef Int, "
                                    "@IslemNo varChar(16), @Time Int,")
                  << QStringLiteral("  @IslemTarihi DateTime, @IslemTutari decimal(18, 8), @IslemOzelKod varChar(10), "
                                    "@Aciklama varChar(128),")
                  << QStringLiteral("\t@Saat Int, @Dakika Int, @Saniye Int, @Month_ Int, @Year_ Int, @KayitTarihi "
                                    "DateTime, @IslemTuru Int, ")
                  << QStringLiteral("\t@KasaID Int, @Personel Int, @EvrakSayisi Int, @BankaAdi VarChar(64), @BankaID "
                                    "Int, @BID Int, @LR Int,")
                  << QStringLiteral("\t@BaslikAciklama VarChar(64)")
                  << QStringLiteral("Set @IslemTarihi   = ") + day(h.TARIH, "TARIH")
                  << QStringLiteral("Set @KayitTarihi   = ")
                         + SqlLiteral::dateTime(ImportSql::checkedDateTime(h.KAYITTARIHI, QStringLiteral("KAYITTARIHI")))
                  << QStringLiteral("Set @KasaID        = ") + integer(h.KASAID)
                  << QStringLiteral("Set @Personel      = ") + integer(h.PERSONELID)
                  << QStringLiteral("Set @IslemOzelKod  = ") + ozelKod
                  << QStringLiteral("Set @BaslikAciklama = ") + text(WideArrayToStr(h.ACIKLAMA))
                  // Every kind writes the document number, a card-only collection too.
                  << QStringLiteral("Set @BelgeNo       = '' ") << QString();

            // The number of a block: P and the key its first row is to get,
            // six digits at least (a longer key is written whole).
            const auto numberFrom = [&](const QString &table) {
                // The older layout counts on from the highest key in the table, the newer one from
                // the table's identity value. @IslemNo is fixed from this before any row of the
                // block is inserted, and later changes to @LogicalRef do not alter it.
                const QString key = n.olderLayout()
                                        ? QStringLiteral("(Select IsNull(Max(LOGICALREF), 0) From ") + n.period(table)
                                              + QStringLiteral(") + 1")
                                        : QStringLiteral("(Select IsNull(IDENT_CURRENT('") + n.period(table)
                                              + QStringLiteral("'), 0)) + 1");
                // With prefix KV and key 123 the padding is 6 - 3 = 3 zeros, giving KV000123. With
                // key 1234567 the count is -1, for which REPLICATE returns NULL; without the
                // IsNull the whole number would become NULL, with it the result is KV1234567.
                // Prefix and digits share the 16 characters of @IslemNo.
                lines << QStringLiteral("Set @LogicalRef    = ") + key
                      << QStringLiteral("Set @IslemNo       = ") + P
                             + QStringLiteral(" + IsNull(REPLICATE('0', 6 - DataLength(LTrim(RTrim(Convert(VarChar(32), "
                                              "@LogicalRef))))), '') + LTrim(RTrim((Convert(VarChar(32), @LogicalRef))))");
            };
            // The clock parts come from the record time, month and year from the document date, so
            // the two can belong to different days. @Time packs the clock into one integer, a byte
            // each for hour, minute and second above an empty low byte: 10:30:15 gives 167772160 +
            // 1966080 + 3840 = 169742080. The largest value, for 23:59:59, still fits an Int.
            const auto timeLines = [&] {
                lines << QStringLiteral("Set @Saat          = DatePart(HOUR, @KayitTarihi)")
                      << QStringLiteral("Set @Dakika        = DatePart(MINUTE, @KayitTarihi)")
                      << QStringLiteral("Set @Saniye        = DatePart(SECOND, @KayitTarihi)")
                      << QStringLiteral("Set @Time           = (@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + "
                                        "(@Saniye * 256)")
                      << QStringLiteral("Set @Month_        = MONTH(@IslemTarihi)")
                      << QStringLiteral("Set @Year_         = YEAR(@IslemTarihi)");
            };
            // Built once as text but evaluated wherever a block places it, so it reads the
            // customer that @CariID holds at that moment. @CariID must therefore be set before the
            // block starts.
            const QString aciklama = QStringLiteral("Set @Aciklama      = (Select TOP 1 CAST(DEFINITION_ AS VarChar(51)) "
                                                    "From ")
                                     + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" Where LOGICALREF = @CariID)");

            // What differs between the kinds in the account and payment lines. The callers fill it
            // by position, seven integers and then nine SQL expressions, so a field added or moved
            // here must be moved in all three calls; two swapped strings would still compile. The
            // strings are SQL, either a variable, a number or a finished literal.
            struct Kind {
                int module, code, payCode, payNo, payType, lineNr, recStatus;
                QString source, payRef, fichelineRef, trnet, docode, creditCard, approve, bankAcc, bnAcc;
            };
            // Writes the account line first and the payment line second, from the variables that
            // the calling block has set. keepAccountKey names the variable that is to receive the
            // account line's key; an empty name is passed when no later row refers to that line.
            const auto accountAndPayment = [&](const Kind &k, const QString &keepAccountKey) {
                Values c;
                set(c, "CLIENTREF", QStringLiteral("@CariID"));
                set(c, "DATE_ DOCDATE", QStringLiteral("@IslemTarihi"));
                set(c, "SPECODE TRADINGGRP", QStringLiteral("@IslemOzelKod"));
                set(c, "CYPHCODE", P);
                set(c, "TRANNO", QStringLiteral("@IslemNo"));
                set(c, "LINEEXP", QStringLiteral("@BaslikAciklama"));
                set(c, "SIGN TRRATE REPORTRATE CAPIBLOCK_CREATEDBY AFFECTRISK", QStringLiteral("1"));
                set(c, "AMOUNT TRNET REPORTNET", QStringLiteral("@IslemTutari"));
                set(c, "CAPIBLOCK_CREADEDDATE", QStringLiteral("@KayitTarihi"));
                set(c, "CAPIBLOCK_CREATEDHOUR", QStringLiteral("@Saat"));
                set(c, "CAPIBLOCK_CREATEDMIN", QStringLiteral("@Dakika"));
                set(c, "CAPIBLOCK_CREATEDSEC", QStringLiteral("@Saniye"));
                set(c, "CAPIBLOCK_MODIFIEDDATE", QStringLiteral("NULL"));
                set(c, "MONTH_", QStringLiteral("@Month_"));
                set(c, "YEAR_", QStringLiteral("@Year_"));
                set(c, "SALESMANREF", QStringLiteral("@Personel"));
                set(c, "FTIME", QStringLiteral("@Time"));
                set(c, "GUID", QStringLiteral("newID()"));
                set(c, "SOURCEFREF", k.source);
                set(c, "MODULENR", integer(k.module));
                set(c, "TRCODE", integer(k.code));
                set(c, "LINENR", integer(k.lineNr));
                set(c, "DOCODE", k.docode);
                set(c, "RECSTATUS", integer(k.recStatus));
                set(c, "CREDITCNO", k.creditCard);
                set(c, "APPROVENUM", k.approve);
                set(c, "BANKACCREF", k.bankAcc);
                set(c, "BNACCREF", k.bnAcc);
                // This insert must precede the payment line: for cash and card receipts FICHEREF
                // there is @IslemTuru, which gets its value from this statement. In the reverse
                // order the payment would carry the key of an earlier block, or NULL in the first
                // one.
                insertKeyed(lines, n, QStringLiteral("CLFLINE"),
                            wideRow(n, QStringLiteral("CLFLINE"), c,
                                    columnNames("CHEQINFO BATCHNUM ORGLOGOID EXIMFILECODECLF SPECODE2 SERVREASONDEF")),
                            keepAccountKey);
                lines << QString();

                // FICHEREF points to the account line for cash and cards, but to the roll for
                // cheques and notes. TRNET varies too: the literal 1 for cash and cards, the
                // amount for the portfolio kinds.
                Values p;
                set(p, "CARDREF", QStringLiteral("@CariID"));
                set(p, "DATE_ PROCDATE DISCDUEDATE", QStringLiteral("@IslemTarihi"));
                set(p, "SIGN TRRATE REPORTRATE", QStringLiteral("1"));
                set(p, "TOTAL", QStringLiteral("@IslemTutari"));
                set(p, "BANKPAYDATE", QStringLiteral("NULL"));
                set(p, "MODULENR", integer(k.module));
                set(p, "FICHEREF", k.payRef);
                set(p, "FICHELINEREF", k.fichelineRef);
                set(p, "TRCODE", integer(k.payCode));
                set(p, "PAYNO", integer(k.payNo));
                set(p, "BANKACCREF", k.bankAcc);
                set(p, "PAYMENTTYPE", integer(k.payType));
                set(p, "TRNET", k.trnet);
                insertKeyed(lines, n, QStringLiteral("PAYTRANS"),
                            wideRow(n, QStringLiteral("PAYTRANS"), p,
                                    columnNames("ORGLOGOID SPECODE CREDITCARDNUM RETREFNO DOCODE BATCHNUM APPROVENUM "
                                                "POSTERMINALNUM LINEEXP"),
                                    {}, paytransLeaveOut(k.module == 5)));
                lines << QString();
            };
            // Reads @Saat, @Dakika and @Saniye, so timeLines must have run earlier in the same
            // block.
            const auto capiBlock = [](Values &v) {
                set(v, "CAPIBLOCK_CREATEDBY", QStringLiteral("1"));
                set(v, "CAPIBLOCK_CREADEDDATE", QStringLiteral("@KayitTarihi"));
                set(v, "CAPIBLOCK_CREATEDHOUR", QStringLiteral("@Saat"));
                set(v, "CAPIBLOCK_CREATEDMIN", QStringLiteral("@Dakika"));
                set(v, "CAPIBLOCK_CREATEDSEC", QStringLiteral("@Saniye"));
                set(v, "CAPIBLOCK_MODIFIEDDATE", QStringLiteral("NULL"));
            };

            // Cash: the cash-desk line, then the account line that it points
            // to once that line has its key.
            const auto addNakitSatir = [&](const TCariIslemSatirRec &l) {
                // The number is taken from KSLINES, the table of the block's first row, and goes
                // to both the cash line (FICHENO) and the account line (TRANNO), which ties the
                // two together for a reader.
                numberFrom(QStringLiteral("KSLINES"));
                lines << QStringLiteral("Set @IslemOzelKod  = ") + ozelKod << aciklama;
                timeLines();
                lines << QStringLiteral("Set @IslemTutari   = ") + amount(l.TUTAR) << QString();
                Values v;
                set(v, "CARDREF VCARDREF", QStringLiteral("@KasaID"));
                set(v, "DATE_ DOCDATE", QStringLiteral("@IslemTarihi"));
                set(v, "HOUR_", QStringLiteral("@Saat"));
                set(v, "MINUTE_", QStringLiteral("@Dakika"));
                set(v, "TRCODE", QStringLiteral("11"));
                set(v, "SPECODE TRADINGGRP", QStringLiteral("@IslemOzelKod"));
                set(v, "CYPHCODE", P);
                set(v, "FICHENO", QStringLiteral("@IslemNo"));
                set(v, "CUSTTITLE", QStringLiteral("@Aciklama"));
                set(v, "LINEEXP", QStringLiteral("@BaslikAciklama"));
                set(v, "AMOUNT REPORTNET TRNET", QStringLiteral("@IslemTutari"));
                set(v, "REPORTRATE TRRATE RECSTATUS", QStringLiteral("1"));
                capiBlock(v);
                set(v, "SALESMANREF", QStringLiteral("@Personel"));
                set(v, "GUID", QStringLiteral("NEWID()"));
                set(v, "PRINTDATE", QStringLiteral("NULL"));
                set(v, "TIME_", QStringLiteral("(@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + (@Saniye * 256)"));
                // The key is kept in @IslemRef because the account line names it as its source and
                // the UPDATE at the end of the block finds the row by it.
                insertKeyed(lines, n, QStringLiteral("KSLINES"),
                            wideRow(n, QStringLiteral("KSLINES"), v,
                                    columnNames("GPPLATE GPADDR SMMDOCODE TRANGRPNO ORGLOGOID TRANNO DOCODE APPROVE TCKNO "
                                                "SMMSERIALCODE TYPECODE DEDUCTCODE SERVREASONDEF")),
                            QStringLiteral("@IslemRef"));
                lines << QString();
                accountAndPayment({10, 1, 1, 1, 1, 0, 0, QStringLiteral("@IslemRef"), QStringLiteral("@IslemTuru"),
                                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("@BelgeNo"), kEmpty, kEmpty,
                                   QStringLiteral("0"), QStringLiteral("0")},
                                  QStringLiteral("@IslemTuru"));
                // The cash line and the account line refer to each other. The cash line goes in
                // first, when the other key does not exist yet, so its TRANSREF can be filled only
                // now, after accountAndPayment has put that key in @IslemTuru.
                lines << QStringLiteral("UPDATE ") + n.period(QStringLiteral("KSLINES"))
                             + QStringLiteral(" SET TRANSREF = @IslemTuru WHERE LOGICALREF = @IslemRef")
                      << QString();
            };

            // A cheque or a note: the roll, its account and payment lines,
            // the portfolio card and its movement.
            const auto addPortfolio = [&](bool cheque, double tutar, const QString &city, const QString &owing,
                                          TDateTime vade, TDateTime keside, const QString &bank, const QString &branch,
                                          const QString &account) {
                // The number comes from CSCARD although the roll is inserted first: roll (ROLLNO),
                // account line (TRANNO) and portfolio card (PORTFOYNO) all carry this one number.
                numberFrom(QStringLiteral("CSCARD"));
                lines << QStringLiteral("Set @IslemOzelKod  = ") + ozelKod << aciklama;
                timeLines();
                // Each cheque or note gets a roll of its own, hence a document count of 1.
                // @BankaID is set to 0 because the payment line reads it and nothing earlier in
                // the script has assigned it; it would be NULL otherwise.
                lines << QStringLiteral("Set @IslemTutari   = ") + amount(tutar) << QString() << QString()
                      << QStringLiteral("Set @EvrakSayisi = 1") << QStringLiteral("Set @BankaID = 0") << QString();
                const QString trcode = cheque ? QStringLiteral("1") : QStringLiteral("2");
                Values r;
                set(r, "CARDREF", QStringLiteral("@CariID"));
                set(r, "ROLLNO", QStringLiteral("@IslemNo"));
                set(r, "SPECODE TRADINGGRP", QStringLiteral("@IslemOzelKod"));
                set(r, "DATE_", QStringLiteral("@IslemTarihi"));
                set(r, "TRCODE", trcode);
                set(r, "CARDMD", QStringLiteral("5"));
                set(r, "DOCCNT", QStringLiteral("@EvrakSayisi"));
                set(r, "TOTAL TRNET REPORTNET", QStringLiteral("@IslemTutari"));
                set(r, "TRRATE REPORTRATE RECSTATUS", QStringLiteral("1"));
                // capiBlock puts NULL in the modified date, and the next line gives that column
                // the document date for the roll, so the two must keep this order.
                capiBlock(r);
                set(r, "CAPIBLOCK_MODIFIEDDATE", QStringLiteral("@IslemTarihi"));
                set(r, "GENEXCTYP", QStringLiteral("3"));
                insertKeyed(lines, n, QStringLiteral("CSROLL"),
                            wideRow(n, QStringLiteral("CSROLL"), r, columnNames("CYPHCODE GENEXP1 GENEXP2 GENEXP3 GENEXP4")),
                            QStringLiteral("@IslemRef"));
                lines << QString();
                // No variable is named for the account line's key, since the payment line refers
                // to the roll. @IslemRef has to go on holding the roll's key, because the movement
                // at the end of the block needs it for ROLLREF.
                accountAndPayment({6, cheque ? 61 : 62, cheque ? 1 : 2, 0, 2, 0, 0, QStringLiteral("@IslemRef"),
                                   QStringLiteral("@IslemRef"), QStringLiteral("1"), QStringLiteral("@IslemTutari"), kEmpty,
                                   kEmpty, kEmpty, QStringLiteral("@BankaID"), QStringLiteral("0")},
                                  QString());
                // Only a cheque has a bank name. A note's card takes empty texts for bank, branch
                // and account, so the value that an earlier cheque left in @BankaAdi does not
                // reach it.
                if (cheque)
                    lines << QStringLiteral("Set @BankaAdi = ") + text(bank);
                Values c;
                set(c, "DOC", trcode);
                set(c, "CURRSTAT TRRATE REPORTRATE INUSE CAPIBLOCK_MODIFIEDBY", QStringLiteral("1"));
                set(c, "PORTFOYNO", QStringLiteral("@IslemNo"));
                set(c, "DUEDATE", day(vade, "VADE"));
                set(c, "SETDATE", day(keside, "KESIDETARIHI"));
                set(c, "AMOUNT TRNET REPORTNET", QStringLiteral("@IslemTutari"));
                capiBlock(c);
                set(c, "NEWSERINO", QStringLiteral("@IslemOzelKod"));
                set(c, "BANKNAME", cheque ? QStringLiteral("@BankaAdi") : kEmpty);
                set(c, "CYPHCODE", cheque ? kEmpty : P);
                set(c, "CITY", text(city));
                set(c, "OWING", text(owing));
                set(c, "BNBRANCHNO", cheque ? text(branch) : kEmpty);
                set(c, "BNACCOUNTNO", cheque ? text(account) : kEmpty);
                // From here @LogicalRef is the key of the inserted card and no longer the number's
                // base. The movement below reads it as CSREF, so the card has to be inserted
                // before it.
                insertKeyed(lines, n, QStringLiteral("CSCARD"),
                            wideRow(n, QStringLiteral("CSCARD"), c,
                                    columnNames("SERINO SPECODE KEFIL MUHABIR DEPTADDR1 DEPTADDR2 DEPTCITY DEPTCITYCODE "
                                                "DEPTCOUNTRY DEPTCOUNTRYCODE DEPTPOSTCODE DEPTTELNRS1 DEPTTELNRS2 DEPTFAXNR "
                                                "DEPTTOWN DEPTTOWNCODE DEPTDISTRICT DEPTDISTRICTCODE")),
                            QStringLiteral("@LogicalRef"));
                lines << QString();
                Values t;
                set(t, "DATE_", QStringLiteral("@IslemTarihi"));
                set(t, "CSREF", QStringLiteral("@LogicalRef"));
                set(t, "ROLLREF", QStringLiteral("@IslemRef"));
                set(t, "TRCODE", trcode);
                set(t, "STATUS STATNO LINENO_", QStringLiteral("1"));
                set(t, "CARDMD", QStringLiteral("5"));
                set(t, "CARDREF", QStringLiteral("@CariID"));
                // A note's movement writes RECSTATUS as 1; for a cheque the column is left out of
                // the insert altogether, through the last argument of wideRow below. The two
                // conditions must stay opposites.
                if (!cheque)
                    set(t, "RECSTATUS", QStringLiteral("1"));
                insertKeyed(lines, n, QStringLiteral("CSTRANS"),
                            wideRow(n, QStringLiteral("CSTRANS"), t, {}, {},
                                    cheque ? columnNames("RECSTATUS") : QStringList()));
                lines << QString();
            };

            // A card receipt: the customer fiche, its account and payment
            // lines, the bank fiche and its line.
            const auto addVisa = [&](const TVisaTahsilatRec &v, int ordinal) {
                lines << QString();
                // The number belongs to the customer fiche and is reused for the account line, the
                // bank fiche and the bank line, where it stands in DOCODE while TRANNO takes the
                // bare prefix.
                numberFrom(QStringLiteral("CLFICHE"));
                // Here the customer's name is cut to 11 characters, not the 51 of the other kinds,
                // because it fills the special code of both fiches as well as the text of the bank
                // line.
                lines << QStringLiteral("Set @IslemOzelKod  = ") + ozelKod
                      << QStringLiteral("Set @Aciklama      = Convert(VarChar(11), (Select TOP 1 DEFINITION_ From ")
                             + n.firm(QStringLiteral("CLCARD")) + QStringLiteral(" Where LOGICALREF = @CariID))");
                timeLines();
                // The three lookups depend on each other in this order: the bank code finds the
                // BANKACC row, and that row's key finds its bank. An unknown code leaves @BankaID
                // NULL, and @BID is then NULL too; a code matching several rows makes the subquery
                // fail.
                lines << QStringLiteral("Set @IslemTutari   = ") + amount(v.TUTARI)
                      << QStringLiteral("Set @BankaAdi      = ") + text(WideArrayToStr(v.BANKAKODU))
                      << QStringLiteral("Set @BankaID       = (Select LOGICALREF From ") + n.firm(QStringLiteral("BANKACC"))
                             + QStringLiteral(" Where CARDTYPE = 5 AND CODE = @BankaAdi)")
                      << QStringLiteral("Set @BID           = (Select BANKREF From ") + n.firm(QStringLiteral("BANKACC"))
                             + QStringLiteral(" Where LOGICALREF = @BankaID)")
                      << QString();
                Values f;
                set(f, "FICHENO", QStringLiteral("@IslemNo"));
                set(f, "DATE_", QStringLiteral("@IslemTarihi"));
                set(f, "TRCODE", QStringLiteral("70"));
                set(f, "SPECCODE", QStringLiteral("@Aciklama"));
                set(f, "CREDIT", QStringLiteral("@IslemTutari"));
                capiBlock(f);
                set(f, "GENEXCTYP", QStringLiteral("3"));
                set(f, "RECSTATUS", QStringLiteral("1"));
                set(f, "TIME", QStringLiteral("(@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + (@Saniye * 256)"));
                set(f, "CLCARDREF", QStringLiteral("@CariID"));
                set(f, "BANKACCREF", QStringLiteral("@BankaID"));
                set(f, "BNACCREF", QStringLiteral("@BID"));
                set(f, "TRADINGGRP", QStringLiteral("@IslemOzelKod"));
                // The customer fiche is the root of the block: its key in @IslemRef is the source
                // of both the account line and the bank fiche, so it is inserted before either.
                insertKeyed(lines, n, QStringLiteral("CLFICHE"),
                            wideRow(n, QStringLiteral("CLFICHE"), f,
                                    columnNames("DOCODE CYPHCODE GENEXP1 GENEXP2 GENEXP3 GENEXP4")),
                            QStringLiteral("@IslemRef"));
                lines << QString();
                // Unlike the other kinds, a card's account line has a line number, its place among
                // the document's cards counted from 1, together with the card number and approval
                // code. Its key goes to @IslemTuru for the payment line.
                accountAndPayment({5, 70, 70, 1, 4, ordinal, 1, QStringLiteral("@IslemRef"), QStringLiteral("@IslemTuru"),
                                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("@BelgeNo"),
                                   text(WideArrayToStr(v.KARTNOSU)), text(WideArrayToStr(v.ONAYKODU)),
                                   QStringLiteral("@BankaID"), QStringLiteral("@BID")},
                                  QStringLiteral("@IslemTuru"));
                Values b;
                set(b, "DATE_", QStringLiteral("@IslemTarihi"));
                set(b, "FICHENO", QStringLiteral("@IslemNo"));
                set(b, "SPECODE", QStringLiteral("@Aciklama"));
                set(b, "TRCODE", QStringLiteral("70"));
                set(b, "MODULENR", QStringLiteral("5"));
                set(b, "SOURCEFREF", QStringLiteral("@IslemRef"));
                set(b, "DEBITTOT", QStringLiteral("@IslemTutari"));
                capiBlock(b);
                set(b, "GENEXCTYP", QStringLiteral("3"));
                set(b, "RECSTATUS", QStringLiteral("1"));
                set(b, "BNACCOUNTREF", QStringLiteral("@BID"));
                set(b, "BNCRREF", QStringLiteral("@BankaID"));
                // The bank fiche's key replaces the number's base in @LogicalRef, and the bank
                // line below takes it as its SOURCEFREF.
                insertKeyed(lines, n, QStringLiteral("BNFICHE"),
                            wideRow(n, QStringLiteral("BNFICHE"), b, columnNames("CYPHCODE GENEXP1 GENEXP2 GENEXP3 GENEXP4")),
                            QStringLiteral("@LogicalRef"));
                lines << QString();
                // @BankaID is the BANKACC row and @BID the bank it belongs to. Which column takes
                // which depends on the table: BNACCREF gets @BankaID in this line, but @BID in the
                // customer fiche and the account line.
                Values bl;
                set(bl, "BANKREF", QStringLiteral("@BID"));
                set(bl, "BNACCREF", QStringLiteral("@BankaID"));
                set(bl, "CLIENTREF", QStringLiteral("@CariID"));
                set(bl, "SOURCEFREF", QStringLiteral("@LogicalRef"));
                set(bl, "DATE_", QStringLiteral("@IslemTarihi"));
                set(bl, "TRCODE", QStringLiteral("70"));
                set(bl, "MODULENR", QStringLiteral("5"));
                set(bl, "SPECODE TRADINGGRP", QStringLiteral("@IslemOzelKod"));
                set(bl, "TRANNO", P);
                set(bl, "DOCODE", QStringLiteral("@IslemNo"));
                set(bl, "LINEEXP", QStringLiteral("@Aciklama"));
                set(bl, "TRCURR", QStringLiteral("160"));
                set(bl, "AMOUNT TRNET REPORTNET", QStringLiteral("@IslemTutari"));
                set(bl, "TRRATE REPORTRATE", QStringLiteral("1"));
                capiBlock(bl);
                set(bl, "CLBNACCOUNTNO BNTRACKINGNO", QStringLiteral("NULL"));
                insertKeyed(lines, n, QStringLiteral("BNFLINE"),
                            wideRow(n, QStringLiteral("BNFLINE"), bl, columnNames("CYPHCODE")));
            };

            // These count how many lines of each kind the document has; the details lie in
            // separate lists, which are read from their start after the loop.
            int cheques = 0, notes = 0, cards = 0;
            // Bounded by both the header's count and the lines really read, so a count that is too
            // high cannot run past the list. For lines in the order cheque, cash, card, cash, the
            // loop writes lines two and four at once; the cheque follows after it, then the card
            // with ordinal 1.
            for (int i = 0; i < h.lineCount && i < int(doc->lines.size()); ++i) {
                const TCariIslemSatirRec &l = doc->lines[std::size_t(i)];
                // Set before the kind is looked at, because the cheque, note and card blocks after
                // the loop also rely on the value. They run only if at least one line was counted,
                // so it is set by then.
                lines << QStringLiteral("Set @CariID = ") + integer(h.CARIID);
                switch (CollectionLineKind(l.lineKind)) {
                case CollectionLineKind::Cash: addNakitSatir(l); break;
                case CollectionLineKind::Cheque: ++cheques; break;
                case CollectionLineKind::Note: ++notes; break;
                case CollectionLineKind::Card: ++cards; break;
                default: break;
                }
            }
            // The n-th cheque line is not matched to a record by any key; the first records are
            // taken, as many as lines were counted. With three cheque lines but two records, two
            // blocks are written. Notes and cards follow the same rule.
            for (int i = 0; i < cheques && i < int(doc->cheques.size()); ++i) {
                const TCekRec &c = doc->cheques[std::size_t(i)];
                addPortfolio(true, c.TUTARI, WideArrayToStr(c.KESIDEYERI), WideArrayToStr(c.KESIDEEDEN), c.VADE,
                             c.KESIDETARIHI, WideArrayToStr(c.BANKA), WideArrayToStr(c.SUBE), WideArrayToStr(c.HESAPNO));
            }
            for (int i = 0; i < notes && i < int(doc->notes.size()); ++i) {
                const TSenetRec &s = doc->notes[std::size_t(i)];
                addPortfolio(false, s.TUTARI, WideArrayToStr(s.KESIDEYERI), WideArrayToStr(s.KESIDEEDEN), s.VADE,
                             s.KESIDETARIHI, QString(), QString(), QString());
            }
            for (int i = 0; i < cards && i < int(doc->cards.size()); ++i)
                addVisa(doc->cards[std::size_t(i)], i + 1);
        });
}
