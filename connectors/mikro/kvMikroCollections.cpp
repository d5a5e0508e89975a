// The collection import of the Mikro connector: one handheld collection as
// one T-SQL script, an account movement per cash, cheque, note or card line
// and a portfolio row per cheque, note and card.
#include "kvMikroDM.h"

#include "ImportRunner.h"
#include "ImportScript.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "MikroMovements.h"
#include "MikroTables.h"
#include "ModuleNumbers.h"

#include <algorithm>

using namespace MikroMovements;
using namespace MikroSql;

namespace {
// A collection line's kind in Mikro: the account movement's cha_cinsi, the
// portfolio row's sck_tip and sck_nerede_cari_cins, the portfolio prefix.
struct Odeme {
    int chaCinsi;
    int sckTip;
    int neredeCins;
    const char *prefix;
};
// The portfolio code recognises the card by the address of kVisa, so these objects have to be
// passed on themselves and not as copies. The first numbers, 1, 2 and 19, are the same ones the
// loops below set in @CHACinsi, and the two places have to change together.
const Odeme kCek{1, 0, 4, "MC"}, kSenet{2, 1, 4, "MS"}, kVisa{19, 6, 2, "MK"};

// Gives a T-SQL expression with the day first. It depends on the "Set DateFormat DMY" at the head
// of the script: 03.04.2024 is the 3rd of April there, but would be the 4th of March under a
// month-first setting.
QString dateTimeOf(TDateTime value, const char *what)
{
    return QStringLiteral("Convert(DateTime, ")
           + ImportSql::dateTime(SqlDialect::MSSQL, ImportSql::checkedDateTime(value, QLatin1String(what)),
                                 QStringLiteral("dd.mm.yyyy hh:nn:ss"))
           + u')';
}

// The date without its time and without a Convert around it. The server converts it when it is
// assigned to the DateTime variable @KesideTarihi, so it needs the same day-first setting.
QString dateOf(TDateTime value, const char *what)
{
    return ImportSql::dateTime(SqlDialect::MSSQL, ImportSql::checkedDateTime(value, QLatin1String(what)),
                               QStringLiteral("dd.mm.yyyy"));
}
} // namespace

// Decides whether the stream holds anything to book, sets the policy from its header and leaves
// the rest to the runner, which calls tahsilatScript for the SQL. The document is thus read twice,
// here to look at the line kinds and again when the script is built.
void TkvMikroDataMod::ReadCariIslem(int, TStream &S)
{
    S.SetPosition(0);
    // A stream too short for one header and one line ends here silently, before a record is read
    // from it.
    if (S.Size() < qint64(sizeof(TCariIslemBaslikRec) + sizeof(TCariIslemSatirRec)))
        return;
    // The header is read ahead of the document because the policy is made from it.
    const TCariIslemBaslikRec head = S.ReadRecord<TCariIslemBaslikRec>();
    // Lines of other kinds only: nothing is checked, logged, archived or run.
    try {
        const std::optional<TCariIslemDocument> doc = ReadCariIslemDocument(S);
        // The test takes Cash and Card as the two ends of the accepted range, so the numbering of
        // the kinds matters: a new kind numbered between them would pass as well. A document
        // without lines also stops here, since none_of is true for an empty list.
        if (!doc || std::none_of(doc->lines.begin(), doc->lines.end(), [](const TCariIslemSatirRec &l) {
                return l.lineKind >= int(CollectionLineKind::Cash) && l.lineKind <= int(CollectionLineKind::Card);
            }))
            return;
    } catch (const KvError &) {
        // A broken stream is raised by the run below, with nothing filed.
    }
    // A collection whose cheque, note or card blocks are not all there is
    // refused whole: nothing is booked without its cheque or card. Mikro logs
    // a collection under the collection module and a failure reaches the
    // caller after it is filed.
    ImportPolicy policy = ImportPresets::collection(head);
    policy.key.modul = KVModul::Tahsilat;
    // The ERP decides, once the log has been asked whether it holds the row.
    policy.duplicateCheck = ImportPolicy::DuplicateCheck::LogThenErp;
    // Without CHECKBELGE the collection is neither tested nor logged.
    policy.logRow = FCheckBelge;
    policy.onFailure = ImportPolicy::OnFailure::FileAndRaise;
    // The script is built inside the run and not before it, so that an exception from
    // tahsilatScript, such as the one for missing cheque blocks, falls under the failure policy
    // set above.
    ImportRunner(*this).run(S, policy, [&](QStringList &lines) { tahsilatScript(S, lines); });
}

