// Orders of the LOGO connector: one order fiche (ORFICHE) and one order line
// (ORFLINE) per handheld line. Orders are not numbered; the handheld's number
// is written as it came. Both layouts take the same columns.
#include "kvLOGODM.h"

#include "ImportRunner.h"
#include "ImportScript.h"
#include "LogoRows.h"
#include "ModuleNumbers.h"
#include "SqlLiteral.h"

using namespace LogoRows;

namespace {
QString amount(double v)
{
    return SqlLiteral::number(v, 3);
}

// The wide order rows: four columns a line, each values line saying which
// columns it fills, as LOGO's own order scripts are laid out.
QStringList orderLines(const SqlInsert &row)
{
    InsertLayout layout;
    layout.lineGroups = {4};
    layout.valueComments = true;
    layout.select = QStringLiteral("\r\nSELECT ");
    return row.text(layout).split(QStringLiteral("\r\n"));
}
} // namespace

void TkvLOGODataMod::ReadSiparis(TFaturaTip tip, TStream &S)
{
    if (S.Size() < qint64(sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec)))
        return;
    S.SetPosition(0);
    const TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();

    // The same order delivered again must not be booked twice: while
    // CHECKBELGE is on, the duplicate log holds every order booked.
    ImportPolicy policy = ImportPresets::invoice(
        tip == ftVerilenSiparis ? KVModul::VerilenSiparis : KVModul::AlinanSiparis, head);
    policy.logRow = FCheckBelge;
    policy.onFailure = ImportPolicy::OnFailure::FileAndReturn;

    const LogoNames n = names();
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) {
        const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
        if (!doc)
            return;
        const TFaturaBaslikRec &h = doc->header;
        lines << documentScriptHead()
              << QStringLiteral("  @IslemTuru Int, @IOCode Int, @CariHesapTuru Int, @IslemTuru2 Int,@Billed Int, "
                                "@FicheInt Int, @VaryantID Int, @KDV Int,")
              << QStringLiteral("  @SiraNo Int, @Miktar Decimal(18, 8), @Fiat Decimal(18, 8), @SatirKDVsi Int, @LR "
                                "Int, @StokMuhKod Int, @StokKDVMuhKod Int")
              << QString()
              << QStringLiteral("Set @FaturaTarihi = ")
                     + ImportSql::checkedDay(h.TARIH, QStringLiteral("TARIH"))
              << QStringLiteral("Set @KayitTarihi = ")
                     + SqlLiteral::dateTime(ImportSql::checkedDateTime(h.KAYITTARIHI, QStringLiteral("KAYITTARIHI")))
              << QStringLiteral("Set @BelgeNo = ") + text(WideArrayToStr(h.BELGENO))
              << QStringLiteral("Set @PersonelID    = ") + SqlLiteral::integer(h.PERSONELID)
              << QStringLiteral("Set @DepoID        = ") + SqlLiteral::integer(h.DEPOID)
              << QStringLiteral("Set @CariID = ") + SqlLiteral::integer(h.CARIID)
              << QStringLiteral("Set @FaturaTutari = ") + amount(h.TUTARI)
              << QStringLiteral("Set @FaturaKDV = ") + amount(h.KDV) << QStringLiteral("Set @DovizID       = 0")
              // As LOGO's own order rows carry them until a live database says otherwise.
              << QStringLiteral("Set @Kur           = 0")
              << QStringLiteral("Set @Saat = convert(int, DatePart(hour, @KayitTarihi))")
              << QStringLiteral("Set @Dakika = convert(int, DatePart(minute, @KayitTarihi))")
              << QStringLiteral("Set @Saniye = convert(int, DatePart(second, @KayitTarihi))")
              << QStringLiteral("Set @Time = (@Saat * 256 * 256 * 256) + (@Dakika * 256 * 256) + (@Saniye * 256)")
              << QString();

        const QString one = QStringLiteral("'1'");
        Values f;
        set(f, "TRCODE REPORTRATE CAPIBLOCK_CREATEDBY RECSTATUS WITHPAYTRANS AFFECTRISK INSTEADOFDESP", one);
        set(f, "FICHENO", QStringLiteral("@BelgeNo"));
        set(f, "DATE_", QStringLiteral("@FaturaTarihi"));
        set(f, "TIME_", QStringLiteral("@Time"));
        set(f, "CLIENTREF", SqlLiteral::integer(h.CARIID));
        set(f, "SOURCECOSTGRP", QStringLiteral("@DepoID"));
        set(f, "TOTALDISCOUNTED GROSSTOTAL NETTOTAL REPORTNET", QStringLiteral("@FaturaTutari"));
        set(f, "TOTALVAT", QStringLiteral("@FaturaKDV"));
        set(f, "STATUS", QStringLiteral("'4'"));
        set(f, "CAPIBLOCK_CREADEDDATE", QStringLiteral("@KayitTarihi"));
        set(f, "CAPIBLOCK_CREATEDHOUR", QStringLiteral("@Saat"));
        set(f, "CAPIBLOCK_CREATEDMIN", QStringLiteral("@Dakika"));
        set(f, "CAPIBLOCK_CREATEDSEC", QStringLiteral("@Saniye"));
        set(f, "SALESMANREF", QStringLiteral("@PersonelID"));
        set(f, "GENEXCTYP", QStringLiteral("'2'"));
        set(f, "TRNET", QStringLiteral("'108'"));
        set(f, "GUID", QStringLiteral("NEWID()"));
        set(f, "DEDUCTIONPART1", QStringLiteral("'2'"));
        set(f, "DEDUCTIONPART2", QStringLiteral("'3'"));
        set(f, "CAMPAIGNCODE", text(WideArrayToStr(h.KAMPANYA)));
        const QString zero = QStringLiteral("'0'");
        const auto orderRow = [&](const char *table, const Values &values, const char *empty) {
            // Every column not named gets '0', as the order scripts write it.
            Values all = values;
            const QStringList emptyColumns = columnNames(empty);
            for (const QString &c : allColumns(QString::fromLatin1(table)))
                if (!all.contains(c) && !emptyColumns.contains(c))
                    all.insert(c, zero);
            return wideRow(n, QString::fromLatin1(table), all, emptyColumns, {}, {}, QString());
        };
        lines << orderLines(orderRow(
            "ORFICHE", f,
            "DOCODE SPECODE CYPHCODE GENEXP1 GENEXP2 GENEXP3 GENEXP4 GENEXP5 GENEXP6 CAPIBLOCK_MODIFIEDDATE SHPTYPCOD "
            "SHPAGNCOD TRADINGGRP CUSTORDNO DOCTRACKINGNR ORGLOGOID POFFERBEGDT POFFERENDDT REVISNR APPROVEDATE "
            "GLOBALID PRINTDATE DELIVERYCODE VATEXCEPTCODE VATEXCEPTREASON ATAXEXCEPTCODE ATAXEXCEPTREASON ORGDATE "
            "ACTRENTING ADDDISCOUNTSVAT NOTIFYCRDREF"));
        // The lines go under the fiche this script wrote.
        lines << QStringLiteral("Set @FaturaRef = SCOPE_IDENTITY()") << QString();

        for (const TFaturaSatirRec &l : doc->lines) {
            // The order lines take their discounts as amounts.
            const double net = l.MIKTARI * l.FIYATI - (l.ISKONTO1 + l.ISKONTO2 + l.ISKONTO3 + l.ISKONTO4);
            lines << QString() << QStringLiteral("Set @Miktar = ") + amount(l.MIKTARI)
                  << QStringLiteral("Set @Fiat = ") + amount(l.FIYATI)
                  << QStringLiteral("Set @BirimRef = ") + SqlLiteral::integer(l.BIRIMID)
                  << QStringLiteral("Set @StokRef = ") + SqlLiteral::integer(l.STOKID)
                  << QStringLiteral("Set @KDV = ") + SqlLiteral::integer(l.KDV)
                  << QStringLiteral("Set @SatirKDVTutari      = ") + amount(l.KDVTUTARI)
                  << QStringLiteral("Set @SatirKDVMatrah      = ") + amount(net)
                  << QStringLiteral("Set @FaturaSatirNetTutar = ") + amount(net)
                  << QStringLiteral("Set @Carpan1             = (Select CONVFACT1 From ")
                         + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" WHERE LOGICALREF = @BirimRef)")
                  << QStringLiteral("Set @Carpan2             = (Select CONVFACT2 From ")
                         + n.firm(QStringLiteral("UNITSETL")) + QStringLiteral(" WHERE LOGICALREF = @BirimRef)")
                  << QStringLiteral("Set @MuhasebeKodu        = 0")
                  << QStringLiteral("Set @DovizID             = ") + SqlLiteral::integer(l.DOVIZID)
                  << QStringLiteral("Set @VaryantID           = 0")
                  << QStringLiteral("Set @IslemTuru2          = (SELECT UNITSETREF FROM ")
                         + n.firm(QStringLiteral("ITEMS")) + QStringLiteral(" Where LOGICALREF = @StokRef)")
                  << QString();
            Values v;
            set(v, "STOCKREF", QStringLiteral("@StokRef"));
            set(v, "ORDFICHEREF", QStringLiteral("@FaturaRef"));
            set(v, "CLIENTREF", QStringLiteral("@CariID"));
            set(v, "LINENO_ TRCODE UINFO1 UINFO2 VATINC DORESERVE REPORTRATE RECSTATUS AFFECTRISK ORGAMOUNT", one);
            set(v, "DATE_ DUEDATE ORGDUEDATE RESERVEDATE", QStringLiteral("@FaturaTarihi"));
            set(v, "TIME_", QStringLiteral("@Time"));
            set(v, "AMOUNT RESERVEAMOUNT", QStringLiteral("@Miktar"));
            set(v, "PRICE ORGPRICE", QStringLiteral("@Fiat"));
            set(v, "TOTAL", QStringLiteral("@Miktar * @Fiat"));
            set(v, "VAT", QStringLiteral("@KDV"));
            set(v, "VATAMNT", QStringLiteral("@SatirKDVTutari"));
            set(v, "VATMATRAH", QStringLiteral("@SatirKDVMatrah"));
            set(v, "UOMREF", QStringLiteral("@BirimRef"));
            set(v, "USREF", QStringLiteral("@IslemTuru2"));
            set(v, "LINENET", QStringLiteral("@FaturaSatirNetTutar"));
            set(v, "SALESMANREF", QStringLiteral("@PersonelID"));
            set(v, "STATUS", QStringLiteral("'4'"));
            set(v, "VARIANTREF", QStringLiteral("@VaryantID"));
            set(v, "GUID", QStringLiteral("NEWID()"));
            lines << orderLines(orderRow("ORFLINE", v,
                                         "SPECODE DELVRYCODE LINEEXP ORGLOGOID SPECODE2 GLOBALID DEDUCTCODE "
                                         "VATEXCEPTCODE VATEXCEPTREASON ATAXEXCEPTCODE ATAXEXCEPTREASON CPACODE "
                                         "GTIPCODE DISTDISCVAT"))
                  << QString();
        }
    });
}
