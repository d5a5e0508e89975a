/*
 * Builds the text of one INSERT into CARIHAREKETLER. A caller starts with CariHareket::of(), which
 * sets the bonus column, customer, document number and salesman, then assigns the fields in which
 * its kind of document differs, and calls sql() last. The fields hold pieces of SQL rather than
 * raw values, so what a caller assigns must already be quoted or formatted. sql() changes nothing
 * in the object, and columns that do not vary are written there as constants.
 */
#pragma once
// The account movement (CARIHAREKETLER) row every 4M1A import writes: one
// column list, with the values that differ between invoices, collections,
// bank transfers and bonus payments.
#include "kv4m1ASql.h"

namespace fourm1a {

struct CariHareket {
    // A document's account row: the bonus column when there is one, the
    // customer, the document number and the salesman.
    static CariHareket of(const QString &primColumn, const QString &primValue, int firma, const QString &belgeNo,
                          int plasiyer)
    {
        // primColumn and primValue are stored as given, while the other arguments pass through i()
        // and q(); primValue must therefore arrive as finished SQL text.
        CariHareket c;
        c.primColumn = primColumn;
        c.primValue = primValue;
        c.firma = i(firma);
        c.belgeNo = q(belgeNo);
        c.plasiyer = i(plasiyer);
        return c;
    }

    QString primColumn, primValue; // the optional bonus column, in front
    // By default the server draws the key while the INSERT runs, so the program does not learn it.
    // A caller that needs the number assigns a key drawn beforehand.
    QString id = QStringLiteral("GEN_ID(CARIHAREKETLER_GEN, 1)");
    // These start as empty text, not as SQL NULL, and sql() passes them on unchecked. Whatever
    // of() does not set has to be assigned first.
    QString firma, belgeNo, islem, alacak, borc, ozelkod1, ozelkod2, aciklama;
    QString tarih, vadeTarihi;
    QString insDate = kNow;
    QString idAlisSatis = QStringLiteral("-1");
    QString kasaHareket = QStringLiteral("0");
    QString evrakNo = kNull;
    QString idCekSenet = kNull;
    QString idBankaHareket = QStringLiteral("-1");
    QString idCekSenetHareket = QStringLiteral("-1");
    QString plasiyer;
    QString ozelkod3, ozelkod4, ozelkod5;
    QString kasa = QStringLiteral("1");
    QString saat;

    QString sql() const
    {
        SqlInsert s(QStringLiteral("CARIHAREKETLER"));
        // An empty column name leaves the bonus column out of the statement altogether, and
        // primValue is then ignored.
        if (!primColumn.isEmpty())
            s.add(primColumn, primValue);
        s("IDCARIHAREKET", id)("IDFIRMA", firma)("BELGENO", belgeNo)("IDISLEM", islem)("ALACAK", alacak)(
            "BORC", borc)("OZELKOD1", ozelkod1)("OZELKOD2", ozelkod2)("ACIKLAMA", aciklama)(
            "IDSTOKHAREKET", QStringLiteral("0"))("TARIH", tarih)("INSDATE", insDate)("INSUSER", q(QStringLiteral("ADMIN")))(
            "EDITDATE", kNull)("EDITUSER", kNull);
        s("HAREKETIYAPAN", kNull)("IDPARABIRIMI", QStringLiteral("0"))("IDALISSATIS", idAlisSatis)(
            "SATISISKONTOTUTARI", kNull)("ISKORANI", kNull)("KASAHAREKET", kasaHareket)("DEVIR", QStringLiteral("0"))(
            "EVRAKNO", evrakNo)("BANKACEKNO", kNull)("BANKAADI", kNull)("BANKAHESABI", kNull)("CEKSENETDURUM", kNull);
        s("VADETARIHI", vadeTarihi)("DUZENLEMETARIHI", kNull)("HAVELEISLEMNO", kNull)("IDCEKSENET", idCekSenet)(
            "IDCEKSENETPARCALITAHSILATODEME", kNull)("IDBANKAHAREKET", idBankaHareket)(
            "IDCEKSENETHAREKET", idCekSenetHareket)("IDPLASIYER", plasiyer)("IDKENDIPB", QStringLiteral("0"))(
            "KURDEGERI", QStringLiteral("1"));
        s("OZELKOD3", ozelkod3)("OZELKOD4", ozelkod4)("OZELKOD5", ozelkod5)("IDYURUYEN", QStringLiteral("0"))(
            "YURUYENMALIYET", QStringLiteral("1"))("IDMALIYETDAGITIMI", QStringLiteral("-1"))(
            "IDCARIPB", QStringLiteral("0"))("CARIPBKUR", QStringLiteral("1"))("IDSIPARISLER", QStringLiteral("-1"))(
            "IDISEMRIFATURA", QStringLiteral("-1"))("IDKASA", kasa)("SAAT", saat)("KASAKAPANDI", QStringLiteral("0"));
        // Columns that are 0 in every account row; one that starts to vary needs a field of its
        // own and must leave this list.
        for (const char *zero : {"KASAACILIS", "KASADEVIR", "IDKASATAKIP", "KASADAGOSTERME", "TRIGGERCALISMASIN",
                                 "MERKEZEGONDERME", "IDKASATAKIPDETAY", "IDCARIHAREKET_LOCAL", "IDSBT_LOKASYON_F"})
            s(QLatin1String(zero), QStringLiteral("0"));
        s("IDODEMEMERKEZITAKIP_F", kNull);
        return fromRdb(s);
    }
};

} // namespace fourm1a
