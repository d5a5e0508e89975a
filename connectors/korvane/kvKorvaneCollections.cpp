// Collections (cash, cheques, promissory notes, card payments and other
// payments), incoming bank transfers and cash-desk movements of the Korvane
// connector.
#include "kvKorvaneDM.h"

#include "ImportRunner.h"
#include "IncomingReaders.h"
#include "KorvaneScript.h"
#include "KvError.h"

using namespace KorvaneSql;

namespace {
// A collection needs its header and at least one line; anything shorter is not read at all.
constexpr qint64 kCariIslemMinimum = sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec);
// Module numbers as in the table of KorvaneModules. They select the number prefix in
// TBLBELGEBASLIKLARI and tell the reserved numbers in IDRESERV apart.
constexpr int kTahsilat = 9;
constexpr int kGelenHavale = 39;

// The next number after the module's prefix, taken into @BelgeNo: "B" and
// eight digits unless TBLBELGEBASLIKLARI gives another prefix. @KartNo holds
// the number until the key is set. A missing number counts as '0': with the
// integer 0 the server would take every stored number for an integer and
// fail on the prefix.
QStringList numbering(int modul, const QString &table, bool withReservations)
{
    // Takes the digits behind the prefix, reads them as a number and adds 1 to the highest. With
    // the prefix B, B00000041 leaves 00000041, which is 41, and the result is 42. When no row
    // matches, MAX is NULL, COALESCE makes it 0, and the first number is 1.
    const QString tail = QStringLiteral("Select  COALESCE(MAX(CAST(COALESCE(RIGHT(COALESCE(BELGENO, '0'), LEN(BELGENO) - "
                                        "LEN(@BelgeNo)), 0) AS INTEGER)), 0) + 1 AS ID ");
    // The outer MAX chooses between the parts of the union, each of which already is a highest
    // number plus 1.
    QString next = QStringLiteral("SET @KartNo = (  SELECT MAX(ID) FROM(") + tail + QStringLiteral("FROM ") + table
                   + QStringLiteral(" WHERE BELGENO LIKE @BNS");
    // Counts the numbers that running imports have reserved but not yet stored. If the table gives
    // 42 and the reservations give 46, 46 is taken. The filter on MODULID keeps out other modules
    // that use the same prefix.
    if (withReservations)
        next += QStringLiteral(" UNION ALL ") + tail + QStringLiteral("FROM IDRESERV WHERE BELGENO LIKE @BNS AND "
                                                                      "MODULID = ")
                + integer(modul);
    // The order matters. The prefix is settled first, with B standing in for a missing row, a NULL
    // or an empty text. The LIKE pattern is then built while @BelgeNo still holds the prefix
    // alone, and the search measures the prefix by its length. Only the last line appends the
    // number, padded to eight digits: 42 gets six zeros and becomes B00000042. The script must
    // have declared @BelgeNo, @BNS and @KartNo before these lines.
    return {QStringLiteral("SET @BelgeNo = COALESCE((Select COALESCE(BASLIK, 'B') from TBLBELGEBASLIKLARI WHERE "
                           "MODULID = ")
                + integer(modul) + QStringLiteral("), 'B')"),
            QString(),
            QStringLiteral("IF @BelgeNo = '' SET @BelgeNo = 'B'"),
            QStringLiteral("SET @BNS = @BelgeNo + '%'"),
            next + QStringLiteral(") AS A)"),
            QStringLiteral("SET @BelgeNo = @BelgeNo + REPLICATE('0', 8 - LEN(CAST(@KartNo As nVarChar))) + "
                           "Cast(@KartNo As nVarChar)")};
}

// The customer's balances, recomputed from the ERP's account view.
const QString kBakiye = QStringLiteral(
    "UPDATE TBLCARI SET BAKIYE = (Select SUM(CARIBORC) - SUM(CARIALACAK) From CARIDOKUM WHERE CARIID = @CariID), "
    "TLBAKIYE= (Select SUM(TLBORC) - SUM(TLALACAK) From CARIDOKUM WHERE CARIID = @CariID)  WHERE KARTNO = @CariID");

