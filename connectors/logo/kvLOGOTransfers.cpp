// Warehouse transfers of the LOGO connector: a handheld transfer, or a staff
// request turned into one, becomes a transfer fiche (STFICHE, TRCODE 25)
// with two stock lines per product, out of the source and into the target.
#include "kvLOGODM.h"

#include "ExportDriver.h"
#include "ImportRunner.h"
#include "ImportScript.h"
#include "KvError.h"
#include "LogoRows.h"
#include "SqlLiteral.h"
#include "StaffRequest.h"

using namespace LogoRows;

namespace {
QString integer(qint64 v)
{
    return SqlLiteral::integer(v);
}
QString amount(double v)
{
    return SqlLiteral::number(v, 3);
}
} // namespace

QString TkvLOGODataMod::talepBaslikSQL()
{
    return QStringLiteral("Select    B.ID, B.SENDSERVER, TARIH, CODE + ' ' + DEFINITION_ AS ADSOYAD  from ")
           + names().extra(QStringLiteral("TBLTALEPBASLIK"))
           + QStringLiteral(" B  LEFT OUTER JOIN LG_SLSMAN P ON P.LOGICALREF = B.PLASIYER");
}

QString TkvLOGODataMod::talepDetaySQL()
{
    const LogoNames n = names();
    return QStringLiteral("Select    S.NAME AS CINSI, B.CODE AS  BIRIMADI, T.MIKTAR  from ")
           + n.extra(QStringLiteral("TBLTALEPDETAY")) + QStringLiteral(" T  LEFT OUTER JOIN ")
           + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" B ON B.LOGICALREF = T.BIRIMID  LEFT OUTER JOIN ")
           + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" S ON S.LOGICALREF = T.STOKID");
}

void TkvLOGODataMod::talepToDepoHareket(int ID)
{
    const LogoNames n = names();
    const QString id = integer(ID);
    StaffRequest::Road road;
    road.requestSql =
        QStringLiteral("Select    B.ID, TARIH, B.PLASIYER, P.DEPO AS DEPO,    (Select SUM(T.MIKTAR * Fiat1.PRICE) "
                       "from ")
        + n.extra(QStringLiteral("TBLTALEPDETAY")) + QStringLiteral(" T  \t   Left Outer Join  ")
        + n.firm(QStringLiteral("ITEMS"))
        + QStringLiteral(" STOK ON (Stok.LOGICALREF = T.STOKID)      Left Outer Join  ")
        + n.firm(QStringLiteral("UNITSETL"))
        + QStringLiteral(" BX ON (Stok.UNITSETREF = BX.UNITSETREF AND MAINUNIT = 1)  \t   Left Outer Join ")
        + n.firm(QStringLiteral("PRCLIST"))
        + QStringLiteral(" Fiat1 ON (Stok.LOGICALREF = Fiat1.CARDREF and          Fiat1.UOMREF = BX.LOGICALREF "
                         "and Fiat1.PTYPE = 2  And Fiat1.PRIORITY = 0)      WHERE T.BASLIKID = B.ID) AS TUTAR  from ")
        + n.extra(QStringLiteral("TBLTALEPBASLIK")) + QStringLiteral(" B  LEFT OUTER JOIN ")
        + n.extra(QStringLiteral("TBLPERSONELHELPER")) + QStringLiteral(" P ON P.PERSONEL = B.PLASIYER  WHERE B.ID = ")
        + id;
    road.linesSql = QStringLiteral("Select T.*  from ") + n.extra(QStringLiteral("TBLTALEPDETAY"))
                    + QStringLiteral(" T  WHERE BASLIKID = ") + id;
    road.fromDepo = 0;
    // Nothing booked is no success: the form must leave the request unsent.
    road.notFound = QStringLiteral("Talep bulunamadı (%1); depo hareketi yazılmadı");
    road.withoutLines = QStringLiteral("Talebin satırı yok (%1); depo hareketi yazılmadı");
    StaffRequest::toTransfer(*this, ID, road, [this](TStream &S) { importDepoHareket(S, true); });
}

void TkvLOGODataMod::ReadDepoHareket(TDepoHareketTip, TStream &S)
{
    importDepoHareket(S, false);
}

