// The invoice, waybill and order import of the Mikro connector: one handheld
// document as one T-SQL script for the firm database, an account movement
// for the document and a stock movement per line, or an order row per line.
#include "kvMikroDM.h"

#include "ImportRunner.h"
#include "ImportScript.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "MikroTables.h"
#include "ModuleNumbers.h"

#include <algorithm>

using namespace MikroSql;

namespace {
QString text(const QString &value)
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

QString integer(qint64 value)
{
    return SqlLiteral::integer(value);
}

// Amounts are written with four decimals.
QString number(double value)
{
    return SqlLiteral::number(value, 4);
}

const QString kSeri = QStringLiteral("'KV'");
const QString kEmptyUid = QStringLiteral("'{00000000-0000-0000-0000-000000000000}'");
const QString kToday = QStringLiteral("Convert(DateTime, Convert(Char(8), getdate(), 112))");

// A handheld document kind in Mikro.
struct Belge {
    int modul;
    int islemTuru;  // cha_evrak_tip
    int chaTip;     // cha_tip
    int chaCinsi;   // cha_cinsi
    int sthEvrakTip;
    bool cariHareket; // an account movement is written (not for waybills)
    bool iade;
    int stokTip;      // sth_tip: 1 out, 0 in
};

Belge belgeOf(TFaturaTip tip)
{
    switch (tip) {
    case ftAlis: return {13, 0, 1, 6, 3, true, false, 0};
    case ftSatis: return {12, 63, 0, 6, 4, true, false, 1};
    case ftAlisIade: return {15, 0, 1, 6, 3, true, true, 1};
    case ftSatisIade: return {14, 0, 0, 6, 4, true, true, 0};
    case ftAlisIrsaliye: return {73, 0, 0, 0, 13, false, false, 0};
    case ftSatisIrsaliye: return {72, 0, 0, 0, 1, false, false, 1};
    case ftStokCikis: return {12, 0, 0, 0, 0, true, false, 0};
    default: return {0, 0, 0, 0, 0, true, false, 0};
    }
}

const QStringList kDeclarations = {
    "Declare",
    "  @Ind Int, @StokKodu VarChar(50), @Cinsi VarChar(50), @Miktar Float, @EIslemTuru Int,",
    "  @GirisDepo Int, @CikisDepo Int, @BelgeNo VarChar(16), @SeriNo VarChar(16),",
    "  @EvrakSira Int, @Satir Int, @Fiat decimal(18, 4), @KDVInt Int, @Birim VarChar(50),",
    "  @BirimRef Int, @B1 VarChar(32), @B2 VarChar(32), @B3 VarChar(32), @B4 VarChar(32),",
    "  @FaturaZaman DateTime, @FaturaOzelKod Varchar(32), @FaturaTarihi Datetime, @FaturaKDV Float,",
    "  @CHATip int, @CHACinsi int, @SthEvrakTip int, @IslemTuru Int, @FaturaNo VARCHAR(17), @FaturaMusteri "
    "varChar(25),",
    "  @NetTutar Float, @SatirIndirimleri Float, @ToplamIndirim Float, @Aciklama Varchar(50),",
    "  @PlasiyerKodu VarChar(25), @RecNo Int, @StokGUID VarChar(64), @BelgeGUID VarChar(64), @cariKod varChar(25),",
};
const QString kWithholdingDeclarations = QStringLiteral(
    "  @IndirimYuzde Decimal(18, 4), @SatirIndirim Decimal(18, 4), @Tevkifat Int, @TevkifatToplam Decimal(18, 2)");
const QString kOrderDeclarations = QStringLiteral("  @IndirimYuzde Decimal(18, 4), @SatirIndirim Decimal(18, 4)");

// The columns of a value, "a, b, c" in the order of the table.
void addAll(SqlInsert &ins, const QString &columns, const QString &value)
{
    for (const QString &c : columns.split(u','))
        ins.add(c.trimmed(), value);
}

QStringList numbered(const QString &stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}

void addAll(SqlInsert &ins, const QStringList &columns, const QString &value)
{
    for (const QString &c : columns)
        ins.add(c, value);
}

// The wide inserts are archived with their columns beside their values, five
// a line, so that a script in the archive says which value went where.
QStringList wideLines(const SqlInsert &ins, const QString &values)
{
    InsertLayout wide = InsertLayout::valuesForm();
    wide.open = QStringLiteral("(\r\n");
    wide.values = QStringLiteral("\r\n") + values + QStringLiteral("\r\n");
    wide.lineGroups = {5};
    wide.valueComments = true;
    return ins.text(wide).split(QStringLiteral("\r\n"));
}
// The ERP code of the record a mapping id stands for.
QString codeOf(const Keys &k, Kind kind, const QString &codeColumn, qint64 id)
{
    const QString mapped = Keys::keyOf(kind, id);
    if (k.column(kind) == codeColumn)
        return mapped;
    return QStringLiteral("(SELECT ") + codeColumn + QStringLiteral(" FROM ") + Keys::erpTable(kind)
           + QStringLiteral(" WHERE ") + k.column(kind) + QStringLiteral(" = ") + mapped + u')';
}

// The program marks of the version 17 columns.
void mikro17Marks(SqlInsert &ins, const QString &p, const QString &menuNo = QStringLiteral("360025"))
{
    ins.add(p + QStringLiteral("MainProgramNo"), QStringLiteral("21"))
        .add(p + QStringLiteral("VersionNo"), QStringLiteral("'17.03a'"))
        .add(p + QStringLiteral("MenuNo"), menuNo);
    addAll(ins, numbered(p + QStringLiteral("MikroSpecial"), 1, 3), QStringLiteral("''"));
    ins.add(p + QStringLiteral("ExternalProgramType"), QStringLiteral("0"))
        .add(p + QStringLiteral("ExternalProgramId"), QStringLiteral("''"))
        .add(p + QStringLiteral("Hash"), QStringLiteral("0"));
}

// The values a stock movement differs in: an invoice line's by default.
struct SthValues {
    QString tip = QStringLiteral("@CHATip");
    QString cins = QStringLiteral("0");
    QString evrakTip = QStringLiteral("@SthEvrakTip");
    QString seri = QStringLiteral("@BelgeNo");
    QString belgeNo = QStringLiteral("@FaturaNo");
    QString iskMas1 = QStringLiteral("0");
    QString cariKodu = QStringLiteral("@FaturaMusteri");
    QString iskonto1 = QStringLiteral("@SatirIndirim");
    QString vergi = QStringLiteral("@FaturaKDV");
    QString fatRecNo = QStringLiteral("@RecNo");
    QString fisTarihi = QStringLiteral("-1");
    QString fiyatListeNo = QStringLiteral("1");
    QString tevkifat = QStringLiteral("@Tevkifat");
    QString fatUid = QStringLiteral("@BelgeGUID"); // empty: not written
    QString menuNo = QStringLiteral("360025");
};

QStringList stokHareketLines(Editions edition, const SthValues &v)
{
    SqlInsert sth(MikroTables::table(QStringLiteral("STOK_HAREKETLERI")), edition);
    sth.add(QStringLiteral("sth_Guid"), QStringLiteral("NEWID()"))
        .add(QStringLiteral("sth_RECid_DBCno"), QStringLiteral("0"))
        .add(QStringLiteral("sth_RECid_RECno"), QStringLiteral("@Ind"));
    addAll(sth, QStringLiteral("sth_SpecRECno, sth_iptal"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_fileid"), QStringLiteral("16"));
    addAll(sth, QStringLiteral("sth_hidden, sth_kilitli, sth_checksum"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_create_user"), QStringLiteral("4"))
        .add(QStringLiteral("sth_create_date"), QStringLiteral("getDate()"))
        .add(QStringLiteral("sth_lastup_user"), QStringLiteral("4"))
        .add(QStringLiteral("sth_lastup_date"), QStringLiteral("getDate()"));
    addAll(sth, numbered(QStringLiteral("sth_special"), 1, 3), QStringLiteral("''"));
    sth.add(QStringLiteral("sth_tarih"), kToday).add(QStringLiteral("sth_tip"), v.tip);
    sth.add(QStringLiteral("sth_cins"), v.cins).add(QStringLiteral("sth_normal_iade"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_evraktip"), v.evrakTip)
        .add(QStringLiteral("sth_evrakno_seri"), v.seri)
        .add(QStringLiteral("sth_evrakno_sira"), QStringLiteral("@EvrakSira"))
        .add(QStringLiteral("sth_satirno"), QStringLiteral("@Satir"))
        .add(QStringLiteral("sth_belge_no"), v.belgeNo)
        .add(QStringLiteral("sth_belge_tarih"), kToday)
        .add(QStringLiteral("sth_stok_kod"), QStringLiteral("@StokKodu"))
        .add(QStringLiteral("sth_isk_mas1"), v.iskMas1);
    addAll(sth, numbered(QStringLiteral("sth_isk_mas"), 2, 10), QStringLiteral("1"));
    addAll(sth, numbered(QStringLiteral("sth_sat_iskmas"), 1, 10), QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_pos_satis, sth_cari_cinsi"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_cari_kodu"), v.cariKodu)
        .add(QStringLiteral("sth_isemri_gider_kodu"), QStringLiteral("''"))
        .add(QStringLiteral("sth_har_doviz_kuru"), QStringLiteral("1"))
        .add(QStringLiteral("sth_har_doviz_cinsi"), QStringLiteral("0"))
        .add(QStringLiteral("sth_alt_doviz_kuru"), QStringLiteral("1"))
        .add(QStringLiteral("sth_stok_doviz_cinsi"), QStringLiteral("0"))
        .add(QStringLiteral("sth_stok_doviz_kuru"), QStringLiteral("1"))
        .add(QStringLiteral("sth_miktar"), QStringLiteral("@Miktar"))
        .add(QStringLiteral("sth_miktar2"), QStringLiteral("@Miktar"))
        .add(QStringLiteral("sth_birim_pntr"), QStringLiteral("@BirimRef"))
        .add(QStringLiteral("sth_tutar"), QStringLiteral("@Miktar * @Fiat"))
        .add(QStringLiteral("sth_iskonto1"), v.iskonto1);
    addAll(sth, numbered(QStringLiteral("sth_iskonto"), 2, 6) + numbered(QStringLiteral("sth_masraf"), 1, 4),
           QStringLiteral("0"));
    sth.add(QStringLiteral("sth_vergi_pntr"), QStringLiteral("@KDVInt"))
        .add(QStringLiteral("sth_vergi"), v.vergi);
    addAll(sth, QStringLiteral("sth_masraf_vergi_pntr, sth_masraf_vergi, sth_netagirlik, sth_odeme_op"),
           QStringLiteral("0"));
    sth.add(QStringLiteral("sth_aciklama"), QStringLiteral("'KORVANE'"));
    addAll(sth, QStringLiteral("sth_sip_recid_dbcno, sth_sip_recid_recno, sth_fat_recid_dbcno"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_fat_recid_recno"), v.fatRecNo)
        .add(QStringLiteral("sth_giris_depo_no"), QStringLiteral("@GirisDepo"))
        .add(QStringLiteral("sth_cikis_depo_no"), QStringLiteral("@CikisDepo"))
        .add(QStringLiteral("sth_malkbl_sevk_tarihi"), kToday)
        .add(QStringLiteral("sth_fis_tarihi"), v.fisTarihi);
    addAll(sth, QStringLiteral("sth_fis_sirano, sth_vergisiz_fl"), QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_maliyet_ana, sth_maliyet_alternatif, sth_maliyet_orjinal"),
           QStringLiteral("@Miktar * @Fiat"));
    sth.add(QStringLiteral("sth_adres_no"), QStringLiteral("1"))
        .add(QStringLiteral("sth_parti_kodu"), QStringLiteral("''"))
        .add(QStringLiteral("sth_lot_no"), QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_kons_recid_dbcno, sth_kons_recid_recno"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_exim_kodu"), QStringLiteral("''"));
    addAll(sth,
           QStringLiteral("sth_otv_pntr, sth_otv_vergi, sth_brutagirlik, sth_disticaret_turu, sth_otvtutari, "
                          "sth_otvvergisiz_fl, sth_firmano, sth_subeno, sth_promosyon_fl, sth_cari_grup_no"),
           QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_plasiyer_kodu, sth_cari_srm_merkezi, sth_stok_srm_merkezi"), QStringLiteral("''"));
    sth.add(QStringLiteral("sth_degisti"), QStringLiteral("0")).add(QStringLiteral("sth_proje_kodu"), QStringLiteral("''"));
    addAll(sth, QStringLiteral("sth_oiv_pntr, sth_oiv_vergi, sth_oivvergisiz_fl"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_fiyat_liste_no"), v.fiyatListeNo)
        .add(QStringLiteral("sth_oivtutari"), QStringLiteral("0"))
        .add(QStringLiteral("sth_Tevkifat_turu"), v.tevkifat);
    addAll(sth, QStringLiteral("sth_nakliyedeposu, sth_nakliyedurumu"), QStringLiteral("0"));
    // An invoice's stock movements point at their account movement.
    sth.addIf(!v.fatUid.isEmpty(), QStringLiteral("sth_fat_uid"), v.fatUid);
    addAll(sth, QStringLiteral("sth_yetkili_recid_dbcno, sth_yetkili_recid_recno, sth_taxfree_fl"),
           QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_kons_uid, sth_yetkili_uid"), kEmptyUid);
    addAll(sth,
           QStringLiteral("sth_ilave_edilecek_kdv, sth_ismerkezi_kodu, sth_HareketGrupKodu1, sth_HareketGrupKodu2"),
           QStringLiteral("''"));
    sth.add(QStringLiteral("sth_sip_uid"), kEmptyUid);
    addAll(sth, QStringList{QStringLiteral("sth_HareketGrupKodu3")} + numbered(QStringLiteral("sth_Olcu"), 1, 5)
                    + QStringList{QStringLiteral("sth_FormulMiktarNo"), QStringLiteral("sth_FormulMiktar"),
                                  QStringLiteral("sth_eirs_senaryo"), QStringLiteral("sth_eirs_tipi")},
           QStringLiteral("''"));
    sth.add(QStringLiteral("sth_teslim_tarihi"), QStringLiteral("getDate()"));
    addAll(sth, QStringLiteral("sth_matbu_fl, sth_satis_fiyat_doviz_cinsi, sth_satis_fiyat_doviz_kuru"),
           QStringLiteral("''"));
    sth.add(QStringLiteral("sth_birimfiyat"), QStringLiteral("@Fiat"));
    mikro17Marks(sth, QStringLiteral("sth_"), v.menuNo);
    addAll(sth, QStringLiteral("sth_eticaret_kanal_kodu, sth_bagli_ithalat_kodu"), QStringLiteral("''"));
    sth.add(QStringLiteral("sth_tevkifat_sifirlandi_fl"), QStringLiteral("0"));
    return wideLines(sth, QStringLiteral("VALUES ("));
}

// The values an account movement differs in: an invoice's by default.
struct ChaValues {
    QString guid = QStringLiteral("@BelgeGUID");
    QString checkSum = QStringLiteral("0");
    QString createDate = QStringLiteral("@FaturaZaman");
    QString lastupDate = QStringLiteral("@FaturaZaman");
    QString special1 = QStringLiteral("@FaturaOzelKod");
    QString tarih = QStringLiteral("@FaturaTarihi");
    bool iade = false;
    QString satirNo = QStringLiteral("0");
    QString seri = QStringLiteral("@BelgeNo");
    QString sira = QStringLiteral("@EvrakSira");
    QString belgeNo = QStringLiteral("@FaturaNo");
    QString kod = QStringLiteral("@FaturaMusteri");
    QString kasaHizmet = QStringLiteral("0");
    QString kasaHizkod = QStringLiteral("''");
    QString meblag = QStringLiteral("@NetTutar + @FaturaKDV - @ToplamIndirim");
    QString vade = QStringLiteral("0");
    QString fisTarih = QStringLiteral("-1");
    QString iskonto = QStringLiteral("@ToplamIndirim");
    QString vergi = QStringLiteral("@FaturaKDV");
    QString trefNo = QStringLiteral("''");
    QString araToplam = QStringLiteral("@NetTutar");
    QString saticiKodu = QStringLiteral("@PlasiyerKodu");
    bool ticaretTuru = true;
    QString ciroCariKodu = QStringLiteral("@FaturaMusteri");
    QString firmaNo = QStringLiteral("0");
    QString tevkifatToplam = QStringLiteral("@TevkifatToplam");
    QString eIslemTuru = QStringLiteral("@EIslemTuru");
    bool mikro17Columns = true;
};

QStringList cariHareketLines(Editions edition, const ChaValues &v)
{
    SqlInsert cha(MikroTables::table(QStringLiteral("CARI_HESAP_HAREKETLERI")), edition);
    cha.add(QStringLiteral("cha_Guid"), v.guid)
        .add(QStringLiteral("cha_DBCno"), QStringLiteral("0"))
        .add(QStringLiteral("cha_RECid_RECno"), QStringLiteral("@RecNo"))
        .add(QStringLiteral("cha_RECid_DBCno"), QStringLiteral("0"));
    addAll(cha, QStringLiteral("cha_SpecRecNo, cha_iptal"), QStringLiteral("0"));
    cha.add(QStringLiteral("cha_fileid"), QStringLiteral("51"));
    addAll(cha, QStringLiteral("cha_hidden, cha_kilitli"), QStringLiteral("0"));
    cha.add(QStringLiteral("cha_CheckSum"), v.checkSum);
    cha.add(QStringLiteral("cha_create_user"), QStringLiteral("1"))
        .add(QStringLiteral("cha_create_date"), v.createDate)
        .add(QStringLiteral("cha_lastup_user"), QStringLiteral("1"))
        .add(QStringLiteral("cha_lastup_date"), v.lastupDate)
        .add(QStringLiteral("cha_special1"), v.special1);
    addAll(cha, QStringLiteral("cha_special2, cha_special3"), QStringLiteral("''"));
    cha.add(QStringLiteral("cha_tarihi"), v.tarih)
        .add(QStringLiteral("cha_tip"), QStringLiteral("@CHATip"))
        .add(QStringLiteral("cha_cinsi"), QStringLiteral("@CHACinsi"))
        // Returns are marked, as the e-invoice lookup and list of this
        // connector find them.
        .add(QStringLiteral("cha_normal_Iade"), v.iade ? QStringLiteral("1") : QStringLiteral("0"))
        .add(QStringLiteral("cha_evrak_tip"), QStringLiteral("@IslemTuru"))
        .add(QStringLiteral("cha_satir_no"), v.satirNo)
        .add(QStringLiteral("cha_evrakno_seri"), v.seri)
        .add(QStringLiteral("cha_evrakno_sira"), v.sira)
        .add(QStringLiteral("cha_belge_no"), v.belgeNo)
        .add(QStringLiteral("cha_belge_tarih"), v.tarih)
        .add(QStringLiteral("cha_cari_cins"), QStringLiteral("0"))
        .add(QStringLiteral("cha_kod"), v.kod)
        .add(QStringLiteral("cha_kasa_hizmet"), v.kasaHizmet)
        .add(QStringLiteral("cha_kasa_hizkod"), v.kasaHizkod)
        .add(QStringLiteral("cha_d_cins"), QStringLiteral("0"));
    addAll(cha, QStringLiteral("cha_d_kur, cha_altd_kur"), QStringLiteral("1"));
    cha.add(QStringLiteral("cha_grupno"), QStringLiteral("0"))
        .add(QStringLiteral("cha_meblag"), v.meblag)
        .add(QStringLiteral("cha_vade"), v.vade)
        .add(QStringLiteral("cha_fis_tarih"), v.fisTarih)
        .add(QStringLiteral("cha_fis_sirano"), QStringLiteral("0"))
        .add(QStringLiteral("cha_ft_iskonto1"), v.iskonto);
    addAll(cha,
           numbered(QStringLiteral("cha_ft_iskonto"), 2, 6) + numbered(QStringLiteral("cha_ft_masraf"), 1, 4)
               + numbered(QStringLiteral("cha_vergi"), 1, 3),
           QStringLiteral("0"));
    cha.add(QStringLiteral("cha_vergi4"), v.vergi);
    addAll(cha,
           numbered(QStringLiteral("cha_vergi"), 5, 10) + QStringList{QStringLiteral("cha_yuvarlama"), QStringLiteral("cha_tpoz")},
           QStringLiteral("0"));
    cha.add(QStringLiteral("cha_aciklama"), QStringLiteral("@Aciklama")).add(QStringLiteral("cha_trefno"), v.trefNo);
    addAll(cha, QStringLiteral("cha_sntck_poz, cha_karsidcinsi"), QStringLiteral("0"));
    cha.add(QStringLiteral("cha_karsid_kur"), QStringLiteral("1"))
        .add(QStringLiteral("cha_karsidgrupno"), QStringLiteral("0"))
        .add(QStringLiteral("cha_srmrkkodu"), QStringLiteral("''"))
        .add(QStringLiteral("cha_reftarihi"), QStringLiteral("-1"))
        .add(QStringLiteral("cha_miktari"), QStringLiteral("0"))
        .add(QStringLiteral("cha_aratoplam"), v.araToplam);
    addAll(cha, QStringLiteral("cha_vergipntr, cha_istisnakodu, cha_stopaj, cha_savsandesfonu, cha_vergisiz_fl"),
           QStringLiteral("0"));
    cha.add(QStringLiteral("cha_satici_kodu"), v.saticiKodu);
    addAll(cha, QStringLiteral("cha_StFonPntr, cha_pos_hareketi"), QStringLiteral("0"));
    cha.add(QStringLiteral("cha_vardiya_tarihi"), QStringLiteral("-1"));
    addAll(cha, QStringLiteral("cha_vardiya_no, cha_vardiya_evrak_ti, cha_Vade_Farki_Yuz"), QStringLiteral("0"));
    addAll(cha, QStringLiteral("cha_karsisrmrkkodu, cha_EXIMkodu"), QStringLiteral("''"));
    addAll(cha, QStringLiteral("cha_otvtutari, cha_otvvergisiz_fl"), QStringLiteral("0"));
    addAll(cha, QStringLiteral("cha_projekodu, cha_yat_tes_kodu"), QStringLiteral("''"));
    cha.add(QStringLiteral("cha_degisti"), QStringLiteral("0"))
        .addIf(v.ticaretTuru, QStringLiteral("cha_ticaret_turu"), QStringLiteral("0"));
    cha.add(QStringLiteral("cha_ciro_cari_kodu"), v.ciroCariKodu).add(QStringLiteral("cha_firmano"), v.firmaNo);
    addAll(cha,
           QStringList{QStringLiteral("cha_subeno")}
               + numbered(QStringLiteral("cha_isk_mas"), 1, 10) + numbered(QStringLiteral("cha_sat_iskmas"), 1, 10)
               + QStringList{QStringLiteral("cha_oiv_pntr"), QStringLiteral("cha_oivtutari"),
                             QStringLiteral("cha_oiv_vergi"), QStringLiteral("cha_oivergisiz_fl"),
                             QStringLiteral("cha_meblag_ana_doviz_icin_gecersiz_fl"),
                             QStringLiteral("cha_meblag_alt_doviz_icin_gecersiz_fl"),
                             QStringLiteral("cha_meblag_orj_doviz_icin_gecersiz_fl"),
                             QStringLiteral("cha_sip_recid_dbcno"), QStringLiteral("cha_sip_recid_recno"),
                             QStringLiteral("cha_kirahar_recid_dbcno"), QStringLiteral("cha_kirahar_recid_recno"),
                             QStringLiteral("cha_avansmak_damgapul")},
           QStringLiteral("0"));
    addAll(cha, QStringLiteral("cha_sip_uid, cha_kirahar_uid"), kEmptyUid);
    cha.add(QStringLiteral("cha_ebelge_turu"), QStringLiteral("0"))
        .add(QStringLiteral("cha_tevkifat_toplam"), v.tevkifatToplam);
    addAll(cha, numbered(QStringLiteral("cha_ilave_edilecek_kdv"), 1, 10), QStringLiteral("0"));
    cha.add(QStringLiteral("cha_e_islem_turu"), v.eIslemTuru)
        .add(QStringLiteral("cha_fatura_belge_turu"), QStringLiteral("0"));
    addAll(cha, QStringLiteral("cha_diger_belge_adi, cha_uuid"), QStringLiteral("''"));
    addAll(cha, QStringLiteral("cha_adres_no, cha_vergifon_toplam, cha_ilk_belge_tarihi, cha_ilk_belge_doviz_kuru"),
           QStringLiteral("0"));
    addAll(cha, numbered(QStringLiteral("cha_HareketGrupKodu"), 1, 3) + QStringList{QStringLiteral("cha_ebelgeno_seri")},
           QStringLiteral("''"));
    cha.add(QStringLiteral("cha_ebelgeno_sira"), QStringLiteral("0"));
    addAll(cha, QStringLiteral("cha_hubid, cha_hubglbid"), QStringLiteral("''"));
    if (v.mikro17Columns) {
        addAll(cha,
               numbered(QStringLiteral("cha_vergi"), 11, 20)
                   + QStringList{QStringLiteral("cha_bsba_e_belge_mi"), QStringLiteral("cha_eticaret_kanal_kodu"),
                                 QStringLiteral("cha_hizli_satis_kasa_no"), QStringLiteral("cha_ebelge_Islemturu"),
                                 QStringLiteral("cha_tevkifat_sifirlandi_fl"), QStringLiteral("cha_birimfiyat")}
                   + numbered(QStringLiteral("cha_ilave_edilecek_kdv"), 11, 20)
                   + QStringList{QStringLiteral("cha_efatura_belge_tipi")},
               QStringLiteral("0"));
        mikro17Marks(cha, QStringLiteral("cha_"));
    }
    cha.add(QStringLiteral("cha_disyazilimid"), QStringLiteral("''"));
    return wideLines(cha, QStringLiteral("VALUES ("));
}
} // namespace

// --- pieces of the scripts

int TkvMikroDataMod::KDVPointer(int rate)
{
    switch (rate) {
    case 0: return 0;
    case 1: return 2;
    case 8: return 3;
    case 18: return 4;
    default: return 5;
    }
}

int TkvMikroDataMod::TevkifatKind(int code)
{
    switch (code) {
    case 20: return 8;
    case 30: return 1;
    case 40: return 3;
    case 50: return 9;
    case 70: return 10;
    case 80: return 6;
    case 90: return 2;
    case 100: return 7;
    case 33:
    case 34: return 4;
    case 16:
    case 17: return 5;
    default: return 0;
    }
}

QString TkvMikroDataMod::salesmanCode(int personelId, bool staffFallback)
{
    const Keys k = keys();
    const auto personel = [&](qint64 id) {
        return QStringLiteral("Select per_caripers_kodu from PERSONELLER WHERE ") + k.column(Kind::Personel)
               + QStringLiteral(" = ") + Keys::keyOf(Kind::Personel, id);
    };
    if (personelId > 1000000)
        return GetDBValue(personel(qint64(personelId) - 1000000), QString()).toString();
    QString code = GetDBValue(QStringLiteral("Select cari_per_kod from CARI_PERSONEL_TANIMLARI WHERE ")
                                  + k.column(Kind::SatisPersoneli) + QStringLiteral(" = ")
                                  + Keys::keyOf(Kind::SatisPersoneli, personelId),
                              QString())
                       .toString();
    if (code.isEmpty() && staffFallback)
        code = GetDBValue(personel(personelId), QString()).toString();
    return code;
}

QStringList TkvMikroDataMod::unitPointerLines()
{
    ImportSql::CursorBlock c;
    c.name = QStringLiteral("STOKCURSOR");
    c.query = QStringList{QStringLiteral("  Select sto_birim1_ad, sto_birim2_ad, sto_birim3_ad, sto_birim4_ad FROM STOKLAR"),
                          QStringLiteral("    WHERE sto_kod = @StokKodu")};
    c.into = QStringList{QStringLiteral("@B1"), QStringLiteral("@B2"), QStringLiteral("@B3"), QStringLiteral("@B4")};
    c.found = QStringList{QStringLiteral("  if @B2= @Birim Set @BirimRef = 2"),
                          QStringLiteral("  else if @B3 = @Birim Set @BirimRef = 3"),
                          QStringLiteral("  else if @B4 = @Birim Set @BirimRef = 4"),
                          QStringLiteral("  else Set @BirimRef = 1")};
    return c.lines();
}

QStringList TkvMikroDataMod::productLines(int stokId, const QString &stokGuid, bool order)
{
    // The handheld's product id is the PLU number in every version.
    const QString plu = integer(stokId);
    if (!guidMode())
        // An order row gets its own record number; a stock movement the next
        // one of the stock movements.
        return {order ? QStringLiteral("Set @Ind = (Select IsNull(Max(sip_RECno), 0) From SIPARISLER) + 1")
                      : QStringLiteral("Set @Ind = (Select IsNull(Max(sth_RECid_RECno), 0) + 1 FROM STOK_HAREKETLERI)"),
                QStringLiteral("Set @StokKodu = (Select sto_kod From STOKLAR Where sto_plu_no = ") + plu + u')',
                QStringLiteral("Set @Cinsi =  (Select sto_isim From STOKLAR Where sto_kod = @StokKodu)")};
    const QString guid = FUseMikroGUID
                             ? text(stokGuid)
                             : QStringLiteral("(Select sto_Guid from STOKLAR where sto_plu_no = ") + plu + u')';
    return {QStringLiteral("Set @StokGUID = ") + guid,
            QStringLiteral("Set @StokKodu = (Select sto_kod From STOKLAR Where sto_Guid = @StokGUID)"),
            QStringLiteral("Set @Cinsi =  (Select sto_isim From STOKLAR Where sto_Guid = @StokGUID)")};
}

// --- invoices, returns, waybills and stock issues

void TkvMikroDataMod::ReadFatura(TFaturaTip tip, TStream &S)
{
    if (tip == ftAlinanSiparis || tip == ftVerilenSiparis) {
        ReadSiparis(tip, S);
        return;
    }
    const Belge b = belgeOf(tip);
    S.SetPosition(0);
    const TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();
    ImportPolicy policy = ImportPresets::invoice(b.modul, head);
    // Only invoices and returns leave an account movement the ERP lookup can
    // find; waybills and stock issues are decided by the log.
    const bool erpFinds = b.cariHareket && (tip != ftStokCikis) && b.modul != 0;
    policy.duplicateCheck = erpFinds ? ImportPolicy::DuplicateCheck::ErpLookup : ImportPolicy::DuplicateCheck::KVData;
    // Without CHECKBELGE the document is neither tested nor logged.
    policy.logRow = FCheckBelge;
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;

    // A header without a line would book a total without its goods.
    if (ImportRunner(*this).run(S, policy, [&](QStringList &lines) { faturaScript(tip, S, lines); })
        == ImportOutcome::TooShort)
        addLog(QStringLiteral("Satırı olmayan fatura aktarılmadı (personel %1, belge %2)")
                   .arg(head.PERSONELID)
                   .arg(WideArrayToStr(head.BELGENO)));
}

void TkvMikroDataMod::faturaScript(TFaturaTip tip, TStream &S, QStringList &lines)
{
    const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
    if (!doc || doc->lines.empty())
        throw KvError(QStringLiteral("Fatura satırları okunamadı"));
    const TFaturaBaslikRec &h = doc->header;
    const Belge b = belgeOf(tip);
    const bool m16 = guidMode();
    const Keys k = keys();
    double tevkifat = 0;
    for (const TFaturaSatirRec &l : doc->lines)
        tevkifat += l.TEVKIFATTUTARI;

    lines << QStringLiteral("Set DateFormat DMY") << kDeclarations << kWithholdingDeclarations;
    lines << QStringLiteral("Set @BelgeNo = ") + kSeri
          << QStringLiteral("Set @EvrakSira = ISNULL((SELECT MAX(cha_evrakno_sira) from CARI_HESAP_HAREKETLERI WHERE "
                            "cha_evrakno_seri = @BelgeNo), 0) + 1")
          << QStringLiteral("Set @CHATip = ") + integer(b.chaTip) << QStringLiteral("Set @CHACinsi = ") + integer(b.chaCinsi)
          << QStringLiteral("Set @IslemTuru = ") + integer(b.islemTuru)
          << QStringLiteral("Set @SthEvrakTip = ") + integer(b.sthEvrakTip);
    lines << headerValueLines(h, QStringLiteral(" = "), tevkifat);
    if (m16) {
        lines << QStringLiteral("Set @BelgeGUID = NEWID()");
        lines << QStringLiteral("Set @PlasiyerKodu = ") + text(salesmanCode(h.PERSONELID, true));
        lines << partyLines(h, QStringLiteral(" = "));
        lines << QStringLiteral("Set @EIslemTuru    = (Select cari_efatura_fl from CARI_HESAPLAR WHERE ")
                     + k.column(Kind::Cari) + QStringLiteral(" = ") + Keys::keyOf(Kind::Cari, h.CARIID) + u')';
    } else {
        lines << QStringLiteral("Set @RecNo = (Select IsNull(Max(cha_RECno), 0) From CARI_HESAP_HAREKETLERI) + 1");
        lines << QStringLiteral("Set @PlasiyerKodu = ") + text(salesmanCode(h.PERSONELID, true));
        lines << partyLines(h, QStringLiteral(" = "));
    }
    lines << discountLines(h, QStringLiteral(" = ")) << QStringLiteral("Set @Satir = 0");

    if (b.cariHareket) {
        ChaValues v;
        v.iade = b.iade;
        lines << cariHareketLines(MikroTables::edition(FMikro16, FMikro17), v) << QStringLiteral("Set @Satir = -1");
    } else {
        lines << QStringLiteral("Set @RecNo = 0");
    }

    const Editions edition = MikroTables::edition(FMikro16, FMikro17);
    for (const TFaturaSatirRec &l : doc->lines) {
        lines << QStringLiteral(" -- ") + integer(l.KARTNO) + QStringLiteral(" Kart Nolu Fatura") << QString()
              << QStringLiteral("Set @Satir = @Satir + 1");
        lines << QStringLiteral("Set @KDVInt = ") + integer(KDVPointer(l.KDV))
              << QStringLiteral("Set @Tevkifat = ") + integer(TevkifatKind(l.TEVKIFAT))
              << QStringLiteral("Set @FaturaKDV = ") + number(l.KDVTUTARI)
              << QStringLiteral("Set @CHATip = ") + integer(b.stokTip)
              << QStringLiteral("Set @Fiat = ") + number(l.FIYATI);
        lines << productLines(l.STOKID, WideArrayToStr(l.STOKGUID), false);
        lines << QStringLiteral("Set @Miktar =") + number(l.MIKTARI)
              << QStringLiteral("Set @Birim = ") + text(ShortWideArrayToStr(l.BIRIM))
              << QStringLiteral("Set @BirimRef = 1")
              << QStringLiteral("Set @SatirIndirim = Round(@Miktar * @Fiat * @IndirimYuzde / 100.00, 4)");
        lines << unitPointerLines();

        lines << stokHareketLines(edition, SthValues()) << QString();
    }
}


QStringList TkvMikroDataMod::headerValueLines(const TFaturaBaslikRec &h, const QString &eq, double tevkifat)
{
    const QDateTime zaman = ImportSql::checkedDateTime(h.KAYITTARIHI, QStringLiteral("KAYITTARIHI"));
    const QDateTime tarih = ImportSql::checkedDateTime(h.TARIH, QStringLiteral("TARIH"));
    QStringList out{
        QStringLiteral("Set @FaturaOzelKod") + eq + text(WideArrayToStr(h.OZELKOD1)),
        QStringLiteral("Set @Aciklama") + eq + text(WideArrayToStr(h.OZELKOD2)),
        QStringLiteral("Set @FaturaZaman") + eq
            + ImportSql::dateTime(SqlDialect::MSSQL, zaman, QStringLiteral("dd.mm.yyyy hh:nn")),
        QStringLiteral("Set @FaturaTarihi") + eq
            + ImportSql::dateTime(SqlDialect::MSSQL, tarih, QStringLiteral("dd.mm.yyyy")),
        QStringLiteral("Set @FaturaKDV") + eq + number(h.KDV)};
    if (tevkifat >= 0)
        out << QStringLiteral("Set @TevkifatToplam") + eq + number(tevkifat);
    out << QStringLiteral("Set @FaturaNo") + eq + text(WideArrayToStr(h.BELGENO));
    return out;
}

QStringList TkvMikroDataMod::partyLines(const TFaturaBaslikRec &h, const QString &eq)
{
    // The handheld knows warehouses and customers by their mapping ids.
    const QString depo = codeOf(keys(), Kind::Depo, QStringLiteral("dep_no"), h.DEPOID);
    return {QStringLiteral("Set @CikisDepo") + eq + depo, QStringLiteral("Set @GirisDepo") + eq + depo,
            QStringLiteral("Set @FaturaMusteri") + eq + codeOf(keys(), Kind::Cari, QStringLiteral("cari_kod"), h.CARIID)};
}

QStringList TkvMikroDataMod::discountLines(const TFaturaBaslikRec &h, const QString &eq)
{
    // The document discounts as amounts (the rates stand beside them in the header).
    const double indirim = h.ALTISKONTO1 + h.ALTISKONTO2 + h.SATIRISKONTOSU;
    // A document whose net is 0 has no discount to spread over its lines.
    return {QStringLiteral("Set @NetTutar") + eq + number(h.TUTARI - h.KDV + indirim),
            QStringLiteral("Set @SatirIndirimleri") + eq + number(h.SATIRISKONTOSU),
            QStringLiteral("Set @ToplamIndirim") + eq + number(indirim),
            QStringLiteral("Set @IndirimYuzde") + eq
                + QStringLiteral("CASE WHEN @NetTutar = 0 THEN 0 ELSE Round(@ToplamIndirim * 100 / @NetTutar, 4) END")};
}


// --- orders

void TkvMikroDataMod::ReadSiparis(TFaturaTip, TStream &S)
{
    S.SetPosition(0);
    if (S.Size() < qint64(sizeof(TFaturaBaslikRec) + sizeof(TFaturaSatirRec)))
        return;
    const TFaturaBaslikRec head = S.ReadRecord<TFaturaBaslikRec>();
    // Both kinds are module 43; an order sent again is not imported again,
    // and a failure reaches the transport.
    ImportPolicy policy = ImportPresets::invoice(43, head);
    policy.archiveSuffix = policy.failureSuffix = QStringLiteral("_SIPARIS.SQL");
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) { siparisScript(S, lines); });
}

void TkvMikroDataMod::siparisScript(TStream &S, QStringList &lines)
{
    const std::optional<TFaturaDocument> doc = ReadFaturaDocument(S);
    if (!doc || doc->lines.empty())
        throw KvError(QStringLiteral("Sipariş satırları okunamadı"));
    const TFaturaBaslikRec &h = doc->header;
    const bool m16 = guidMode();
    const Keys k = keys();
    lines << QStringLiteral("Set DateFormat DMY") << kDeclarations << kOrderDeclarations;
    lines << QStringLiteral("Set @BelgeNo = ") + kSeri
          << QStringLiteral("Set @EvrakSira = ISNULL((SELECT MAX(sip_evrakno_sira) from SIPARISLER WHERE "
                            "sip_evrakno_seri = @BelgeNo), 0) + 1");
    if (m16)
        lines << QStringLiteral("Set @BelgeGUID = NEWID()");
    lines << QStringLiteral("Set @PlasiyerKodu = ") + text(salesmanCode(h.PERSONELID, false));
    lines << partyLines(h, QStringLiteral(" = "));
    if (m16)
        lines << QStringLiteral("Set @EIslemTuru    = (Select cari_efatura_fl from CARI_HESAPLAR WHERE ")
                     + k.column(Kind::Cari) + QStringLiteral(" = ") + Keys::keyOf(Kind::Cari, h.CARIID) + u')';
    lines << headerValueLines(h, QStringLiteral("          = "), -1);
    lines << discountLines(h, QStringLiteral("          = ")) << QStringLiteral("Set @Satir             = -1");

    const Editions edition = MikroTables::edition(FMikro16, FMikro17);
    for (const TFaturaSatirRec &l : doc->lines) {
        lines << QStringLiteral("Set @Satir      = @Satir + 1") << QStringLiteral("Set @Miktar     =") + number(l.MIKTARI)
              << QStringLiteral("Set @Fiat       = ") + number(l.FIYATI)
              << QStringLiteral("Set @Birim      = ") + text(ShortWideArrayToStr(l.BIRIM))
              << QStringLiteral("Set @FaturaKDV  = ") + number(l.KDVTUTARI)
              << QStringLiteral("Set @NetTutar   = @Miktar * @Fiat")
              << QStringLiteral("Set @SatirIndirim = Round(@Miktar * @Fiat * @IndirimYuzde / 100.00, 4)")
              << QStringLiteral("Set @KDVInt = ") + integer(KDVPointer(l.KDV));
        lines << productLines(l.STOKID, WideArrayToStr(l.STOKGUID), true);
        lines << QStringLiteral("Set @BirimRef = 1") << unitPointerLines();

        SqlInsert sip(MikroTables::table(QStringLiteral("SIPARISLER")), edition);
        sip.add(QStringLiteral("sip_Guid"), QStringLiteral("NEWID()"))
            .add(QStringLiteral("sip_DBCno"), QStringLiteral("0"))
            .add(QStringLiteral("sip_RECid_DBCno"), QStringLiteral("0"))
            .add(QStringLiteral("sip_RECid_RECno"), QStringLiteral("@Ind"));
        addAll(sip, QStringLiteral("sip_SpecRECno, sip_iptal"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_fileid"), QStringLiteral("21"));
        addAll(sip, QStringLiteral("sip_hidden, sip_kilitli"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_checksum"), QStringLiteral("''"))
            .add(QStringLiteral("sip_create_user"), QStringLiteral("1"))
            .add(QStringLiteral("sip_create_date"), QStringLiteral("@FaturaTarihi"))
            .add(QStringLiteral("sip_lastup_user"), QStringLiteral("1"))
            .add(QStringLiteral("sip_lastup_date"), QStringLiteral("@FaturaTarihi"))
            .add(QStringLiteral("sip_special1"), QStringLiteral("@FaturaOzelKod"));
        addAll(sip, QStringLiteral("sip_special2, sip_special3"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_tarih, sip_teslim_tarih"), QStringLiteral("@FaturaTarihi"));
        addAll(sip, QStringLiteral("sip_tip, sip_cins"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_evrakno_seri"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("sip_evrakno_sira"), QStringLiteral("@EvrakSira"))
            .add(QStringLiteral("sip_satirno"), QStringLiteral("@Satir"))
            .add(QStringLiteral("sip_belgeno"), QStringLiteral("@FaturaNo"))
            .add(QStringLiteral("sip_belge_tarih"), QStringLiteral("@FaturaTarihi"))
            .add(QStringLiteral("sip_satici_kod"), QStringLiteral("''"))
            .add(QStringLiteral("sip_musteri_kod"), QStringLiteral("@FaturaMusteri"))
            .add(QStringLiteral("sip_stok_kod"), QStringLiteral("@StokKodu"))
            .add(QStringLiteral("sip_b_fiyat"), QStringLiteral("@Fiat"))
            .add(QStringLiteral("sip_miktar"), QStringLiteral("@Miktar"))
            .add(QStringLiteral("sip_teslim_miktar"), QStringLiteral("0"))
            .add(QStringLiteral("sip_tutar"), QStringLiteral("@NetTutar"))
            .add(QStringLiteral("sip_iskonto_1"), QStringLiteral("@SatirIndirim"));
        addAll(sip, numbered(QStringLiteral("sip_iskonto_"), 2, 6) + numbered(QStringLiteral("sip_masraf_"), 1, 4),
               QStringLiteral("0"));
        sip.add(QStringLiteral("sip_vergi_pntr"), QStringLiteral("@KDVInt"))
            .add(QStringLiteral("sip_vergi"), QStringLiteral("@FaturaKDV"));
        addAll(sip, QStringLiteral("sip_masvergi_pntr, sip_masvergi, sip_opno"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_aciklama"), QStringLiteral("''")).add(QStringLiteral("sip_depono"), QStringLiteral("@CikisDepo"));
        addAll(sip, QStringLiteral("sip_OnaylayanKulNo, sip_vergisiz_fl, sip_kapat_fl, sip_doviz_cinsi"),
               QStringLiteral("0"));
        addAll(sip, QStringLiteral("sip_doviz_kuru, sip_alt_doviz_kuru, sip_adresno"), QStringLiteral("1"));
        sip.add(QStringLiteral("sip_teslimturu"), QStringLiteral("''"));
        addAll(sip,
               QStringList{QStringLiteral("sip_cagrilabilir_fl")} + numbered(QStringLiteral("sip_iskonto"), 1, 6)
                   + numbered(QStringLiteral("sip_masraf"), 1, 4),
               QStringLiteral("1"));
        addAll(sip, numbered(QStringLiteral("sip_isk"), 1, 6) + numbered(QStringLiteral("sip_mas"), 1, 4),
               QStringLiteral("0"));
        addAll(sip, QStringLiteral("sip_aciklama2, sip_Exp_Imp_Kodu"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_kar_orani, sip_durumu, sip_planlananmiktar"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_parti_kodu"), QStringLiteral("''"))
            .add(QStringLiteral("sip_lot_no"), QStringLiteral("0"))
            .add(QStringLiteral("sip_projekodu"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_degisti, sip_firmano, sip_subeno"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_birim_pntr"), QStringLiteral("@BirimRef"))
            .add(QStringLiteral("sip_promosyon_fl"), QStringLiteral("0"));
        addAll(sip, QStringLiteral("sip_cari_sormerk, sip_stok_sormerk"), QStringLiteral("''"));
        sip.add(QStringLiteral("sip_cari_grupno"), QStringLiteral("0"));
        const QString nullUid = QStringLiteral("'00000000-0000-0000-0000-000000000000'");
        addAll(sip, QStringLiteral("sip_prosip_uid, sip_stal_uid, sip_teklif_uid"), nullUid);
        sip.add(QStringLiteral("sip_fiyat_liste_no"), QStringLiteral("1"));
        addAll(sip, QStringLiteral("sip_Otv_Pntr, sip_Otv_Vergi, sip_otvtutari, sip_OtvVergisiz_Fl"), QStringLiteral("0"));
        sip.add(QStringLiteral("sip_paket_kod"), QStringLiteral("''"))
            .add(QStringLiteral("sip_Rez_uid"), nullUid)
            .add(QStringLiteral("sip_harekettipi"), QStringLiteral("0"))
            .add(QStringLiteral("sip_yetkili_uid"), nullUid)
            .add(QStringLiteral("sip_kapatmanedenkod"), QStringLiteral("''"))
            .add(QStringLiteral("sip_gecerlilik_tarihi"), QStringLiteral("-1"))
            .add(QStringLiteral("sip_onodeme_evrak_tip"), QStringLiteral("'0'"))
            .add(QStringLiteral("sip_onodeme_evrak_seri"), QStringLiteral("''"));
        addAll(sip, QStringLiteral("sip_onodeme_evrak_sira, sip_rezervasyon_miktari, sip_rezerveden_teslim_edilen"),
               QStringLiteral("0"));
        addAll(sip, numbered(QStringLiteral("sip_HareketGrupKodu"), 1, 3), QStringLiteral("''"));
        addAll(sip,
               numbered(QStringLiteral("sip_Olcu"), 1, 5)
                   + QStringList{QStringLiteral("sip_FormulMiktarNo"), QStringLiteral("sip_FormulMiktar"),
                                 QStringLiteral("sip_satis_fiyat_doviz_cinsi")},
               QStringLiteral("0"));
        sip.add(QStringLiteral("sip_satis_fiyat_doviz_kuru"), QStringLiteral("1"));
        lines << wideLines(sip, QStringLiteral(" VALUES(")) << QString();
    }
}

// --- warehouse transfers

void TkvMikroDataMod::ReadDepoHareket(TDepoHareketTip, TStream &S)
{
    S.SetPosition(0);
    if (S.Size() < qint64(sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec)))
        return;
    const TDepoHareketBaslikRec head = S.ReadRecord<TDepoHareketBaslikRec>();
    // A transport retry must not move the stock twice: while CHECKBELGE is
    // on, the duplicate log holds every transfer booked. A failure reaches
    // the transport.
    ImportPolicy policy = ImportPresets::transfer(head);
    policy.logRow = FCheckBelge;
    policy.salesman = QString::number(head.DEPOID);
    policy.archiveSuffix = policy.failureSuffix = QStringLiteral("_DEPOHAREKET.SQL");
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) { depoHareketScript(S, lines); });
}

void TkvMikroDataMod::depoHareketScript(TStream &S, QStringList &lines)
{
    const std::optional<TDepoHareketDocument> doc = ReadDepoHareketDocument(S);
    if (!doc || doc->lines.empty())
        throw KvError(QStringLiteral("Depo hareketi satırları okunamadı"));
    const TDepoHareketBaslikRec &h = doc->header;
    const bool m16 = guidMode();
    const Keys k = keys();
    lines << QStringLiteral("Set DateFormat DMY") << QStringLiteral("Declare")
          << QStringLiteral("  @Ind Int, @StokKodu VarChar(50), @Cinsi VarChar(50), @Miktar Float, @StokGUID VarChar(64),")
          << QStringLiteral("  @GirisDepo Int, @CikisDepo Int, @BelgeNo VarChar(16), @SeriNo VarChar(16),")
          << QStringLiteral("  @EvrakSira Int, @Satir Int, @Fiat decimal(18, 4), @KDVInt Int, @Birim VarChar(50),")
          << QStringLiteral("  @BirimRef Int, @B1 VarChar(32), @B2 VarChar(32), @B3 VarChar(32), @B4 VarChar(32),")
          << QStringLiteral("  @SoforAdi VarChar(32), @SoforSoyadi VarChar(32), @SoforTCKNo VarChar(32), @SoforUUID "
                            "VarChar(64), @Plaka varChar(32)");
    // The handheld knows the warehouses by their mapping ids.
    lines << QStringLiteral(" -- ") + integer(h.KARTNO) + QStringLiteral(" Kart Nolu Depo Hareket BASLIK")
          << QStringLiteral("Set @CikisDepo = ") + codeOf(k, Kind::Depo, QStringLiteral("dep_no"), h.DEPOID)
          << QStringLiteral("Set @GirisDepo = ") + codeOf(k, Kind::Depo, QStringLiteral("dep_no"), h.GIRDEPOID)
          << QStringLiteral("Set @SeriNo = 'KV'")
          << QStringLiteral("Set @EvrakSira = (Select IsNull(Max(sth_evrakno_sira), 0) + 1 FROM STOK_HAREKETLERI)")
          << QStringLiteral("Set @SeriNo = Convert(Varchar(6), @SeriNo + Convert(VarChar, @EvrakSira))")
          << QStringLiteral("Set @Satir = 1");
    lines << QStringLiteral("Set @SoforAdi = ") + text(FSoforAdi)
          << QStringLiteral("Set @SoforSoyadi = ") + text(FSoforSoyadi)
          << QStringLiteral("Set @SoforTCKNo = ") + text(FSoforTCKNo)
          << QStringLiteral("Set @SoforUUID = ")
                 + (FSoforUUID.trimmed().isEmpty() ? QStringLiteral("NULL") : text(FSoforUUID))
          << QStringLiteral("Set @Plaka = ") + text(FPlaka);

    SthValues v;
    v.tip = QStringLiteral("2");
    v.cins = QStringLiteral("6");
    v.evrakTip = QStringLiteral("2");
    v.seri = v.belgeNo = QStringLiteral("@SeriNo");
    v.iskMas1 = QStringLiteral("1");
    v.cariKodu = v.iskonto1 = QStringLiteral("''");
    v.iskonto1 = v.vergi = v.fatRecNo = v.fiyatListeNo = v.tevkifat = QStringLiteral("0");
    v.fisTarihi = kToday;
    v.fatUid.clear();
    v.menuNo = QStringLiteral("61190");
    const Editions edition = MikroTables::edition(FMikro16, FMikro17);
    for (const TDepoHareketSatirRec &l : doc->lines) {
        lines << QStringLiteral("Set @KDVInt = ") + integer(KDVPointer(l.KDV));
        lines << productLines(l.STOKID, WideArrayToStr(l.STOKGUID), false);
        lines << QStringLiteral("Set @Fiat = ") + number(l.FIYATI) << QStringLiteral("Set @Miktar =") + number(l.MIKTAR)
              << QStringLiteral("Set @Birim = ") + text(ShortWideArrayToStr(l.BIRIM)) << QStringLiteral("Set @BirimRef = 1")
              << unitPointerLines();
        lines << stokHareketLines(edition, v) << QStringLiteral("Set @Satir = @Satir + 1") << QString();
    }
    if (!m16)
        return;
    SqlInsert e(MikroTables::table(QStringLiteral("E_IRSALIYE_DETAYLARI")), edition);
    const QString empty = QStringLiteral("''");
    e.add(QStringLiteral("eir_Guid"), QStringLiteral("NEWID()"));
    addAll(e, QStringLiteral("eir_DBCno, eir_SpecRECno, eir_iptal"), QStringLiteral("0"));
    e.add(QStringLiteral("eir_fileid"), QStringLiteral("614"));
    addAll(e, QStringLiteral("eir_hidden, eir_kilitli, eir_degisti, eir_checksum"), QStringLiteral("0"));
    e.add(QStringLiteral("eir_create_user"), QStringLiteral("4"))
        .add(QStringLiteral("eir_create_date"), QStringLiteral("GETDATE()"))
        .add(QStringLiteral("eir_lastup_user"), QStringLiteral("0"))
        .add(QStringLiteral("eir_lastup_date"), QStringLiteral("NULL"));
    addAll(e, QStringLiteral("eir_special1, eir_special2, eir_special3"), empty);
    e.add(QStringLiteral("eir_firma_no"), QStringLiteral("0"))
        .add(QStringLiteral("eir_evrak_tip"), QStringLiteral("2"))
        .add(QStringLiteral("eir_tipi"), QStringLiteral("3"))
        .add(QStringLiteral("eir_evrakno_seri"), QStringLiteral("@SeriNo"))
        .add(QStringLiteral("eir_evrakno_sira"), QStringLiteral("@EvrakSira"))
        .add(QStringLiteral("eir_gib_seri"), empty)
        .add(QStringLiteral("eir_gib_sira"), QStringLiteral("0"))
        .add(QStringLiteral("eir_pozisyon"), QStringLiteral("0"))
        .add(QStringLiteral("eir_uuid"), QStringLiteral("NEWID()"));
    addAll(e, QStringLiteral("eir_mVkn, eir_tasiyici_firma_kodu"), empty);
    e.add(QStringLiteral("eir_sofor_uid"), QStringLiteral("@SoforUUID"))
        .add(QStringLiteral("eir_sofor2_uid"), QStringLiteral("'00000000-0000-0000-0000-000000000000'"))
        .add(QStringLiteral("eir_tasiyici_arac_plaka"), QStringLiteral("@Plaka"));
    addAll(e, QStringLiteral("eir_tasiyici_dorse_plaka1, eir_tasiyici_dorse_plaka2"), empty);
    e.add(QStringLiteral("eir_stok_konsinye"), QStringLiteral("0"));
    addAll(e, QStringLiteral("eir_toptanci_firma_kodu, eir_bayi_firma_kodu"), empty);
    e.add(QStringLiteral("eir_sofor_adi"), QStringLiteral("@SoforAdi"))
        .add(QStringLiteral("eir_sofor_soyadi"), QStringLiteral("@SoforSoyadi"));
    addAll(e, QStringLiteral("eir_sofor2_adi, eir_sofor2_soyadi, eir_matbu_belgeno"), empty);
    e.add(QStringLiteral("eir_matbu_tarih"), kToday)
        .add(QStringLiteral("eir_sofor_tckn"), QStringLiteral("@SoforTCKNo"))
        .add(QStringLiteral("eir_sofor2_tckn"), empty)
        .add(QStringLiteral("eir_eirs_olrk_gonderilsin"), QStringLiteral("0"));
    addAll(e, QStringLiteral("eir_kargo_no, eir_asama_no, eir_tasima_yontemi, eir_arac_tipi, eir_guzergah_kodu, "
                             "eir_detay_bilgi"),
           empty);
    addAll(e, QStringLiteral("eir_baslama_zamani, eir_bitis_zamani"), QStringLiteral("GETDATE()"));
    e.add(QStringLiteral("eir_normal_iade"), QStringLiteral("0")).add(QStringLiteral("eir_tip"), QStringLiteral("2"));
    InsertLayout wide;
    wide.open = QStringLiteral("(\r\n");
    wide.select = QStringLiteral("\r\nSELECT\r\n");
    wide.lineGroups = {1, 4};
    wide.lineIndent = QStringLiteral("    ");
    wide.valueComments = true;
    lines << e.text(wide).split(QStringLiteral("\r\n"));
}

// --- collections

namespace {
// A collection line's kind in Mikro: the account movement's cha_cinsi, the
// portfolio row's sck_tip and sck_nerede_cari_cins, the portfolio prefix.
struct Odeme {
    int chaCinsi;
    int sckTip;
    int neredeCins;
    const char *prefix;
};
const Odeme kCek{1, 0, 4, "MC"}, kSenet{2, 1, 4, "MS"}, kVisa{19, 6, 2, "MK"};

QString dateTimeOf(TDateTime value, const char *what)
{
    return QStringLiteral("Convert(DateTime, ")
           + ImportSql::dateTime(SqlDialect::MSSQL, ImportSql::checkedDateTime(value, QLatin1String(what)),
                                 QStringLiteral("dd.mm.yyyy hh:nn:ss"))
           + u')';
}

QString dateOf(TDateTime value, const char *what)
{
    return ImportSql::dateTime(SqlDialect::MSSQL, ImportSql::checkedDateTime(value, QLatin1String(what)),
                               QStringLiteral("dd.mm.yyyy"));
}
} // namespace

void TkvMikroDataMod::ReadCariIslem(int, TStream &S)
{
    S.SetPosition(0);
    if (S.Size() < qint64(sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec)))
        return;
    const TCariIslemBaslikRec head = S.ReadRecord<TCariIslemBaslikRec>();
    // Lines of other kinds only: nothing is checked, logged, archived or run.
    try {
        const std::optional<TCariIslemDocument> doc = ReadCariIslemDocument(S);
        if (!doc || std::none_of(doc->lines.begin(), doc->lines.end(), [](const TCariIslemSatirRec &l) {
                return l.lineKind >= int(CollectionLineKind::Cash) && l.lineKind <= int(CollectionLineKind::Card);
            }))
            return;
    } catch (const KvError &) {
        // A broken stream is filed by the run below.
    }
    // A collection whose cheque, note or card blocks are not all there is
    // refused whole: nothing is booked without its cheque or card. Mikro logs
    // a collection under the collection module and a failure reaches the
    // caller after it is filed.
    ImportPolicy policy = ImportPresets::collection(head);
    policy.key.modul = KVModul::Tahsilat;
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::ErpLookup;
    // Without CHECKBELGE the collection is neither tested nor logged.
    policy.logRow = FCheckBelge;
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) { tahsilatScript(S, lines); });
}

void TkvMikroDataMod::tahsilatScript(TStream &S, QStringList &lines)
{
    const std::optional<TCariIslemDocument> doc = ReadCariIslemDocument(S);
    if (!doc)
        return;
    const TCariIslemBaslikRec &h = doc->header;
    const auto counted = [&](CollectionLineKind kind) {
        return std::count_if(doc->lines.begin(), doc->lines.end(),
                             [&](const TCariIslemSatirRec &l) { return l.lineKind == int(kind); });
    };
    if (qint64(doc->cheques.size()) < counted(CollectionLineKind::Cheque)
        || qint64(doc->notes.size()) < counted(CollectionLineKind::Note)
        || qint64(doc->cards.size()) < counted(CollectionLineKind::Card))
        throw KvError(QStringLiteral("Tahsilatın çek, senet veya kredi kartı bilgileri eksik; tahsilat aktarılmadı"));
    const bool m16 = guidMode();
    const Keys k = keys();
    QStringList script{
        QStringLiteral("Set DateFormat DMY"), QStringLiteral("Declare"),
        QStringLiteral("  @IND Int, @RecNo Int, @Aciklama VarChar(40), @Tarih DateTime, @Zaman DateTime,"),
        QStringLiteral("  @CariID Int, @Firma VarChar(64), @Tutar Decimal(18, 2),"),
        QStringLiteral("  @KayitTarihi DateTime, @IslemTuru Int, @CHATip Int, @CHACinsi Int, @Kasa VarChar(25),"),
        QStringLiteral("  @Vade Int, @SiraNo Int, @VadeTarih DateTime, @Adres1 VarChar(50), @Adres2 VarChar(50), "
                       "@Sehir VarChar(30), "),
        QStringLiteral("  @Banka VarChar(25), @Sube varChar(50), @HesapNo varChar(30), @KesideEden varChar(50),"),
        QStringLiteral("  @KesideYeri VarChar(14), @PortfoyNo VarChar(25), @TempInt Int, @KesideTarihi DateTime,"),
        QStringLiteral("  @VergiDairesi varChar(40), @VergiNo VarChar(40), @BelgeNo VarChar(25), @BelgeGUID VarChar(64)"),
        QString(), QStringLiteral("Set @SiraNo      = 0"), QStringLiteral("Set @BelgeGUID   = NEWID()"),
        QStringLiteral("Set @IND         = ISNULL((Select MAX(cha_evrakno_sira) From CARI_HESAP_HAREKETLERI), 0) + 1")};

    // The customer and the cash desk through the mapping; an unknown cash
    // desk gives the code 1.
    const QString firma = QStringLiteral("Set @Firma        = ")
                          + codeOf(k, Kind::Cari, QStringLiteral("cari_kod"), h.CARIID);
    const QString kasa = QStringLiteral("Set @Kasa        = IsNull(")
                         + codeOf(k, Kind::Kasa, QStringLiteral("kas_kod"), h.KASAID) + QStringLiteral(", 1)");
    const QString recNo = QStringLiteral(
        "Set @RecNo        = ISNULL((Select IsNull(Max(cha_RECid_RECno), 0) From CARI_HESAP_HAREKETLERI), 0) + 1");
    const QString aciklama = QStringLiteral("Set @Aciklama     = Convert(VarChar(40), 'KORVANE')");
    const QString kayit = QStringLiteral("Set @KayitTarihi  = ") + dateTimeOf(h.KAYITTARIHI, "KAYITTARIHI");
    const QString tarih = QStringLiteral("Set @Tarih        = ") + dateTimeOf(h.TARIH, "TARIH");
    const QString cari = QStringLiteral("Set @CariID       = ") + integer(h.CARIID);
    const QString vadeOfVadeTarih =
        QStringLiteral("Set @Vade         = CAST(REPLACE(CONVERT(VarChar(10), @VadeTarih, 102), '.', '') AS INT)");
    const Editions edition = MikroTables::edition(FMikro16, FMikro17);

    const auto movement = [&](bool portfolio, bool card) {
        ChaValues v;
        v.guid = QStringLiteral("newID()");
        v.checkSum = v.special1 = v.belgeNo = v.saticiKodu = v.ciroCariKodu = v.firmaNo = QStringLiteral("''");
        v.createDate = QStringLiteral("@KayitTarihi");
        v.lastupDate = QStringLiteral("GetDate()");
        v.tarih = QStringLiteral("@Tarih");
        v.satirNo = QStringLiteral("@SiraNo");
        v.seri = kSeri;
        v.sira = QStringLiteral("@IND");
        v.kod = QStringLiteral("@Firma");
        v.kasaHizmet = QStringLiteral("4");
        v.kasaHizkod = QStringLiteral("@Kasa");
        v.meblag = v.araToplam = QStringLiteral("@Tutar");
        v.vade = QStringLiteral("@Vade");
        v.fisTarih = v.iskonto = v.vergi = v.tevkifatToplam = v.eIslemTuru = QStringLiteral("0");
        v.trefNo = portfolio ? QStringLiteral("@PortfoyNo") : QStringLiteral("''");
        // The card receipt's movement has no trade kind.
        v.ticaretTuru = !card;
        v.mikro17Columns = false;
        return cariHareketLines(edition, v);
    };

    const auto portfolio = [&](const Odeme &o, bool senet) {
        const QString prefix = QLatin1String(o.prefix);
        QStringList out{
            QStringLiteral("Set @TempInt      = ISNULL((Select MAX(CAST(RIGHT(cha_trefno, 8) AS Int)) from "
                           "CARI_HESAP_HAREKETLERI Where cha_trefno LIKE '")
                + prefix + QStringLiteral("%'), 0) + 1"),
            QStringLiteral("Set @PortfoyNo    = '") + prefix
                + QStringLiteral("-000-000-' + CAST(DATEPART(year, GetDate()) AS VARCHAR) + '-' + "),
            QStringLiteral("   REPLICATE('0', 8 - DATALENGTH(CAST(@TempInt AS VarChar))) + CAST(@TempInt AS VarChar)"),
            QString()};
        out << movement(true, &o == &kVisa) << QString();
        if (!m16)
            out << QStringLiteral("Set @RecNo          = ISNULL((Select IsNull(Max(sck_RECid_RECno), 0) From "
                                  "ODEME_EMIRLERI), 0) + 1");
        out << QString();
        SqlInsert sck(MikroTables::table(QStringLiteral("ODEME_EMIRLERI")), edition);
        sck.add(QStringLiteral("sck_Guid"), QStringLiteral("NEWID()"))
            .add(QStringLiteral("sck_DBCno"), QStringLiteral("0"))
            .add(QStringLiteral("sck_RECid_DBCno"), QStringLiteral("0"))
            .add(QStringLiteral("sck_RECid_RECno"), QStringLiteral("@RecNo"));
        addAll(sck, QStringLiteral("sck_SpecRECno, sck_iptal"), QStringLiteral("0"));
        sck.add(QStringLiteral("sck_fileid"), QStringLiteral("54"));
        addAll(sck, QStringLiteral("sck_hidden, sck_kilitli, sck_degisti, sck_checksum"), QStringLiteral("0"));
        sck.add(QStringLiteral("sck_create_user"), QStringLiteral("1"))
            .add(QStringLiteral("sck_create_date"), QStringLiteral("GetDate()"))
            .add(QStringLiteral("sck_lastup_user"), QStringLiteral("1"))
            .add(QStringLiteral("sck_lastup_date"), QStringLiteral("GetDate()"));
        addAll(sck, numbered(QStringLiteral("sck_special"), 1, 3), QStringLiteral("''"));
        addAll(sck, QStringLiteral("sck_firmano, sck_subeno"), QStringLiteral("0"));
        sck.add(QStringLiteral("sck_tip"), integer(o.sckTip))
            .add(QStringLiteral("sck_refno"), QStringLiteral("@PortfoyNo"))
            .add(QStringLiteral("sck_bankano"), QStringLiteral("@Banka"))
            .add(QStringLiteral("sck_borclu"), QStringLiteral("@KesideEden"))
            .add(QStringLiteral("sck_vdaire_no"), QStringLiteral("@VergiNo"))
            .add(QStringLiteral("sck_vade"), QStringLiteral("@VadeTarih"))
            .add(QStringLiteral("sck_tutar"), QStringLiteral("@Tutar"));
        addAll(sck, QStringLiteral("sck_doviz, sck_odenen, sck_degerleme_islendi"), QStringLiteral("0"));
        sck.add(QStringLiteral("sck_banka_adres1"), senet ? QStringLiteral("@Adres1") : QStringLiteral("@Banka"))
            .add(QStringLiteral("sck_sube_adres2"), senet ? QStringLiteral("@Adres2") : QStringLiteral("@Sube"))
            .add(QStringLiteral("sck_borclu_tel"), QStringLiteral("''"))
            .add(QStringLiteral("sck_hesapno_sehir"), senet ? QStringLiteral("@Sehir") : QStringLiteral("@HesapNo"))
            .add(QStringLiteral("sck_no"), QStringLiteral("@BelgeNo"))
            .add(QStringLiteral("sck_duzen_tarih"), QStringLiteral("@KesideTarihi"))
            .add(QStringLiteral("sck_sahip_cari_cins"), QStringLiteral("0"))
            .add(QStringLiteral("sck_sahip_cari_kodu"), QStringLiteral("@Firma"))
            .add(QStringLiteral("sck_sahip_cari_grupno"), QStringLiteral("0"))
            .add(QStringLiteral("sck_nerede_cari_cins"), integer(o.neredeCins))
            .add(QStringLiteral("sck_nerede_cari_kodu"), QStringLiteral("'02'"))
            .add(QStringLiteral("sck_nerede_cari_grupno"), QStringLiteral("0"))
            .add(QStringLiteral("sck_ilk_hareket_tarihi"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("sck_ilk_evrak_seri"), kSeri)
            .add(QStringLiteral("sck_ilk_evrak_sira_no"), QStringLiteral("@IND"))
            .add(QStringLiteral("sck_ilk_evrak_satir_no"), QStringLiteral("@SiraNo"))
            .add(QStringLiteral("sck_son_hareket_tarihi"), QStringLiteral("@Tarih"))
            .add(QStringLiteral("sck_doviz_kur"), QStringLiteral("1"));
        addAll(sck, QStringLiteral("sck_sonpoz, sck_imza"), QStringLiteral("0"));
        sck.add(QStringLiteral("sck_srmmrk"), QStringLiteral("''")).add(QStringLiteral("sck_kesideyeri"), QStringLiteral("@KesideYeri"));
        addAll(sck, QStringLiteral("Sck_TCMB_Banka_kodu, Sck_TCMB_Sube_kodu, Sck_TCMB_il_kodu"), QStringLiteral("''"));
        addAll(sck,
               QStringLiteral("SckTasra_fl, sck_projekodu, sck_masraf1, sck_masraf1_isleme, sck_masraf2, "
                              "sck_masraf2_isleme, sck_odul_katkisi_tutari, sck_servis_komisyon_tutari, "
                              "sck_erken_odeme_faiz_tutari, sck_odul_katkisi_tutari_islendi_fl, "
                              "sck_servis_komisyon_tutari_islendi_fl, sck_erken_odeme_faiz_tutari_islendi_fl, "
                              "sck_kredi_karti_tipi, sck_taksit_sayisi, sck_kacinci_taksit"),
               QStringLiteral("0"));
        addAll(sck, QStringLiteral("sck_uye_isyeri_no, sck_kredi_karti_no, sck_provizyon_kodu"), QStringLiteral("''"));
        InsertLayout wide = InsertLayout::valuesForm();
        wide.open = QStringLiteral("(\r\n");
        wide.values = QStringLiteral("\r\nVALUES(\r\n");
        wide.lineGroups = {5};
        wide.valueComments = true;
        out << sck.text(wide).split(QStringLiteral("\r\n")) << QString();
        return out;
    };

    bool any = false;
    for (const TCariIslemSatirRec &l : doc->lines) {
        if (l.lineKind != int(CollectionLineKind::Cash))
            continue;
        any = true;
        script << QStringLiteral("Set @SiraNo      = @SiraNo + 1") << kasa;
        if (!m16)
            script << recNo;
        script << aciklama << QString() << kayit << tarih << cari << QString() << firma
               << QStringLiteral("Set @Tutar       = ") + number(l.TUTAR) << QString()
               << QStringLiteral("Set @IslemTuru   = 1") << QStringLiteral("Set @CHATip      = 1")
               << QStringLiteral("Set @CHACinsi    = 0")
               << QStringLiteral("Set @Vade        = CAST(REPLACE(CONVERT(VarChar(10), @Tarih, 102), '.', '') AS INT)")
               << QString() << movement(false, false) << QString();
    }
    const auto begin = [&]() {
        any = true;
        script << QStringLiteral("Set @SiraNo       = @SiraNo + 1");
        if (!m16)
            script << recNo;
        script << QString();
    };
    for (const TCekRec &c : doc->cheques) {
        begin();
        script << QStringLiteral("Set @Banka        = ") + text(WideArrayToStr(c.BANKA))
               << QStringLiteral("Set @Sube         = ") + text(WideArrayToStr(c.SUBE))
               << QStringLiteral("Set @BelgeNo      = ") + text(WideArrayToStr(c.BELGENO))
               << QStringLiteral("Set @HesapNo      = ") + text(WideArrayToStr(c.HESAPNO))
               << QStringLiteral("Set @KesideEden   = ") + text(WideArrayToStr(c.KESIDEEDEN))
               << QStringLiteral("Set @KesideYeri   = ") + text(WideArrayToStr(c.KESIDEYERI))
               << QStringLiteral("Set @KesideTarihi = ") + dateOf(c.KESIDETARIHI, "KESIDETARIHI")
               << QStringLiteral("Set @VadeTarih    = ") + dateTimeOf(c.VADE, "VADE") << kayit << tarih << cari
               << QStringLiteral("Set @Tutar        = ") + number(c.TUTARI) << QString() << firma
               << QStringLiteral("Set @IslemTuru    = 1") << QStringLiteral("Set @CHATip       = 1")
               << QStringLiteral("Set @CHACinsi     = 1") << vadeOfVadeTarih << QStringLiteral("Set @VergiDairesi = ''")
               << QStringLiteral("Set @VergiNo      = ''") << kasa << aciklama << QString() << portfolio(kCek, false);
    }
    for (const TSenetRec &n : doc->notes) {
        begin();
        script << QStringLiteral("Set @Banka        = ''") << QStringLiteral("Set @Sube         = ''")
               << QStringLiteral("Set @HesapNo      = ''")
               << QStringLiteral("Set @KesideEden   = ") + text(WideArrayToStr(n.KESIDEEDEN))
               << QStringLiteral("Set @KesideYeri   = ") + text(WideArrayToStr(n.KESIDEYERI))
               << QStringLiteral("Set @KesideTarihi = ") + dateOf(n.KESIDETARIHI, "KESIDETARIHI")
               << QStringLiteral("Set @VadeTarih    = ") + dateTimeOf(n.VADE, "VADE") << kayit << tarih
               << QStringLiteral("Set @BelgeNo      = ") + text(WideArrayToStr(n.BELGENO))
               << QStringLiteral("Set @VergiDairesi = ") + text(WideArrayToStr(n.VERGIDAIRESI))
               << QStringLiteral("Set @VergiNo      = ") + text(WideArrayToStr(n.VERGINOSU)) << cari
               << QStringLiteral("Set @Tutar        = ") + number(n.TUTARI)
               << QStringLiteral("Set @Adres1       = ") + text(WideArrayToStr(n.ADRES1))
               << QStringLiteral("Set @Adres2       = ") + text(WideArrayToStr(n.ADRES2))
               << QStringLiteral("Set @Sehir        = ") + text(WideArrayToStr(n.SEHIR)) << QString() << firma << kasa
               << aciklama << QStringLiteral("Set @IslemTuru    = 1") << QStringLiteral("Set @CHATip       = 1")
               << QStringLiteral("Set @CHACinsi     = 2") << vadeOfVadeTarih << QString() << portfolio(kSenet, true);
    }
    for (const TVisaTahsilatRec &v : doc->cards) {
        begin();
        const QString banka = text(WideArrayToStr(v.BANKAKODU));
        script << QStringLiteral("Set @Banka        = ") + banka
               << QStringLiteral("Set @Sube         = ") + text(WideArrayToStr(v.KARTADI))
               << QStringLiteral("Set @KesideTarihi = ") + dateOf(h.TARIH, "TARIH")
               << QStringLiteral("Set @VadeTarih    = ") + dateTimeOf(h.TARIH, "TARIH") << kayit << tarih
               << QStringLiteral("Set @BelgeNo      = ") + text(WideArrayToStr(v.BELGENO))
               << QStringLiteral("Set @Kasa         = ") + banka << cari
               << QStringLiteral("Set @Tutar        = ") + number(v.TUTARI) << QString()
               << QStringLiteral("Set @HesapNo      = ''") << QStringLiteral("Set @KesideEden   = ''")
               << QStringLiteral("Set @KesideYeri   = ''") << aciklama << firma
               << QStringLiteral("Set @IslemTuru    = 1") << QStringLiteral("Set @CHATip       = 1")
               << QStringLiteral("Set @CHACinsi     = 19") << vadeOfVadeTarih << QStringLiteral("Set @VergiDairesi = ''")
               << QStringLiteral("Set @VergiNo      = ''") << QString() << portfolio(kVisa, false);
    }
    if (any)
        lines << script;
}