// One row of TBLCARIGIRISDETAY.
QStringList detay(int islem, const QString &portfoyNo, const QString &aciklama, const QString &vade,
                  const QString &tutar, int siraNo, const QString &prim)
{
    // The arguments other than the two integers are finished T-SQL expressions, either literals or
    // script variables such as @PortfoyNo. BASLIKID takes @KartNo, so the script must have set the
    // final key by then.
    SqlInsert r = insert(QStringLiteral("TBLCARIGIRISDETAY"));
    r.add(QStringLiteral("BASLIKID"), QStringLiteral("@KartNo"))
        .add(QStringLiteral("ISLEM"), integer(islem))
        .add(QStringLiteral("PORTFOYNO"), portfoyNo)
        .add(QStringLiteral("ACIKLAMA"), aciklama)
        .add(QStringLiteral("VADE"), vade)
        .add(QStringLiteral("TUTAR"), tutar)
        .add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
        .add(QStringLiteral("KUR"), QStringLiteral("1"))
        .add(QStringLiteral("SIRANO"), integer(siraNo))
        .add(QStringLiteral("PRIM"), prim);
    // The empty string in front puts a blank line between the statements of the script.
    return QStringList{QString()} << r.selectLines();
}

// The rest of a cheque's or note's row: amount, due date, the collection it
// belongs to and its line number.
QStringList portfolioRow(SqlInsert &r, double tutar, TDateTime vade, int siraNo)
{
    // The caller starts the insert with the columns special to a cheque or a note, and this adds
    // the ones both tables share. The insert is taken by reference and extended, so it must not be
    // passed a second time. A due date that is no date raises here and names VADE.
    r.add(QStringLiteral("TUTARI"), amount(tutar))
        .add(QStringLiteral("VADE"), date(vade, "VADE"))
        .add(QStringLiteral("KUR"), QStringLiteral("1"))
        .add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
        .add(QStringLiteral("BASLIKID"), QStringLiteral("@KartNo"))
        .add(QStringLiteral("STATUS"), QStringLiteral("0"))
        .add(QStringLiteral("KAYITTARIHI"), QStringLiteral("@KayitTarihi"))
        .add(QStringLiteral("SIRANO"), integer(siraNo))
        .add(QStringLiteral("ODENEN"), QStringLiteral("0"));
    return r.selectLines();
}

// The next portfolio number of cheques, notes or card payments: "B" and eight digits.
QStringList portfoy(const char *table)
{
    // Cuts off the first character and reads the rest as a number: B00000017 gives 17, the next is
    // 18, padded to B00000018, and an empty table starts at B00000001. The highest number is read
    // from the table each time, so these lines must run again for every item, after the row before
    // it has been inserted; otherwise two cheques of one collection would share a number.
    return {QString(),
            QStringLiteral("SET @PN = COALESCE((SELECT MAX(CAST(SUBSTRING(PORTFOYNO, 2, LEN(PORTFOYNO) - 1) AS INT)) "
                           "FROM %1), 0) + 1")
                .arg(QLatin1String(table)),
            QStringLiteral("SET @PortfoyNo = 'B' + REPLICATE('0', 8 - LEN(CAST(@PN As nVarChar))) + Cast(@PN As "
                           "nVarChar)"),
            QString()};
}

} // namespace

