// Connection, master-data exports and list texts of the Codes connector.
#include "kvCodesDM.h"

#include "CodesSql.h"
#include "ConnectorRecords.h"
#include "ExportDriver.h"
#include "FormatSettings.h"
#include "IniFile.h"
#include "KvError.h"
#include "SqlLiteral.h"

#include <QRegularExpression>

using namespace CodesSql;

namespace {
const QString kCodes = QStringLiteral("CODES");
} // namespace

TkvCodesDataMod::TkvCodesDataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

QString TkvCodesDataMod::text(const QString &value) const
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

// --- connecting

void TkvCodesDataMod::ConnectToDB()
{
    {
        TIniFile ini(settingsFileName());
        FMarket = ini.ReadInteger(kCodes, QStringLiteral("MARKET"), 1) == 1;
        const QString user = ini.ReadString(kCodes, QStringLiteral("USER"), QStringLiteral("1")).trimmed();
        // The user id is written into every transfer script as a number.
        bool ok = false;
        user.toLongLong(&ok, 10);
        static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
        if (!ok || !digits.match(user).hasMatch())
            throw KvConfigError(QStringLiteral("CODES/USER ayarı bir tamsayı değil: '%1'").arg(user));
        FCodesUser = QString::number(user.toLongLong());
    }
    setConn(nullptr);
    if (FDatabaseName.isEmpty())
        return;
    openConnection(databaseSettings(ssMSSQL));
    openQ(firmaDonemSql(FFirmaAdi, FDonemAdi), &tempQ);
    if (tempQ.RecordCount() > 0) {
        FFirma = tempQ.Result.value(0, QStringLiteral("FirmaId")).toString();
        FDonem = tempQ.Result.value(0, QStringLiteral("Id")).toString();
    } else {
        FFirma.clear();
        FDonem.clear();
    }
    closeQ(&tempQ);
}

// --- paged exports

void TkvCodesDataMod::CreateStokStream(TStream &S, const QString &uS)
{
    ExportDriver(*this).page<TStokRec>(uS, stokSql, S, FillStokRec);
}

void TkvCodesDataMod::CreateBirimStream(TStream &S, const QString &uS)
{
    ExportDriver(*this).page<TBirimRec>(uS, birimSql, S, FillBirimRec);
}

void TkvCodesDataMod::CreateCariStream(TStream &S, const QString &uS)
{
    ExportDriver(*this).page<TCariRec>(uS, cariSql, S, FillCariRec);
}

void TkvCodesDataMod::CreatePictureStream(TStream &S, const QString &uS)
{
    if (FMarket)
        return;
    ExportDriver(*this).picture(pictureSql(ExportDriver::afterKey(uS)), S, "KARTNO", "RESIM");
}

// --- whole exports

void TkvCodesDataMod::CreateDepoStream(TStream &S)
{
    ExportDriver(*this).rows<TDepoRec>(depoSql(), S, Rewind::Yes, FillDepoRec);
}

void TkvCodesDataMod::CreatePersonelStream(TStream &S)
{
    ExportDriver(*this).rows<TPersonelRec>(personelSql(), S, Rewind::Yes, FillPersonelRec);
}

void TkvCodesDataMod::CreateBankalarStream(TStream &S)
{
    ExportDriver(*this).rows<TBankaRec>(bankaSql(), S, Rewind::No, FillBankaRec);
}

void TkvCodesDataMod::CreateKasalarStream(TStream &S)
{
    const TDateTime today = DateTimeConv::fromDate(currentTime().date());
    ExportDriver(*this).rows<TKasaRec>(kasaSql(), S, Rewind::No, [&](const ResultRow &row, TKasaRec &r) {
        r.KARTNO = row.integer("IND");
        row.textInto("KASAADI", r.KASAADI);
        r.DELETED = 0;
        r.KAYITTARIHI = today;
    });
}

void TkvCodesDataMod::CreateVISAKartStream(TStream &S)
{
    const TDateTime today = DateTimeConv::fromDate(currentTime().date());
    ExportDriver(*this).rows<TVISAKartRec>(visaKartSql(), S, Rewind::No, [&](const ResultRow &row, TVISAKartRec &r) {
        r.BASLIKID = row.integer("BASLIKID");
        r.KARTNO = row.integer("KARTNO");
        row.textInto("BANKA", r.BANKA);
        row.textInto("ANLASMANO", r.ANLASMANO);
        row.textInto("KARTADI", r.KARTADI);
        r.DELETED = 0;
        r.KAYITTARIHI = today;
    });
}

void TkvCodesDataMod::CreateEnvanterStream(TStream &S)
{
    ExportDriver(*this).rows<TEnvanterRec>(envanterSql(), S, Rewind::No, [](const ResultRow &row, TEnvanterRec &r) {
        r.DEPOID = row.integer("DEPOID");
        r.STOKID = row.integer("STOKID");
        r.DEPO = row.number("DEPO");
    });
}

void TkvCodesDataMod::CreateEkstreStream(int CariID, TStream &S)
{
    ExportDriver(*this).rows<TEkstreRec>(ekstreSql(CariID), S, Rewind::No, [](const ResultRow &row, TEkstreRec &r) {
        r.TARIH = row.dateTime("TARIH");
        r.ISLEMTIPI = row.integer("ISLEM");
        r.KARTNO = row.integer("BELGEID");
        r.BORC = static_cast<float>(row.number("BORC"));
        r.ALACAK = static_cast<float>(row.number("ALACAK"));
        row.textInto("ISLEMADI", r.ISLEM);
    });
}

