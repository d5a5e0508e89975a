// The other imports of the VEGA connector: warehouse transfers (also from
// the office's staff requests), the day's sales as a request, collections
// with cash, cheques, notes, cards and other payments, cash-desk operations
// and new customers. Every row of a document is tied to the rows it belongs
// to by the keys this script itself inserted (SCOPE_IDENTITY()), never by the
// highest key in the table, which another user's document may hold.
#include "kvVEGADM.h"

#include "ExportDriver.h"
#include "ImportRunner.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "StaffRequest.h"
#include "VegaImportSql.h"

using namespace VegaSql;

namespace {
// The smallest stream worth reading: the header record plus one line record. A stream that could
// hold only a header is refused before it is parsed. The size comes from the structs themselves,
// so it follows a change in their layout.
constexpr qint64 kDepoHareketMinimum = sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec);
// The same lower bound for a collection, a header and one line record, taken over the whole stream
// whatever the payment is.
constexpr qint64 kCariIslemMinimum = sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec);
// Goes into the script as BELGETIPI of the collection header and as BELGEIZAHAT of its movements.
// The account row in TBLCARIHAREKETLERI spells the same 13 as a quoted literal, so a change here
// has to be made there too.
constexpr int kTahsilat = 13; // the collection's document kind

// The general account movement of one collection line.
struct GenelHareket {
    // Each field holds a finished SQL expression (a variable, a number or a quoted literal), not a
    // raw value; it is pasted into the script as it is. The callers fill the struct by position
    // and all nine fields are QString, so two swapped entries still compile and only show up as
    // wrong columns in the ERP.
    QString vade, islemInd, islemIzahat, belgeLink, alacak, islemNo, paraBirimi, kur, aciklama;
};
} // namespace

// --- warehouse transfers

void TkvVEGADataMod::ReadDepoHareket(TDepoHareketTip tip, TStream &S)
{
    // The false marks a transfer that came in this way as the handheld's own: its failure is filed
    // and the call returns, while talepToDepoHareket passes true.
    importDepoHareket(tip, S, false);
}

