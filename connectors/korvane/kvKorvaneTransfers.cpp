// Warehouse transfers, acceptances and stock movements of the Korvane
// connector, the staff requests that become transfers, and the sold
// quantities from which the handhelds propose requests.
#include "kvKorvaneDM.h"

#include "ExportDriver.h"
#include "ImportRunner.h"
#include "IncomingReaders.h"
#include "KorvaneModules.h"
#include "KorvaneScript.h"
#include "KvError.h"
#include "StaffRequest.h"

using namespace KorvaneSql;

namespace {
// Size of a header and one line record, the least a usable document can hold; a shorter stream is
// dropped before any parsing starts.
constexpr qint64 kDepoHareketMinimum = sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec);

// The sold quantities of one warehouse and salesman on the days `when` picks.
QString soldSql(const QString &when, int DepoID, int PersonelID)
{
    // The caller's `when` lands straight after the WHERE condition, so it must start with its own
    // AND. DATEFORMAT DMY is set first so that the day-first dates in it are read correctly.
    // Grouping is by unit and item together: an item sold in two units gives two rows, each summed
    // in its own unit. COALESCE on DELETED also keeps lines whose header has no value there or was
    // not found by the outer join.
    return QStringLiteral("SET DATEFORMAT DMY Select BIRIMID, STOKID, SUM(MIKTARI) AS MIKTAR  from TBLSATFATHAREKET H  "
                          "LEFT OUTER JOIN TBLSATFATBASLIK B WITH(INDEX=TBLSATFATBASLIK_KARTNO) ON B.KARTNO = "
                          "H.FATURAID  WHERE COALESCE(B.DELETED, 0) = 0 ")
           + when + QStringLiteral(" AND H.DEPOID = ") + integer(DepoID) + QStringLiteral(" AND H.PERSONEL = ")
           + integer(PersonelID) + QStringLiteral(" GROUP BY BIRIMID,  STOKID ");
}
} // namespace

// Entry point for a document that does not stem from a staff request; it shares the import below
// and differs only in leaving the staff request preset out of the policy.
void TkvKorvaneDataMod::ReadDepoHareket(TDepoHareketTip tip, TStream &S)
{
    importDepoHareket(tip, S, false);
}

