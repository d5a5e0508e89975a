// Connection, master-data exports and list texts of the Codes connector.
#include "kvCodesDM.h"

#include "CodesSql.h"
#include "ConnectorRecords.h"
#include "FormatSettings.h"
#include "HandheldKeys.h"
#include "IniFile.h"
#include "KvError.h"
#include "RecordFillers.h"
#include "SqlLiteral.h"

#include <QRegularExpression>

using namespace CodesSql;

namespace {
const QString kCodes = QStringLiteral("CODES");

// One row of a result as the record fillers read it.
class ResultRow final : public RecordRow {
public:
    ResultRow(const DbResult &result, quint64 columnsId) : FResult(result), FColumnsId(columnsId) {}
    void setRow(int row) { FRow = row; }
    int indexOf(const QString &name) const override { return FResult.fieldIndex(name); }
    QVariant value(int index) const override { return FResult.value(FRow, index); }
    quint64 columnsId() const override { return FColumnsId; }

private:
    const DbResult &FResult;
    quint64 FColumnsId;
    int FRow = 0;
};

// The shape of every export: the query opened on a query of its own, one
// record per row in the order the query returns them, the query freed.
template <HandheldRecord R, class Fill>
void writeRows(TkvUniversalDataMod &dm, const QString &sql, TStream &S, Fill fill)
{
    const std::unique_ptr<TkvQuery> q = dm.CreateQ();
    dm.openQ(sql, q.get());
    ResultRow row(q->Result, RecordRow::newColumnsId());
    for (int i = 0; i < q->Result.rowCount(); ++i) {
        row.setRow(i);
        R rec{};
        fill(row, rec);
        S.WriteRecord(rec);
    }
    dm.closeQ(q.get());
}

QString str(const RecordRow &row, const char *name)
{
    const int i = row.indexOf(QLatin1String(name));
    return i < 0 ? QString() : row.value(i).toString();
}
double num(const RecordRow &row, const char *name)
{
    const int i = row.indexOf(QLatin1String(name));
    return i < 0 ? 0.0 : row.value(i).toDouble();
}
qint32 int32(const RecordRow &row, const char *name)
{
    return static_cast<qint32>(num(row, name));
}
TDateTime dateTime(const RecordRow &row, const char *name)
{
    const int i = row.indexOf(QLatin1String(name));
    if (i < 0 || row.value(i).isNull())
        return 0;
    return DateTimeConv::fromDateTime(row.value(i).toDateTime());
}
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
    writeRows<TStokRec>(*this, stokSql(MAXSENDRECCOUNT, PagingKeySql(uS)), S, FillStokRec);
    S.SetPosition(0);
}

void TkvCodesDataMod::CreateBirimStream(TStream &S, const QString &uS)
{
    writeRows<TBirimRec>(*this, birimSql(MAXSENDRECCOUNT, PagingKeySql(uS)), S, FillBirimRec);
    S.SetPosition(0);
}

void TkvCodesDataMod::CreateCariStream(TStream &S, const QString &uS)
{
    writeRows<TCariRec>(*this, cariSql(MAXSENDRECCOUNT, PagingKeySql(uS)), S, FillCariRec);
    S.SetPosition(0);
}

void TkvCodesDataMod::CreatePictureStream(TStream &S, const QString &uS)
{
    if (FMarket)
        return;
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(pictureSql(PagingKeySql(uS)), q.get());
    if (q->RecordCount() > 0) {
        const qint32 id = q->Result.value(0, QStringLiteral("KARTNO")).toInt();
        const QByteArray bytes = q->Result.value(0, QStringLiteral("RESIM")).toByteArray();
        S.Write(&id, sizeof id);
        S.Write(bytes.constData(), bytes.size());
    }
    closeQ(q.get());
}

// --- whole exports

void TkvCodesDataMod::CreateDepoStream(TStream &S)
{
    writeRows<TDepoRec>(*this, depoSql(), S, FillDepoRec);
    S.SetPosition(0);
}

void TkvCodesDataMod::CreatePersonelStream(TStream &S)
{
    writeRows<TPersonelRec>(*this, personelSql(), S, FillPersonelRec);
    S.SetPosition(0);
}

