#include "TableSchemas.h"

#include "KvError.h"

// Column kinds: key (auto-increment key), i (integer), tN (wide text of N
// characters), sN (8-bit text of N characters), dN (decimal with N places),
// now (date-time defaulting to the current time), date (date defaulting to the
// current date), memo (long text).

const std::vector<SchemaTable> &ExtraTables()
{
    static const std::vector<SchemaTable> tables = {
        {"TBLARACYUKLEMEBASLIK", "ID:key;SOFOR:t128;PLAKA:t16;CEPTEL:t32;CIKISTARIHI:now"},
        {"TBLARACYUKLEMEDETAY", "ID:key;BASLIKID:i;EXTERNALID:i;MIKTAR:d4;TESLIMTARIHI:now;ACIKLAMA:t128;TESLIMALAN:t64"},
        {"TBLBARKODRESERVE", "ID:key;BARKOD:t16"},
        {"TBLBUGDAYLAR", "ID:key;BUGDAYADI:t64;FIYAT:d4"},
        {"TBLEFATURAAYAR", "ID:key;VKN:t32;USERNAME:t32;PASSWORD:t32;ISLEMTIPI:i"},
        {"TBLEFATURABIRIM", "ID:key;BIRIMADI:t32;EFATURABIRIMADI:t32"},
        {"TBLEFATURACARI",
         "ID:key;VERGINO:t64;GIRISKODU:t255;CIKISKODU:t255;CARIID:i;CIKISCARIID:i;TEVKIFATCARIID:i;"
         "TEVKIFATCIKISCARIID:i;TEVKIFATGIRISKODU:t255;TEVKIFATCIKISKODU:t255;FIRMAADI:t255;GIRISIADEKODU:t255;"
         "CIKISIADEKODU:t255;IADECARIID:i;IADECIKISCARIID:i;TEVKIFATIADECARIID:i;TEVKIFATIADECIKISCARIID:i;"
         "TEVKIFATIADEGIRISKODU:t255;TEVKIFATIADECIKISKODU:t255"},
        {"TBLEFATURAGONDERICI",
         "ID:key;UNVAN:t128;CADDE:t255;BINANO:t32;POSTAKODU:t16;IL:t32;ILCE:t32;VERGIDAIRESI:t64;VERGINO:t32;"
         "TICARETSICILNO:t32;MERSISNO:t32;TELEFON:t32;FAKS:t32;EMAIL:t128;WEB:t128;YETKILIADI:t64;YETKILISOYADI:t64"},
        {"TBLEFATURALOG", "ID:key;MODULID:i;KARTNO:i;ETTN:t64;TARIH:now;OID:t64"},
        {"TBLEFATURASTOK",
         "ID:key;CINSI:t255;KARTNO:i;GIRISKDVKODU:t64;CIKISKDVKODU:t64;GIRISKODU:t64;CIKISKODU:t64;"
         "TEVKIFATGIRISKODU:t64;TEVKIFATCIKISKODU:t64;TEVKIFATGIRISKDVKODU:t64;TEVKIFATCIKISKDVKODU:t64;"
         "GIRISIADEKDVKODU:t64;CIKISIADEKDVKODU:t64;GIRISIADEKODU:t64;CIKISIADEKODU:t64;TEVKIFATGIRISIADEKODU:t64;"
         "TEVKIFATCIKISIADEKODU:t64;TEVKIFATGIRISIADEKDVKODU:t64;TEVKIFATCIKISIADEKDVKODU:t64"},
        {"TBLFATURAODEMEKOMISYON",
         "ID:key;BELGENO:t64;TARIH:now;CARIID:i;BELGETIPI:i;KOMISYONTIPI:i;KOMISYONTUTARI:d2;PLASIYER:i"},
        {"TBLGPSDATA", "ID:key;TARIH:now;PLASIYER:i;CARIID:i;LONGITUDE:d4;LATITUDE:d4;ADRES:t255"},
        {"TBLGUNSONU", "ID:key;TARIH:now"},
        {"TBLKOLIAYARLAR", "ID:key;KARTONSAYISI:i;KATSAYISI:i;KODADI:i"},
        {"TBLKOLILER", "ID:key;KOLIADI:t25"},
        {"TBLLOG",
         "ID:key;TARIH:now;ISLEM:i;MODUL:i;PLASIYER:i;CARIID:i;LONGITUDE:d4;LATITUDE:d4;ISLEMTUTARI:d4;TOPLAMMIKTAR:d4"},
        {"TBLMAGAZAGENELAYAR",
         "ID:key;URUNFILTREFIELD:t32;URUNFILTREVALUE:t32;GRUPADI:t32;ALTGRUPADI:t32;YETKI:i;FIYATGRUBU:i;ANAFIYAT:i;"
         "CARIFIYATGRUBU:i"},
        {"TBLMAGAZAPERSONELAYAR",
         "ID:key;PERSONELID:i;URUNFILTREFIELD:t32;URUNFILTREVALUE:t32;GRUPADI:t32;ALTGRUPADI:t32;DEPO:i;KASA:i;BANKA:i;"
         "YETKI:i;FIYATGRUBU:i;ANAFIYAT:i;CARIFIYATGRUBU:i"},
        {"TBLMAGAZASUBEAYAR",
         "ID:key;SUBEID:i;URUNFILTREFIELD:t32;URUNFILTREVALUE:t32;GRUPADI:t32;ALTGRUPADI:t32;YETKI:i;FIYATGRUBU:i;"
         "ANAFIYAT:i;CARIFIYATGRUBU:i;FIYATADI:t64"},
        {"TBLMAGAZAUYGULAMA",
         "ID:key;TIP:i;KOD:t64;ACIKLAMA:t128;BASLAMA:now;BITIS:now;UYGULAMATIPI:i;ONCELIK:i;MINIMUMTUTAR:d4;DEGER:t32;"
         "UYGULAMATLDEGERI:d4;MINSATISTUTARI:d4"},
        {"TBLMAGAZAUYGULAMAHAREKET",
         "ID:key;CARIID:i;TIP:i;SONKULLANMA:now;TUTAR:d4;UYGULAMABELGENO:i;TARIH:now;BARKOD:t64;ADET:i;ISLEM:i;"
         "ENTEGRE:i"},
        {"TBLMAGAZAUYGULAMALINK",
         "ID:key;TARIH:now;SUBE:i;PERSONEL:i;CARIID:i;KAMPANYAINDIRIM:d4;PUANADET:i;PUANTUTAR:d4;INDIRIMCEKIADET:i;"
         "INDIRIMCEKITUTAR:d4;HEDIYECEKIADET:i;ENTEGRE:i"},
        {"TBLMAGAZAUYGULAMASTOKLAR", "ID:key;BASLIKID:i;STOKID:i"},
        {"TBLMAGAZAUYGULAMASUBE", "ID:key;BASLIKID:i;SUBE:i"},
        {"TBLODEMEKOMISYON", "ID:key;ODEMETIPI:i;KOMISYON:d2;URUNGRUBU:t32;FIELDNAME:i"},
        {"TBLPERSONEL",
         "SUBEID:i;KULLANICIADI:t32;PASSWORD:t32;KASAKARTNO:i;DEPO:i;DEPOKARTNO:i;ID:key;YETKI:i;PERSONELID:i;"
         "CARIOZELKODFILTRE:t64"},
        {"TBLPERSONELHELPER",
         "ID:key;KAPASITE:d4;PERSONEL:i;FINANSMANKASA:i;FATURAKASA:t64;SUBE:t64;MAXISKONTO:d4;DEPO:i;BELGEBASLIK:t8;"
         "EARSIVBELGEBASLIK:t8;SATISLIMITI:d4;FIYATAKKKOMISYONEKLE:i;KKKOMISYONKULLAN:i;EIRSALIYEBELGEBASLIK:t8"},
        {"TBLPRIMODEME", "ID:key;PLASIYER:i;AY:i;YIL:i;ODEME:d4;TARIH:now"},
        {"TBLKVBANKADATA", "ID:key;DATA:t64"},
        {"TBLKVCARIDATA", "ID:key;DATA:t64"},
        {"TBLKVCARIESLESME", "ID:key;SOURCEREF:i;DESTREF:i"},
        {"TBLKVCARIPERSONELDATA", "ID:key;DATA:t64"},
        {"TBLKVDEPODATA", "ID:key;DATA:t64"},
        {"TBLKVFATURA",
         "ID:key;FATURATIPI:i;BELGENO:t16;TARIH:date;MUSTERI:i;ADISOYADI:t64;TCKIMLIKNO:t16;EMAIL:t64;NAKIT:d4;"
         "VISA:d4;HAVALE:d4;NAKITKASA:i;VISABANKA:i;HAVALEBANKA:i;TUTAR:d4;KDV:d4;PERSONEL:i;ONAYLAYAN:i"},
        {"TBLKVFATURADETAY", "ID:key;BASLIKID:i;STOKID:i;BIRIMID:i;MIKTAR:d2;FIYAT:d2;KDV:i"},
        {"TBLKVFIRMALAR", "ID:key;FIRMAADI:t128;KULLANICIADI:t64;SIFRE:t64;VKN:t64;ENTEGRATOR:i;BELGEKULLANICI:t64"},
        {"TBLKVFIRMASTOKFIYATLAR", "ID:key;CARIID:i;STOKID:i;BIRIMID:i;FIYAT:d2;FIYAT2:d2"},
        {"TBLKVKASA", "ID:key;TARIH:now;ACIKLAMA:t64;GIREN:d2;CIKAN:d2;PERSONEL:i"},
        {"TBLKVKASADATA", "ID:key;DATA:t64"},
        {"TBLKVONLINEDATA", "ID:key;MODUL:i;PERSONEL:i;CARIID:i;TARIH:now;TUTAR:d4;ISTIYOR:i"},
        {"TBLKVPERSONELDATA", "ID:key;DATA:t64"},
        {"TBLKVPERSONELIADE", "ID:key;TARIH:now;PERSONEL:i;STOKID:i;BIRIMID:i;MIKTAR:d4;ACIKLAMA:t64"},
        {"TBLKVPERSONELSIPARIS", "ID:key;TARIH:now;PERSONEL:i;STOKID:i;BIRIMID:i;MIKTAR:d4;ACIKLAMA:t64"},
        {"TBLKVSIPARISBASLIK", "ID:key;TARIH:now;PLASIYER:i;CARIID:i;RESMI:i;ACIKLAMA:t64;IADE:i;TRANSFER:i"},
        {"TBLKVSIPARISDETAY", "ID:key;BASLIKID:i;STOKID:i;BIRIMID:i;MIKTAR:d4"},
        {"TBLKVSTOKDATA", "ID:key;DATA:t64"},
        {"TBLKVSTOKESLESME", "ID:key;SOURCEREF:i;DESTREF:i"},
        {"TBLKVSTOKFIYATLAR", "ID:key;STOKID:i;BIRIMID:i;FIYAT:d2;FIYAT2:d2"},
        {"TBLKVZIYARET", "ID:key;PERSONEL:i;CARIID:i;TARIH:now;ACIKLAMA:t255"},
        {"TBLSABLONLAR",
         "ID:key;MODUL:i;SABLONADI:t32;TIPI:i;TURU:i;BASLAMASATIRI:i;FIELDS:memo;CAPTIONS:memo;WRITEHEADER:i"},
        {"TBLTALEPBASLIK", "ID:key;TARIH:now;PLASIYER:i;SENDSERVER:i"},
        {"TBLTALEPDETAY", "ID:key;BASLIKID:i;BIRIMID:i;MIKTAR:d4;STOKID:i"},
        {"TBLUNLAR", "ID:key;UNADI:t64"},
        {"TBLURUNKISITLAMA", "ID:key;FILTREALANI:i;MAXIMUMMIKTAR:d4;FILTREDEGERI:t64"},
    };
    return tables;
}