// Turns one binary document into a single SQL script and hands it to ImportRunner under a policy
// built here. `tip` selects the tables and module number through KorvaneModules, and only
// dhtStokHareket adds a movement kind and stock updates. A stream that is too short or cannot be
// read ends the call quietly, with no script run and nothing raised from here, even for a staff
// request.
void TkvKorvaneDataMod::importDepoHareket(TDepoHareketTip tip, TStream &S, bool staffRequest)
{
    if (S.Size() < kDepoHareketMinimum)
        return;
    const KorvaneDocument doc = KorvaneModules::depoHareket(tip);
    const std::optional<TDepoHareketDocument> read = ReadDepoHareketDocument(S);
    if (!read)
        return;
    // A reference into `read`, which therefore has to stay alive until the runner has built the
    // script.
    const TDepoHareketBaslikRec &h = read->header;

    // Each kind is looked up in its own table, by its registration time.
    ImportPolicy policy = ImportPresets::transfer(h);
    policy.key.modul = doc.modul;
    // The header below is written with CARIID 0 and TUTARI 0.0, so the lookup key carries the same
    // zeros; another value here would not agree with the stored row.
    policy.key.cari = 0;
    policy.key.tutar = 0;
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::ErpLookup;
    policy.archiveSuffix = QStringLiteral("_DEPOHAREKET.SQL");
    policy.failureSuffix = QStringLiteral("_DEPOHAREKET.SQL");
    // A failure is filed; the handheld's transfer goes on, keeping its log
    // row when the ERP refused it, and a staff request's is raised so that
    // the request is not marked sent.
    policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    policy.logRowOutlivesRefusal = true;
    // Applied after the general settings, so that what the preset changes in the policy is not
    // overwritten by them.
    if (staffRequest)
        ImportPresets::staffRequest(policy);

    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        const bool stokHareket = tip == dhtStokHareket;
        // KARTNO is one above the highest in the header table or among the numbers reserved for
        // this module in IDRESERV; with both empty it is 1. BELGENO continues the B series: after
        // B00000041 the maximum is 41, the next is 42, and six zeros are put before it to give
        // B00000042. What follows the B in existing numbers must be numeric, or the CAST fails.
        // The variables live only within one batch, so the script must not be split.
        lines << QStringLiteral("Set DateFormat DMY")
              << QStringLiteral("Declare @BelgeNo nVarChar(32), @KartNo Int, @Giris Int") << QString()
              << QStringLiteral("Set @KartNo = (SELECT MAX(A1) + 1 FROM( Select COALESCE(MAX(KARTNO), 0) AS A1 FROM ")
                     + doc.baslik() + u' '
                     + QStringLiteral(" UNION ALL Select COALESCE(MAX(KARTNO), 0) FROM IDRESERV WHERE MODULID = ")
                     + integer(doc.modul) + QStringLiteral(") AS A)")
              << QStringLiteral("Set @BelgeNo = (Select COALESCE(MAX(CAST(RIGHT(BELGENO, LEN(BELGENO) - 1) AS "
                                "INTEGER)), 0) + 1")
              << QStringLiteral("   From ") + doc.baslik() + QStringLiteral(" WHERE BELGENO LIKE 'B%')")
              << QStringLiteral("Set @BelgeNo = 'B' + Replicate('0', 8 - Len(@BelgeNo)) + @BelgeNo") << QString();
        // GIRIS of the movement kind is read once here and decides, for every line further down,
        // which stock column grows.
        if (stokHareket)
            lines << QStringLiteral("Set @Giris = (SELECT GIRIS FROM TBLSTOKHAREKETTANIMLAR WHERE ID = ")
                         + integer(h.ISLEMTIPI) + u')';

        SqlInsert baslik = insert(doc.baslik());
        baslik.add(QStringLiteral("CARIID"), QStringLiteral("0"))
            .add(QStringLiteral("TUTARI"), QStringLiteral("0.0"))
            .add(QStringLiteral("BELGENO"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("ACIKLAMA"), text(QString()))
            .add(QStringLiteral("TARIH"), date(h.TARIH, "TARIH"))
            .add(QStringLiteral("ISKONTOTIP"), integer(h.ISKONTOTIP));
        for (const char *column : {"ALTISKONTO1Y", "ALTISKONTO2Y", "ALTISKONTO1", "ALTISKONTO2", "SATIRISKONTOSU"})
            baslik.add(QLatin1String(column), QStringLiteral("0"));
        for (int i = 1; i <= 5; ++i)
            baslik.add(QStringLiteral("OZELKOD%1").arg(i), text(QString()));
        baslik.add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
            .add(QStringLiteral("KUR"), QStringLiteral("1"))
            .add(QStringLiteral("DEPOID"), integer(h.DEPOID))
            .add(QStringLiteral("GIRDEPOID"), integer(h.GIRDEPOID))
            .add(QStringLiteral("PERSONELID"), integer(h.PERSONELID))
            .add(QStringLiteral("CARIDOVIZTUTARI"), QStringLiteral("0"))
            .add(QStringLiteral("KDV"), QStringLiteral("0"))
            .add(QStringLiteral("AY"), integer(h.AY))
            .add(QStringLiteral("YIL"), integer(h.YIL))
            .add(QStringLiteral("DELETED"), QStringLiteral("0"))
            .add(QStringLiteral("KAYITTARIHI"), dateTime(h.KAYITTARIHI, "KAYITTARIHI"))
            .add(QStringLiteral("KARTNO"), QStringLiteral("@KartNo"))
            .add(QStringLiteral("VADE"), date(h.VADE, "VADE"))
            .add(QStringLiteral("MASRAF"), QStringLiteral("0"))
            .add(QStringLiteral("KAPANDI"), QStringLiteral("0"))
            .add(QStringLiteral("ENTEGRE"), QStringLiteral("0"))
            .addIf(stokHareket, QStringLiteral("ISLEMTIPI"), integer(h.ISLEMTIPI));
        // The header comes first, then the lines that refer to it by @KartNo, and the stock
        // updates last.
        lines << baslik.valuesLines() << QString();

        SqlInsert hareket = insert(doc.hareket());
        QStringList stok;
        int sira = 0;
        for (const TDepoHareketSatirRec &l : read->lines) {
            const QString stokId = integer(l.STOKID);
            const QString birimId = integer(l.BIRIMID);
            const QString miktar = amount(l.MIKTAR);
            // The first record fills the row the insert starts with; only later ones open a new
            // row, so no blank row is left at either end.
            if (!hareket.isEmpty())
                hareket.nextRow();
            // Every line carries the header's @KartNo, which ties the two tables together. The VAT
            // rate comes from the ERP's item card, not from the incoming record.
            hareket.add(QStringLiteral("FATURAID"), QStringLiteral("@KartNo"))
                .add(QStringLiteral("STOKID"), stokId)
                .add(QStringLiteral("BIRIMID"), birimId)
                .add(QStringLiteral("MIKTARI"), miktar)
                .add(QStringLiteral("KDV"), QStringLiteral("(SELECT KDV FROM TBLSTOKLAR WHERE KARTNO = ") + stokId + u')');
            for (const char *column : {"KDVTUTARI", "ISKONTO1", "ISKONTO2", "ISKONTO3", "ISKONTO4"})
                hareket.add(QLatin1String(column), QStringLiteral("0"));
            // The price is likewise looked up, as SATISFIYATI1 of the line's unit, so it is the
            // price valid at import time. SIRANO counts from 0 in the order the lines arrived.
            hareket
                .add(QStringLiteral("FIYATI"),
                     QStringLiteral("(SELECT SATISFIYATI1 FROM TBLBIRIMLEREX WHERE KARTNO = ") + birimId + u')')
                .add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
                .add(QStringLiteral("KUR"), QStringLiteral("1"))
                .add(QStringLiteral("ISKONTOTOPLAMI"), QStringLiteral("0"))
                .add(QStringLiteral("SIRANO"), integer(sira++))
                .add(QStringLiteral("SERINO"), text(QString()))
                .add(QStringLiteral("TESLIMALINAN"), QStringLiteral("0"))
                .add(QStringLiteral("RENKID"), integer(l.RENKID))
                .add(QStringLiteral("DESEN"), integer(l.DESEN))
                .add(QStringLiteral("BEDENID"), integer(l.BEDENID));
            // The movement kind says whether the stock comes in or goes out.
            if (stokHareket)
                stok << QStringLiteral("if @Giris = 1 BEGIN UPDATE TBLSTOKLAR SET GIREN = COALESCE(GIREN, 0) + ")
                            + miktar + QStringLiteral(" WHERE KARTNO = ") + stokId + QStringLiteral(" END ")
                            + QStringLiteral(" ELSE BEGIN UPDATE TBLSTOKLAR SET CIKAN = COALESCE(CIKAN, 0) + ") + miktar
                            + QStringLiteral(" WHERE KARTNO = ") + stokId + QStringLiteral(" END");
        }
        lines << hareket.selectLines() << stok;
    });
}

