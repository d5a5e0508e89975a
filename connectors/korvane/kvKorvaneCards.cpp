// New customers and stocks from the handhelds and for the other operations,
// and the sales prices of a unit.
#include "kvKorvaneDM.h"

#include "IncomingReaders.h"
#include "KorvaneScript.h"
#include "KvError.h"

using namespace KorvaneSql;

namespace {
// The customer insert of every new customer; `key` is the value of KARTNO.
QString cariInsert(const TCariKart &c, const QString &key)
{
    // Stands for the text columns that have no counterpart on the card; they are written
    // explicitly instead of being left to the column's default.
    const QString empty = text(QString());
    SqlInsert r = insert(QStringLiteral("TBLCARI"));
    r.add(QStringLiteral("KAYITTARIHI"), QStringLiteral("GETDATE()"))
        .add(QStringLiteral("DELETED"), QStringLiteral("0"))
        .add(QStringLiteral("BAKIYE"), QStringLiteral("0"))
        .add(QStringLiteral("TLBAKIYE"), QStringLiteral("0"))
        .add(QStringLiteral("SATISYAPILMASIN"), QStringLiteral("0"))
        .add(QStringLiteral("KARTNO"), key)
        .add(QStringLiteral("DOVIZID"), QStringLiteral("0"))
        .add(QStringLiteral("FIRMAKODU"), text(c.FFirmaKodu))
        .add(QStringLiteral("FIRMAADI"), text(c.FFirmaAdi))
        .add(QStringLiteral("FIRMAUNVANI"), text(c.FFirmaUnvani))
        .add(QStringLiteral("YETKILI"), empty)
        .add(QStringLiteral("FIRMATIPI"), QStringLiteral("2"))
        .add(QStringLiteral("VERGIDAIRESI"), text(c.FVergiDairesi))
        .add(QStringLiteral("VERGINO"), text(c.FVergiNosu))
        .add(QStringLiteral("KOD1"), text(c.FKod1))
        .add(QStringLiteral("KOD2"), text(c.FKod2))
        .add(QStringLiteral("KOD3"), empty)
        .add(QStringLiteral("KOD4"), empty)
        .add(QStringLiteral("KOD5"), empty)
        .add(QStringLiteral("URL"), empty)
        .add(QStringLiteral("TELEFON1"), text(c.FTelefon))
        .add(QStringLiteral("TELEFON2"), empty)
        .add(QStringLiteral("ADRES"), text(c.FAdres))
        .add(QStringLiteral("RISKLIMITI"), QStringLiteral("0"))
        .add(QStringLiteral("SATISISKONTO"), empty)
        .add(QStringLiteral("ALISISKONTO"), empty)
        .add(QStringLiteral("FIYATGRUBU"), QStringLiteral("1"))
        .add(QStringLiteral("VADEFARKI"), QStringLiteral("0"))
        .add(QStringLiteral("OPSIYONGUN"), QStringLiteral("0"))
        .add(QStringLiteral("SEHIR"), text(c.FSehir))
        .add(QStringLiteral("ILCE"), text(c.FIlce))
        .add(QStringLiteral("GRUPADI"), empty);
    // The VALUES form also takes a subquery in brackets as a value, which addNewCari() relies on
    // when it passes one as the key.
    return r.values();
}

// A new stock and its one unit, keyed @SK and @BK by the script.
struct NewStok {
    // All strings in this struct are finished T-SQL, because stokScript() pastes them in
    // unchanged. Whoever fills it must pass raw text through text() and numbers through integer(),
    // amount() or SqlLiteral::number(); a plain name put here would break the statement.
    QString cinsi; // an expression
    QString stokKodu, kod[5], kdv, kdvDahil, etkenMadde, grupAdi, kdvGrubu;
    QString barkod, birimAdi, satisFiyati;
    // The handheld's local card also writes the fourth sales price and a purchase price.
    bool local = false;
    // Read only when local is true; otherwise the purchase price is written as 0.
    QString alisFiyati;
};

// Writes the stock row and its unit row, each holding the key of the other: ANABIRIM is @BK and
// STOKID is @SK. Both keys are therefore drawn before the first insert. With 120 as the highest
// KARTNO of TBLSTOKLAR the new stock gets 121, and an empty table gives 1. The caller may append a
// SELECT of the two variables, which live only as long as this batch.
QStringList stokScript(const NewStok &n)
{
    const QString empty = text(QString());
    QStringList lines{QStringLiteral("Declare @SK Int, @BK Int"),
                      QStringLiteral("Set @SK = COALESCE((Select MAX(KARTNO) FROM TBLSTOKLAR), 0) + 1"),
                      QStringLiteral("Set @BK = COALESCE((Select MAX(KARTNO) FROM TBLBIRIMLEREX), 0) + 1")};
    SqlInsert s = insert(QStringLiteral("TBLSTOKLAR"));
    s.add(QStringLiteral("CINSI"), n.cinsi).add(QStringLiteral("STOKKODU"), n.stokKodu);
    // The array counts from 0 and the columns from 1, so kod[0] goes to KOD1 and kod[4] to KOD5.
    for (int i = 0; i < 5; ++i)
        s.add(QStringLiteral("KOD%1").arg(i + 1), n.kod[i]);
    s.add(QStringLiteral("KDV"), n.kdv)
        .add(QStringLiteral("KDVDAHIL"), n.kdvDahil)
        .add(QStringLiteral("ANABIRIM"), QStringLiteral("@BK"))
        .add(QStringLiteral("KARTNO"), QStringLiteral("@SK"))
        .add(QStringLiteral("ALTSEVIYE"), QStringLiteral("0"))
        .add(QStringLiteral("USTSEVIYE"), QStringLiteral("0"))
        .add(QStringLiteral("GIREN"), QStringLiteral("0"))
        .add(QStringLiteral("CIKAN"), QStringLiteral("0"))
        .add(QStringLiteral("ISTIHBARAT"), QStringLiteral("NULL"))
        .add(QStringLiteral("KAYITTARIHI"), QStringLiteral("GETDATE()"))
        .add(QStringLiteral("DELETED"), QStringLiteral("0"))
        .add(QStringLiteral("RESIM"), QStringLiteral("NULL"))
        .add(QStringLiteral("STOKTIPI"), QStringLiteral("0"));
    // The four price dates, SATF1DTARIH to SATF4DTARIH, start at the time of the insert, even
    // where the price itself is 0.
    for (int i = 1; i <= 4; ++i)
        s.add(QStringLiteral("SATF%1DTARIH").arg(i), QStringLiteral("GETDATE()"));
    s.add(QStringLiteral("ETKENMADDE"), n.etkenMadde)
        .add(QStringLiteral("TEDARIKCI"), QStringLiteral("0"))
        .add(QStringLiteral("MALIYET"), QStringLiteral("0"))
        .add(QStringLiteral("GRUPADI"), n.grupAdi)
        .add(QStringLiteral("ISLEMUYARISI"), empty)
        .add(QStringLiteral("UYARIACIKLAMA"), empty)
        .add(QStringLiteral("KDVGRUBU"), n.kdvGrubu);
    lines << s.selectLines();

    // The unit row: CARPAN is 1 because this is the stock's main unit, the one ANABIRIM names
    // above.
    SqlInsert b = insert(QStringLiteral("TBLBIRIMLEREX"));
    b.add(QStringLiteral("KARTNO"), QStringLiteral("@BK"))
        .add(QStringLiteral("STOKID"), QStringLiteral("@SK"))
        .add(QStringLiteral("KAYITTARIHI"), QStringLiteral("GETDATE()"))
        .add(QStringLiteral("BARKOD"), n.barkod)
        .add(QStringLiteral("BIRIMADI"), n.birimAdi)
        .add(QStringLiteral("CARPAN"), QStringLiteral("1"))
        .add(QStringLiteral("EN"), QStringLiteral("0"))
        .add(QStringLiteral("BOY"), QStringLiteral("0"))
        .add(QStringLiteral("YUKSEKLIK"), QStringLiteral("0"))
        .add(QStringLiteral("SATISFIYATI1"), n.satisFiyati)
        .add(QStringLiteral("SATISFIYATI2"), QStringLiteral("0"))
        .add(QStringLiteral("SATISFIYATI3"), QStringLiteral("0"))
        .addIf(n.local, QStringLiteral("SATISFIYATI4"), QStringLiteral("0"));
    // Keeps step with SATISFIYATI4 above: a card that is not local leaves both SATISFIYATI4 and
    // SATISFIYATIPB4 out of the INSERT, and the server then fills them with the column default, or
    // NULL if there is none.
    for (int i = 1; i <= (n.local ? 4 : 3); ++i)
        b.add(QStringLiteral("SATISFIYATIPB%1").arg(i), QStringLiteral("0"));
    // Only the first purchase price can come from the card; prices 2 to 4 are 0 for every new
    // unit.
    b.add(QStringLiteral("ALISFIYATI1"), n.local ? n.alisFiyati : QStringLiteral("0"));
    for (int i = 2; i <= 4; ++i)
        b.add(QStringLiteral("ALISFIYATI%1").arg(i), QStringLiteral("0"));
    for (int i = 1; i <= 4; ++i)
        b.add(QStringLiteral("ALISFIYATIPB%1").arg(i), QStringLiteral("0"));
    lines << b.selectLines();
    return lines;
}

// The batch of a new card answers the keys it drew with its last SELECT;
// without the row counts of its inserts that SELECT is its first result.
QString withKeys(QStringList lines, const QString &select)
{
    // The list is a copy, so putting a line in front and one at the end leaves the caller's list
    // as it was. The SELECT has to travel in this same batch, since the variables it reads are
    // gone once the batch ends.
    lines.prepend(QStringLiteral("SET NOCOUNT ON"));
    lines << select;
    return ScriptText(lines);
}
} // namespace