void TkvCodesDataMod::CreateBankalarStream(TStream &S)
{
    writeRows<TBankaRec>(*this, bankaSql(), S, FillBankaRec);
}

void TkvCodesDataMod::CreateKasalarStream(TStream &S)
{
    const TDateTime today = DateTimeConv::fromDate(currentTime().date());
    writeRows<TKasaRec>(*this, kasaSql(), S, [&](const RecordRow &row, TKasaRec &r) {
        r.KARTNO = int32(row, "IND");
        StrToWideArray(str(row, "KASAADI"), r.KASAADI);
        r.DELETED = 0;
        r.KAYITTARIHI = today;
    });
}

void TkvCodesDataMod::CreateVISAKartStream(TStream &S)
{
    const TDateTime today = DateTimeConv::fromDate(currentTime().date());
    writeRows<TVISAKartRec>(*this, visaKartSql(), S, [&](const RecordRow &row, TVISAKartRec &r) {
        r.BASLIKID = int32(row, "BASLIKID");
        r.KARTNO = int32(row, "KARTNO");
        StrToWideArray(str(row, "BANKA"), r.BANKA);
        StrToWideArray(str(row, "ANLASMANO"), r.ANLASMANO);
        StrToWideArray(str(row, "KARTADI"), r.KARTADI);
        r.DELETED = 0;
        r.KAYITTARIHI = today;
    });
}

void TkvCodesDataMod::CreateEnvanterStream(TStream &S)
{
    writeRows<TEnvanterRec>(*this, envanterSql(), S, [](const RecordRow &row, TEnvanterRec &r) {
        r.DEPOID = int32(row, "DEPOID");
        r.STOKID = int32(row, "STOKID");
        r.DEPO = num(row, "DEPO");
    });
}

void TkvCodesDataMod::CreateEkstreStream(int CariID, TStream &S)
{
    writeRows<TEkstreRec>(*this, ekstreSql(CariID), S, [](const RecordRow &row, TEkstreRec &r) {
        r.TARIH = dateTime(row, "TARIH");
        r.ISLEMTIPI = int32(row, "ISLEM");
        r.KARTNO = int32(row, "BELGEID");
        r.BORC = static_cast<float>(num(row, "BORC"));
        r.ALACAK = static_cast<float>(num(row, "ALACAK"));
        StrToWideArray(str(row, "ISLEMADI"), r.ISLEM);
    });
}

void TkvCodesDataMod::CreateFaturaDetayStream(int, int IslemNo, TStream &S)
{
    writeRows<TFaturaDetayRec>(*this, faturaDetaySql(IslemNo), S, [](const RecordRow &row, TFaturaDetayRec &r) {
        StrToWideArray(str(row, "STOKKODU"), r.STOKKODU);
        StrToWideArray(str(row, "CINSI"), r.CINSI);
        StrToShortWideArray(str(row, "BIRIMADI"), r.BIRIMADI);
        r.ISKONTO1 = num(row, "ISKONTO1");
        r.ISKONTO2 = num(row, "ISKONTO2");
        r.ISKONTO3 = num(row, "ISKONTO3");
        r.ISKONTO4 = num(row, "ISKONTO4");
        r.FIYATI = num(row, "FIYATI");
        r.TUTARI = num(row, "TUTARI");
        r.MIKTARI = num(row, "MIKTARI");
    });
}

void TkvCodesDataMod::CreateFaturaStream(TStream &, const QString &)
{
}

void TkvCodesDataMod::StartSend(TStream &S)
{
    TStartSendRec r{};
    {
        const std::unique_ptr<TkvQuery> q = CreateQ();
        openQ(startSendSql(FMarket), q.get());
        const auto count = [&](const char *name) {
            return q->RecordCount() > 0 ? q->Result.value(0, QLatin1String(name)).toInt() : 0;
        };
        r.CARI = count("CARI");
        r.STOK = count("STOK");
        r.PICTURE = count("PICTURE");
        r.BIRIM = count("BIRIM");
        r.PERSONEL = count("PERSONEL");
        r.DEPO = count("DEPO");
        r.KASA = count("KASA");
        r.BANKA = count("BANKA");
        r.cardAgreements = count("ANLASMA");
        closeQ(q.get());
    }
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
