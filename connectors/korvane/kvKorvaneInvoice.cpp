// The invoice import of the Korvane connector: invoices, returns, waybills,
// orders and stock issues become one script that inserts the header and its
// lines under a reserved key, links lines to pending orders, converts units
// on request and brings costs, prices, reservations and the stock and
// balance totals up to date.
#include "kvKorvaneDM.h"

#include "ImportRunner.h"
#include "IncomingReaders.h"
#include "KorvaneModules.h"
#include "KorvaneScript.h"
#include "KvError.h"

using namespace KorvaneSql;

namespace {
// The size of a header and one line, so a stream that could hold no line at all is turned away
// before it is read.
constexpr qint64 kFaturaMinimum = sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec);

// Stock issues count as sales here, so they too get the commission, the branch, the link to a
// pending order and the reservation update. A type that is neither a sale nor a purchase, such as
// a return, gets none of the order links or price updates.
bool isSales(TFaturaTip tip)
{
    return tip == ftSatis || tip == ftSatisIrsaliye || tip == ftStokCikis;
}
bool isPurchase(TFaturaTip tip)
{
    return tip == ftAlis || tip == ftAlisIrsaliye;
}
// Cuts across the two groups above: a waybill is also a sale or a purchase and gets the treatment
// of both.
bool isWaybill(TFaturaTip tip)
{
    return tip == ftAlisIrsaliye || tip == ftSatisIrsaliye;
}
// Values below this are the handheld's rounding noise of an empty field.
double orZero(double v)
{
    // Negative values become 0 as well, so this suits only amounts that cannot be below zero;
    // 0.00001 itself is kept.
    return v < 0.00001 ? 0 : v;
}
} // namespace