// Turns one transfer stream into one T-SQL script: the header, then for each line a movement row
// and two stock rows, then the header's total worked out from the stored lines. ImportRunner gets
// the policy and a callback that fills in the script lines. Both roads, the handheld's and the
// staff request's, end here and differ only in the policy.
void TkvVEGADataMod::importDepoHareket(TDepoHareketTip tip, TStream &S, bool staffRequest)
{
    // Checked on the whole size before anything is read, so a truncated or empty stream ends here
    // without a word to the log.
    if (S.Size() < kDepoHareketMinimum)
        return;
    // Read whole before anything is built: a broken stream imports nothing.
    const std::optional<TDepoHareketDocument> doc = ReadDepoHareketDocument(S);
    // No document means that nothing was built and the policy was not consulted either, so no
    // duplicate-log row is written for it.
    if (!doc)
        return;
    // A reference into doc, which the callback below also uses by reference; doc has to stay alive
    // until run has returned.
    const TDepoHareketBaslikRec &h = doc->header;

    // The duplicate log knows a transfer by its salesman and registration
    // minute: no customer, no amount. It is asked whatever CHECKBELGE says.
    // A failure is filed; the handheld's
    // transfer goes on, keeping its log row when the ERP refused it, and a
    // staff request's is raised so that the request is not marked sent.
    ImportPolicy policy = ImportPresets::transfer(h);
    policy.key.tutar = 0;
    policy.checkedWhateverCheckBelge = true;
    policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    policy.logRowOutlivesRefusal = true;
    // Applied last, because it has to replace the OnFailure choice set just above. Moved further
    // up, it would be overwritten and a failed staff request would no longer be raised.
    if (staffRequest)
        ImportPresets::staffRequest(policy);

    // The callback only appends text. The lines form a single batch, as the variables declared at
    // its top are used down to the last UPDATE; a batch separator between them would lose the
    // variables.
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        // Two things turn on the kind: which warehouse becomes @GDepo and which @CDepo, and the
        // sign of the stock rows. For dhtDepoHareket @GDepo is GIRDEPOID and the sign is 1; for
        // another kind the two warehouses change places and the sign is -1. Both must be changed
        // together, since they balance each other in the stock rows.
        const bool transfer = tip == dhtDepoHareket;
        const QString sign = transfer ? QStringLiteral("1") : QStringLiteral("-1");
        const QString fd = FD("");
        const QString birimex = F("TBLBIRIMLEREX");
        // The registration time goes into the stock rows twice, as a date literal for
        // SIRALAMATARIHI and as a plain number with eight decimals for SIRALAMATARIHIEX.
        const QString siralama = date(h.KAYITTARIHI, "KAYITTARIHI");
        const QString siralamaEx = number(h.KAYITTARIHI, 8);
        const QString header = FD("TBLDEPOHARBASLIK");

        // The DateFormat has to come first: @Tarih is declared as text here and is turned into a
        // date at each insert, and without the setting the login's language would decide which
        // part is the day.
        lines << QStringLiteral("Set DateFormat DMY") << QStringLiteral("Declare ")
              << QStringLiteral("  @GDepo Int, @CDepo Int, @Personel Int, @Tarih nVarChar(32), @BelgeNo nVarChar(30), "
                                "@DepoAdi nVarChar(15),")
              << QStringLiteral("  @BaslikID Int, @HareketID Int, @Fiyat Decimal(18, 4), @Carpan Decimal(18, 4), "
                                "@Miktar Decimal(18, 4)")
              << QString();
        // The document number continues the highest existing one of the form B0 followed by digits
        // only; the NOT LIKE test keeps numbers with other characters away from the CAST, which
        // would fail on them. With B0000041 as the highest, MAX + 1 gives 42, Replicate adds 7 - 2
        // = 5 zeros and the result is B0000042. An empty table gives B0000001. @DepoAdi receives
        // the warehouse's code, not its name, and holds at most 15 characters.
        lines << QStringLiteral("Set @GDepo = ") + integer(transfer ? h.GIRDEPOID : h.DEPOID)
              << QStringLiteral("Set @CDepo = ") + integer(transfer ? h.DEPOID : h.GIRDEPOID)
              << QStringLiteral("Set @Tarih = ") + date(h.TARIH, "TARIH")
              << QStringLiteral("Set @Personel = ") + integer(h.PERSONELID)
              << QStringLiteral("Set @BelgeNo = (Select CAST(COALESCE(MAX(CAST(RIGHT(BELGENO, LEN(BELGENO) - 1) AS "
                                "INTEGER)), 0) + 1 AS VARCHAR) AS BELGENO  From ")
                     + header
                     + QStringLiteral(" WHERE BELGENO LIKE 'B0%' AND RIGHT(BELGENO, LEN(BELGENO) - 1) NOT LIKE "
                                      "'%[^0-9]%')")
              << QStringLiteral("Set @BelgeNo = 'B' + Replicate('0', 7 - Len(@BelgeNo)) + @BelgeNo")
              << QStringLiteral("Set @DepoAdi = (Select DEPOKODU FROM ") + F("TBLDEPOLAR")
                     + QStringLiteral(" WHERE IND = @CDepo)")
              << QString();

        // SqlInsert collects pairs of a column and an SQL expression. The order of the pairs
        // carries no meaning, because every value is named by its column, but a text must arrive
        // already quoted.
        SqlInsert baslik = insert(fd, "TBLDEPOHARBASLIK");
        for (const char *c : {"MASRAFKDV1", "MASRAFKDV2", "MASRAFKDV3", "MASRAFKDV4"})
            baslik.add(QLatin1String(c), QStringLiteral("0"));
        // The same 37 is written as BELGETIPI of the stock rows further down; header and stock
        // rows must agree on the document kind.
        baslik.add(QStringLiteral("BELGETIPI"), QStringLiteral("37"))
            .add(QStringLiteral("EKBELGETIPI"), QStringLiteral("0"))
            .add(QStringLiteral("HAREKETDEPOSU"), QStringLiteral("@CDepo"))
            .add(QStringLiteral("ODEMEOPSIYONU"), QStringLiteral("NULL"))
            .add(QStringLiteral("STATUS"), QStringLiteral("NULL"))
            .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"))
            .add(QStringLiteral("USERNO"), QStringLiteral("@Personel"));
        for (const char *c : {"SATISSEKLI", "KONSOLIDE", "FIRMANO", "OZELKOD"})
            baslik.add(QLatin1String(c), QStringLiteral("NULL"));
        // The header carries @GDepo in DEPO and @CDepo in HAREKETDEPOSU, while the line rows below
        // put @CDepo in their DEPO. ALTNOT shows the name of @GDepo, looked up at insert time.
        baslik.add(QStringLiteral("DEPO"), QStringLiteral("@GDepo"))
            .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("CREDATE"), QStringLiteral("GetDate()"))
            .add(QStringLiteral("LADATE"), QStringLiteral("GetDate()"))
            .add(QStringLiteral("ODEMETARIHI"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("ALTBELGETARIHI"), QStringLiteral("NULL"))
            .add(QStringLiteral("ALTNOT"),
                 QStringLiteral("(SELECT DEPOADI from ") + F("TBLDEPOLAR") + QStringLiteral(" WHERE IND = @GDepo)"));
        for (const char *c : {"KDV", "AK", "YURTDISI", "MUHASEBELESMEYECEK"})
            baslik.add(QLatin1String(c), QStringLiteral("0"));
        // GIRIS follows the kind: 0 for dhtDepoHareket, 1 for the other direction, in step with
        // the swapped warehouses.
        baslik.add(QStringLiteral("GIRIS"), transfer ? QStringLiteral("0") : QStringLiteral("1"))
            .add(QStringLiteral("SELECTED"), QStringLiteral("NULL"));
        for (const char *c : {"ALLOWYUVARLAMA", "IADE", "IPTAL", "CONVERTED"})
            baslik.add(QLatin1String(c), QStringLiteral("0"));
        // TUTAR is only provisional here. The UPDATE at the end of the script replaces it with the
        // sum of the stored lines, whereas ARATOPLAM keeps the total that came with the document.
        baslik.add(QStringLiteral("SUCCESS"), QStringLiteral("NULL"))
            .add(QStringLiteral("ENVANTERUPDATE"), QStringLiteral("NULL"))
            .add(QStringLiteral("ODMODIFIED"), QStringLiteral("0"))
            .add(QStringLiteral("TUTAR"), number(h.TUTARI, 2))
            .add(QStringLiteral("ARATOPLAM"), number(h.TUTARI, 2))
            .add(QStringLiteral("TEVKIFATORAN"), QStringLiteral("NULL"))
            .add(QStringLiteral("KDVISK"), QStringLiteral("NULL"));
        for (const char *c : {"MASRAF3", "MASRAF4", "MASRAF1", "MASRAF2"})
            baslik.add(QLatin1String(c), QStringLiteral("0"));
        baslik.add(QStringLiteral("KUR"), QStringLiteral("1"))
            .add(QStringLiteral("YUVARLAMA"), QStringLiteral("0"))
            .add(QStringLiteral("ODENEN"), QStringLiteral("0"));
        for (const char *c : {"KALEM4", "KALEM1", "KALEM2", "KALEM3"})
            baslik.add(QLatin1String(c), QStringLiteral("NULL"));
        for (const char *c : {"ALT2", "ALT3", "ALT4", "ALT1"})
            baslik.add(QLatin1String(c), QStringLiteral("0"));
        baslik.add(QStringLiteral("FIRMAADI"), QStringLiteral("NULL"))
            .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("OZELKOD4"), QStringLiteral("NULL"))
            .add(QStringLiteral("OZELKOD3"), QStringLiteral("NULL"))
            .add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
            .add(QStringLiteral("OZELKOD1"), QStringLiteral("@DepoAdi"))
            .add(QStringLiteral("OZELKOD2"), QStringLiteral("@DepoAdi"))
            .add(QStringLiteral("ALTBELGENO"), QStringLiteral("NULL"));
        // The key is saved directly after the insert, since the next insert into a table with an
        // identity column would change what SCOPE_IDENTITY() returns. All line and stock rows
        // refer to the header through @BaslikID.
        lines << valuesLines(baslik) << QStringLiteral("Set @BaslikID = SCOPE_IDENTITY()") << QString();

        // Each pass reassigns @Fiyat, @Carpan, @Miktar and @HareketID, so the statements of one
        // line must stay together and in this order.
        for (const TDepoHareketSatirRec &l : doc->lines) {
            const QString birim = integer(l.BIRIMID);
            const QString stok = integer(l.STOKID);
            // Builds a scalar subselect on the unit's row. When no row has that key the subselect
            // yields NULL instead of an error, and the NULL carries on through any product it
            // enters.
            const auto ofBirim = [&](const char *column) {
                return QStringLiteral("(Select ") + QLatin1String(column) + QStringLiteral(" From ") + birimex
                       + QStringLiteral(" WHERE IND = ") + birim + u')';
            };
            // The same for the stock card, used for the product's name and code, which the line
            // row stores as copies.
            const auto ofStok = [&](const char *column) {
                return QStringLiteral("(Select ") + QLatin1String(column) + QStringLiteral(" From ") + F("TBLSTOKLAR")
                       + QStringLiteral(" WHERE IND = ") + stok + u')';
            };
            // Price and factor come from the ERP's unit table and not from the incoming line; only
            // the quantity is the document's. They are put into variables because the row below
            // uses them in several columns and the stock rows need factor and quantity again.
            lines << QString() << QStringLiteral("Set @Fiyat = ") + ofBirim("SATISFIYATI1")
                  << QStringLiteral("Set @Carpan = ") + ofBirim("CARPAN")
                  << QStringLiteral("Set @Miktar = ") + number(l.MIKTAR, 3);
            // EVRAKNO ties the line to the header just inserted. The VAT rate, barcode and unit
            // name are read from the same unit row as the price.
            SqlInsert satir = insert(fd, "TBLDEPOHARHAREKET");
            satir.add(QStringLiteral("KDV"), ofBirim("KDV"))
                .add(QStringLiteral("DETAY"), QStringLiteral("0"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@BaslikID"))
                .add(QStringLiteral("FIRMANO"), QStringLiteral("NULL"))
                .add(QStringLiteral("STOKNO"), stok)
                .add(QStringLiteral("GK"), QStringLiteral("NULL"))
                .add(QStringLiteral("TAKSIT"), QStringLiteral("NULL"));
            for (const char *c : {"OPSIYON", "PROMOSYON", "SATISKOSULU"})
                satir.add(QLatin1String(c), QStringLiteral("0"));
            satir.add(QStringLiteral("DEPO"), QStringLiteral("@CDepo"))
                .add(QStringLiteral("PERSONEL"), QStringLiteral("@Personel"))
                .add(QStringLiteral("BIRIMEX"), birim)
                .add(QStringLiteral("STOKTIPI"), QStringLiteral("0"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"));
            for (const char *c : {"TERMIN", "PACIKLAMA", "SELECTED"})
                satir.add(QLatin1String(c), QStringLiteral("NULL"));
            satir.add(QStringLiteral("GRUPMIKTAR"), QStringLiteral("1"));
            for (const char *c : {"OIV", "INDIRIM", "OTV"})
                satir.add(QLatin1String(c), QStringLiteral("0"));
            for (const char *c : {"HURDAINDIRIMI", "GUMRUKVERGISI", "DIGERVERGILER", "PESINAT"})
                satir.add(QLatin1String(c), QStringLiteral("NULL"));
            // ENVANTER counts in the base unit, GERCEKTOPLAM in the unit sold. For 3 boxes of 12
            // at a price of 5, ENVANTER is 12 * 3 = 36 and GERCEKTOPLAM is 5 * 3 = 15.
            satir.add(QStringLiteral("MASRAF"), QStringLiteral("0"))
                .add(QStringLiteral("MASRAFKDV"), QStringLiteral("0"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("PIRIM"), QStringLiteral("0"))
                .add(QStringLiteral("SERIMIKTAR"), QStringLiteral("1"))
                .add(QStringLiteral("ENVANTER"), QStringLiteral("@Carpan * @Miktar"))
                .add(QStringLiteral("ISK4"), QStringLiteral("0"))
                .add(QStringLiteral("AFIYATI"), QStringLiteral("@Fiyat"))
                .add(QStringLiteral("FIYATI"), QStringLiteral("@Fiyat"))
                .add(QStringLiteral("GERCEKTOPLAM"), QStringLiteral("@Fiyat * @Miktar"))
                .add(QStringLiteral("KDVTUTARI"), number(l.KDVTUTARI, 0));
            for (const char *c : {"ISK1", "ISK2", "ISK3"})
                satir.add(QLatin1String(c), QStringLiteral("0"));
            satir.add(QStringLiteral("MIKTAR"), QStringLiteral("@Miktar"))
                .add(QStringLiteral("BIRIMMIKTAR"), QStringLiteral("@Carpan"))
                .add(QStringLiteral("MIKTARSTR"), QStringLiteral("NULL"))
                .add(QStringLiteral("BARKOD"), ofBirim("BARCODE"));
            for (const char *c : {"ACIKLAMA", "KARSISTOKKODU", "KARSIBARKOD"})
                satir.add(QLatin1String(c), QStringLiteral("NULL"));
            satir.add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
                .add(QStringLiteral("MALINCINSI"), ofStok("MALINCINSI"))
                .add(QStringLiteral("STOKKODU"), ofStok("STOKKODU"))
                .add(QStringLiteral("BIRIM"), ofBirim("BIRIMADI"));
            // Saved before the stock rows are written, because both of them need the line's key in
            // HAREKETIND and their own inserts come in between.
            lines << selectLines(satir) << QStringLiteral("Set @HareketID = SCOPE_IDENTITY()") << QString();

            // The receiving warehouse gains what the giving one loses.
            for (const bool receiving : {true, false}) {
                // Two rows per line whose amounts add up to zero. With a factor of 12 and a
                // quantity of 2, dhtDepoHareket books +24 on @GDepo and -24 on @CDepo. For another
                // kind the sign makes it -24 and +24, but the two warehouses have changed places
                // as well, so in both cases GIRDEPOID gains and DEPOID loses.
                SqlInsert envanter = insert(fd, "TBLDEPOENVANTER");
                envanter.add(QStringLiteral("BELGETIPI"), QStringLiteral("37"))
                    .add(QStringLiteral("STOKNO"), stok)
                    .add(QStringLiteral("DEPO"), receiving ? QStringLiteral("@GDepo") : QStringLiteral("@CDepo"))
                    .add(QStringLiteral("BELGEIND"), QStringLiteral("@BaslikID"))
                    .add(QStringLiteral("HAREKETIND"), QStringLiteral("@HareketID"))
                    .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                    .add(QStringLiteral("SIRALAMATARIHI"), siralama)
                    .add(QStringLiteral("ENVANTER"), sign + (receiving ? QStringLiteral(" * @Carpan * @Miktar")
                                                                       : QStringLiteral(" * -1 * @Carpan * @Miktar")))
                    .add(QStringLiteral("SIRALAMATARIHIEX"), siralamaEx);
                lines << selectLines(envanter) << QString();
            }
        }
        // Runs after all lines, as it adds up what they stored: the net sum plus VAT at each
        // line's own rate. A line of 2 at 10 with a rate of 20 gives 20 + 4 = 24. This includes
        // the prices taken from the unit table, so the result may differ from the total the
        // document brought.
        lines << QString()
              << QStringLiteral("UPDATE ") + header
                     + QStringLiteral(" SET TUTAR = (Select SUM(MIKTAR * FIYATI) + (SUM(MIKTAR * FIYATI * KDV / 100.00)) "
                                      "From ")
                     + FD("TBLDEPOHARHAREKET") + QStringLiteral(" WHERE EVRAKNO = @BaslikID)  WHERE IND = @BaslikID");
    });
}

// Sends one staff request down the road of an ordinary transfer. It supplies two queries whose
// column names are those of the transfer records, lets StaffRequest build a stream from them and
// hands that stream to importDepoHareket, so the script exists only once.
void TkvVEGADataMod::talepToDepoHareket(int ID)
{
    const QString id = integer(ID);
    // Stands unquoted in front of table names, where a quoted literal cannot be used; hence the
    // pass through identifierPart.
    const QString prefix = SqlLiteral::identifierPart(GetTablePrefix(true, false));
    StaffRequest::Road road;
    // The request has no total of its own here, so TUTAR is worked out as quantity times the
    // unit's first sales price. The joins are outer ones: a request whose salesman has no row is
    // still returned, with DEPO as NULL.
    road.requestSql =
        QStringLiteral("Select  B.ID, TARIH, B.PLASIYER, P.DEPOIND AS DEPO,  (Select SUM(T.MIKTAR * BX.SATISFIYATI1) "
                       "from ")
        + prefix + QStringLiteral("TBLTALEPDETAY T    LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
        + QStringLiteral(" BX ON BX.IND = T.BIRIMID WHERE T.BASLIKID = B.ID) AS TUTAR  from ") + prefix
        + QStringLiteral("TBLTALEPBASLIK B  LEFT OUTER JOIN ") + F("TBLPERSONEL")
        // The product's check of its own tables may give the ERP's
        // salesman table an ID too: the request's is meant.
        + QStringLiteral(" P ON P.IND = B.PLASIYER  WHERE B.ID = ") + id;
    // STOKNO and BASLIKID stand without an alias, so only one of the two joined tables may have a
    // column of that name; otherwise SQL Server refuses the query as ambiguous. STOKID is the name
    // the line record uses.
    road.linesSql = QStringLiteral("Select T.*, STOKNO AS STOKID  from ") + prefix
                    + QStringLiteral("TBLTALEPDETAY T  LEFT OUTER JOIN ") + F("TBLBIRIMLEREX")
                    + QStringLiteral(" B ON B.IND = T.BIRIMID  WHERE BASLIKID = ") + id;
    // A constant for all requests, while the other warehouse is the salesman's own, delivered by
    // the query as DEPO.
    road.fromDepo = 1;
    // The true makes a refused transfer come back as an error through this callback, which is what
    // keeps the request from being marked as sent. The kind is fixed, so @GDepo is the document's
    // GIRDEPOID.
    StaffRequest::toTransfer(*this, ID, road, [this](TStream &S) { importDepoHareket(dhtDepoHareket, S, true); });
}

// Proposes a request from past sales: what one salesman sold from one warehouse on one day, summed
// per product and unit, is written to the stream as quantity records.
void TkvVEGADataMod::createTalepFatura(int DepoID, int PersonelID, TStream &S)
{
    // The sales of a week ago (of the Saturday before a Saturday).
    const int daysBack = currentTime().date().dayOfWeek() == Qt::Saturday ? 5 : 6;
    // Six days back is last week's day with the weekday that follows today: on a Monday the 15th
    // it is Tuesday the 9th. On a Saturday that would be a Sunday, so five days are taken and the
    // Monday is reached. Style 104 turns the moment into day.month.year without a time, so the
    // comparison matches rows dated at midnight; it is read back correctly because of the DMY
    // setting in front.
    ExportDriver(*this).rows<TStokMiktarRec>(
        QStringLiteral("SET DATEFORMAT DMY Select BIRIMEX, STOKNO, SUM(MIKTAR) AS MIKTAR  from ") + FD("TBLSATFATHAREKET")
            + QStringLiteral(" H  WHERE TARIH = CONVERT(VARCHAR, GETDATE() - ") + integer(daysBack)
            + QStringLiteral(", 104) AND DEPO = ") + integer(DepoID) + QStringLiteral(" AND PERSONEL = ")
            + integer(PersonelID) + QStringLiteral(" GROUP BY BIRIMEX, STOKNO "),
        S, Rewind::No, [](const ResultRow &row, TStokMiktarRec &r) {
            // The key columns are named differently on the two sides: STOKNO becomes STOKID and
            // BIRIMEX becomes BIRIMID. Each record is one group, so a product sold in two units
            // gives two records.
            r.STOKID = row.integer("STOKNO");
            r.BIRIMID = row.integer("BIRIMEX");
            r.MIKTAR = row.number("MIKTAR");
        });
}

// --- collections

void TkvVEGADataMod::ReadCariIslem(int, TStream &S)
{
    // Books one collection. The header is read here only for the checks and the duplicate key; the
    // callback then reads the whole document and writes the script: header and account row first,
    // then cash and other payments, cheques, notes and cards. The position is reset first, since
    // the header read below starts wherever the stream stands.
    S.SetPosition(0);
    if (S.Size() < kCariIslemMinimum)
        return;
    TCariIslemBaslikRec head = S.ReadRecord<TCariIslemBaslikRec>();
    // Written as a negation so that zero, negative amounts and a floating-point NaN all end here;
    // a plain test for TUTAR <= 0 would let a NaN through.
    if (!(head.TUTAR > 0))
        return;
    // A missing customer is booked on account 1: both 0 and -5 become 1, while 42 stays 42. The
    // adjusted number is used in the policy key and as @FirmaNo.
    const int cariId = head.CARIID < 1 ? 1 : head.CARIID;

    ImportPolicy policy = ImportPresets::collection(head);
    // The duplicate search has to use the account that the rows are written with. With the raw
    // value, a collection without a customer would be searched under 0 but stored under 1.
    policy.key.cari = cariId;
    // The ERP decides, as for invoices; the log keeps one row of a
    // collection, which stays when the ERP refuses it.
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
    // Without CHECKBELGE the collection is neither tested nor logged.
    policy.logRow = FCheckBelge;
    policy.logRowOutlivesRefusal = true;
    // The collection import does not pass a refusal of its script on; what
    // fails while the script is built (the stream, the card's look-up) is.
    ImportRunner(*this).runCollection(S, policy, [&](QStringList &out) {
        // The document is read inside the callback so that a stream error counts as a failure
        // while building and is passed on. Without a document the script stays empty.
        const std::optional<TCariIslemDocument> doc = ReadCariIslemDocument(S);
        if (!doc)
            return;
        const TCariIslemBaslikRec &h = doc->header;
        // Tables go through FD or F, and a table must be written through the same helper it is
        // read with: TBLCARGIRHAREKET through FD, for instance, and TBLBANKALAR through F.
        // Otherwise the look-up and the insert would address different tables.
        const QString fd = FD("");
        const QString kasalar = F("TBLKRDKASALAR");
        const QString bankalar = F("TBLBANKALAR");
        const QString firmaAdi =
            QStringLiteral("Set @FirmaAdi = (Select UNVAN FROM ") + F("TBLCARI") + QStringLiteral(" WHERE IND = @FirmaNo)");

        // One row of the collection's detail table, shared by all payment kinds. The arguments are
        // SQL expressions. The row is tied to the header by @DBIND and starts with BELGELINK -1;
        // cheques, notes and cards overwrite that once their own record has a key. Only the insert
        // is emitted, so the caller has to save SCOPE_IDENTITY() right after it.
        const auto cargir = [&](const QString &izahat, const QString &portNo, const QString &aciklama,
                                const QString &vade, const QString &tutar, const QString &paraBirimi,
                                const QString &belgeNo, const QString &status, const QString &kur,
                                const QString &bankaNo) {
            SqlInsert r = insert(fd, "TBLCARGIRHAREKET");
            r.add(QStringLiteral("IZAHAT"), izahat)
                .add(QStringLiteral("PORTNO"), portNo)
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@DBIND"))
                .add(QStringLiteral("ACIKLAMA"), aciklama)
                .add(QStringLiteral("VADE"), vade)
                .add(QStringLiteral("TUTAR"), tutar)
                .add(QStringLiteral("PARABIRIMI"), paraBirimi)
                .add(QStringLiteral("BELGENO"), belgeNo)
                .add(QStringLiteral("BELGELINK"), QStringLiteral("-1"))
                .add(QStringLiteral("STATUS"), status)
                .add(QStringLiteral("KUR"), kur)
                .add(QStringLiteral("BANKANO"), bankaNo)
                .add(QStringLiteral("FIRMANO"), QStringLiteral("@FirmaNo"));
            out << valuesLines(r);
        };
        // Credits the customer with one payment: ALACAK takes the amount and BORC stays 0.
        // ISLEMIND must be the key of the row written by cargir for the same payment, so this
        // comes after it. Currency and rate are written to the line columns and the header columns
        // alike.
        const auto genel = [&](const GenelHareket &g) {
            SqlInsert r = insert(fd, "TBLCARIGENELHAREKET");
            r.add(QStringLiteral("FIRMANO"), QStringLiteral("@FirmaNo"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("VADE"), g.vade)
                .add(QStringLiteral("BELGEIND"), QStringLiteral("@DBIND"))
                .add(QStringLiteral("ISLEMIND"), g.islemInd)
                .add(QStringLiteral("BELGEIZAHAT"), integer(kTahsilat))
                .add(QStringLiteral("ISLEMIZAHAT"), g.islemIzahat)
                .add(QStringLiteral("BELGELINK"), g.belgeLink)
                .add(QStringLiteral("BORC"), QStringLiteral("0"))
                .add(QStringLiteral("ALACAK"), g.alacak)
                .add(QStringLiteral("AYLIKVADE"), QStringLiteral("0"))
                .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
                .add(QStringLiteral("ISLEMNO"), g.islemNo)
                .add(QStringLiteral("CONVERTED"), QStringLiteral("0"))
                .add(QStringLiteral("IPTAL"), QStringLiteral("0"))
                .add(QStringLiteral("SIRALAMATARIHI"), QStringLiteral("@SiralamaEx"))
                .add(QStringLiteral("GECIKMEHESAPLA"), QStringLiteral("1"))
                .add(QStringLiteral("PARABIRIMI"), g.paraBirimi)
                .add(QStringLiteral("KUR"), g.kur)
                .add(QStringLiteral("BASLIKPARABIRIMI"), g.paraBirimi)
                .add(QStringLiteral("BASLIKKURU"), g.kur)
                .add(QStringLiteral("ACIKLAMA"), g.aciklama)
                .add(QStringLiteral("SIRALAMATARIHIEX"), QStringLiteral("@SiralamaEx"));
            out << valuesLines(r);
        };
        // One income row at the cash desk. It reads @ParaBirimi, @Kur, @SubeAdi and @KasaAdi as
        // they stand at that point of the script, so a caller must have set the currency for its
        // own payment first. What LINELINK holds depends on the kind: the detail row's key for
        // cash and notes, the cheque record's key for cheques.
        const auto kasa = [&](const QString &islem, const QString &gelir, const QString &aciklama,
                              const QString &lineLink, const QString &userNo, const QString &islemTipi) {
            SqlInsert r = insert(fd, "TBLKASA");
            r.add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("ISLEM"), islem)
                .add(QStringLiteral("GELIR"), gelir)
                .add(QStringLiteral("GIDER"), QStringLiteral("0"))
                .add(QStringLiteral("PARABIRIMI"), QStringLiteral("@ParaBirimi"))
                .add(QStringLiteral("KUR"), QStringLiteral("@Kur"))
                .add(QStringLiteral("ACIKLAMA"), aciklama)
                .add(QStringLiteral("BELGELINK"), QStringLiteral("@DBIND"))
                .add(QStringLiteral("BELGEIZAHAT"), integer(kTahsilat))
                .add(QStringLiteral("LINELINK"), lineLink)
                .add(QStringLiteral("USERNO"), userNo)
                .add(QStringLiteral("ISLEMTIPI"), islemTipi)
                .add(QStringLiteral("SUBEADI"), QStringLiteral("@SubeAdi"))
                .add(QStringLiteral("KASAADI"), QStringLiteral("@KasaAdi"))
                .add(QStringLiteral("ISLEMTARIHI"), QStringLiteral("@SiralamaTarihi"));
            out << valuesLines(r);
        };
        // A bank found by its code or added: a customer's bank for
        // cheques, one of the firm's own for cards.
        const auto banka = [&](const QString &code, bool own) {
            // MUSBANKA is 1 for a bank added for a customer's cheque and 0 for one of the firm's
            // own. The search is stricter for the firm's own: a code that exists only as a
            // customer's bank does not count, and a new row is added.
            const QString musBanka = own ? QStringLiteral("0") : QStringLiteral("1");
            const QString find = QStringLiteral("Set @BankaID = (Select TOP 1 IND From ") + bankalar
                                 + QStringLiteral(" Where KOD = @Banka") + (own ? QStringLiteral(" and MUSBANKA = 0)")
                                                                                : QStringLiteral(")"));
            // A new bank knows nothing but its code, so the code serves as its name too.
            SqlInsert r = insert(F(""), "TBLBANKALAR");
            r.add(QStringLiteral("ADI"), QStringLiteral("@Banka"))
                .add(QStringLiteral("KOD"), QStringLiteral("@Banka"))
                .add(QStringLiteral("MUSBANKA"), musBanka);
            // SET from an empty subselect makes @BankaID NULL, so the bank of the previous payment
            // cannot linger and the test below works. Either way @BankaID is filled at the end.
            // The last line emitted must remain End, because the card section attaches an Else
            // directly to it.
            out << QStringLiteral("Set @Banka = ") + text(code) << find << QStringLiteral("if @BankaID is NULL")
                << QStringLiteral("Begin") << QStringLiteral("  ") + r.values()
                << QStringLiteral("  Set @BankaID = SCOPE_IDENTITY()") << QStringLiteral("End");
        };

        // --- header
        out << QStringLiteral("Set DateFormat DMY") << QStringLiteral("Declare")
            << QStringLiteral("      @DBIND Integer, @DetailIND Integer, @FirmaNo Integer, @BelgeNo VarChar(50), "
                              "@Tarih DateTime,")
            << QStringLiteral("      @DetailIND2 Integer, @SiralamaEx decimal(18, 8), @Tutar decimal(18,8), "
                              "@Aciklama varchar(64), @VISAAciklama varchar(64),")
            << QStringLiteral("      @CekIzahat Integer, @SenetIzahat Integer, @VISAIzahat Integer, @NakitIzahat "
                              "Integer, @FirmaAdi VarChar(50),")
            << QStringLiteral("      @NakitTutar decimal(18,8), @CekTutar decimal(18,8), @SenetTutar decimal(18,8), "
                              "@VISATutar decimal(18,8),")
            << QStringLiteral("      @CekVade DateTime, @SenetVade DateTime, @IND VarChar(8), @Banka Varchar(50), "
                              "@BankaID Integer, @PersonelID Int,")
            << QStringLiteral("      @Il Varchar(50), @IlID Integer, @FATURAIND INTEGER, @ParaBirimi VarChar(4), "
                              "@Kur decimal(18,8), @SiralamaTarihi DateTime,")
            << QStringLiteral("      @KasaID Int, @KasaAdi VarChar(50), @SubeAdi VarChar(50), @BirimID Int, @Kod3 "
                              "nVarChar(30),")
            << QStringLiteral("      @CarGirIND Integer, @EvrakIND Integer, @HareketIND Integer, @PortfoyIND "
                              "Integer")
            << QString();
        // Used twice below, for the cash desk's name and its branch. An unknown desk leaves both
        // NULL and does not stop the script.
        const QString kasaId = integer(h.KASAID);
        // @SiralamaEx depends on @SiralamaTarihi and so follows it; converting a datetime to
        // decimal gives days since the start of 1900, with noon as .5. The number is built from
        // the next expected key: 1234 is four bytes as VarChar, three zeros are added and 0001234
        // follows the prefix. DataLength equals the character count only because @IND is VarChar;
        // an nVarChar would count double. @IND serves this printed number only, not as a key.
        // @Aciklama is cut to 15 characters.
        out << QStringLiteral("Set @PersonelID = ") + integer(h.PERSONELID)
            << QStringLiteral("Set @FirmaNo = ") + integer(cariId)
            << QStringLiteral("Set @SiralamaTarihi = ") + dateTime(h.KAYITTARIHI, "KAYITTARIHI")
            << QStringLiteral("Set @SiralamaEx = Convert(Decimal(18, 8), @SiralamaTarihi)")
            << QStringLiteral("Set @Tarih = ") + date(h.TARIH, "TARIH")
            << QStringLiteral("Set @IND = ISNULL((SELECT MAX(IND) FROM ") + FD("TBLCARGIRBASLIK")
                   + QStringLiteral("), 0) + 1")
            << QStringLiteral("Set @BelgeNo = ") + text(FBelgeBaslik)
                   + QStringLiteral(" + Right(replicate('0', 7 - DataLength(@IND)) + @IND, 7)")
            << QStringLiteral("Set @ParaBirimi = 'TL'") << QStringLiteral("Set @Kur = 1")
            << QStringLiteral("Set @Tutar = ") + number(h.TUTAR, 2)
            << QStringLiteral("Set @KasaAdi = (Select KASAADI From ") + kasalar + QStringLiteral(" WHERE IND = ")
                   + kasaId + u')'
            << QStringLiteral("Set @SubeAdi = (Select SUBEADI From ") + kasalar + QStringLiteral(" WHERE IND = ")
                   + kasaId + u')'
            << QStringLiteral("Set @Aciklama = Convert(VarChar(15), ") + text(WideArrayToStr(h.OZELKOD1)) + u')'
            << QStringLiteral("Set @Kod3 = ISNULL((Select AD From ") + F("TBLPERSONEL")
                   + QStringLiteral(" WHERE IND = ") + integer(h.PERSONELID) + QStringLiteral("), '')")
            << QString();
        SqlInsert baslik = insert(fd, "TBLCARGIRBASLIK");
        // @Tutar still holds the total of the whole collection at this point. The cash loop below
        // reuses the variable for single lines, so the header and the account row must be written
        // before it.
        baslik.add(QStringLiteral("IADE"), QStringLiteral("0"))
            .add(QStringLiteral("KAPATMABELGESI"), QStringLiteral("0"))
            .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"))
            .add(QStringLiteral("CREDATE"), dateTime(h.KAYITTARIHI, "KAYITTARIHI"))
            .add(QStringLiteral("FIRMANO"), QStringLiteral("@FirmaNo"))
            .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("PARABIRIMI"), QStringLiteral("@ParaBirimi"))
            .add(QStringLiteral("GIRIS"), QStringLiteral("1"))
            .add(QStringLiteral("KUR"), QStringLiteral("@Kur"))
            .add(QStringLiteral("BELGETIPI"), integer(kTahsilat))
            .add(QStringLiteral("IPTAL"), QStringLiteral("0"))
            .add(QStringLiteral("USERNO"), QStringLiteral("100"))
            .add(QStringLiteral("TUTAR"), QStringLiteral("@Tutar"))
            .add(QStringLiteral("OZELKOD1"), QStringLiteral("@SubeAdi"))
            .add(QStringLiteral("OZELKOD2"), QStringLiteral("@KasaAdi"))
            .add(QStringLiteral("OZELKOD3"), QStringLiteral("@Kod3"))
            .add(QStringLiteral("OZELKOD4"), text(WideArrayToStr(h.OZELKOD3)))
            .add(QStringLiteral("OZELKOD6"), text(WideArrayToStr(h.OZELKOD2)))
            .add(QStringLiteral("AYLIKVADE"), QStringLiteral("0"))
            .add(QStringLiteral("MUHASEBELESMEYECEK"), QStringLiteral("0"));
        // Set once and left alone for the rest of the script: details, movements and cash-desk
        // rows of all payment kinds refer to the collection through @DBIND.
        out << valuesLines(baslik) << QStringLiteral("Set @DBIND = SCOPE_IDENTITY()") << QString();
        // One account row for the whole collection, however many payments it has; the split by
        // payment goes into TBLCARIGENELHAREKET. The amount is a credit, and LN carries the
        // header's key.
        SqlInsert hareket = insert(fd, "TBLCARIHAREKETLERI");
        hareket.add(QStringLiteral("FIRMANO"), QStringLiteral("@FirmaNo"))
            .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("IZAHAT"), QStringLiteral("'13'"))
            .add(QStringLiteral("EVRAKNO"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("BORC"), QStringLiteral("0"))
            .add(QStringLiteral("ALACAK"), QStringLiteral("@Tutar"))
            .add(QStringLiteral("LN"), QStringLiteral("@DBIND"))
            .add(QStringLiteral("LN2"), QStringLiteral("0"))
            .add(QStringLiteral("PARABIRIMI"), QStringLiteral("@ParaBirimi"))
            .add(QStringLiteral("KUR"), QStringLiteral("@Kur"))
            .add(QStringLiteral("ODEMETARIHI"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("ISLEMTARIHI"), QStringLiteral("@SiralamaTarihi"))
            .add(QStringLiteral("SIRALAMATARIHI"), QStringLiteral("@SiralamaEx"))
            .add(QStringLiteral("OZELKOD"), QStringLiteral("@Aciklama"))
            .add(QStringLiteral("SIRALAMATARIHIEX"), QStringLiteral("@SiralamaEx"));
        out << valuesLines(hareket) << QString();

        // --- cash and other payments, in the order of the lines
        const QString ozelKod1 = text(WideArrayToStr(h.OZELKOD1));
        // Only cash and other payments are booked from the line records. Lines of the remaining
        // kinds are passed over here, since cheques, notes and cards are booked from their own
        // lists further down, and taking them here as well would book them twice.
        for (const TCariIslemSatirRec &l : doc->lines) {
            const bool cash = l.lineKind == int(CollectionLineKind::Cash);
            if (!cash && l.lineKind != int(CollectionLineKind::Other))
                continue;
            // The code of the payment kind, 1 for cash and 11 for other, goes both into the detail
            // row and into the account movement, which must agree.
            const QString izahat = cash ? QStringLiteral("1") : QStringLiteral("11");
            if (cash)
                out << QStringLiteral("-- NAKİT");
            // From here on @Tutar means this line's amount and no longer the collection's total.
            out << firmaAdi << QStringLiteral("Set @NakitIzahat = ") + izahat << QString()
                << QStringLiteral("Set @ParaBirimi = 'TL'") << QStringLiteral("Set @Kur = 1")
                << QStringLiteral("Set @Tutar = ") + number(l.TUTAR) << QString();
            // There is no separate record behind such a payment, so PORTNO and BELGELINK stay at
            // -1 and the bank at 0. The detail row takes the full OZELKOD1, while the account
            // movement below takes @Aciklama, the version cut to 15 characters.
            cargir(QStringLiteral("@NakitIzahat"), QStringLiteral("-1"), ozelKod1, QStringLiteral("@Tarih"),
                   QStringLiteral("@Tutar"), QStringLiteral("@ParaBirimi"), QStringLiteral("''"),
                   QStringLiteral("0"), QStringLiteral("@Kur"), QStringLiteral("0"));
            // Saved before the cash-desk insert, which would replace SCOPE_IDENTITY(); the desk
            // row and the account movement both need this key.
            out << QStringLiteral("Set @DetailIND2 = SCOPE_IDENTITY()") << QString();
            // Only cash enters the cash desk. Another payment credits the customer but leaves the
            // desk untouched.
            if (cash) {
                kasa(QStringLiteral("-2"), QStringLiteral("@Tutar"), QStringLiteral("Convert(VarChar(50), @FirmaAdi)"),
                     QStringLiteral("@DetailIND2"), QStringLiteral("100"), QStringLiteral("1"));
                out << QString() << QStringLiteral("Set @DetailIND = SCOPE_IDENTITY()") << QString();
            }
            // Due on the collection's own date, with no linked record and no operation number.
            genel({QStringLiteral("@Tarih"), QStringLiteral("@DetailIND2"), izahat, QStringLiteral("-1"),
                   QStringLiteral("@Tutar"), QStringLiteral("''"), QStringLiteral("@ParaBirimi"),
                   QStringLiteral("@Kur"), QStringLiteral("@Aciklama")});
            out << QString();
        }

        // --- cheques
        if (!doc->cheques.empty())
            out << firmaAdi << QStringLiteral("Set @CekIzahat = 2") << QString();
        // The rows of a cheque point at each other, so some are inserted with a provisional value
        // and corrected once the missing key exists. The order is: bank, detail row, cheque
        // movement, cheque record, then the detail row is corrected, then account movement,
        // portfolio row, the cheque movement is corrected, and at last the cash-desk row.
        for (const TCekRec &c : doc->cheques) {
            // Already a quoted SQL literal, which is why it can stand inside Convert below. The
            // text columns that are joined from several fields take the raw value instead and
            // quote the result once.
            const QString no = text(WideArrayToStr(c.BELGENO));
            const QString bankCode = WideArrayToStr(c.BANKA);
            const QString vade = date(c.VADE, "VADE");
            out << QStringLiteral("-- ÇEK") << QStringLiteral("Set @CekVade = ") + vade
                << QStringLiteral("Set @CekTutar = ") + number(c.TUTARI) << QStringLiteral("Set @ParaBirimi = 'TL'")
                << QStringLiteral("Set @Kur = 1") << QString() << QStringLiteral("-- Banka Kontrolü");
            // With false, a bank of either sort is accepted if its code matches, and one that has
            // to be added is marked as a customer's.
            banka(bankCode, false);
            // A placeholder for PORTNO until the cheque record exists; the UPDATE below replaces
            // it with @EvrakIND.
            out << QString()
                << QStringLiteral("Set @DetailIND2 = (Select IsNull(Max(PORTNO), 0) + 1 From ")
                       + FD("TBLCARGIRHAREKET") + u')';
            const QString aciklama = QStringList{bankCode, WideArrayToStr(c.SUBE), WideArrayToStr(c.HESAPNO),
                                                 WideArrayToStr(c.BELGENO), WideArrayToStr(c.KESIDEEDEN),
                                                 WideArrayToStr(c.KESIDEYERI)}
                                         .join(u'\\');
            // The description joins bank, branch, account, cheque number, drawer and place with
            // backslashes. Empty fields keep their separator, so the position of each part stays
            // the same: without a branch the text begins BANK\\ACCOUNT.
            cargir(QStringLiteral("@CekIzahat"), QStringLiteral("@DetailIND2"), text(aciklama),
                   QStringLiteral("@CekVade"), QStringLiteral("@CekTutar"), QStringLiteral("@ParaBirimi"), no,
                   QStringLiteral("1"), QStringLiteral("@Kur"), QStringLiteral("@BankaID"));
            out << QStringLiteral("Set @CarGirIND = SCOPE_IDENTITY()") << QString();
            // Written before the cheque has a portfolio row. BELGENO therefore holds the cheque's
            // number for the moment and is changed to @PortfoyIND below, for which @HareketIND is
            // kept.
            SqlInsert hareketleri = insert(fd, "TBLCEKHAREKETLERI");
            hareketleri.add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("BELGENO"), no)
                .add(QStringLiteral("ISLEM"), QStringLiteral("1"))
                .add(QStringLiteral("BELGETIPI"), QStringLiteral("0"))
                .add(QStringLiteral("BELGEIZAHAT"), integer(kTahsilat))
                .add(QStringLiteral("BELGEIND"), QStringLiteral("@DBIND"))
                .add(QStringLiteral("ISLEMIND"), QStringLiteral("@CarGirIND"));
            out << valuesLines(hareketleri) << QStringLiteral("Set @HareketIND = SCOPE_IDENTITY()") << QString();
            SqlInsert giris = insert(fd, "TBLCEKGIRIS");
            // Convert shortens without an error: a number of 12 characters keeps its first 10 in
            // TAKIPNO, while BELGENO takes it whole. The drawer's name is cut to 20 characters in
            // the same way.
            giris.add(QStringLiteral("TAKIPNO"), QStringLiteral("Convert(VarChar(10), ") + no + u')')
                .add(QStringLiteral("BELGENO"), no)
                .add(QStringLiteral("BANKA"), QStringLiteral("@BankaID"))
                .add(QStringLiteral("SUBE"), text(WideArrayToStr(c.SUBE)))
                .add(QStringLiteral("KESIDEEDEN"),
                     QStringLiteral("Convert(VarChar(20), ") + text(WideArrayToStr(c.KESIDEEDEN)) + u')')
                .add(QStringLiteral("KESIDEYERI"), text(WideArrayToStr(c.KESIDEYERI)))
                .add(QStringLiteral("KESIDETARIHI"), date(c.KESIDETARIHI, "KESIDETARIHI"))
                .add(QStringLiteral("BANKAHESAPNO"), text(WideArrayToStr(c.HESAPNO)))
                .add(QStringLiteral("FIRMANO"), QStringLiteral("@FirmaNo"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@DBIND"));
            // Now that the cheque record has a key, the detail row receives it as PORTNO and as
            // BELGELINK, in place of the placeholder and the -1.
            out << valuesLines(giris) << QStringLiteral("Set @EvrakIND = SCOPE_IDENTITY()")
                << QStringLiteral("UPDATE ") + FD("TBLCARGIRHAREKET")
                       + QStringLiteral(" SET PORTNO = @EvrakIND, BELGELINK = @EvrakIND WHERE IND = @CarGirIND")
                << QString();
            // The customer is credited with the cheque's due date and not the collection's, and
            // BELGELINK leads to the cheque record.
            genel({QStringLiteral("@CekVade"), QStringLiteral("@CarGirIND"), QStringLiteral("2"),
                   QStringLiteral("@EvrakIND"), QStringLiteral("@CekTutar"),
                   QStringLiteral("Convert(VarChar(10), ") + no + u')', QStringLiteral("@ParaBirimi"),
                   QStringLiteral("@Kur"), QStringLiteral("''")});
            // For a cheque the portfolio number is simply the key of its record. Notes differ
            // here: they have a running number of their own.
            SqlInsert portfoy = insert(fd, "TBLCEKPORTFOY");
            portfoy.add(QStringLiteral("KALAN"), QStringLiteral("0"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@EvrakIND"))
                .add(QStringLiteral("PORTFOYNO"), QStringLiteral("@EvrakIND"));
            // Closes the circle: the movement written earlier now points at the portfolio row.
            out << QString() << valuesLines(portfoy) << QStringLiteral("Set @PortfoyIND = SCOPE_IDENTITY()")
                << QStringLiteral("UPDATE ") + FD("TBLCEKHAREKETLERI")
                       + QStringLiteral(" SET BELGENO = @PortfoyIND WHERE IND = @HareketIND")
                << QString();
            // The empty first element makes the joined text start with a backslash, which
            // separates it from @FirmaAdi in front: FIRM\BANK\NUMBER\dd.MM.yyyy\NUMBER. The whole
            // is cut to 50 characters, so a long firm name pushes out the end of it.
            const QString kasaText = QStringList{QString(), bankCode, WideArrayToStr(c.BELGENO),
                                                 ImportSql::checkedDateTime(c.VADE, QStringLiteral("VADE"))
                                                     .toString(QStringLiteral("dd.MM.yyyy")),
                                                 WideArrayToStr(c.BELGENO)}
                                         .join(u'\\');
            // The desk row is told apart by its codes: -2 with type 1 for cash, -26 with type 2
            // for a cheque, -28 with type 3 for a note.
            kasa(QStringLiteral("-26"), QStringLiteral("@CekTutar"),
                 QStringLiteral("Convert(VarChar(50), @FirmaAdi + ") + text(kasaText) + u')',
                 QStringLiteral("@EvrakIND"), QStringLiteral("100"), QStringLiteral("2"));
            out << QString();
        }

        // --- promissory notes
        if (!doc->notes.empty())
            out << QStringLiteral("-- SENET") << firmaAdi << QStringLiteral("Set @SenetIzahat = 3");
        // Follows the pattern of the cheques, with a city in place of the bank and a portfolio
        // number counted separately. @FirmaAdi and @SenetIzahat are set once before the loop, as
        // they are the same for all notes of the collection.
        for (const TSenetRec &n : doc->notes) {
            const QString no = text(WideArrayToStr(n.BELGENO));
            // The note's number cut to 10 characters, for the tracking number, the note record and
            // the account movement. The portfolio row and the cash-desk text take the full number.
            const QString noText = QStringLiteral("Convert(VarChar(10), ") + no + u')';
            // TBLKODLAR is addressed without a prefix here and in the look-up below; the two must
            // stay alike, or the city would be searched in one table and added to another.
            SqlInsert il = insert(QString(), "TBLKODLAR");
            il.add(QStringLiteral("SEHIR"), QStringLiteral("@Il"));
            // The city is found by name or added, so @IlID is filled either way. It must be used
            // for the note record before the portfolio number is worked out, because that step
            // puts a different value into the same variable.
            out << QStringLiteral("Set @SenetVade = ") + date(n.VADE, "VADE")
                << QStringLiteral("Set @SenetTutar = ") + number(n.TUTARI)
                << QStringLiteral("Set @ParaBirimi = 'TL'") << QStringLiteral("Set @Kur = 1")
                << QStringLiteral("-- İl Kontrolü") << QStringLiteral("Set @Il = ") + text(WideArrayToStr(n.SEHIR))
                << QStringLiteral("Set @IlID = (Select TOP 1 IND From TBLKODLAR Where SEHIR = @Il)")
                << QStringLiteral("if @IlID is NULL") << QStringLiteral("Begin") << QStringLiteral("  ") + il.values()
                << QStringLiteral("  Set @IlID = SCOPE_IDENTITY()") << QStringLiteral("End")
                << QStringLiteral("Set @DetailIND2 = (Select IsNull(Max(PORTNO), 0) + 1 From ")
                       + FD("TBLCARGIRHAREKET") + u')';
            // PORTNO is again a placeholder. BELGENO receives the collection's number here, not
            // the note's own, and the bank stays 0.
            cargir(QStringLiteral("@SenetIzahat"), QStringLiteral("@DetailIND2"),
                   text(WideArrayToStr(n.KESIDEEDEN) + u'\\' + WideArrayToStr(n.KESIDEYERI)),
                   QStringLiteral("@SenetVade"), QStringLiteral("@SenetTutar"), QStringLiteral("@ParaBirimi"),
                   QStringLiteral("@BelgeNo"), QStringLiteral("8"), QStringLiteral("@Kur"), QStringLiteral("0"));
            out << QStringLiteral("Set @CarGirIND = SCOPE_IDENTITY()");
            SqlInsert giris = insert(fd, "TBLSENETGIRIS");
            // SEHIR stores the key of the city found or added above, not its name. The date of
            // issue is the collection's date; only the due date comes from the note itself.
            giris.add(QStringLiteral("TUTAR"), QStringLiteral("@SenetTutar"))
                .add(QStringLiteral("TAKIPNO"), noText)
                .add(QStringLiteral("KESIDEEDEN"),
                     QStringLiteral("Convert(VarChar(20), ") + text(WideArrayToStr(n.KESIDEEDEN)) + u')')
                .add(QStringLiteral("ADRES1"), text(WideArrayToStr(n.ADRES1)))
                .add(QStringLiteral("ADRES2"), text(WideArrayToStr(n.ADRES2)))
                .add(QStringLiteral("SEHIR"), QStringLiteral("@IlID"))
                .add(QStringLiteral("KESIDETARIHI"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("VERGIDAIRESI"), text(WideArrayToStr(n.VERGIDAIRESI)))
                .add(QStringLiteral("VERGINO"), text(WideArrayToStr(n.VERGINOSU)))
                .add(QStringLiteral("FIRMANO"), QStringLiteral("@FirmaNo"))
                .add(QStringLiteral("BELGENO"), noText)
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@DBIND"));
            out << valuesLines(giris) << QStringLiteral("Set @EvrakIND = SCOPE_IDENTITY()");
            // Credited with the note's due date, and linked to the note record through @EvrakIND.
            genel({QStringLiteral("@SenetVade"), QStringLiteral("@CarGirIND"), QStringLiteral("3"),
                   QStringLiteral("@EvrakIND"), QStringLiteral("@SenetTutar"), noText,
                   QStringLiteral("@ParaBirimi"), QStringLiteral("@Kur"), QStringLiteral("''")});
            SqlInsert hareketleri = insert(fd, "TBLSENETHAREKETLERI");
            // BELGENO holds the detail row's key for the time being; the UPDATE after the
            // portfolio insert replaces it with @PortfoyIND.
            hareketleri.add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("BELGENO"), QStringLiteral("@CarGirIND"))
                .add(QStringLiteral("ISLEM"), QStringLiteral("1"))
                .add(QStringLiteral("BELGETIPI"), QStringLiteral("0"))
                .add(QStringLiteral("BELGEIZAHAT"), integer(kTahsilat))
                .add(QStringLiteral("BELGEIND"), QStringLiteral("@DBIND"))
                .add(QStringLiteral("ISLEMIND"), QStringLiteral("@CarGirIND"));
            // @IlID changes its meaning here, from the city's key to the portfolio number: with 41
            // as the highest, it becomes 42. It is read before the portfolio row is inserted and
            // then used in both the detail row and the portfolio row, so that the two carry the
            // same number.
            out << valuesLines(hareketleri) << QStringLiteral("Set @HareketIND = SCOPE_IDENTITY()")
                // The next portfolio number; 1 for the period's first note.
                << QStringLiteral("Set @IlID = (Select IsNull(Max(PORTFOYNO), 0) + 1 From ") + FD("TBLSENETPORTFOY")
                       + u')'
                << QStringLiteral("UPDATE ") + FD("TBLCARGIRHAREKET")
                       + QStringLiteral(" SET BELGELINK = @EvrakIND, PORTNO = @IlID WHERE IND = @CarGirIND");
            SqlInsert portfoy = insert(fd, "TBLSENETPORTFOY");
            portfoy.add(QStringLiteral("KALAN"), QStringLiteral("0"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@EvrakIND"))
                .add(QStringLiteral("PORTFOYNO"), QStringLiteral("@IlID"))
                .add(QStringLiteral("BELGENO"), no);
            // The portfolio row's key exists only now, hence the late correction of the note's
            // movement.
            out << valuesLines(portfoy) << QStringLiteral("Set @PortfoyIND = SCOPE_IDENTITY()")
                << QStringLiteral("UPDATE ") + FD("TBLSENETHAREKETLERI")
                       + QStringLiteral(" SET BELGENO = @PortfoyIND WHERE IND = @HareketIND");
            // The text is the firm's name, a backslash and the note's number, cut to 50
            // characters. Unlike the cash and cheque rows, which carry the fixed user 100, this
            // one carries the salesman.
            kasa(QStringLiteral("-28"), QStringLiteral("@SenetTutar"),
                 QStringLiteral("Convert(VarChar(50), @FirmaAdi + N'\\' + ") + no + u')',
                 QStringLiteral("@CarGirIND"), QStringLiteral("@PersonelID"), QStringLiteral("3"));
            out << QString();
        }

        // --- credit cards: no cash-desk row
        if (!doc->cards.empty())
            out << QStringLiteral("-- VISA") << firmaAdi << QStringLiteral("Set @VISAIzahat = 4");
        // A card payment gets a detail row, a card record, a portfolio row and an account
        // movement. Currency and rate are written as literals here, so this section does not
        // depend on what earlier payments left in @ParaBirimi and @Kur.
        for (const TVisaTahsilatRec &v : doc->cards) {
            const QString bankCode = WideArrayToStr(v.BANKAKODU);
            QString kartAdi = WideArrayToStr(v.KARTADI);
            // Asked from the database while the script is being built, one query per card and
            // before any of the script has run. A bank that the script itself adds is therefore
            // not found here.
            const QString agreed =
                GetDBValue(QStringLiteral("Select TOP 1 KARTADI From ") + F("TBLBNKKARTANLASMAHAREKET")
                               + QStringLiteral(" WHERE BANKANO = (Select TOP 1 IND From ") + bankalar
                               + QStringLiteral(" Where KOD = ") + text(bankCode) + QStringLiteral(" and MUSBANKA = 0)"),
                           QString())
                    .toString();
            // The card name in the bank's agreement takes precedence; the one that came with the
            // payment is used only where there is no agreement or it has no name.
            if (!agreed.isEmpty())
                kartAdi = agreed;
            // @BirimID holds a number of days here. It has to be reset for each card, because the
            // Else below runs only for a bank that already existed; without the reset, a newly
            // added bank would inherit the days of the card before it.
            out << QStringLiteral("Set @VISATutar = ") + number(v.TUTARI) << QStringLiteral("Set @BirimID = 0")
                << QStringLiteral("-- // Banka Kontrolü");
            // With true, only the firm's own banks are searched. The Else that follows belongs to
            // the IF this call emits, so no statement may be put between them.
            banka(bankCode, true);
            // The value date: the collection's date plus the blocking
            // days of the bank's card agreement valid on it.
            out << QStringLiteral("Else")
                << QStringLiteral("  Set @BirimID = Coalesce((Select TOP 1 ISNULL(BLOKEGUN, 0) From ")
                       + F("TBLBNKKARTANLASMAHAREKET")
                       + QStringLiteral("    Where  BASLANGICTARIHI <= @Tarih AND BITISTARIHI >= @Tarih AND BANKANO = "
                                        "@BankaID), 0)");
            // Four backslashes in the source are two in the SQL text, giving BANK\\CARD\\NUMBER.
            // ISNULL is needed because a NULL bank name would turn the whole concatenation into
            // NULL. The variable holds 64 characters and cuts the rest.
            out << QStringLiteral("Set @VISAAciklama = ISNULL((SELECT ADI FROM ") + bankalar
                       + QStringLiteral(" WHERE IND = @BankaID), '') + '\\\\' + ") + text(kartAdi)
                       + QStringLiteral(" + '\\\\' + ") + text(WideArrayToStr(v.KARTNOSU));
            // Adding an integer to a datetime adds days: a collection on the 3rd with 14 blocking
            // days falls due on the 17th. With no valid agreement the date stays the collection's.
            cargir(QStringLiteral("@VISAIzahat"), QStringLiteral("-1"), QStringLiteral("@VISAAciklama"),
                   QStringLiteral("@Tarih + @BirimID"), QStringLiteral("@VISATutar"), QStringLiteral("'TL'"),
                   QStringLiteral("''"), QStringLiteral("'27'"), QStringLiteral("1"), QStringLiteral("@BankaID"));
            out << QStringLiteral("Set @CarGirIND = SCOPE_IDENTITY()");
            // The card record takes the agreed card name where there is one, the same as in the
            // description above. The expiry date is stored as text in the form dd.MM.yyyy.
            SqlInsert giris = insert(fd, "TBLVISAGIRIS");
            giris.add(QStringLiteral("LN"), QStringLiteral("1"))
                .add(QStringLiteral("KARTADI"), text(kartAdi))
                .add(QStringLiteral("ISLEMTARIHI"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("BANKA"), QStringLiteral("@BankaID"))
                .add(QStringLiteral("BELGENO"), text(WideArrayToStr(v.BELGENO)))
                .add(QStringLiteral("FIRMANO"), QStringLiteral("@FirmaNo"))
                .add(QStringLiteral("KREKARTNO"), text(WideArrayToStr(v.KARTNOSU)))
                .add(QStringLiteral("KRESONKULTAR"),
                     text(ImportSql::checkedDateTime(v.SONKULLANMATARIHI, QStringLiteral("SONKULLANMATARIHI"))
                              .toString(QStringLiteral("dd.MM.yyyy"))))
                .add(QStringLiteral("ONAYKODU"), text(WideArrayToStr(v.ONAYKODU)))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@DBIND"))
                .add(QStringLiteral("TAKSITSAYISI"), integer(v.TAKSITSAYISI))
                .add(QStringLiteral("PORTFOYNO"), QStringLiteral("1"));
            // Only prepared here. Its values refer to @EvrakIND, which gets its value in the
            // statements below, so the row is put into the script after them.
            SqlInsert portfoy = insert(fd, "TBLVISAPORTFOY");
            portfoy.add(QStringLiteral("KALAN"), QStringLiteral("0"))
                .add(QStringLiteral("EVRAKNO"), QStringLiteral("@EvrakIND"))
                .add(QStringLiteral("PORTFOYNO"), QStringLiteral("@EvrakIND"));
            // The order matters: the card record, its key, the detail row's link to it, and then
            // the portfolio row that uses the same key for EVRAKNO and PORTFOYNO.
            out << valuesLines(giris) << QStringLiteral("Set @EvrakIND = SCOPE_IDENTITY()")
                << QStringLiteral("UPDATE ") + FD("TBLCARGIRHAREKET")
                       + QStringLiteral(" SET BELGELINK = @EvrakIND, PORTNO = @EvrakIND WHERE IND = @CarGirIND")
                << valuesLines(portfoy);
            // Uses the same date expression as the detail row, so that both show one due date, and
            // links to the card record.
            genel({QStringLiteral("@Tarih + @BirimID"), QStringLiteral("@CarGirIND"), QStringLiteral("4"),
                   QStringLiteral("@EvrakIND"), QStringLiteral("@VISATutar"), QStringLiteral("''"),
                   QStringLiteral("'TL'"), QStringLiteral("1"), QStringLiteral("''")});
            out << QString();
        }
    });
}

// --- cash desk and new customers

void TkvVEGADataMod::ReadKasaIslem(TStream &S)
{
    // Books a single cash-desk operation from one record. It goes straight to ExecQuery and not
    // through ImportRunner, so no import policy and no duplicate log take part.
    const TKasaIslemRec r = ReadSingleRecord<TKasaIslemRec>(S);
    const QString kasalar = F("TBLKRDKASALAR");
    SqlInsert kasa = insert(FD(""), "TBLKASA");
    // The values are variables that the script sets further down, so this insert must be the last
    // entry of the list. ISLEMTARIHI keeps the time of day, while TARIH is reduced to the date by
    // style 104.
    kasa.add(QStringLiteral("KDVDAHIL"), QStringLiteral("1"))
        .add(QStringLiteral("ISLEMTARIHI"), QStringLiteral("@Tarih"))
        .add(QStringLiteral("SUBEADI"), QStringLiteral("@Sube"))
        .add(QStringLiteral("KASAADI"), QStringLiteral("@KasaAdi"))
        .add(QStringLiteral("TARIH"), QStringLiteral("CONVERT(VarChar, @Tarih, 104)"))
        .add(QStringLiteral("ISLEM"), QStringLiteral("@IslemID"))
        .add(QStringLiteral("GELIR"), QStringLiteral("0"))
        // The operation is booked as an expense.
        .add(QStringLiteral("GIDER"), QStringLiteral("@Tutar"))
        .add(QStringLiteral("PARABIRIMI"), QStringLiteral("'TL'"))
        .add(QStringLiteral("KUR"), QStringLiteral("1"))
        .add(QStringLiteral("ACIKLAMA"), QStringLiteral("@Aciklama"))
        .add(QStringLiteral("USERNO"), QStringLiteral("100"))
        .add(QStringLiteral("ISLEMTIPI"), QStringLiteral("1"));
    // The declaration comes before the assignments, and @KasaID before the two look-ups that use
    // it. An unknown desk gives NULL for branch and name. @Aciklama takes at most 50 characters; a
    // longer text is cut by the assignment.
    const QStringList lines = {
        QStringLiteral("Set DateFormat DMY "),
        QStringLiteral(" Declare @KasaID Int, @Sube nVarChar(50), @KasaAdi nVarChar(50), @Tarih DateTime, @IslemID "
                       "Int, @Aciklama nVarChar(50), @Tutar Decimal(18, 4) "),
        QStringLiteral(" Set @KasaID = ") + integer(r.KASA),
        QStringLiteral(" Set @IslemID = ") + integer(r.ISLEM),
        QStringLiteral(" Set @Aciklama = ") + text(ShortWideArrayToStr(r.ACIKLAMA)),
        QStringLiteral(" Set @Tarih = ") + dateTime(r.TARIH, "TARIH"),
        QStringLiteral(" Set @Tutar = ") + SqlLiteral::number(r.TUTAR),
        QStringLiteral(" Set @Sube = (Select SUBEADI From ") + kasalar + QStringLiteral(" WHERE IND = @KasaID) "),
        QStringLiteral(" Set @KasaAdi = (Select KASAADI From ") + kasalar + QStringLiteral(" WHERE IND = @KasaID) "),
        selectLines(kasa),
    };
    ExecQuery(ScriptText(lines), false, nullptr);
}

// Adds one customer card from a single record and answers with the key the ERP gave it, so that
// the sender can use the new customer in later documents. Nothing is looked up first, in contrast
// to addNewCari.
void TkvVEGADataMod::ReadYeniCari(TStream &S, TStream &OStream)
{
    // A stream too short for one record ends the call with nothing written to OStream.
    if (S.Size() < qint64(sizeof(TYeniCariRec)))
        return;
    const TYeniCariRec r = ReadSingleRecord<TYeniCariRec>(S);
    // Turns a field of the record into a quoted SQL literal, so the columns below cannot receive a
    // raw text by mistake.
    const auto t = [this](const TShortWideArray &field) { return text(ShortWideArrayToStr(field)); };
    const QString empty = QStringLiteral("''");
    SqlInsert cari = insert(F(""), "TBLCARI");
    // Some names cross over: FIRMAUNVANI goes to UNVAN, ADRES to ADRESFATURA and ILCE to IL.
    // addNewCari fills IL from the district as well, so the two ways of adding a card must be
    // changed together.
    cari.add(QStringLiteral("STATUS"), QStringLiteral("1"))
        .add(QStringLiteral("KAYITTARIHI"), QStringLiteral("GETDATE()"))
        .add(QStringLiteral("DELETED"), QStringLiteral("0"))
        .add(QStringLiteral("BAKIYE"), QStringLiteral("0"))
        .add(QStringLiteral("FIRMAKODU"), t(r.FIRMAKODU))
        .add(QStringLiteral("FIRMAADI"), t(r.FIRMAADI))
        .add(QStringLiteral("UNVAN"), t(r.FIRMAUNVANI))
        .add(QStringLiteral("YETKILI"), empty)
        .add(QStringLiteral("FIRMATIPI"), QStringLiteral("1"))
        .add(QStringLiteral("VERGIDAIRESI"), t(r.VERGIDAIRESI))
        .add(QStringLiteral("VERGINO"), t(r.VERGINO))
        .add(QStringLiteral("KOD1"), t(r.KOD1))
        .add(QStringLiteral("KOD2"), t(r.KOD2))
        .add(QStringLiteral("KOD3"), empty)
        .add(QStringLiteral("KOD4"), empty)
        .add(QStringLiteral("KOD5"), empty)
        .add(QStringLiteral("URL"), empty)
        .add(QStringLiteral("TELEFON1"), t(r.TELEFON1))
        .add(QStringLiteral("TELEFON2"), empty)
        .add(QStringLiteral("ADRESFATURA"), t(r.ADRES))
        .add(QStringLiteral("RISKLIMITI"), QStringLiteral("0"))
        .add(QStringLiteral("ZIMFIYAT"), QStringLiteral("1"))
        .add(QStringLiteral("OPSIYON"), QStringLiteral("0"))
        .add(QStringLiteral("SEHIR"), t(r.SEHIR))
        .add(QStringLiteral("TAHSILATYAPILMASIN"), QStringLiteral("0"))
        .add(QStringLiteral("SATISYAPILMASIN"), QStringLiteral("0"))
        .add(QStringLiteral("IL"), t(r.ILCE));
    // The new card's own key, from the same statement: the highest key of
    // the table may already be another user's card.
    const QVariant id = GetDBValue(QStringLiteral("SET NOCOUNT ON\r\n") + valuesLines(cari)
                                       + QStringLiteral("\r\nSELECT CAST(SCOPE_IDENTITY() AS INT) AS IND"),
                                   QVariant());
    // NOCOUNT suppresses the insert's row count, so that the key is the first thing the query
    // returns. If no key comes back, the value is an invalid or NULL QVariant, the conversion
    // clears ok and the error is raised instead of a reply with key 0.
    bool ok = false;
    const qint64 key = id.toLongLong(&ok);
    if (!ok)
        throw KvDatabaseError(QStringLiteral("Yeni carinin numarası alınamadı."));
    WriteNewCariReply(OStream, key);
}

// Adds a card only if its code is new. An existing card is left as it is, with no update of its
// address or name.
void TkvVEGADataMod::addNewCari(const TCariKart &C, bool)
{
    // Counts cards of any state, deleted and inactive ones included. FindCariKartWithFirmaKodu
    // skips those, so a code can be refused here and still not be found there.
    if (GetDBValue(QStringLiteral("SELECT COUNT(*) FROM ") + F("TBLCARI") + QStringLiteral(" WHERE FIRMAKODU = ")
                       + text(C.FFirmaKodu),
                   0)
            .toLongLong()
        > 0)
        return;
    SqlInsert cari = insert(F(""), "TBLCARI");
    cari.add(QStringLiteral("FIRMATIPI"), QStringLiteral("1"))
        .add(QStringLiteral("STATUS"), QStringLiteral("1"))
        .add(QStringLiteral("DELETED"), QStringLiteral("0"))
        .add(QStringLiteral("KAYITTARIHI"), QStringLiteral("GETDATE()"))
        .add(QStringLiteral("SATISYAPILMASIN"), QStringLiteral("0"))
        .add(QStringLiteral("TAHSILATYAPILMASIN"), QStringLiteral("0"))
        .add(QStringLiteral("ZIMFIYAT"), QStringLiteral("1"))
        .add(QStringLiteral("FIRMAKODU"), text(C.FFirmaKodu))
        .add(QStringLiteral("FIRMAADI"), text(C.FFirmaAdi))
        .add(QStringLiteral("VERGIDAIRESI"), text(C.FVergiDairesi))
        .add(QStringLiteral("VERGINO"), text(C.FVergiNosu))
        .add(QStringLiteral("ADRESFATURA"), text(C.FAdres))
        .add(QStringLiteral("IL"), text(C.FIlce))
        .add(QStringLiteral("SEHIR"), text(C.FSehir))
        .add(QStringLiteral("KOD1"), text(C.FKod1))
        .add(QStringLiteral("KOD2"), text(C.FKod2))
        .add(QStringLiteral("TELEFON1"), text(C.FTelefon));
    // No key is returned; a caller that needs it can ask FindCariKartWithFirmaKodu for the same
    // code.
    ExecQuery(valuesLines(cari), false, nullptr);
}

// Looks up the key of a usable card by its code and returns -1 when there is none, so a caller has
// to test for that before using the result as a key.
int TkvVEGADataMod::FindCariKartWithFirmaKodu(const QString &FKodu)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    // A NULL in DELETED counts as not deleted and a NULL in STATUS as active, so cards on which
    // these columns were left empty are still found.
    openQ(QStringLiteral("Select    IND  from ") + F("TBLCARI")
              + QStringLiteral("  WHERE ISNULL(DELETED, 0) = 0 AND ISNULL(STATUS, 1) = 1 AND  FIRMAKODU = ")
              + text(FKodu),
          q.get());
    // Takes the first row if several cards share the code; the query sets no order among them. The
    // value is copied out before the query is closed.
    const int id = q->RecordCount() > 0 ? q->Result.value(0, QStringLiteral("IND")).toInt() : -1;
    closeQ(q.get());
    return id;
}