// Imports one collection: a short check of the header, the full reading of the document, then one
// script with the header row, a detail row for each payment and the portfolio rows of cheques,
// notes and cards. The script is written in a callback that the ImportRunner calls, so an invalid
// date in it is raised inside the runner. The first argument is not used.
void TkvKorvaneDataMod::ReadCariIslem(int, TStream &S)
{
    S.SetPosition(0);
    if (S.Size() < kCariIslemMinimum)
        return;
    const TCariIslemBaslikRec head = S.ReadRecord<TCariIslemBaslikRec>();
    // Written as a negation so that a total that is not a number is turned away too, since every
    // comparison with NaN is false. The refusal is logged with the data needed to find the
    // collection.
    if (!(head.TUTAR > 0)) {
        addLog(QStringLiteral("Tahsilat aktarılmadı: toplamı sıfırdan büyük değil (plasiyer %1, cari %2, tutar %3)")
                   .arg(head.PERSONELID)
                   .arg(head.CARIID)
                   .arg(head.TUTAR));
        return;
    }
    const std::optional<TCariIslemDocument> read = ReadCariIslemDocument(S);
    if (!read)
        return;
    const TCariIslemBaslikRec &h = read->header;
    // The cash customer is a negative placeholder key on the handheld and is booked as customer 0.
    // If FPesinCari is -5, a collection for -5 goes to 0, while -7 and all positive keys stay as
    // they are.
    const int cari = h.CARIID < 0 && h.CARIID == FPesinCari ? 0 : h.CARIID;
    // The commission rate is a subquery that each detail row carries, so the server reads it from
    // the salesperson's card at the time of the insert. If no card has the key, the value is NULL.
    // Any FPrimType other than 1 or 2 writes 0.
    const QString prim = FPrimType == 1 || FPrimType == 2
                             ? QStringLiteral("(SELECT PRIMORANI FROM TBLPERSONEL WHERE KARTNO = ")
                                   + integer(h.PERSONELID) + u')'
                             : QStringLiteral("0");
    const QString belgeNo = WideArrayToStr(h.BELGENO);

    ImportPolicy policy = ImportPresets::collection(h);
    // The duplicate key takes the mapped customer and not the one in the record, so that it
    // matches what the ERP row will hold.
    policy.key.modul = kTahsilat;
    policy.key.cari = cari;
    // As for invoices: the log asked first, the ERP deciding.
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
    policy.logRow = FCheckBelge;

    // Held in a local variable so that it outlives the run below: the script takes its key from
    // it, and it is destroyed only when this method ends.
    const Reservation reservation(*this, kTahsilat, QStringLiteral("TBLCARIGIRIS"));
    // A failure is filed, kept as the last failed collection and raised.
    ImportRunner(*this).runCollection(
        S, policy,
        [&](QStringList &out) {
            // Made once as a literal because the cash and other rows use it as their due date as
            // well as the header.
            const QString tarih = date(h.TARIH, "TARIH");
            // The date literals are written day first. Without this line a server session set to
            // month first would read 05.04 as 4 May instead of 5 April.
            out << QStringLiteral("Set DateFormat DMY")
                << QStringLiteral("Declare @BelgeNo nVarChar(32), @BNS nVarChar(64), @KartNo Int, @Kasa Int, "
                                  "@Aciklama varchar(64),")
                << QStringLiteral("@Tarih DateTime, @Tutar decimal(18,8), @PersonelID Int, @CariID Integer, @PN "
                                  "Integer,")
                << QStringLiteral("@PortfoyNo nVarChar(32), @KayitTarihi DateTime, @Banka Integer") << QString();
            // A number given by the handheld is kept as it is. Only an empty one is replaced by
            // the next number of the series, with the reserved numbers counted in.
            if (!belgeNo.isEmpty())
                out << QStringLiteral("SET @BelgeNo = ") + text(belgeNo);
            else
                out << numbering(kTahsilat, QStringLiteral("TBLCARIGIRIS"), true);
            // Must come after numbering(), which uses @KartNo for its own result; set earlier, the
            // key would be overwritten by the document number.
            out << QStringLiteral("Set @KartNo = ") + integer(reservation.key()) << QString()
                << QStringLiteral("Set @Aciklama = ") + text(WideArrayToStr(h.ACIKLAMA))
                << QStringLiteral("Set @PersonelID = ") + integer(h.PERSONELID)
                << QStringLiteral("Set @CariID = ") + integer(cari) << QStringLiteral("Set @Tarih = ") + tarih
                << QStringLiteral("Set @Tutar = ") + amount(h.TUTAR)
                << QStringLiteral("Set @Kasa = ") + integer(h.KASAID)
                << QStringLiteral("Set @KayitTarihi = ") + dateTime(h.KAYITTARIHI, "KAYITTARIHI");

            // The total goes into both TUTARI and CARIDOVIZTUTARI, which agree because the rate
            // KUR is 1. The other rows take their BASLIKID from the same @KartNo.
            SqlInsert baslik = insert(QStringLiteral("TBLCARIGIRIS"));
            baslik.add(QStringLiteral("KARTNO"), QStringLiteral("@KartNo"))
                .add(QStringLiteral("KASA"), QStringLiteral("@Kasa"))
                .add(QStringLiteral("ACIKLAMA"), QStringLiteral("@Aciklama"))
                .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("CARIID"), QStringLiteral("@CariID"))
                .add(QStringLiteral("PERSONELID"), QStringLiteral("@PersonelID"))
                .add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("TUTARI"), QStringLiteral("@Tutar"))
                .add(QStringLiteral("CARIDOVIZTUTARI"), QStringLiteral("@Tutar"))
                .add(QStringLiteral("OZELKOD1"), text(WideArrayToStr(h.OZELKOD1)));
            // The record's only special code went into OZELKOD1, so columns 2 to 5 are written as
            // empty texts.
            for (int i = 2; i <= 5; ++i)
                baslik.add(QStringLiteral("OZELKOD%1").arg(i), text(QString()));
            baslik.add(QStringLiteral("KAYITTARIHI"), QStringLiteral("@KayitTarihi"))
                .add(QStringLiteral("DELETED"), QStringLiteral("0"))
                .add(QStringLiteral("YIL"), QStringLiteral("YEAR(@Tarih)"))
                .add(QStringLiteral("AY"), QStringLiteral("MONTH(@Tarih)"))
                .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"));
            out << baslik.selectLines();

            // One counter runs through all kinds of payment. Two cash lines and a cheque get 1, 2
            // and 3, and the cheque's own row repeats the 3, which ties it to its detail row. The
            // counter is therefore raised in the detail row only and read unchanged in the
            // portfolio row.
            int sira = 0;
            for (const TCariIslemSatirRec &l : read->lines) {
                switch (static_cast<CollectionLineKind>(l.lineKind)) {
                case CollectionLineKind::Cash:
                    // Cash is due on the day of the collection and has no portfolio number.
                    out << detay(0, text(QString()), text(QString()), tarih, amount(l.TUTAR), ++sira, prim);
                    break;
                case CollectionLineKind::Other:
                    // The line record carries no description of its own.
                    out << detay(7, text(QString()), text(QString()), tarih, amount(l.TUTAR), ++sira, prim);
                    break;
                default: break; // cheques, notes and cards follow as blocks
                }
            }
            // Each cheque adds three statements in a fixed order: draw the portfolio number, write
            // the detail row, write the cheque. The detail row and the cheque both read
            // @PortfoyNo, so nothing may draw another number between them.
            for (const TCekRec &c : read->cheques) {
                out << portfoy("TBLCEKGIRIS")
                    << detay(1, QStringLiteral("@PortfoyNo"), text(QString()), date(c.VADE, "VADE"),
                             amount(c.TUTARI), ++sira, prim);
                SqlInsert r = insert(QStringLiteral("TBLCEKGIRIS"));
                r.add(QStringLiteral("BANKA"), text(WideArrayToStr(c.BANKA)))
                    .add(QStringLiteral("SUBE"), text(WideArrayToStr(c.SUBE)))
                    .add(QStringLiteral("HESAPNO"), text(WideArrayToStr(c.HESAPNO)))
                    .add(QStringLiteral("BELGENO"), text(WideArrayToStr(c.BELGENO)))
                    .add(QStringLiteral("PORTFOYNO"), QStringLiteral("@PortfoyNo"))
                    .add(QStringLiteral("KESIDEYERI"), text(WideArrayToStr(c.KESIDEYERI)))
                    .add(QStringLiteral("KESIDEEDEN"), text(WideArrayToStr(c.KESIDEEDEN)))
                    .add(QStringLiteral("KESIDETARIHI"), date(c.KESIDETARIHI, "KESIDETARIHI"))
                    .add(QStringLiteral("CIROEDEN"), text(WideArrayToStr(c.CIROEDEN)));
                // Uses sira without raising it, because the detail row above has already moved it
                // to this cheque's number.
                out << QString() << portfolioRow(r, c.TUTARI, c.VADE, sira);
            }
            // The same steps as for cheques, with detail kind 2 and a number series of its own in
            // TBLSENETGIRIS.
            for (const TSenetRec &n : read->notes) {
                out << portfoy("TBLSENETGIRIS")
                    << detay(2, QStringLiteral("@PortfoyNo"), text(QString()), date(n.VADE, "VADE"),
                             amount(n.TUTARI), ++sira, prim);
                SqlInsert r = insert(QStringLiteral("TBLSENETGIRIS"));
                r.add(QStringLiteral("KESIDEYERI"), text(WideArrayToStr(n.KESIDEYERI)))
                    .add(QStringLiteral("KESIDEEDEN"), text(WideArrayToStr(n.KESIDEEDEN)))
                    .add(QStringLiteral("KESIDETARIHI"), date(n.KESIDETARIHI, "KESIDETARIHI"))
                    .add(QStringLiteral("SEHIR"), text(WideArrayToStr(n.SEHIR)))
                    .add(QStringLiteral("VERGIDAIRESI"), text(WideArrayToStr(n.VERGIDAIRESI)))
                    .add(QStringLiteral("VERGINOSU"), text(WideArrayToStr(n.VERGINOSU)))
                    .add(QStringLiteral("CIROEDEN"), text(WideArrayToStr(n.CIROEDEN)))
                    .add(QStringLiteral("BELGENO"), text(WideArrayToStr(n.BELGENO)))
                    .add(QStringLiteral("PORTFOYNO"), QStringLiteral("@PortfoyNo"))
                    .add(QStringLiteral("ADRES1"), text(WideArrayToStr(n.ADRES1)))
                    .add(QStringLiteral("ADRES2"), text(WideArrayToStr(n.ADRES2)));
                out << QString() << portfolioRow(r, n.TUTARI, n.VADE, sira);
            }
            for (const TVisaTahsilatRec &v : read->cards) {
                // A card payment has no due date of its own, so the detail row takes the date of
                // the collection.
                out << portfoy("TBLVISAGIRIS")
                    << detay(3, QStringLiteral("@PortfoyNo"), text(QString()), QStringLiteral("@Tarih"),
                             amount(v.TUTARI), ++sira, prim);
                // Without a bank key the bank is found by its code; no bank has 0.
                const QString banka =
                    v.BANKA > 0 ? integer(v.BANKA)
                                : QStringLiteral("(Select COALESCE((Select COALESCE(KARTNO, 0) From TBLBANKALAR "
                                                 "WHERE BANKAKODU = ")
                                      + text(WideArrayToStr(v.BANKAKODU)) + QStringLiteral("), 0))");
                // Built in full instead of through portfolioRow(), because TBLVISAGIRIS has no
                // VADE, KUR, DOVIZID or ODENEN column.
                SqlInsert r = insert(QStringLiteral("TBLVISAGIRIS"));
                r.add(QStringLiteral("PORTFOYNO"), QStringLiteral("@PortfoyNo"))
                    .add(QStringLiteral("BANKA"), banka)
                    .add(QStringLiteral("KARTADI"), text(WideArrayToStr(v.KARTADI)))
                    .add(QStringLiteral("KARTNOSU"), text(WideArrayToStr(v.KARTNOSU)))
                    .add(QStringLiteral("BELGENO"), text(WideArrayToStr(v.BELGENO)))
                    .add(QStringLiteral("ONAYKODU"), text(WideArrayToStr(v.ONAYKODU)))
                    .add(QStringLiteral("SONKULLANMATARIHI"), date(v.SONKULLANMATARIHI, "SONKULLANMATARIHI"))
                    .add(QStringLiteral("ISLEMTARIHI"), date(v.ISLEMTARIHI, "ISLEMTARIHI"))
                    .add(QStringLiteral("TUTARI"), amount(v.TUTARI))
                    .add(QStringLiteral("TAKSITSAYISI"), integer(v.TAKSITSAYISI))
                    .add(QStringLiteral("BASLIKID"), QStringLiteral("@KartNo"))
                    .add(QStringLiteral("STATUS"), QStringLiteral("0"))
                    .add(QStringLiteral("KAYITTARIHI"), QStringLiteral("@KayitTarihi"))
                    .add(QStringLiteral("SIRANO"), integer(sira));
                out << QString() << r.selectLines();
            }
            // Stands last so that the balances are summed after the rows of this collection have
            // been written. It reads @CariID, which was set above.
            out << kBakiye;
        },
        ImportPolicy::OnFailure::FileAndRaise);
    // Reached only when the run did not raise, so after a failure both fields keep their earlier
    // values. The number is the one the handheld sent and stays empty when the script drew it from
    // the series.
    FCurrentTahsilatBelgeNo = belgeNo;
    FCurrentCariID = cari;
}