// Runs a batch that ends in a SELECT and returns its rows. The result is copied before the query
// is closed, and the test for an empty result comes after closing, so the exception leaves no open
// query behind. Callers can read row 0 without a check of their own.
DbResult TkvKorvaneDataMod::openBatch(const QString &sql)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(sql, q.get());
    DbResult result = q->Result;
    closeQ(q.get());
    if (result.rowCount() == 0)
        throw KvDatabaseError(QStringLiteral("Yeni kartın anahtarı okunamadı."), sql);
    return result;
}

// Stores a customer sent by a handheld and answers with its key. A stream shorter than one record
// is dropped without a reply, so nothing is written to OStream. The record is copied into a
// TCariKart so that it shares cariInsert() with addNewCari().
void TkvKorvaneDataMod::ReadYeniCari(TStream &S, TStream &OStream)
{
    if (S.Size() < qint64(sizeof(TYeniCariRec)))
        return;
    const TYeniCariRec r = ReadSingleRecord<TYeniCariRec>(S);
    TCariKart c;
    c.FFirmaKodu = ShortWideArrayToStr(r.FIRMAKODU);
    c.FFirmaAdi = ShortWideArrayToStr(r.FIRMAADI);
    c.FFirmaUnvani = ShortWideArrayToStr(r.FIRMAUNVANI);
    c.FVergiDairesi = ShortWideArrayToStr(r.VERGIDAIRESI);
    c.FVergiNosu = ShortWideArrayToStr(r.VERGINO);
    c.FKod1 = ShortWideArrayToStr(r.KOD1);
    c.FKod2 = ShortWideArrayToStr(r.KOD2);
    c.FTelefon = ShortWideArrayToStr(r.TELEFON1);
    c.FAdres = ShortWideArrayToStr(r.ADRES);
    c.FSehir = ShortWideArrayToStr(r.SEHIR);
    c.FIlce = ShortWideArrayToStr(r.ILCE);
    // The key answered is the one this batch drew, not the highest one found
    // later, which may be another user's customer.
    const DbResult keys = openBatch(withKeys({QStringLiteral("Declare @K Int"),
                                              QStringLiteral("Set @K = COALESCE((SELECT MAX(KARTNO) + 1 FROM TBLCARI), 1)"),
                                              cariInsert(c, QStringLiteral("@K"))},
                                             QStringLiteral("SELECT @K AS KARTNO")));
    WriteNewCariReply(OStream, keys.value(0, QStringLiteral("KARTNO")).toLongLong());
}