const std::vector<SchemaIndex> &ExtraIndexes()
{
    static const std::vector<SchemaIndex> indexes = {
        {"TBLARACYUKLEMEDETAY_EXTERNALIDY", "TBLARACYUKLEMEDETAY", "EXTERNALID"},
        {"TBLARACYUKLEMEDETAY_BASLIKIDY", "TBLARACYUKLEMEDETAY", "BASLIKID"},
        {"TBLEFATURALOG_INDEXG", "TBLEFATURALOG", "MODULID, KARTNO"},
        {"IXTBLKVCARIESLESME_SOURCEREF ", "TBLKVCARIESLESME", "SOURCEREF"},
        {"TBLKVPERSONELIADE_TARIH ", "TBLKVPERSONELIADE", "TARIH"},
        {"TBLKVPERSONELIADE_PERSONEL ", "TBLKVPERSONELIADE", "TARIH, PERSONEL"},
        {"TBLKVPERSONELSIPARIS_PERSONEL ", "TBLKVPERSONELSIPARIS", "TARIH, PERSONEL"},
        {"TBLKVPERSONELSIPARIS_TARIH ", "TBLKVPERSONELSIPARIS", "TARIH"},
        {"TBLKVSIPARISDETAY_BASLIKID ", "TBLKVSIPARISDETAY", "BASLIKID"},
        {"IXTBLKVSTOKIESLESME_SOURCEREF ", "TBLKVSTOKESLESME", "SOURCEREF"},
        {"TBLTALEPDETAY_BASLIKIDY", "TBLTALEPDETAY", "BASLIKID"},
    };
    return indexes;
}

