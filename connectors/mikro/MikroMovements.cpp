/*
 * Writes the INSERT statements for a stock movement and for an account movement, as lists of
 * script lines. Each function passes column and value pairs to a SqlInsert made for the table and
 * edition, then lets wideLines lay them out. Values are SQL text: constants carry their own
 * quotes, the v fields must be ready expressions, and names with @ are variables that the script
 * around the INSERT has to declare and set first. What is written here is read back by the queries
 * of MikroEFatura, so the link, VAT and return columns must keep the meaning those queries give
 * them.
 */
#include "MikroMovements.h"

#include "MikroTables.h"

using namespace MikroSql;

namespace MikroMovements {

// The names are split at commas and trimmed, so a list may have spaces and run over several joined
// literals. An empty list or a trailing comma would add a column with an empty name. The value is
// repeated as it stands for each column.
void addAll(SqlInsert &ins, const QString &columns, const QString &value)
{
    for (const QString &c : columns.split(u','))
        ins.add(c.trimmed(), value);
}

// Both ends are included: the stem sth_isk_mas with 2 and 10 gives nine names, sth_isk_mas2 to
// sth_isk_mas10. If `from` is above `to` the list is empty, and addAll then adds nothing.
QStringList numbered(const QString &stem, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << stem + QString::number(i);
    return out;
}

// Takes the names as they are, without trimming, which suits lists from numbered() joined with
// single names.
void addAll(SqlInsert &ins, const QStringList &columns, const QString &value)
{
    for (const QString &c : columns)
        ins.add(c, value);
}

// Both INSERTs go through this one layout, so a change here alters the look of each. The `values`
// text is put on a line of its own and has to contain the opening bracket of the value list.
// Splitting at the line breaks gives the caller separate lines to place in its script.
QStringList wideLines(const SqlInsert &ins, const QString &values)
{
    InsertLayout wide = InsertLayout::valuesForm();
    wide.open = QStringLiteral("(\r\n");
    wide.values = QStringLiteral("\r\n") + values + QStringLiteral("\r\n");
    wide.lineGroups = {5};
    wide.valueComments = true;
    return ins.text(wide).split(QStringLiteral("\r\n"));
}
// Returns an SQL expression for the ERP code of a mapped id, not the code itself. When the mapping
// table already holds the code column, the mapped key is the answer and no lookup is needed.
// Otherwise the key is wrapped as (SELECT code column FROM ERP table WHERE key column = key), with
// its brackets, so it can stand wherever a single value may.
QString codeOf(const Keys &k, Kind kind, const QString &codeColumn, qint64 id)
{
    const QString mapped = Keys::keyOf(kind, id);
    if (k.column(kind) == codeColumn)
        return mapped;
    return QStringLiteral("(SELECT ") + codeColumn + QStringLiteral(" FROM ") + Keys::erpTable(kind)
           + QStringLiteral(" WHERE ") + k.column(kind) + QStringLiteral(" = ") + mapped + u')';
}

namespace {
// The single quotes belong to the string because it is placed in the SQL as it stands. SQL Server
// accepts the braces when it converts text to a uniqueidentifier.
const QString kEmptyUid = QStringLiteral("'{00000000-0000-0000-0000-000000000000}'");

// The program marks of the version 17 columns.
void mikro17Marks(SqlInsert &ins, const QString &p, const QString &menuNo = QStringLiteral("360025"))
{
    // `p` is the column prefix with its underscore, sth_ or cha_, so one list serves both tables.
    // A mark added here appears in both INSERTs and must exist under both prefixes.
    ins.add(p + QStringLiteral("MainProgramNo"), QStringLiteral("21"))
        .add(p + QStringLiteral("VersionNo"), QStringLiteral("'17.03a'"))
        .add(p + QStringLiteral("MenuNo"), menuNo);
    addAll(ins, numbered(p + QStringLiteral("MikroSpecial"), 1, 3), QStringLiteral("''"));
    ins.add(p + QStringLiteral("ExternalProgramType"), QStringLiteral("0"))
        .add(p + QStringLiteral("ExternalProgramId"), QStringLiteral("''"))
        .add(p + QStringLiteral("Hash"), QStringLiteral("0"));
}
} // namespace


// The script must have set @Ind, @EvrakSira, @Satir, @StokKodu, @Miktar, @Fiat, @BirimRef,
// @KDVInt, @GirisDepo and @CikisDepo before these lines run. They carry what belongs to the single
// line, while `v` carries what the caller fixes when the text is built, such as the series, the
// customer and the link to the invoice.
QStringList stokHareketLines(Editions edition, const SthValues &v)
{
    SqlInsert sth(MikroTables::table(QStringLiteral("STOK_HAREKETLERI")), edition);
    // The GUID is made by the server on insert, as nothing in these lines needs to know it
    // beforehand. The record number comes from @Ind instead. GUID and record number columns are
    // both named here, whatever the edition.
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
    // The first of these markers comes from the caller and numbers 2 to 10 are fixed at 1, so the
    // ranges must start at 2: SQL Server rejects an INSERT that names a column twice.
    addAll(sth, numbered(QStringLiteral("sth_isk_mas"), 2, 10), QStringLiteral("1"));
    addAll(sth, numbered(QStringLiteral("sth_sat_iskmas"), 1, 10), QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_pos_satis, sth_cari_cinsi"), QStringLiteral("0"));
    // Exchange rates of 1 mean the amounts are stored unconverted, in the currency of @Fiat.
    // sth_tutar is the amount before discount: quantity 3 at price 10 stores 30, with the discount
    // kept apart in sth_iskonto1. detaySql divides the two again to get the unit price.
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
    // Only the first discount column can hold an amount, so the six-column sum in detaySql comes
    // to v.iskonto1 for a line written here.
    addAll(sth, numbered(QStringLiteral("sth_iskonto"), 2, 6) + numbered(QStringLiteral("sth_masraf"), 1, 4),
           QStringLiteral("0"));
    // @KDVInt is the VAT pointer and not the percentage. The e-invoice queries translate it, so 18
    // percent needs pointer 4; writing 18 itself would be read back as 20. The VAT amount beside
    // it is the caller's expression and must fit the same rate.
    sth.add(QStringLiteral("sth_vergi_pntr"), QStringLiteral("@KDVInt"))
        .add(QStringLiteral("sth_vergi"), v.vergi);
    addAll(sth, QStringLiteral("sth_masraf_vergi_pntr, sth_masraf_vergi, sth_netagirlik, sth_odeme_op"),
           QStringLiteral("0"));
    sth.add(QStringLiteral("sth_aciklama"), QStringLiteral("'KORVANE'"));
    addAll(sth, QStringLiteral("sth_sip_recid_dbcno, sth_sip_recid_recno, sth_fat_recid_dbcno"), QStringLiteral("0"));
    // In the older databases linesOf finds an invoice's lines by this number, in the GUID ones by
    // sth_fat_uid further down. Both must lead to the same account movement, or the lines are
    // missing from the e-invoice.
    sth.add(QStringLiteral("sth_fat_recid_recno"), v.fatRecNo)
        .add(QStringLiteral("sth_giris_depo_no"), QStringLiteral("@GirisDepo"))
        .add(QStringLiteral("sth_cikis_depo_no"), QStringLiteral("@CikisDepo"))
        .add(QStringLiteral("sth_malkbl_sevk_tarihi"), kToday)
        .add(QStringLiteral("sth_fis_tarihi"), v.fisTarihi);
    addAll(sth, QStringLiteral("sth_fis_sirano, sth_vergisiz_fl"), QStringLiteral("0"));
    // The three cost columns each receive the full product, 30 for quantity 3 at price 10. Like
    // sth_tutar it leaves out discount and VAT.
    addAll(sth, QStringLiteral("sth_maliyet_ana, sth_maliyet_alternatif, sth_maliyet_orjinal"),
           QStringLiteral("@Miktar * @Fiat"));
    sth.add(QStringLiteral("sth_adres_no"), QStringLiteral("1"))
        .add(QStringLiteral("sth_parti_kodu"), QStringLiteral("''"))
        .add(QStringLiteral("sth_lot_no"), QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_kons_recid_dbcno, sth_kons_recid_recno"), QStringLiteral("0"));
    sth.add(QStringLiteral("sth_exim_kodu"), QStringLiteral("''"));
    // The two literals join into one string before the split, so the first must end with its
    // comma; otherwise sth_otvtutari and sth_otvvergisiz_fl would merge into one unknown name.
    addAll(sth,
           QStringLiteral("sth_otv_pntr, sth_otv_vergi, sth_brutagirlik, sth_disticaret_turu, sth_otvtutari, "
                          "sth_otvvergisiz_fl, sth_firmano, sth_subeno, sth_promosyon_fl, sth_cari_grup_no"),
           QStringLiteral("0"));
    addAll(sth, QStringLiteral("sth_plasiyer_kodu, sth_cari_srm_merkezi, sth_stok_srm_merkezi"), QStringLiteral("''"));
    sth.add(QStringLiteral("sth_degisti"), QStringLiteral("0")).add(QStringLiteral("sth_proje_kodu"), QStringLiteral("''"));
    addAll(sth, QStringLiteral("sth_oiv_pntr, sth_oiv_vergi, sth_oivvergisiz_fl"), QStringLiteral("0"));
    // The price list and the withholding type are the caller's SQL text, so an unused one still
    // needs a literal such as 0: an empty string would leave a gap in the value list.
    sth.add(QStringLiteral("sth_fiyat_liste_no"), v.fiyatListeNo)
        .add(QStringLiteral("sth_oivtutari"), QStringLiteral("0"))
        .add(QStringLiteral("sth_Tevkifat_turu"), v.tevkifat);
    addAll(sth, QStringLiteral("sth_nakliyedeposu, sth_nakliyedurumu"), QStringLiteral("0"));
    // An invoice's stock movements point at their account movement.
    sth.addIf(!v.fatUid.isEmpty(), QStringLiteral("sth_fat_uid"), v.fatUid);
    addAll(sth, QStringLiteral("sth_yetkili_recid_dbcno, sth_yetkili_recid_recno, sth_taxfree_fl"),
           QStringLiteral("0"));
    // These identifiers are given a value rather than left out. sth_sip_uid is set the same way
    // below, apart from them because the columns are added in a chosen order.
    addAll(sth, QStringLiteral("sth_kons_uid, sth_yetkili_uid"), kEmptyUid);
    addAll(sth,
           QStringLiteral("sth_ilave_edilecek_kdv, sth_ismerkezi_kodu, sth_HareketGrupKodu1, sth_HareketGrupKodu2"),
           QStringLiteral("''"));
    sth.add(QStringLiteral("sth_sip_uid"), kEmptyUid);
    // Group code 3 stands here while 1 and 2 are in the list above, so look through the whole
    // function before adding a column. The three pieces are joined in order, giving sth_Olcu1 to
    // sth_Olcu5 between the group code and the formula columns.
    addAll(sth, QStringList{QStringLiteral("sth_HareketGrupKodu3")} + numbered(QStringLiteral("sth_Olcu"), 1, 5)
                    + QStringList{QStringLiteral("sth_FormulMiktarNo"), QStringLiteral("sth_FormulMiktar"),
                                  QStringLiteral("sth_eirs_senaryo"), QStringLiteral("sth_eirs_tipi")},
           QStringLiteral("''"));
    sth.add(QStringLiteral("sth_teslim_tarihi"), QStringLiteral("getDate()"));
    addAll(sth, QStringLiteral("sth_matbu_fl, sth_satis_fiyat_doviz_cinsi, sth_satis_fiyat_doviz_kuru"),
           QStringLiteral("''"));
    sth.add(QStringLiteral("sth_birimfiyat"), QStringLiteral("@Fiat"));
    // The marks are added without a condition here, whereas cariHareketLines first asks
    // v.mikro17Columns. The menu number also differs in source: this one comes from the caller,
    // the other uses the default.
    mikro17Marks(sth, QStringLiteral("sth_"), v.menuNo);
    addAll(sth, QStringLiteral("sth_eticaret_kanal_kodu, sth_bagli_ithalat_kodu"), QStringLiteral("''"));
    sth.add(QStringLiteral("sth_tevkifat_sifirlandi_fl"), QStringLiteral("0"));
    return wideLines(sth, QStringLiteral("VALUES ("));
}


// Expects @RecNo, @CHATip, @CHACinsi, @IslemTuru and @Aciklama to be set by the script; everything
// else that varies comes from `v`. For listSql to offer the row as a sale, @IslemTuru must be 63,
// @CHACinsi 6 and v.iade false.
QStringList cariHareketLines(Editions edition, const ChaValues &v)
{
    SqlInsert cha(MikroTables::table(QStringLiteral("CARI_HESAP_HAREKETLERI")), edition);
    // Unlike the stock movement's, this GUID is the caller's expression. The invoice's lines have
    // to repeat it in v.fatUid, so a bare NEWID() in both places would give two different values
    // and break the link.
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
    // One date fills both cha_tarihi, by which listSql filters, and cha_belge_tarih, which it
    // shows, so a listed date lies in the asked range. Series and number together form the BELGENO
    // of the e-invoice, while existsSql compares cha_belge_no; a row written without it won't be
    // recognised as already booked.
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
    // cha_meblag has to include VAT, since baslikSql subtracts cha_vergi4 from it to get the base:
    // 118 with VAT 18 gives 100. Passing the net amount would take the VAT off twice.
    cha.add(QStringLiteral("cha_grupno"), QStringLiteral("0"))
        .add(QStringLiteral("cha_meblag"), v.meblag)
        .add(QStringLiteral("cha_vade"), v.vade)
        .add(QStringLiteral("cha_fis_tarih"), v.fisTarih)
        .add(QStringLiteral("cha_fis_sirano"), QStringLiteral("0"))
        .add(QStringLiteral("cha_ft_iskonto1"), v.iskonto);
    // Slot 1 of the discounts has its value above, so this range starts at 2. VAT slots 1 to 3 are
    // zeroed here and 5 to 7 and on below, leaving slot 4 free for the real amount.
    addAll(cha,
           numbered(QStringLiteral("cha_ft_iskonto"), 2, 6) + numbered(QStringLiteral("cha_ft_masraf"), 1, 4)
               + numbered(QStringLiteral("cha_vergi"), 1, 3),
           QStringLiteral("0"));
    // The movement's VAT goes into this one slot whatever its rate, because baslikSql reads no
    // other. Splitting it over several slots would make KDV too low and MATRAH too high there.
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
    // v.ticaretTuru decides only whether the column is named at all; the value is 0 whenever it
    // is.
    cha.add(QStringLiteral("cha_degisti"), QStringLiteral("0"))
        .addIf(v.ticaretTuru, QStringLiteral("cha_ticaret_turu"), QStringLiteral("0"));
    // The e-invoice queries join the customer on cha_ciro_cari_kodu and not on cha_kod. If
    // v.ciroCariKodu matches no cari_kod, the document is still listed but without a customer
    // code, name or CARIID.
    cha.add(QStringLiteral("cha_ciro_cari_kodu"), v.ciroCariKodu).add(QStringLiteral("cha_firmano"), v.firmaNo);
    // Here the discount markers 1 to 10 are all 0, while the stock movement sets its 2 to 10 to 1,
    // so the two lists can't be shared.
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
    // Covers slots 1 to 10 only; 11 to 20 are added in the block for the version 17 columns.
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
    // Continues the numbered series where the groups above stop: cha_vergi from 11 after 10, and
    // cha_ilave_edilecek_kdv likewise. The ranges must not overlap when one is changed, as a
    // column named twice makes the INSERT fail.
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
    // Stands after the conditional block, so this column is added last with or without the version
    // 17 columns. SqlInsert receives name and value together, which keeps the two lists in step
    // when that block is skipped.
    cha.add(QStringLiteral("cha_disyazilimid"), QStringLiteral("''"));
    return wideLines(cha, QStringLiteral("VALUES ("));
}

} // namespace MikroMovements