// Reads the document, reserves its key, and hands the runner a function that writes the script:
// header, then lines, then the updates that depend on them. Lookups made with GetDBValue run while
// the script is being written and see the database before it; subqueries placed in the script see
// it as the script runs.
void TkvKorvaneDataMod::ReadFatura(TFaturaTip tip, TStream &S)
{
    // Cleared first, so after a short stream, an unreadable document or an import that did not
    // happen the caller finds 0 and not the key of an earlier document.
    FLastFaturaKartNo = 0;
    if (S.Size() < kFaturaMinimum)
        return;
    const KorvaneDocument doc = KorvaneModules::fatura(tip);
    const std::optional<TFaturaDocument> read = ReadFaturaDocument(S);
    if (!read)
        return;
    const TFaturaBaslikRec &h = read->header;
    // The cash customer is stored as 0, but only if its configured key is negative: with
    // FPesinCari -5, -5 becomes 0 while -7 and 12 stay as they are.
    const int cari = h.CARIID < 0 && h.CARIID == FPesinCari ? 0 : h.CARIID;
    const QString personel = integer(h.PERSONELID);

    // The ERP decides: a document already there with this customer and
    // registration time is set aside. The log, asked first, keeps one row of
    // a document, which goes with it.
    ImportPolicy policy = ImportPresets::invoice(doc.modul, h);
    // The header row is stored with this converted key, so the duplicate search has to use it too;
    // the handheld's own value would not find a cash document.
    policy.key.cari = cari;
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
    policy.logRow = FCheckBelge;
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;

    // Taken before the script is written, because the script contains the key, and kept until the
    // function ends, because the key is read again after the run.
    const Reservation reservation(*this, doc.modul, doc.baslik());
    const ImportOutcome outcome = ImportRunner(*this).run(policy, [&](QStringList &lines) {
        // The rate is a subquery that each line carries along and the server resolves at insert.
        // Other commission types, and documents that are not sales, get a plain 0.
        const QString prim = (FPrimType == 0 || FPrimType == 2) && isSales(tip)
                                 ? QStringLiteral("(SELECT PRIMORANI FROM TBLPERSONEL WHERE KARTNO = ") + personel + u')'
                                 : QStringLiteral("0");
        // The group becomes part of a column name, as in SATF2DTARIH or ALISFIYATI2, so it must
        // stay within 1 to 4: 0 becomes 1 and 7 becomes 4.
        const int fiyatGrubu = std::clamp(
            GetDBValue(QStringLiteral("Select COALESCE(FIATGRUBU, 1) From TBLPERSONEL WHERE KARTNO = ") + personel, 1)
                .toInt(),
            1, 4);

        // The date format has to be set before the server meets a date in the script. @KartNo ties
        // the lines to their header. @BelgeNo holds 32 characters, and SQL Server cuts a longer
        // text without an error.
        lines << QStringLiteral("Set DateFormat DMY") << QStringLiteral("Declare @BelgeNo nVarChar(32), @KartNo Int")
              << QString() << QStringLiteral("Set @KartNo = ") + integer(reservation.key())
              << QStringLiteral("Set @BelgeNo = ") + text(WideArrayToStr(h.BELGENO));

        // The document is booked in local currency: currency 0 at rate 1, which is why
        // CARIDOVIZTUTARI repeats TUTARI.
        SqlInsert baslik = insert(doc.baslik());
        baslik.add(QStringLiteral("CARIID"), integer(cari))
            .add(QStringLiteral("TUTARI"), amount(h.TUTARI))
            .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("ACIKLAMA"), text(WideArrayToStr(h.ACIKLAMA)))
            .add(QStringLiteral("TARIH"), date(h.TARIH, "TARIH"))
            .add(QStringLiteral("ISKONTOTIP"), integer(h.ISKONTOTIP))
            .add(QStringLiteral("ALTISKONTO1Y"), amount(h.ALTISKONTO1Y))
            .add(QStringLiteral("ALTISKONTO2Y"), amount(h.ALTISKONTO2Y))
            .add(QStringLiteral("ALTISKONTO1"), amount(h.ALTISKONTO1))
            .add(QStringLiteral("ALTISKONTO2"), amount(h.ALTISKONTO2))
            .add(QStringLiteral("SATIRISKONTOSU"), amount(h.SATIRISKONTOSU))
            .add(QStringLiteral("OZELKOD1"), text(WideArrayToStr(h.OZELKOD1)))
            .add(QStringLiteral("OZELKOD2"), text(WideArrayToStr(h.OZELKOD2)))
            .add(QStringLiteral("OZELKOD3"), text(WideArrayToStr(h.OZELKOD3)))
            .add(QStringLiteral("OZELKOD4"), text(WideArrayToStr(h.OZELKOD4)))
            .add(QStringLiteral("OZELKOD5"), text(WideArrayToStr(h.OZELKOD5)))
            .add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
            .add(QStringLiteral("KUR"), QStringLiteral("1"))
            .add(QStringLiteral("DEPOID"), integer(h.DEPOID))
            .add(QStringLiteral("PERSONELID"), personel)
            .add(QStringLiteral("CARIDOVIZTUTARI"), amount(h.TUTARI))
            .add(QStringLiteral("KDV"), amount(h.KDV))
            .add(QStringLiteral("AY"), integer(h.AY))
            .add(QStringLiteral("YIL"), integer(h.YIL))
            .add(QStringLiteral("DELETED"), QStringLiteral("0"))
            .add(QStringLiteral("KAYITTARIHI"), dateTime(h.KAYITTARIHI, "KAYITTARIHI"))
            .add(QStringLiteral("KARTNO"), QStringLiteral("@KartNo"))
            .add(QStringLiteral("VADE"), date(h.VADE, "VADE"))
            .add(QStringLiteral("MASRAF"), QStringLiteral("0"))
            .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"))
            .add(QStringLiteral("OTVTUTARI"), amount(orZero(h.OTVTUTARI)));
        // Carrier, driver and delivery address go into waybill headers alone; other headers are
        // inserted without these columns.
        if (isWaybill(tip)) {
            baslik.add(QStringLiteral("FATURALASTI"), QStringLiteral("0"))
                .add(QStringLiteral("NAKLIYECI"), text(ShortWideArrayToStr(h.NAKLIYECI)))
                .add(QStringLiteral("SOFORAD"), text(ShortWideArrayToStr(h.SOFORAD)))
                .add(QStringLiteral("SOFORSOYAD"), text(ShortWideArrayToStr(h.SOFORSOYAD)))
                .add(QStringLiteral("SOFORTC"), text(ShortWideArrayToStr(h.SOFORTC)))
                .add(QStringLiteral("PLAKA"), text(ShortWideArrayToStr(h.PLAKA)))
                .add(QStringLiteral("DORSEPLAKA"), text(ShortWideArrayToStr(h.DORSEPLAKA)))
                .add(QStringLiteral("SEVKADRESI"), text(WideArrayToStr(h.SEVKADRESI)))
                .add(QStringLiteral("POSTAKODU"), text(ShortWideArrayToStr(h.POSTAKODU)))
                .add(QStringLiteral("ILCE"), text(ShortWideArrayToStr(h.ILCE)))
                .add(QStringLiteral("SEHIR"), text(ShortWideArrayToStr(h.SEHIR)));
        }
        baslik.addIf(isSales(tip), QStringLiteral("SUBEID"), integer(h.SUBEID));
        lines << baslik.valuesLines() << QString();

        const QString tarih = date(h.TARIH, "TARIH");
        // Names the source of pending orders for this direction. Empty means no order link, and
        // both the lookup and the SIPARISID column below depend on that.
        const QString bekleyen = isSales(tip) ? QStringLiteral("BEKLEYENALINANSIPARIS")
                                 : isPurchase(tip) ? QStringLiteral("BEKLEYENVERILENSIPARIS")
                                                   : QString();
        // The lines share one insert. Statements that rely on the inserted lines, or must not run
        // before them, are gathered in post and appended at the end.
        SqlInsert hareket = insert(doc.hareket());
        QStringList post;
        int sira = 0;
        for (const TFaturaSatirRec &l : read->lines) {
            const QString stok = integer(l.STOKID);
            const QString renk = integer(l.RENKID);
            const QString desen = integer(l.DESEN);
            QString siparis;
            // Takes the lowest pending order number for the same customer, stock, colour and
            // design, or 0 when there is none. No line has been inserted yet at this point, so two
            // equal lines of one document get the same order.
            if (!bekleyen.isEmpty())
                siparis = integer(GetDBValue(QStringLiteral("SELECT COALESCE((Select TOP 1 SIPARISID from ") + bekleyen
                                                 + QStringLiteral(" S WHERE CARIID = ") + integer(cari)
                                                 + QStringLiteral(" AND STOKID = ") + stok
                                                 + QStringLiteral(" AND RENKID = ") + renk
                                                 + QStringLiteral(" AND DESENID = ") + desen
                                                 + QStringLiteral(" ORDER BY SIPARISID), 0)"),
                                             0)
                                      .toLongLong());
            int birim = l.BIRIMID;
            double fiyat = l.FIYATI;
            double miktar = l.MIKTARI;
            // Converts the line to the stock's main unit. With a line factor of 12 and a main
            // factor of 1, 3 at 120 become 36 at 10. The tax and discount amounts of the line are
            // taken over as they came.
            if (FBirimDonustur) {
                // The stock is looked up from the unit; the line's own stock key serves as the
                // fallback.
                const int stokId =
                    GetDBValue(QStringLiteral("SELECT STOKID FROM TBLBIRIMLEREX WHERE KARTNO = ") + integer(birim),
                               l.STOKID)
                        .toInt();
                // A stock without a main unit keeps the line's unit: a stock
                // key is no unit key.
                const int anaBirim =
                    GetDBValue(QStringLiteral("SELECT ANABIRIM FROM TBLSTOKLAR WHERE KARTNO = ") + integer(stokId), birim)
                        .toInt();
                // A unit that is not found counts with factor 1.
                const auto carpan = [&](int unit) {
                    return GetDBValue(QStringLiteral("SELECT CARPAN FROM TBLBIRIMLEREX WHERE KARTNO = ") + integer(unit),
                                      1)
                        .toDouble();
                };
                const double anaCarpan = carpan(anaBirim);
                const double satirCarpan = carpan(birim);
                // Both factors are divisors below. Written as not greater than zero, the test also
                // catches a value that is not a number. The error leaves the function before the
                // script is finished.
                if (!(anaCarpan > 0) || !(satirCarpan > 0))
                    throw KvError(QStringLiteral("Birim çarpanı sıfır ya da eksi (birim %1: %2, ana birim %3: %4); "
                                                 "belge aktarılmadı.")
                                      .arg(birim)
                                      .arg(satirCarpan)
                                      .arg(anaBirim)
                                      .arg(anaCarpan));
                // Replaced only after the line's factor has been read with the old unit. From here
                // on unit, price and quantity belong together, and the updates in post use the
                // converted values.
                birim = anaBirim;
                fiyat = fiyat / satirCarpan;
                miktar = satirCarpan * miktar / anaCarpan;
            }
            // Starts a new row before each line but the first, so no empty row is left at the end.
            if (!hareket.isEmpty())
                hareket.nextRow();
            // MALIYET is read from the stock card while the line is being inserted. A purchase
            // changes that cost later, in post, so its lines keep the cost from before the
            // document. SIRANO counts from 0 in the order the lines arrived.
            hareket.add(QStringLiteral("FATURAID"), QStringLiteral("@KartNo"))
                .add(QStringLiteral("STOKID"), stok)
                .add(QStringLiteral("BIRIMID"), integer(birim))
                .add(QStringLiteral("MIKTARI"), amount(miktar))
                .add(QStringLiteral("KDV"), integer(l.KDV))
                .add(QStringLiteral("KDVTUTARI"), amount(l.KDVTUTARI))
                .add(QStringLiteral("ISKONTO1"), amount(l.ISKONTO1))
                .add(QStringLiteral("ISKONTO2"), amount(l.ISKONTO2))
                .add(QStringLiteral("ISKONTO3"), amount(l.ISKONTO3))
                .add(QStringLiteral("ISKONTO4"), amount(l.ISKONTO4))
                .add(QStringLiteral("FIYATI"), amount(fiyat))
                .add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("ISKONTOTOPLAMI"), amount(l.ISKONTOTOPLAMI))
                .add(QStringLiteral("SIRANO"), integer(sira++))
                .add(QStringLiteral("SERINO"), text(QString()))
                .add(QStringLiteral("DEPOID"), integer(h.DEPOID))
                .add(QStringLiteral("PERSONEL"), personel)
                .add(QStringLiteral("MALIYET"),
                     QStringLiteral("(Select MALIYET From TBLSTOKLAR WITH(INDEX=TBLSTOKLAR_KARTNO) WHERE KARTNO = ") + stok
                         + u')')
                .add(QStringLiteral("RENKID"), renk)
                .add(QStringLiteral("DESEN"), desen)
                .add(QStringLiteral("BEDENID"), integer(l.BEDENID))
                .add(QStringLiteral("OTVYUZDE"), amount(orZero(l.OTVYUZDE)))
                .add(QStringLiteral("OTVTUTARI"), amount(orZero(l.OTVTUTARI)))
                .add(QStringLiteral("PRIM"), prim)
                .addIf(!bekleyen.isEmpty(), QStringLiteral("SIPARISID"), siparis);

            if (isSales(tip)) {
                // Records the sale date in the column of the salesman's price group and lowers the
                // customer's reservation by the converted quantity: 10 reserved less a line of 4
                // leaves 6, with NULL counting as 0.
                post << QStringLiteral("UPDATE TBLSTOKLAR SET SATF%1DTARIH = ").arg(fiyatGrubu) + tarih
                            + QStringLiteral(" WHERE KARTNO = ") + stok
                     << QStringLiteral("UPDATE TBLRESERVE SET MIKTAR = COALESCE(MIKTAR, 0) - ") + amount(miktar)
                            + QStringLiteral(" WHERE CARIID = ") + integer(cari)
                            + QStringLiteral(" AND BIRIMID IN(SELECT KARTNO FROM TBLBIRIMLEREX WHERE STOKID = ") + stok
                            + QStringLiteral(") ") + QStringLiteral(" AND RENKID = ") + renk
                            + QStringLiteral(" AND DESENID = ") + desen;
            } else if (isPurchase(tip)) {
                // The cost is the price divided by the unit's factor, so 120 for a unit of 12
                // gives 10. If a stock appears on several lines, the last one sets the cost, since
                // the statements run in line order.
                post << QStringLiteral("UPDATE TBLSTOKLAR SET MALIYET = ") + amount(fiyat)
                            + QStringLiteral(" / (SELECT COALESCE(CARPAN, 1) FROM TBLBIRIMLEREX WHERE KARTNO = ")
                            + integer(birim) + QStringLiteral(")  WHERE KARTNO = ") + stok
                     << QStringLiteral("UPDATE TBLBIRIMLEREX SET ALISFIYATI%1 = ").arg(fiyatGrubu) + amount(fiyat)
                            + QStringLiteral(" WHERE KARTNO = ") + integer(birim);
            }
        }
        lines << hareket.selectLines();
        // Every stock's and every customer's totals, recomputed from the ERP's views.
        post << QStringLiteral("Update TBLSTOKLAR SET  GIREN = (Select SUM(GIREN) FROM STOKDURUMU WHERE STOKKARTNO = "
                               "TBLSTOKLAR.KARTNO),  CIKAN = (Select SUM(CIKAN) FROM STOKDURUMU WHERE STOKKARTNO = "
                               "TBLSTOKLAR.KARTNO)")
             << QStringLiteral("UPDATE TBLCARI SET  BAKIYE = (SELECT SUM(CARIBORC - CARIALACAK) FROM CARIDOKUM WHERE "
                               "CARIID = TBLCARI.KARTNO),  TLBAKIYE = (SELECT SUM(TLBORC - TLALACAK) FROM CARIDOKUM "
                               "WHERE CARIID = TBLCARI.KARTNO)");
        // The recomputed totals stand last in post, so they include the document that the script
        // has just inserted.
        lines << QString() << post;
    });
    // A document set aside as a duplicate leaves the key at 0, because the reserved key was not
    // used for it.
    if (outcome == ImportOutcome::Imported)
        FLastFaturaKartNo = reservation.key();
    // Set whatever the outcome was, so a duplicate can still be named by number and customer. An
    // early return or an error leaves the values of the document before.
    FCurrentFaturaBelgeNo = WideArrayToStr(h.BELGENO);
    FCurrentCariID = cari;
}