// Inserts a card for another operation without reporting the key. With minKartNo the key comes
// from the negative range, counting down: if -3 is the lowest, the new one is -4, and without any
// negative card it is -1. Otherwise it is one above the highest, or 1 in an empty table. The
// subquery stands in the INSERT itself, so no variable is needed.
void TkvKorvaneDataMod::addNewCari(const TCariKart &C, bool minKartNo)
{
    ExecQuery(cariInsert(C, minKartNo ? QStringLiteral("COALESCE((SELECT MIN(KARTNO) - 1 FROM TBLCARI WHERE KARTNO < 0), -1)")
                                      : QStringLiteral("COALESCE((SELECT MAX(KARTNO) + 1 FROM TBLCARI), 1)")),
              false, nullptr);
}

// Stores a stock sent by a handheld and answers with the keys of the stock and its unit. As with
// customers, a stream that is too short gets no reply.
void TkvKorvaneDataMod::ReadYeniStok(TStream &S, TStream &OStream)
{
    if (S.Size() < qint64(sizeof(TYeniStokRec)))
        return;
    const TYeniStokRec r = ReadSingleRecord<TYeniStokRec>(S);
    NewStok n;
    // The conversion cuts the name to 50 characters on the server; without it a longer one could
    // make the insert fail instead of being shortened.
    n.cinsi = QStringLiteral("CONVERT(NVARCHAR(50), ") + text(ShortWideArrayToStr(r.CINSI)) + u')';
    n.stokKodu = text(ShortWideArrayToStr(r.STOKKODU));
    // Pointers to the five separate record fields, so that the loop can fill kod[0] to kod[4] from
    // them.
    const TShortWideArray *kod[] = {&r.KOD1, &r.KOD2, &r.KOD3, &r.KOD4, &r.KOD5};
    for (int i = 0; i < 5; ++i)
        n.kod[i] = text(ShortWideArrayToStr(*kod[i]));
    n.kdv = integer(r.KDV);
    n.kdvDahil = r.KDVDAHIL ? QStringLiteral("1") : QStringLiteral("0");
    n.etkenMadde = text(ShortWideArrayToStr(r.ETKENMADDE));
    n.grupAdi = text(ShortWideArrayToStr(r.GRUPADI));
    n.kdvGrubu = QStringLiteral("0");
    n.barkod = text(ShortWideArrayToStr(r.BARKOD));
    n.birimAdi = text(ShortWideArrayToStr(r.BIRIMADI));
    n.satisFiyati = SqlLiteral::number(r.SATISFIYATI);
    const DbResult keys = openBatch(withKeys(stokScript(n), QStringLiteral("Select @SK AS STOKNO, @BK AS BIRIMNO")));
    WriteNewStokReply(OStream, keys.value(0, QStringLiteral("STOKNO")).toLongLong(),
                      keys.value(0, QStringLiteral("BIRIMNO")).toLongLong());
}