const std::vector<SchemaSearchIndex> &ExtraSearchIndexes()
{
    // The duplicate test asks the log for a salesman, a customer, a module
    // and an amount, as they stand, within one minute of TARIH. Elsewhere the
    // salesman and the minute are the seek, and new rows go in at the end of
    // their salesman's run rather than anywhere in a log of years. SQL Server
    // compares TARIH through CONVERT, which no index seeks by, and region
    // control asks by salesman and then customer and module: there the
    // columns compared as they stand lead and TARIH closes the key, read from
    // the index itself. "KVIX_" keeps the name apart from every index an ERP
    // has.
    static const std::vector<SchemaSearchIndex> indexes = {
        {"KVIX_TBLKVONLINEDATA", "TBLKVONLINEDATA", "PERSONEL, TARIH, CARIID, MODUL, TUTAR",
         "PERSONEL, CARIID, MODUL, TUTAR, TARIH"},
    };
    return indexes;
}

const std::vector<SchemaTable> &LocalStoreTables()
{
    static const std::vector<SchemaTable> tables = {
        {"TBLBOLGELER", "ID:key;PERSONEL:i;PERSONELADI:t128;ACIKLAMA:t128"},
        {"TBLBOLGELERDETAY",
         "ID:key;BOLGEID:i;GUN:i;CARIID:i;FIRMAKODU:t80;FIRMAADI:t80;FIRMAUNVANI:t80;SIRANO:d2"},
        {"TBLPRINTER", "ID:key;PRNTYPE:i;ISLEM:i;PRNDATA:t128"},
        {"TBLPROTOKOLBASLIK", "ID:key;KOD:t32;BASLAMA:now;BITIS:now;KDVDAHIL:i"},
        {"TBLPROTOKOLCARI", "ID:key;PROTOKOLID:i;OPERAND:i;FIELDNAME:i;FLDVALUE:t64"},
        {"TBLPROTOKOLKAMPANYA",
         "ID:i;PROTOKOLID:i;STOKID:i;MIKTAR:d4;FIATTIP:i;FIAT:d4;ISKONTO1:d4;ISKONTO2:d4;ISKONTO3:d4;ISKONTO4:d4;"
         "OPSIYONGUN:i;FIELDNAME:i;HEDEFSTOK:i;HEDEFMIKTAR:d4"},
        {"TBLPROTOKOLSTOK",
         "ID:key;PROTOKOLID:i;OPERAND:i;FIELDNAME:i;FLDVALUE:t64;FIYATTIP:i;FIYAT:d4;ISKONTO1:d4;ISKONTO2:d4;"
         "ISKONTO3:d4;ISKONTO4:d4"},
        {"TBLKVFIRMALAR", "ID:key;FIRMAADI:s128;KULLANICIADI:s64;SIFRE:s64;VKN:s64;ENTEGRATOR:i;BELGEKULLANICI:s64"},
        {"TBLYETKILER",
         "ID:key;PERSONELID:i;PERSONELADI:t128;YAZICIPORTU:t64;DEPOID:i;KASAID:i;CARILISTELEME:i;TARIHDEGISTIR:i;"
         "FATURASIL:i;TAHSILATSIL:i;KDVDAHILFIYAT:i;SATIRBIRLESTIR:i;ISKONTOYAPAR:i;FIYATDEGISTIR:i;EKSISATIS:i;"
         "MAXISKONTO:d4"},
    };
    return tables;
}

