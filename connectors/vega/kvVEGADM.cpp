// Connection, table naming, the connector's own columns and the ERP-side
// duplicate lookup of the VEGA connector.
#include "kvVEGADM.h"

#include "ImportScript.h"
#include "IniFile.h"
#include "KvError.h"
#include "SqlLiteral.h"

#include <QRegularExpression>

namespace {
const QString kDatabase = QStringLiteral("DATABASE");

// A statement's "ALTER TABLE" tail for each column the connector adds, in
// the order they are checked.
struct ExtraColumn {
    const char *column;
    const char *tail;
};
const ExtraColumn kPersonelColumns[] = {
    {"SUBEID", "TBLPERSONEL ADD SUBEID INT"},
    {"KULLANICIADI", "TBLPERSONEL ADD KULLANICIADI VARCHAR(32)"},
    {"PASSWORD", "TBLPERSONEL ADD PASSWORD VARCHAR(32)"},
    {"KASAKARTNO", "TBLPERSONEL ADD KASAKARTNO INT"},
    {"DEPO", "TBLPERSONEL ADD DEPO INT"},
    {"DEPOKARTNO", "TBLPERSONEL ADD DEPOKARTNO INT"},
};
const ExtraColumn kSubeColumns[] = {
    {"SUBEADI", " ADD SUBEADI VARCHAR(64)"},
    {"DATABASEADI", " ADD DATABASEADI VARCHAR(64)"},
    {"DEPO", " ADD DEPO INT"},
    {"PERSONEL", " ADD PERSONEL INT"},
    {"KASA", " ADD KASA INT"},
    {"BANKA", " ADD BANKA INT"},
    {"YONETICIKULLANICIADI", " ADD YONETICIKULLANICIADI VARCHAR(32)"},
    {"YONETICISIFRESI", " ADD YONETICISIFRESI VARCHAR(32)"},
    {"IPADRESI", " ADD IPADRESI VARCHAR(32)"},
    {"SQLUSER", " ADD SQLUSER VARCHAR(32)"},
    {"SQLPASS", " ADD SQLPASS VARCHAR(32)"},
    {"POSIP", " ADD POSIP VARCHAR(32)"},
    {"POSPORT", " ADD POSPORT INTEGER"},
};

// The columns each read filter can name, by the settings' FIELD index.
const char *const kCariFilterColumns[] = {"FIRMAKODU", "FIRMAADI", "FIRMAUNVANI", "GRUPADI", "KOD1",
                                          "KOD2",      "KOD3",     "KOD4",        "KOD5",    "EMAIL",
                                          "URL",       "ILCE",     "SEHIR",       "ULKE"};
const char *const kStokFilterColumns[] = {"STOKKODU", "MALINCINSI", "ETKENMADDE", "GRUPADI", "KOD1",
                                          "KOD2",     "KOD3",       "KOD4",       "KOD5"};
const char *const kBankaFilterColumns[] = {"KOD", "ADI", "KOD1", "KOD2", "KOD3", "KOD4", "KOD5"};
} // namespace

TkvVEGADataMod::TkvVEGADataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

QString TkvVEGADataMod::text(const QString &value) const
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

QString TkvVEGADataMod::F(const char *table) const
{
    return SqlLiteral::identifierPart(FFirma) + QLatin1String(table);
}

QString TkvVEGADataMod::FD(const char *table) const
{
    return SqlLiteral::identifierPart(FFirma + FDonem) + QLatin1String(table);
}

QString TkvVEGADataMod::subeTable() const
{
    return SqlLiteral::identifier(FSubeTableName);
}

// --- settings and connection

void TkvVEGADataMod::readExtraOptions(TIniFile &ini)
{
    FArctos = ini.ReadInteger(QStringLiteral("VEGA"), QStringLiteral("ARCTOS"), 0) == 1;
}

