// Connection, id mapping, master-data exports and list texts of the Mikro
// connector.
#include "kvMikroDM.h"

#include "ConnectorRecords.h"
#include "ExportDriver.h"
#include "FixedText.h"
#include "ImportScript.h"
#include "KvError.h"

using namespace MikroSql;

namespace {
// Section of the settings file that readExtraOptions reads its switches from.
const QString kDatabase = QStringLiteral("DATABASE");
} // namespace

TkvMikroDataMod::TkvMikroDataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

// --- settings and connection

void TkvMikroDataMod::readExtraOptions(TIniFile &ini)
{
    TkvUniversalDataMod::readExtraOptions(ini);
    // A switch is on only when its value is exactly 1; a missing key reads as 0. The version
    // switches are independent fields, and setFirmaData takes the lowest one that is set.
    FMikro14 = ini.ReadInteger(kDatabase, QStringLiteral("MIKRO14"), 0) == 1;
    FMikro15 = ini.ReadInteger(kDatabase, QStringLiteral("MIKRO15"), 0) == 1;
    FMikro16 = ini.ReadInteger(kDatabase, QStringLiteral("MIKRO16"), 0) == 1;
    FMikro17 = ini.ReadInteger(kDatabase, QStringLiteral("MIKRO17"), 0) == 1;
    // In this connector's product lookup the switch matters only in guidMode(): productLines then
    // takes the product GUID from the handheld record instead of looking it up by PLU number.
    FUseMikroGUID = ini.ReadInteger(kDatabase, QStringLiteral("USEGUID"), 0) == 1;
}

void TkvMikroDataMod::setFirmaData(const QString &FN, const QString &FD)
{
    TkvUniversalDataMod::setFirmaData(FN, FD);
    FFirma = FN;
    FFirmaAdi = FN;
    FDonem = FD;
    FDonemAdi = FD;
    // The switches must have been read before this point. With MIKRO16 on, firm "ABC" gives
    // "MikroDB_V16_ABC"; with no switch on, FDatabaseName is not changed here.
    if (FMikro14)
        FDatabaseName = QStringLiteral("MikroDB_V14_") + FN;
    else if (FMikro15)
        FDatabaseName = QStringLiteral("MikroDB_V15_") + FN;
    else if (FMikro16)
        FDatabaseName = QStringLiteral("MikroDB_V16_") + FN;
    else if (FMikro17)
        FDatabaseName = QStringLiteral("MikroDB_V17_") + FN;
}

void TkvMikroDataMod::ConnectToDB()
{
    // The old connection goes first, so the early return on an empty database name also leaves the
    // connector unconnected.
    setConn(nullptr);
    if (FDatabaseName.isEmpty())
        return;
    // Only these two are cleared; FFirmaAdi and FDonemAdi keep what setFirmaData stored.
    FFirma.clear();
    FDonem.clear();
    closeQ(&tempQ);
    // A failure is told (the log, and the start-up's error box through the
    // caller) and leaves the connector unconnected.
    try {
        openConnection(databaseSettings(ssMSSQL));
        // The view check sits inside the try so that a database in which the view cannot be
        // created counts as a failed connection too.
        checkBirimView();
    } catch (const KvError &e) {
        // The connection may already be open when checkBirimView throws, so it has to be dropped
        // here before the error goes on to the caller.
        setConn(nullptr);
        addLog(QStringLiteral("Mikro veritabanına bağlanılamadı (%1): %2").arg(FDatabaseName, e.message()));
        throw;
    }
}

void TkvMikroDataMod::checkBirimView()
{
    // The view is created only when the count is below 1, which includes the default 0. A view
    // that is found stays as it is, so a change to birimViewSql() does not reach that database by
    // itself.
    if (GetDBValue(birimViewExistsSql(), 0).toLongLong() < 1)
        connection().execute(birimViewSql());
}

// --- the id mapping

void TkvMikroDataMod::fillMapping(Kind kind)
{
    ExecQuery(keys().fill(kind), false);
}