void TkvLOGODataMod::importDepoHareket(TStream &S, bool staffRequest)
{
    if (S.Size() <= qint64(sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec)) - 1)
        return;
    // Read whole before anything is built: a broken stream imports nothing.
    const std::optional<TDepoHareketDocument> doc = ReadDepoHareketDocument(S);
    if (!doc)
        return;
    const TDepoHareketBaslikRec &h = doc->header;

    // A failure reaches the caller (the requests form leaves its request
    // unsent). The script runs here, never through the transport's handler.
    ImportPolicy policy = ImportPresets::transfer(h);
    ImportPresets::unlogged(policy);
    policy.archiveSuffix = QStringLiteral("_DEPOHAREKET.SQL");
    policy.onFailure = ImportPolicy::OnFailure::Raise;
    if (staffRequest)
        ImportPresets::staffRequest(policy);

    const LogoNames n = names();
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) {
        const QDateTime kayit = ImportSql::checkedDateTime(h.KAYITTARIHI, QStringLiteral("KAYITTARIHI"));
        const QString stfiche = n.period(QStringLiteral("STFICHE"));
        lines << QStringLiteral("Set DateFormat DMY") << QStringLiteral("Declare")
              << QStringLiteral("  @BelgeNo nVarChar(32), @LogicalRef Int, @FaturaTarihi DateTime, @Saat Int, "
                                "@Dakika Int, @Saniye Int, ")
              << QStringLiteral("  @Time Int, @CikisDepo Int, @GirisDepo Int, @FisRef Int, @SiraNo Int, @Miktar "
                                "Decimal(18, 8), @Fiat Decimal(18, 8),")
              << QStringLiteral("  @BirimRef Int, @IslemTuru2 Int, @StokRef Int, @KDV Int, @KDVMatrah Decimal(18, 8), "
                                "@NetTutar Decimal(18, 8),")
              << QStringLiteral("  @VaryantID Int") << QString()
              << QStringLiteral("Set @NetTutar = ") + amount(h.TUTARI)
              << QStringLiteral("Set @LogicalRef = ISNULL((Select IsNull(Max(LOGICALREF), 0) + 1 From ") + stfiche
                     + QStringLiteral(" WHERE FICHENO LIKE 'KV%'), 1)")
              // Fourteen digits hold every key: the number never overflows
              // into '*' and the padding count never turns negative.
              << QStringLiteral("Set @BelgeNo = 'KV' + REPLICATE('0', 14 - DataLength (Convert(VarChar(14), "
                                "@LogicalRef) )) + Convert(VarChar(14), @LogicalRef)")
              << QStringLiteral("Set @FaturaTarihi = ") + SqlLiteral::dateTime(kayit)
              << QStringLiteral("Set @Saat = convert(int, DatePart(hour, @FaturaTarihi))")
              << QStringLiteral("Set @Dakika = convert(int, DatePart(minute, @FaturaTarihi))")
              << QStringLiteral("Set @Saniye = convert(int, DatePart(second, @FaturaTarihi))")
              << QStringLiteral("Set @Time = (@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + (@Saniye * 256)")
              << QStringLiteral("Set @FaturaTarihi = ") + SqlLiteral::date(kayit.date()) << QString()
              << QStringLiteral("Set @CikisDepo = ") + integer(h.DEPOID)
              << QStringLiteral("Set @GirisDepo = ") + integer(h.GIRDEPOID) << QString();

        Values f;
        set(f, "GRPCODE", QStringLiteral("3"));
        set(f, "TRCODE", QStringLiteral("25"));
        set(f, "IOCODE", QStringLiteral("2"));
        set(f, "FICHENO", QStringLiteral("@BelgeNo"));
        set(f, "DATE_ CAPIBLOCK_CREADEDDATE SHIPDATE DOCDATE", QStringLiteral("@FaturaTarihi"));
        set(f, "FTIME SHIPTIME DOCTIME", QStringLiteral("@Time"));
        set(f, "SOURCEINDEX", QStringLiteral("@CikisDepo"));
        set(f, "DESTINDEX DESTCOSTGRP", QStringLiteral("@GirisDepo"));
        set(f, "REPORTRATE CAPIBLOCK_CREATEDBY RECSTATUS", QStringLiteral("1"));
        set(f, "REPORTNET", QStringLiteral("@NetTutar"));
        set(f, "CAPIBLOCK_CREATEDHOUR", QStringLiteral("@Saat"));
        set(f, "CAPIBLOCK_CREATEDMIN", QStringLiteral("@Dakika"));
        set(f, "CAPIBLOCK_CREATEDSEC", QStringLiteral("@Saniye"));
        set(f, "GENEXCTYP", QStringLiteral("3"));
        set(f, "GUID", QStringLiteral("newID()"));
        const SqlInsert fiche = wideRow(
            n, QStringLiteral("STFICHE"), f,
            columnNames("DOCODE INVNO SPECODE CYPHCODE PORDERFICHENO DESTPOLNREF GENEXP1 GENEXP2 GENEXP3 GENEXP4 "
                        "GENEXP5 GENEXP6 CAPIBLOCK_MODIFIEDDATE SHPTYPCOD SHPAGNCOD TRACKNR TRADINGGRP DOCTRACKINGNR "
                        "UGIRTRACKINGNO ORGLOGOID FRGTYPCOD GLOBALID CAMPAIGNCODE DELIVERYCODE CANCELEXP UNDOEXP "
                        "VATEXCEPTCODE VATEXCEPTREASON ATAXEXCEPTCODE ATAXEXCEPTREASON TAXFREECHX PRINTEDDESPFCNO"),
            {},
            columnNames("OKCFICHE ESENDDATE NOTIFYCRDREF CANCELLEDINVREF1 CANCELLEDINVREF2 CANCELLEDINVREF3 "
                        "CANCELLEDINVREF4 FROMINTEGTYPE FROMINTEGREF"),
            QStringLiteral("@LogicalRef"));
        insertKeyed(lines, n, QStringLiteral("STFICHE"), fiche, QStringLiteral("@FisRef"),
                    QStringLiteral("@LogicalRef"));
        lines << QStringLiteral("Set @SiraNo = 1") << QString();

        const QStringList lineEmpty =
            columnNames("SPECODE DELVRYCODE LINEEXP OUTPUTIDCODE ORGLOGOID EXIMFICHENO EXIMFILEREF CMPGLINEREFS1 "
                        "GLOBALID SPECODE2 VATEXCEPTREASON PLNDEFSERILOTNO DEDUCTCODE VATEXCEPTCODE PORDERFICHENO "
                        "ATAXEXCEPTREASON ATAXEXCEPTCODE CPACODE GTIPCODE");
        const QStringList lineLeaveOut = columnNames("ADDTAXVATACCREF ADDTAXVATCENREF EXPDAYS");
        for (const TDepoHareketSatirRec &l : doc->lines) {
            lines << QString() << QStringLiteral("Set @VaryantID = 0")
                  << QStringLiteral("Set @Miktar = ") + amount(l.MIKTAR)
                  << QStringLiteral("Set @Fiat = ") + amount(l.FIYATI)
                  << QStringLiteral("Set @BirimRef = ") + integer(l.BIRIMID)
                  << QStringLiteral("Set @StokRef = ") + integer(l.STOKID)
                  << QStringLiteral("Set @IslemTuru2 = (SELECT UNITSETREF FROM ") + n.firm(QStringLiteral("ITEMS"))
                         + QStringLiteral(" Where LOGICALREF = @StokRef)")
                  << QStringLiteral("Set @KDV = ") + integer(l.KDV)
                  << QStringLiteral("Set @KDVMatrah = @Miktar * @Fiat * @KDV / 100") << QString();
            for (const bool into : {false, true}) {
                Values v;
                set(v, "STOCKREF", QStringLiteral("@StokRef"));
                set(v, "TRCODE", QStringLiteral("25"));
                set(v, "DATE_", QStringLiteral("@FaturaTarihi"));
                set(v, "FTIME", QStringLiteral("@Time"));
                set(v, "SOURCEINDEX SOURCECOSTGRP", into ? QStringLiteral("@CikisDepo") : QStringLiteral("@GirisDepo"));
                set(v, "DESTINDEX DESTCOSTGRP", into ? QStringLiteral("@GirisDepo") : QStringLiteral("@CikisDepo"));
                set(v, "IOCODE", into ? QStringLiteral("3") : QStringLiteral("2"));
                set(v, "STFICHEREF", QStringLiteral("@FisRef"));
                set(v, "STFICHELNNO", QStringLiteral("@SiraNo"));
                set(v, "AMOUNT", QStringLiteral("@Miktar"));
                set(v, "PRICE", QStringLiteral("@Fiat"));
                set(v, "TOTAL VATMATRAH LINENET", QStringLiteral("@Miktar * @Fiat"));
                set(v, "REPORTRATE UINFO1 UINFO2 RECSTATUS", QStringLiteral("1"));
                set(v, "UOMREF", QStringLiteral("@BirimRef"));
                set(v, "USREF", QStringLiteral("@IslemTuru2"));
                set(v, "VATAMNT", QStringLiteral("@KDVMatrah"));
                set(v, "ABVATSTATUS", QStringLiteral("4"));
                set(v, "MONTH_", QStringLiteral("MONTH(@FaturaTarihi)"));
                set(v, "YEAR_", QStringLiteral("YEAR(@FaturaTarihi)"));
                set(v, "VARIANTREF", QStringLiteral("@VaryantID"));
                set(v, "GUID", QStringLiteral("newID()"));
                insertKeyed(lines, n, QStringLiteral("STLINE"),
                            wideRow(n, QStringLiteral("STLINE"), v, lineEmpty, {}, lineLeaveOut,
                                    QStringLiteral("@LogicalRef")),
                            QString(), QStringLiteral("@LogicalRef"));
            }
            lines << QStringLiteral("Set @SiraNo = @SiraNo + 1");
        }
    });
}