// Sends a stored staff request through the same import as a handheld transfer:
// StaffRequest::toTransfer gets the queries and a callback that passes its stream to
// importDepoHareket as dhtDepoHareket.
void TkvKorvaneDataMod::talepToDepoHareket(int ID)
{
    const QString id = integer(ID);
    StaffRequest::Road road;
    // DEPO is the warehouse on the salesman's TBLPERSONEL row and is NULL when that row is
    // missing. TUTAR values the request at SATISFIYATI1: 2 units at 10 and 3 at 5 give 35.
    road.requestSql =
        QStringLiteral("Select  B.ID, TARIH, B.PLASIYER, P.DEPO AS DEPO,  (Select SUM(T.MIKTAR * BX.SATISFIYATI1) "
                       "from TBLTALEPDETAY T     LEFT OUTER JOIN TBLBIRIMLEREX BX ON BX.KARTNO = T.BIRIMID WHERE "
                       "T.BASLIKID = B.ID) AS TUTAR  from TBLTALEPBASLIK B  LEFT OUTER JOIN TBLPERSONEL P ON P.KARTNO "
                       "= B.PLASIYER  WHERE B.ID = ")
        + id;
    road.linesSql = QStringLiteral("Select T.*, T.STOKID AS STOKID  from TBLTALEPDETAY T  LEFT OUTER JOIN "
                                   "TBLBIRIMLEREX B ON B.KARTNO = T.BIRIMID  WHERE BASLIKID = ")
                    + id;
    // From the central warehouse to the salesman's.
    road.fromDepo = 1;
    // Nothing would be transferred, and the form would mark it sent.
    road.notFound = QStringLiteral("Talep bulunamadı: %1");
    // The `true` selects the staff request policy, under which a failed import is raised instead
    // of only being filed.
    StaffRequest::toTransfer(*this, ID, road, [this](TStream &S) { importDepoHareket(dhtDepoHareket, S, true); });
}

// Exports what was sold on one past day, chosen to match the next working day. Six days before a
// Tuesday is the Wednesday of the week before; five days before a Saturday is that week's Monday,
// which passes over Sunday. CONVERT with style 104 cuts the time off GETDATE(), so that TARIH is
// compared with a plain date.
void TkvKorvaneDataMod::createTalepFatura(int DepoID, int PersonelID, TStream &S)
{
    // On a Saturday the same weekday of last week is five days back.
    const int days = currentTime().date().dayOfWeek() == 6 ? 5 : 6;
    ExportDriver(*this).rows<TStokMiktarRec>(
        soldSql(QStringLiteral("AND TARIH = CONVERT(VARCHAR, GETDATE() - %1, 104)").arg(days), DepoID, PersonelID), S,
        Rewind::No);
}

void TkvKorvaneDataMod::createSatisRaporu(TDateTime T1, TDateTime T2, int DepoID, int PersonelID, TStream &S)
{
    // BETWEEN includes both ends, so T1 equal to T2 asks for a single date, and T1 after T2 finds
    // nothing. The condition is bracketed and begins with AND, as soldSql needs.
    ExportDriver(*this).rows<TStokMiktarRec>(
        soldSql(QStringLiteral("AND  (TARIH BETWEEN CONVERT(VARCHAR, ") + date(T1, "T1")
                    + QStringLiteral(", 104) AND ") + QStringLiteral(" CONVERT(VARCHAR, ") + date(T2, "T2")
                    + QStringLiteral(", 104)) "),
                DepoID, PersonelID),
        S, Rewind::No);
}