void TkvMikroDataMod::createExtraTables(bool addDonem)
{
    TkvUniversalDataMod::createExtraTables(addDonem);
    // These kinds get their ids up front. The exports of customers, warehouses, staff, banks and
    // cash desks repeat the fill for their own kinds, so that records entered in the ERP in the
    // meantime are mapped as well.
    for (const Kind kind : {Kind::Stok, Kind::Personel, Kind::SatisPersoneli, Kind::Depo, Kind::Cari, Kind::Kasa,
                            Kind::Banka})
        fillMapping(kind);
}

// --- paged exports

void TkvMikroDataMod::CreateStokStream(TStream &S, const QString &uS)
{
    // Products need no fill and no keys here, unlike customers: the id the handheld holds for a
    // product is its PLU number.
    ExportDriver(*this).page<TStokRec>(uS, stokSql, S, FillStokRec);
}

void TkvMikroDataMod::CreateBirimStream(TStream &S, const QString &uS)
{
    // All remaining units in one call: the page size does not limit them.
    ExportDriver(*this).rows<TBirimRec>(birimSql(ExportDriver::afterKey(uS)), S, Rewind::Yes, FillBirimRec);
}

void TkvMikroDataMod::CreateCariStream(TStream &S, const QString &uS)
{
    // The fill has to come before the query, because cariSql works with the mapping keys and a
    // customer entered since the last fill has no id yet.
    fillMapping(Kind::Cari);
    // The lambda captures the keys by reference, so they live in a local that outlasts the page
    // call.
    const Keys k = keys();
    ExportDriver(*this).page<TCariRec>(
        uS, [&](int pageSize, const QString &afterKey) { return cariSql(k, pageSize, afterKey); }, S, FillCariRec);
}

// --- whole exports

void TkvMikroDataMod::CreateDepoStream(TStream &S)
{
    fillMapping(Kind::Depo);
    ExportDriver(*this).rows<TDepoRec>(depoSql(keys()), S, Rewind::Yes, FillDepoRec);
}

void TkvMikroDataMod::CreatePersonelStream(TStream &S)
{
    // Staff and sales staff are separate kinds with separate mappings, and personelSql draws on
    // both, so both are filled first.
    fillMapping(Kind::Personel);
    fillMapping(Kind::SatisPersoneli);
    ExportDriver(*this).rows<TPersonelRec>(personelSql(keys()), S, Rewind::Yes, FillPersonelRec);
}

void TkvMikroDataMod::CreateBayrakKodStream(TStream &S)
{
    // Mikro's scale flags are fixed; "BAYRAKKOD.TXT" is not read.
    for (const int code : {27, 28, 29}) {
        // The braces zero the whole record, so that fields not set below go out as zeros.
        TBayrakKodRec r{};
        r.KOD = code;
        StrToWideArray(u"ADET", r.BIRIMADI);
        S.WriteRecord(r);
    }
    // The records are written by hand here, so the stream is also rewound by hand for the reader.
    S.SetPosition(0);
}

void TkvMikroDataMod::CreateBankalarStream(TStream &S)
{
    fillMapping(Kind::Banka);
    ExportDriver(*this).rows<TBankaRec>(bankaSql(keys()), S, Rewind::No, FillBankaRec);
}

void TkvMikroDataMod::CreateKasalarStream(TStream &S)
{
    fillMapping(Kind::Kasa);
    // The time is taken once before the query, so every row of one export carries the same
    // KAYITTARIHI.
    const TDateTime now = DateTimeConv::fromDateTime(currentTime());
    ExportDriver(*this).rows<TKasaRec>(kasaSql(keys()), S, Rewind::No, [&](const ResultRow &row, TKasaRec &r) {
        r.KARTNO = row.integer("ID");
        row.textInto("KASAADI", r.KASAADI);
        // The cash desk's code travels in the ACIKLAMA field of the record.
        row.textInto("KASAKODU", r.ACIKLAMA);
        r.DELETED = 0;
        r.KAYITTARIHI = now;
    });
}

void TkvMikroDataMod::CreateEnvanterStream(TStream &S)
{
    // The stock levels are asked for as of the current date.
    ExportDriver(*this).rows<TEnvanterRec>(envanterSql(keys(), currentTime().date()), S, Rewind::No,
                                           [](const ResultRow &row, TEnvanterRec &r) {
                                               r.DEPOID = row.integer("DEPO");
                                               r.STOKID = row.integer("STOKID");
                                               // DEPO holds the quantity; the warehouse itself is
                                               // in DEPOID.
                                               r.DEPO = row.number("ENVANTER");
                                           });
}