void TkvVEGADataMod::openConnection()
{
    if (DbSession *old = conn())
        old->close();
    setConn(nullptr);
    if (FDatabaseName.isEmpty())
        return;
    // Every result is fetched before the next statement runs, so the session
    // needs no multiple active result sets.
    openConnection(databaseSettings(ssMSSQL));
}

void TkvVEGADataMod::ConnectToDB()
{
    FSatisModulID = 2;
    FTahsilatModulID = 1;
    {
        TIniFile ini(settingsFileName());
        FBelgeBaslik = ini.ReadString(kDatabase, QStringLiteral("BELGEBASLIK"), QStringLiteral("B"));
        FAutoBelgeNo = ini.ReadInteger(kDatabase, QStringLiteral("BELGENO"), 0) == 1;
        FFiyatAdi = ini.ReadString(kDatabase, QStringLiteral("FIYATADI"), QString());
    }
    openConnection();

    // The period is a year: it goes into the statement as a number.
    bool isYear = false;
    const qlonglong donem = FDonemAdi.trimmed().toLongLong(&isYear);
    static const QRegularExpression digits(QStringLiteral("^\\s*-?[0-9]+\\s*$"));
    if (!isYear || !digits.match(FDonemAdi).hasMatch())
        throw KvConfigError(QStringLiteral("DATABASE/DONEMADI ayarı bir tamsayı değil: '%1'").arg(FDonemAdi));
    const std::unique_ptr<TkvQuery> q = CreateQ();
    ExecQuery(QStringLiteral("Select F.IND AS FIRMA, D.IND AS DONEM from TBLFIRMA F  LEFT OUTER JOIN TBLDONEM D ON "
                             "D.FIND = F.IND  WHERE F.KOD = ")
                  + text(FFirmaAdi) + QStringLiteral(" AND D.FIND = F.IND  AND D.DONEM = ")
                  + SqlLiteral::integer(donem),
              true, q.get());
    const bool found = q->RecordCount() > 0;
    FFirma = found ? q->Result.value(0, QStringLiteral("FIRMA")).toString() : QString();
    FDonem = found ? q->Result.value(0, QStringLiteral("DONEM")).toString() : QString();
    closeQ(q.get());
    SaveData();
    FFirma = QStringLiteral("F") + zeroPadText(FFirma, 4);
    FDonem = QStringLiteral("D") + zeroPadText(FDonem, 4);
    applyReadFilters();
}

void TkvVEGADataMod::applyReadFilters()
{
    const auto apply = [this](QString &filter, int field, const auto &columns, const char *what) {
        if (filter.isEmpty())
            return;
        const int count = int(std::size(columns));
        if (field < 0 || field >= count) {
            addLog(QStringLiteral("VEGA: %1 filtresinin alanı (%2) tanımlı değil; filtre uygulanmadı.")
                       .arg(QLatin1String(what))
                       .arg(field));
            filter.clear();
            return;
        }
        filter = QLatin1String(columns[field]) + u' ' + filter;
    };
    apply(FReadCariFilter, FReadCariField, kCariFilterColumns, "CARIFILTRE");
    apply(FReadStokFilter, FReadStokField, kStokFilterColumns, "STOKFILTRE");
    apply(FReadBankaFilter, FReadBankaField, kBankaFilterColumns, "BANKAFILTRE");
}

QString TkvVEGADataMod::GetTablePrefix(bool addDonem, bool)
{
    return addDonem ? FFirma + FDonem : FFirma;
}

QString TkvVEGADataMod::GetTablePrefixForAracYukleme()
{
    return FFirma + FDonem;
}

// --- the connector's own columns in the salesman and branch tables