// Imports one incoming bank transfer as a header row and a single detail row and then renews the
// customer's balances. It follows the pattern of the collections, but the document number is drawn
// from the series each time.
void TkvKorvaneDataMod::ReadGelenHavale(TStream &S)
{
    S.SetPosition(0);
    if (S.Size() < qint64(sizeof(TGelenHavaleRec)))
        return;
    const TGelenHavaleRec t = ReadSingleRecord<TGelenHavaleRec>(S);
    // Zero, negative and NaN amounts end here without a log entry, unlike in ReadCariIslem().
    if (!(t.TUTAR > 0))
        return;
    // The same mapping as for collections: the negative key of the cash customer becomes 0.
    const int cari = t.CARIID < 0 && t.CARIID == FPesinCari ? 0 : t.CARIID;

    // A transfer sent again must not credit the customer twice: the
    // duplicate log knows every one imported.
    ImportPolicy policy = ImportPresets::bankTransfer(t);
    policy.key.cari = cari;
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::KVData;
    policy.logRow = FCheckBelge;

    const Reservation reservation(*this, kGelenHavale, QStringLiteral("TBLBANKAGELENHAVALE"));
    // A failure is filed, kept as the last failed collection and raised.
    ImportRunner(*this).runCollection(
        S, policy,
        [&](QStringList &out) {
            // An invalid date raises before any line of the script is written. The checked value
            // is used twice, for the day of the transfer and for the booking time.
            const QDateTime tarih = ImportSql::checkedDateTime(t.TARIH, QStringLiteral("TARIH"));
            // As for collections, the date format comes first and the key is set only after
            // numbering() has finished with @KartNo. Reserved numbers are not counted here, so the
            // last argument is false.
            out << QStringLiteral("Set DateFormat DMY")
                << QStringLiteral("Declare @BelgeNo nVarChar(32), @KartNo Int, @Aciklama varchar(64),")
                << QStringLiteral("@Tarih DateTime, @Tutar decimal(18,8), @PersonelID Int, @CariID Integer,")
                << QStringLiteral("@Banka Integer, @BNS VarChar(64), @KayitTarihi DateTime") << QString()
                << numbering(kGelenHavale, QStringLiteral("TBLBANKAGELENHAVALE"), false)
                << QStringLiteral("Set @KartNo = ") + integer(reservation.key())
                << QStringLiteral("Set @Aciklama = ") + text(WideArrayToStr(t.ACIKLAMA))
                << QStringLiteral("Set @Tarih = ") + SqlLiteral::date(tarih.date())
                // The day of the transfer at the time it is booked.
                << QStringLiteral("Set @KayitTarihi = ")
                       + SqlLiteral::dateTime(QDateTime(tarih.date(), currentTime().time()))
                << QStringLiteral("Set @Tutar = ") + amount(t.TUTAR)
                << QStringLiteral("Set @PersonelID = ") + integer(t.PERSONELID)
                << QStringLiteral("Set @CariID = ") + integer(cari)
                << QStringLiteral("Set @Banka = ") + integer(t.BANKA) << QString();
            // The header holds the bank and the amount but no customer; the customer is named in
            // the detail row alone.
            SqlInsert baslik = insert(QStringLiteral("TBLBANKAGELENHAVALE"));
            baslik.add(QStringLiteral("ACIKLAMA"), QStringLiteral("@Aciklama"))
                .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
                .add(QStringLiteral("TARIH"), QStringLiteral("@Tarih"))
                .add(QStringLiteral("BANKAID"), QStringLiteral("@Banka"))
                .add(QStringLiteral("TUTARI"), QStringLiteral("@Tutar"));
            for (int i = 1; i <= 5; ++i)
                baslik.add(QStringLiteral("OZELKOD%1").arg(i), text(QString()));
            baslik.add(QStringLiteral("KAYITTARIHI"), QStringLiteral("@KayitTarihi"))
                .add(QStringLiteral("DELETED"), QStringLiteral("0"))
                .add(QStringLiteral("YIL"), QStringLiteral("DATEPART(YEAR, @Tarih)"))
                .add(QStringLiteral("AY"), QStringLiteral("DATEPART(MONTH, @Tarih)"))
                .add(QStringLiteral("KARTNO"), QStringLiteral("@KartNo"))
                .add(QStringLiteral("NOTLAR"), text(QString()))
                .add(QStringLiteral("BASLIKKURU"), QStringLiteral("1"))
                .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"));
            // Inside this callback the variable hides the detay() function above, which writes to
            // the collections' table and is not meant here.
            SqlInsert detay = insert(QStringLiteral("TBLBANKAGELENHAVALEDETAY"));
            detay.add(QStringLiteral("BASLIKID"), QStringLiteral("@KartNo"))
                .add(QStringLiteral("CARIID"), QStringLiteral("@CariID"))
                .add(QStringLiteral("TUTAR"), QStringLiteral("@Tutar"))
                .add(QStringLiteral("ACIKLAMA"), QStringLiteral("@Aciklama"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"));
            // The header goes in before the detail that refers to it, and the balances are renewed
            // last, when both rows exist.
            out << baslik.selectLines() << detay.selectLines() << kBakiye;
        },
        ImportPolicy::OnFailure::FileAndRaise);
}

// Writes one cash-desk movement with a single INSERT. It draws no key or document number and makes
// no duplicate check, so a record sent twice is stored twice. The amount is not tested, and zero
// or a negative value is written as it comes.
void TkvKorvaneDataMod::ReadKasaIslem(TStream &S)
{
    if (S.Size() < qint64(sizeof(TKasaIslemRec)))
        return;
    const TKasaIslemRec r = ReadSingleRecord<TKasaIslemRec>(S);
    // Starts from the VALUES form and changes only the opening text and the separator between the
    // values.
    InsertLayout layout = InsertLayout::valuesForm();
    layout.values = QStringLiteral(" VALUES(");
    layout.valueSeparator = QStringLiteral(",");
    SqlInsert i = insert(QStringLiteral("TBLKASAHAREKET"));
    i.add(QStringLiteral("PARABIRIMI"), integer(r.PARABIRIMI))
        .add(QStringLiteral("TARIH"), date(r.TARIH, "TARIH"))
        .add(QStringLiteral("KASA"), integer(r.KASA))
        .add(QStringLiteral("ISLEM"), integer(r.ISLEM))
        .add(QStringLiteral("TUTAR"), amount(r.TUTAR))
        .add(QStringLiteral("ACIKLAMA"), text(ShortWideArrayToStr(r.ACIKLAMA)))
        .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"));
    // The date format is set in the same batch as the INSERT, because the literal for TARIH is
    // written day first.
    ExecQuery(QStringLiteral("SET DATEFORMAT DMY  ") + i.text(layout), false, nullptr);
}