// The variant for the handheld's local card: it returns the keys through the reference arguments
// instead of writing a reply. On a stream that is too short both arguments keep the values the
// caller gave them, so they should be set before the call.
void TkvKorvaneDataMod::ReadYeniStokLocal(TStream &S, qint64 &StokNo, qint64 &BirimNo)
{
    if (S.Size() < qint64(sizeof(TYeniStokLocalRec)))
        return;
    const TYeniStokLocalRec r = ReadSingleRecord<TYeniStokLocalRec>(S);
    NewStok n;
    n.cinsi = QStringLiteral("CONVERT(NVARCHAR(50), ") + text(ShortWideArrayToStr(r.CINSI)) + u')';
    n.stokKodu = text(ShortWideArrayToStr(r.STOKKODU));
    n.kod[0] = text(ShortWideArrayToStr(r.KOD1));
    // This record has a single code, but stokScript() pastes in all five, and a slot left unset
    // would leave a gap in the SELECT. Each of the others therefore gets an empty literal.
    for (int i = 1; i < 5; ++i)
        n.kod[i] = text(QString());
    n.kdv = integer(r.KDV);
    n.kdvDahil = QStringLiteral("0");
    n.etkenMadde = text(ShortWideArrayToStr(r.ETKENMADDE));
    n.grupAdi = text(ShortWideArrayToStr(r.GRUPADI));
    // Looks up the department that has the card's VAT rate. TOP 1 keeps the subquery to one value
    // when several departments share a rate, and no match gives NULL.
    n.kdvGrubu = QStringLiteral("(SELECT TOP 1 ID FROM TBLYAZARKASAKDVDEPARTMANLAR WHERE KDV = ") + integer(r.KDV) + u')';
    n.barkod = text(ShortWideArrayToStr(r.BARKOD));
    n.birimAdi = text(ShortWideArrayToStr(r.BIRIMADI));
    n.satisFiyati = amount(r.SATISFIYATI);
    // Makes stokScript() write the fourth sales price columns and take the purchase price set on
    // the next line.
    n.local = true;
    n.alisFiyati = amount(r.ALISFIYATI);
    const DbResult keys = openBatch(withKeys(stokScript(n), QStringLiteral("SELECT @SK As STOKNO, @BK As BIRIMNO")));
    StokNo = keys.value(0, QStringLiteral("STOKNO")).toLongLong();
    BirimNo = keys.value(0, QStringLiteral("BIRIMNO")).toLongLong();
}