void TkvVEGADataMod::checkExtraFields()
{
    const QString prefix = SqlLiteral::identifierPart(GetTablePrefix(false, false));
    const auto addMissing = [this](const QString &table, const QString &alterPrefix, const auto &columns) {
        const std::unique_ptr<TkvQuery> q = CreateQ();
        ExecQuery(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), true, q.get());
        const DbResult empty = q->Result;
        closeQ(q.get());
        for (const ExtraColumn &c : columns)
            if (empty.fieldIndex(QLatin1String(c.column)) < 0)
                ExecQuery(QStringLiteral("ALTER TABLE ") + alterPrefix + QLatin1String(c.tail), false, nullptr);
    };
    addMissing(prefix + QStringLiteral("TBLPERSONEL"), prefix, kPersonelColumns);
    const QString sube = prefix + subeTable();
    addMissing(sube, sube, kSubeColumns);
}

// --- module numbers and the ERP-side duplicate lookup

int TkvVEGADataMod::GunSOnuToModul(int G)
{
    switch (G) {
    case 1: return 2;
    case 2: return 4;
    case 3: return 157;
    case 4:
    case 5: return 3;
    case 6: return 158;
    case 7: return 6;
    case 8: return 7;
    case 9: return 1;
    case 10: return 9996;
    default: return -1;
    }
}

int TkvVEGADataMod::ModulOf(TFaturaTip tip)
{
    switch (tip) {
    case ftAlis: return 3;
    case ftSatis: return 2;
    case ftAlisIade: return 5;
    case ftSatisIade: return 4;
    case ftAlisIrsaliye: return 158;
    case ftSatisIrsaliye: return 157;
    case ftAlinanSiparis: return 6;
    case ftVerilenSiparis: return 7;
    case ftStokCikis: return 9996;
    default: return 0;
    }
}

QString TkvVEGADataMod::BelgeInfixOf(int modul)
{
    switch (modul) {
    case 1: return QStringLiteral("CARGIR");
    case 2:
    case 5: return QStringLiteral("SATFAT");
    case 3:
    case 4: return QStringLiteral("ALFAT");
    case 6: return QStringLiteral("ALSIP");
    case 7: return QStringLiteral("VERSIP");
    case 18: return QStringLiteral("DEPOHAR");
    case 157: return QStringLiteral("SATIRS");
    case 158: return QStringLiteral("ALIRS");
    case 9996: return QStringLiteral("STKCIK");
    default: return QString();
    }
}

bool TkvVEGADataMod::checkKVBelgeExist(int modul, int, int Cari, TDateTime Tarih, double Tutar, const QString &)
{
    // A kind VEGA has no document table for cannot be in the ERP; a lookup
    // would only name a table that is not there.
    if (BelgeInfixOf(modul).isEmpty())
        return false;
    int cari = Cari < 1 ? 1 : Cari;
    QString iade;
    switch (modul) {
    case 2:
    case 3:
    case 9996: iade = QStringLiteral(" AND ISNULL(IADE, 0) = 0"); break;
    case 4:
    case 5: iade = QStringLiteral(" AND ISNULL(IADE, 0) = 1"); break;
    case 18: cari = 0; break;
    default: break;
    }
    const QDateTime t = ImportSql::checkedDateTime(Tarih, QStringLiteral("TARIH"));
    const QString sql =
        QStringLiteral("SET DATEFORMAT DMY  Declare @T DateTime  Set @T = ")
        + ImportSql::dateTime(SqlDialect::MSSQL, t, QStringLiteral("dd.mm.yyyy hh:nn"))
        + QStringLiteral(" SELECT COUNT(*) FROM ") + FD("TBL") + BelgeInfixOf(modul) + QStringLiteral("BASLIK WHERE ")
        + QStringLiteral(" ISNULL(IPTAL, 0) = 0 ") + iade + QStringLiteral(" AND ")
        + QStringLiteral(" ISNULL(FIRMANO, 0) = ") + SqlLiteral::integer(cari) + QStringLiteral(" AND ")
        + QStringLiteral(" ROUND(TUTAR, 2) = ROUND(") + SqlLiteral::number(Tutar) + QStringLiteral(", 2) AND ")
        + QStringLiteral(" CONVERT(VARCHAR, CREDATE, 100) = CONVERT(VARCHAR, @T, 100)");
    return GetDBValue(sql, 0).toLongLong() > 0;
}
