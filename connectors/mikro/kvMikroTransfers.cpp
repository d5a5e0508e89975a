// The warehouse transfer import of the Mikro connector: one handheld transfer
// as one T-SQL script, a transfer stock movement per line and, in the
// version 16 and 17 databases, the transfer's e-waybill row.
#include "kvMikroDM.h"

#include "ImportRunner.h"
#include "ImportScript.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "MikroMovements.h"
#include "MikroTables.h"

using namespace MikroMovements;
using namespace MikroSql;

void TkvMikroDataMod::ReadDepoHareket(TDepoHareketTip, TStream &S)
{
    S.SetPosition(0);
    if (S.Size() < qint64(sizeof(TDepoHareketBaslikRec) + sizeof(TDepoHareketSatirRec)))
        return;
    const TDepoHareketBaslikRec head = S.ReadRecord<TDepoHareketBaslikRec>();
    // A failure reaches the transport.
    ImportPolicy policy = ImportPresets::transfer(head);
    ImportPresets::unlogged(policy);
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