const std::vector<SchemaGenerator> &ExtraTableGenerators()
{
    // The GPS import and the bonus payment number their rows with
    // "GEN_ID(…_GEN, 1)"; the activity log's generator carries an older name.
    static const std::vector<SchemaGenerator> generators = {
        {"TBLGPSDATA_GEN", "TBLGPSDATA", "ID"},
        {"TBLPRIMODEME_GEN", "TBLPRIMODEME", "ID"},
        {"TBLLOG_ID", "TBLLOG", "ID"},
    };
    return generators;
}

void FillTableDefinition(TBaseTable &definition, const SchemaTable &table)
{
    TBaseFieldList &list = definition.FieldList();
    list.Reset();
    for (const QString &column : table.columns.split(u';', Qt::SkipEmptyParts)) {
        const QString name = column.section(u':', 0, 0);
        const QString kind = column.section(u':', 1, 1);
        auto add = [&](TFieldType type, int size, int decimals, const QString &def = QString()) {
            list.AddField(name, type, fkData, size, decimals, def, true, true, type == ftAutoInc);
        };
        if (kind == QLatin1String("key"))
            add(ftAutoInc, 0, 0);
        else if (kind == QLatin1String("i"))
            add(ftInteger, 0, 0);
        else if (kind == QLatin1String("now"))
            add(ftDateTime, 8, 0, definition.NowString());
        else if (kind == QLatin1String("date"))
            add(ftDate, 4, 0, definition.NowString());
        else if (kind == QLatin1String("memo"))
            add(ftWideMemo, 0, 0);
        else if (kind.startsWith(u't'))
            add(ftWideString, kind.mid(1).toInt(), 0);
        else if (kind.startsWith(u's'))
            add(ftString, kind.mid(1).toInt(), 0);
        else if (kind.startsWith(u'd'))
            add(ftFloat, kind.mid(1).toInt(), kind.mid(1).toInt());
        else
            throw KvError(QStringLiteral("Bilinmeyen sütun türü: %1.%2").arg(table.name, column));
    }
}

const SchemaTable *FindSchemaTable(const std::vector<SchemaTable> &tables, const QString &name)
{
    for (const SchemaTable &t : tables) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}