// Builds the script in a fixed order: declarations, cash lines, cheques, notes, cards. All
// movements share the document number @IND and are told apart by @SiraNo, which goes up by one
// before each: two cash lines and one cheque get the line numbers 1, 2 and 3. The output list is
// touched at the very end, so an exception on the way leaves no half script in it.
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
    // The loops below go over the blocks and not over the lines, so a missing block would drop out
    // unnoticed without this test. Two cheque lines with one cheque block are refused; more blocks
    // than lines pass, and each block is booked. The casts keep the comparison signed, as count_if
    // returns a signed number and size() an unsigned one.
    if (qint64(doc->cheques.size()) < counted(CollectionLineKind::Cheque)
        || qint64(doc->notes.size()) < counted(CollectionLineKind::Note)
        || qint64(doc->cards.size()) < counted(CollectionLineKind::Card))
        throw KvError(QStringLiteral("Tahsilatın çek, senet veya kredi kartı bilgileri eksik; tahsilat aktarılmadı"));
    // Has to agree with the edition chosen below: the old layout has RECno columns filled from
    // @RecNo, and @RecNo is set just when this is false.
    const bool m16 = guidMode();
    const Keys k = keys();
    // The date format comes first because the date texts below are written day first. @IND is one
    // past the highest document number of the whole table, whatever the series, and 1 when the
    // table is empty; it is read once, so that all lines stay in one document. The declared sizes
    // are limits: the server cuts a longer text on assignment without an error, @KesideYeri to 14
    // characters for instance, and rounds @Tutar to two decimals.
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
    // Repeated before each movement, because the insert before it has raised the maximum: after
    // 500 the first movement gets 501 and the next one 502. An empty table gives 1.
    const QString recNo = QStringLiteral(
        "Set @RecNo        = ISNULL((Select IsNull(Max(cha_RECid_RECno), 0) From CARI_HESAP_HAREKETLERI), 0) + 1");
    const QString aciklama = QStringLiteral("Set @Aciklama     = Convert(VarChar(40), 'KORVANE')");
    const QString kayit = QStringLiteral("Set @KayitTarihi  = ") + dateTimeOf(h.KAYITTARIHI, "KAYITTARIHI");
    const QString tarih = QStringLiteral("Set @Tarih        = ") + dateTimeOf(h.TARIH, "TARIH");
    const QString cari = QStringLiteral("Set @CariID       = ") + integer(h.CARIID);
    // Turns the due date into a number of the form yyyymmdd: style 102 writes 15 March 2024 as
    // 2024.03.15, and without the dots it is 20240315. It has to come after @VadeTarih is set for
    // the same block.
    const QString vadeOfVadeTarih =
        QStringLiteral("Set @Vade         = CAST(REPLACE(CONVERT(VarChar(10), @VadeTarih, 102), '.', '') AS INT)");
    const Editions edition = MikroTables::edition(FMikro16, FMikro17);

    // The INSERT of an account movement. The values that differ from line to line are script
    // variables, so the same text serves every kind and takes whatever the Set lines before it
    // have assigned.
    const auto movement = [&](bool portfolio, bool card) {
        ChaValues v;
        v.guid = QStringLiteral("newID()");
        v.checkSum = v.special1 = v.belgeNo = v.saticiKodu = v.ciroCariKodu = v.firmaNo = QStringLiteral("''");
        // The creation date is the one the handheld recorded and not the server's time. The ERP
        // duplicate lookup searches movements by the minute of that date, so GetDate() here would
        // keep it from finding a collection that is already booked.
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
        // Joins the movement to its portfolio row, which carries the same number in sck_refno. The
        // next portfolio number is also searched in this column, so cash leaves it empty and stays
        // out of that numbering.
        v.trefNo = portfolio ? QStringLiteral("@PortfoyNo") : QStringLiteral("''");
        // The card receipt's movement has no trade kind.
        v.ticaretTuru = !card;
        v.mikro17Columns = false;
        return cariHareketLines(edition, v);
    };

    // Writes everything a cheque, note or card needs once its variables are set: the portfolio
    // number, the movement and the portfolio row. The number has to come first because both
    // inserts use it. `senet` chooses what the address columns hold.
    const auto portfolio = [&](const Odeme &o, bool senet) {
        const QString prefix = QLatin1String(o.prefix);
        // The next number is the highest of the prefix plus one, padded to eight digits. If the
        // last cheque is MC-000-000-2024-00000041, RIGHT gives 41, @TempInt becomes 42 and six
        // zeros go in front: MC-000-000-2024-00000042, 24 characters in a VarChar(25). The year is
        // the server's and does not restart the count, as the search looks at the prefix alone.
        // The CAST needs every number found this way to end in eight digits.
        QStringList out{
            QStringLiteral("Set @TempInt      = ISNULL((Select MAX(CAST(RIGHT(cha_trefno, 8) AS Int)) from "
                           "CARI_HESAP_HAREKETLERI Where cha_trefno LIKE '")
                + prefix + QStringLiteral("%'), 0) + 1"),
            QStringLiteral("Set @PortfoyNo    = '") + prefix
                + QStringLiteral("-000-000-' + CAST(DATEPART(year, GetDate()) AS VARCHAR) + '-' + "),
            QStringLiteral("   REPLICATE('0', 8 - DATALENGTH(CAST(@TempInt AS VarChar))) + CAST(@TempInt AS VarChar)"),
            QString()};
        // The movement goes in before the next block looks for its number; two cheques of one
        // collection get different numbers because the second search already sees the first
        // movement.
        out << movement(true, &o == &kVisa) << QString();
        // The portfolio table counts its own RECno. @RecNo may be reused here because the movement
        // above has already taken its value.
        if (!m16)
            out << QStringLiteral("Set @RecNo          = ISNULL((Select IsNull(Max(sck_RECid_RECno), 0) From "
                                  "ODEME_EMIRLERI), 0) + 1");
        out << QString();
        // Besides the portfolio number, the row repeats the movement's series, document number and
        // line number (kSeri, @IND, @SiraNo) in its sck_ilk_evrak columns. If one of the two
        // inserts changes these, the other has to follow.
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
        // Three columns serve two purposes. A note puts the two address lines and the city in
        // them, a cheque the bank, the branch and the account number, and a card the bank code,
        // the card name and an empty account.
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
        // The layout puts line breaks inside the statement, so it is split again to keep one list
        // entry per script line.
        out << sck.text(wide).split(QStringLiteral("\r\n")) << QString();
        return out;
    };

    // Stays false when no line or block is booked; the declarations alone are then not handed on.
    bool any = false;
    // Cash has no block of its own, so the amount comes from the line itself. Its due number is
    // made from the collection date @Tarih instead of @VadeTarih, which is not set at this point.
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
    // The common start of a cheque, note or card. The line number carries on from the cash lines
    // and from the blocks before, and is not reset between the kinds.
    const auto begin = [&]() {
        any = true;
        script << QStringLiteral("Set @SiraNo       = @SiraNo + 1");
        if (!m16)
            script << recNo;
        script << QString();
    };
    // The variables keep their values from one block to the next, so each block sets all that its
    // two inserts read, even to an empty text. Leaving out @VergiNo here would give this cheque
    // whatever the script last had in it.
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
    // A note has no bank, so @Banka, @Sube and @HesapNo are emptied; otherwise @Banka would still
    // hold the last cheque's bank and go into sck_bankano. In return the note sets the address,
    // the city and the tax number, which the cheque leaves out or empties.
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
    // A card block brings no dates here, so the collection date serves as both the issue and the
    // due date: a collection of 15 March 2024 gets the due number 20240315.
    for (const TVisaTahsilatRec &v : doc->cards) {
        begin();
        // Used twice: as @Banka for the portfolio row and as @Kasa, so that the movement's
        // cha_kasa_hizkod names the bank and not the cash desk of the header.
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
    // The script is added whole or not at all; with nothing booked, the caller's list stays as it
    // was.
    if (any)
        lines << script;
}