void TkvMikroDataMod::CreateEkstreStream(int CariID, TStream &S)
{
    ExportDriver(*this).rows<TEkstreRec>(ekstreSql(keys(), CariID), S, Rewind::Yes,
                                         [](const ResultRow &row, TEkstreRec &r) {
                                             r.TARIH = row.dateTime("TARIH");
                                             r.ISLEMTIPI = 0;
                                             r.KARTNO = row.integer("ISLEMNO");
                                             // The record holds single-precision amounts, good for
                                             // about seven digits: 1234567.89 is stored as
                                             // 1234567.875.
                                             r.BORC = static_cast<float>(row.number("BORC"));
                                             r.ALACAK = static_cast<float>(row.number("ALACAK"));
                                             row.textInto("ACIKLAMA", r.ISLEM);
                                         });
}

void TkvMikroDataMod::StartSend(TStream &S)
{
    // The query fills the counts first; the assignments below then set the remaining values, so
    // they must stay between this call and WriteRecord.
    TStartSendRec r = ExportDriver(*this).startSendCounts(startSendSql());
    r.flagCodes = bayrakKodCount();
    r.designs = readDizaynCount();
    r.cardAgreements = 0;
    r.connectorFlag = 0;
    r.cardPriceChange = FKrediKartTahsilatFiyatDegistir ? 1 : 0;
    r.cardPriceGroup = FKrediKartTahsilatFiyatGrubu;
    r.gpsCheck = FGPSDogrulama;
    r.cardCommission = KrediKartKomisyonOrani();
    S.WriteRecord(r);
}

// --- list texts

QString TkvMikroDataMod::SelectCariSQL(const QString &EID, bool isNot)
{
    return selectCariSql(keys(), EID, isNot);
}

QString TkvMikroDataMod::ReadCariSQL(const QString &EID)
{
    return readCariSql(keys(), EID);
}

QString TkvMikroDataMod::ReadStokSQL(const QString &)
{
    // This is not the same as !guidMode(): with no version switch on, both are false.
    return readStokSql(FMikro14 || FMikro15);
}

QString TkvMikroDataMod::SelectPersonelSQL()
{
    return selectPersonelSql(keys());
}

QString TkvMikroDataMod::SelectDepoSQL()
{
    return selectDepoSql(keys());
}

QString TkvMikroDataMod::SelectKasaSQL()
{
    return selectKasaSql(keys());
}

QString TkvMikroDataMod::firmaNameSQL()
{
    return QStringLiteral("Select DB_kod AS FIRMAADI from VERI_TABANLARI");
}

int TkvMikroDataMod::findCariID(const QString &)
{
    // The argument is ignored and the answer is 0 for every key.
    return 0;
}

QVariant TkvMikroDataMod::FindBirimID(const QString &, const QString &)
{
    return 0;
}

bool TkvMikroDataMod::checkKVBelgeExist(int modul, int, int Cari, TDateTime Tarih, double, const QString &BelgeNo)
{
    // Tarih is the creation time of the document. The staff id and the amount take no part in the
    // match, so two documents that differ only in these count as the same one.
    const QDateTime created = ImportSql::checkedDateTime(Tarih, QStringLiteral("KAYITTARIHI"));
    return GetDBValue(belgeExistsSql(keys(), modul, Cari, created, BelgeNo), 0).toLongLong() > 0;
}

QString TkvMikroDataMod::talepBaslikSQL()
{
    return talepBaslikSql(keys());
}

QString TkvMikroDataMod::talepDetaySQL()
{
    return talepDetaySql();
}

QString TkvMikroDataMod::ziyaretSQL()
{
    return ziyaretSql(keys());
}

QString TkvMikroDataMod::GPSDataSQL()
{
    return gpsDataSql(keys());
}

QString TkvMikroDataMod::LOGDataSQL()
{
    return logDataSql(keys());
}