// Inserts a stock for another operation without reporting the keys. Texts are cut with left()
// before text() turns them into literals; cutting afterwards could remove the closing quote or
// split a doubled one.
void TkvKorvaneDataMod::addNewStok(const TStokKart &C)
{
    NewStok n;
    n.cinsi = QStringLiteral("CONVERT(NVARCHAR(100), ") + text(C.FCinsi.left(100)) + u')';
    n.stokKodu = text(C.FStokKodu.left(50));
    const QString *kod[] = {&C.FKod1, &C.FKod2, &C.FKod3, &C.FKod4, &C.FKod5};
    for (int i = 0; i < 5; ++i)
        n.kod[i] = text(kod[i]->left(64));
    n.kdv = integer(C.FKDV);
    n.kdvDahil = C.FKDVDahil ? QStringLiteral("1") : QStringLiteral("0");
    // The names differ on the two sides: FGrup goes to ETKENMADDE and FAltGrup to GRUPADI.
    n.etkenMadde = text(C.FGrup.left(50));
    n.grupAdi = text(C.FAltGrup.left(32));
    n.kdvGrubu = QStringLiteral("0");
    n.barkod = text(C.FBarkod.left(40));
    n.birimAdi = text(C.FBirimAdi.left(16));
    n.satisFiyati = SqlLiteral::number(double(C.FSatisFiyati));
    // No keys are wanted here, so the script runs without the SELECT and the SET NOCOUNT ON that
    // withKeys() adds.
    ExecQuery(ScriptText(stokScript(n)), false, nullptr);
}

// Replaces the sales prices of one unit. The new prices are read from OStream, which is the input
// here, and the first argument is ignored because the unit key alone picks the row.
void TkvKorvaneDataMod::stokFiyatDegistir(int, int BirimID, TStream &OStream)
{
    if (OStream.Size() < qint64(sizeof(TStokFiyatDegistirRec)))
        return;
    const TStokFiyatDegistirRec r = ReadSingleRecord<TStokFiyatDegistirRec>(OStream);
    // All four prices are overwritten together, so a price sent as 0 is stored as 0 and does not
    // keep its old value. The four SATISFIYATIPB columns are reset to 0 as well. A BirimID that
    // matches no unit changes nothing and raises no SQL error.
    ExecQuery(QStringLiteral("UPDATE TBLBIRIMLEREX SET  SATISFIYATIPB1 = 0,  SATISFIYATIPB2 = 0,  SATISFIYATIPB3 = 0,  "
                             "SATISFIYATIPB4 = 0,  SATISFIYATI1 = ROUND(")
                  + SqlLiteral::number(r.SATISFIYATI1) + QStringLiteral(", 4), ") + QStringLiteral(" SATISFIYATI2 = ROUND( ")
                  + SqlLiteral::number(r.SATISFIYATI2) + QStringLiteral(", 4), ") + QStringLiteral(" SATISFIYATI3 = ROUND( ")
                  + SqlLiteral::number(r.SATISFIYATI3) + QStringLiteral(", 4), ") + QStringLiteral(" SATISFIYATI4 = ROUND( ")
                  + SqlLiteral::number(r.SATISFIYATI4) + QStringLiteral(", 4) ") + QStringLiteral(" WHERE KARTNO = ")
                  + integer(BirimID),
              false, nullptr);
}

bool TkvKorvaneDataMod::changeBirimFiyat(int BirimID, double Fiyat)
{
    // Units have the sales prices 1 to 4: a price group the caller left at 0
    // is the first.
    const int group = std::clamp(FFiyatGrubu, 1, 4);
    // The group picks the column: FFiyatGrubu 3 writes SATISFIYATI3, and 9 is held at 4, so the
    // name built here is one that exists. Unlike stokFiyatDegistir(), this leaves the other prices
    // and the SATISFIYATIPB columns alone.
    ExecQuery(QStringLiteral("UPDATE TBLBIRIMLEREX SET SATISFIYATI%1 = ").arg(group) + amount(Fiyat)
                  + QStringLiteral(" WHERE KARTNO = ") + integer(BirimID),
              false, nullptr);
    // Says that the statement was run, not that a unit with this key was found.
    return true;
}