namespace {
// What the salesman sold from his warehouse on the days `when` picks, as
// LOGO's sales-dispatch lines (TRCODE 8) out of stock (IOCODE 3).
QString soldSql(const LogoNames &n, const QString &when, int DepoID, int PersonelID)
{
    return QStringLiteral("SET DATEFORMAT DMY  Select    UOMREF AS BIRIMID, STOCKREF AS STOKID, SUM(AMOUNT) AS MIKTAR  "
                          "from ")
           + n.period(QStringLiteral("STLINE")) + QStringLiteral(" H  WHERE TRCODE = 8 AND IOCODE = 3 AND ") + when
           + QStringLiteral("AND H.SOURCEINDEX = ") + integer(DepoID) + QStringLiteral(" AND H.SALESMANREF = ")
           + integer(PersonelID) + QStringLiteral(" GROUP BY UOMREF, STOCKREF");
}
} // namespace

// Both exports raise on a failed query: the handheld must not take part of
// the quantities for all of them.
void TkvLOGODataMod::createTalepFatura(int DepoID, int PersonelID, TStream &S)
{
    // On a Saturday the same weekday of last week is five days back.
    const int days = currentTime().date().dayOfWeek() == 6 ? 5 : 6;
    ExportDriver(*this).rows<TStokMiktarRec>(
        soldSql(names(),
                QStringLiteral("CONVERT(VARCHAR, DATE_, 104) = CONVERT(VARCHAR, GETDATE() - %1, 104) ").arg(days),
                DepoID, PersonelID),
        S, Rewind::No);
}

void TkvLOGODataMod::createSatisRaporu(TDateTime T1, TDateTime T2, int DepoID, int PersonelID, TStream &S)
{
    ExportDriver(*this).rows<TStokMiktarRec>(
        soldSql(names(),
                QStringLiteral("  (DATE_ BETWEEN CONVERT(VARCHAR, ") + ImportSql::checkedDay(T1, QStringLiteral("T1"))
                    + QStringLiteral(", 104) AND   CONVERT(VARCHAR, ") + ImportSql::checkedDay(T2, QStringLiteral("T2"))
                    + QStringLiteral(", 104))   "),
                DepoID, PersonelID),
        S, Rewind::No);
}