void TkvCodesDataMod::CreateFaturaDetayStream(int, int IslemNo, TStream &S)
{
    ExportDriver(*this).rows<TFaturaDetayRec>(
        faturaDetaySql(IslemNo), S, Rewind::No, [](const ResultRow &row, TFaturaDetayRec &r) {
            row.textInto("STOKKODU", r.STOKKODU);
            row.textInto("CINSI", r.CINSI);
            row.textInto("BIRIMADI", r.BIRIMADI);
            r.ISKONTO1 = row.number("ISKONTO1");
            r.ISKONTO2 = row.number("ISKONTO2");
            r.ISKONTO3 = row.number("ISKONTO3");
            r.ISKONTO4 = row.number("ISKONTO4");
            r.FIYATI = row.number("FIYATI");
            r.TUTARI = row.number("TUTARI");
            r.MIKTARI = row.number("MIKTARI");
        });
}

void TkvCodesDataMod::CreateFaturaStream(TStream &, const QString &)
{
}

void TkvCodesDataMod::StartSend(TStream &S)
{
    TStartSendRec r = ExportDriver(*this).startSendCounts(startSendSql(FMarket), "ANLASMA");
    r.flagCodes = bayrakKodCount();
    r.designs = readDizaynCount();
    r.connectorFlag = 0;
    r.cardCommission = KrediKartKomisyonOrani();
    S.WriteRecord(r);
}

// --- list texts

QString TkvCodesDataMod::CreateAracYuklemeListSQL()
{
    return QString();
}

QString TkvCodesDataMod::SelectCariSQL(const QString &EID, bool isNot)
{
    return selectCariSql(EID, isNot);
}

QString TkvCodesDataMod::ReadCariSQL(const QString &EID)
{
    return readCariSql(EID);
}

QString TkvCodesDataMod::SelectPersonelSQL()
{
    return QStringLiteral("SELECT Id AS KARTNO, Adi + ' ' + Soyadi AS ADSOYAD FROM Personel");
}

QString TkvCodesDataMod::SelectDepoSQL()
{
    return QStringLiteral("Select Id As IND, Adi AS DEPOADI, Kodu AS DEPOKODU From vtmaster.dbo.Subeler");
}

QString TkvCodesDataMod::SelectKasaSQL()
{
    return QStringLiteral(
        "Select Id AS IND, Kodu AS SUBEADI, Adi AS KASAADI, Adi AS ACIKLAMA From vtMaster.dbo.Kasalar");
}

QString TkvCodesDataMod::SelectStokSQL(int)
{
    return QStringLiteral("SELECT Id AS KARTNO, StokKodu AS STOKKODU, StokAdi AS CINSI, 0 AS DEPO FROM Stoklar");
}

QString TkvCodesDataMod::talepBaslikSQL()
{
    return QStringLiteral("Select    B.ID, B.SENDSERVER, TARIH, Adi + ' ' + SoyAdi AS ADSOYAD  from TBLTALEPBASLIK B  "
                          "LEFT OUTER JOIN Personel P ON P.Id = B.PLASIYER");
}

QString TkvCodesDataMod::talepDetaySQL()
{
    return QStringLiteral("Select    StokAdi AS CINSI, B.Adi As BIRIMADI, MIKTAR  from TBLTALEPDETAY D  "
                          "LEFT OUTER JOIN Birimler B ON B.Id = D.BIRIMID  LEFT OUTER JOIN Stoklar S  ON S.Id = B.StokID");
}

QString TkvCodesDataMod::ziyaretSQL()
{
    return QStringLiteral(
        "SET DATEFORMAT DMY  Select    Z.ID, PERSONEL, P.Adi + ' ' + Soyadi AS ADSOYAD, C.Adi AS FIRMAADI, ACIKLAMA,    "
        "CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, CAST(CONVERT(VARCHAR, TARIH, 108) AS DATETIME) AS SAAT  "
        "from TBLKVZIYARET Z  LEFT OUTER JOIN Personel P ON P.Id = Z.PERSONEL  LEFT OUTER JOIN Cariler C ON C.Id = "
        "Z.CARIID  ORDER BY Z.TARIH");
}

QString TkvCodesDataMod::GPSDataSQL()
{
    return QStringLiteral(
        "SET DATEFORMAT DMY  Select    Z.ID, P.Adi + ' ' + Soyadi AS ADSOYAD, C.Adi AS FIRMAADI, LONGITUDE, LATITUDE,    "
        "CAST(CONVERT(VARCHAR, TARIH, 104) AS DATE) AS TARIH, CAST(CONVERT(VARCHAR, TARIH, 108) AS DATETIME) AS SAAT  "
        "from TBLGPSDATA Z  LEFT OUTER JOIN Personel P ON P.Id = Z.PLASIYER  LEFT OUTER JOIN Cariler C ON C.Id = "
        "Z.CARIID  ORDER BY Z.TARIH");
}

QString TkvCodesDataMod::LOGDataSQL()
{
    return logDataSql();
}
