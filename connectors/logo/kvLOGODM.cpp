// Connection, naming, master-data exports, list texts and lookups of the
// LOGO connector.
#include "kvLOGODM.h"

#include "ConnectorRecords.h"
#include "ExportDriver.h"
#include "HandheldKeys.h"
#include "IncomingReaders.h"
#include "IniFile.h"
#include "KvError.h"
#include "LogoRecords.h"
#include "LogoSql.h"
#include "OutgoingRecords.h"
#include "SqlLiteral.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <cstring>

namespace {
// Settings section holding the two switches that ConnectToDB reads.
const QString kDatabase = QStringLiteral("DATABASE");

// The LOGO column that a filter's FIELD setting chooses, by the settings
// form's numbering; a number the form does not offer is a settings fault.
QString filterColumn(const char *section, int field, std::initializer_list<const char *> columns)
{
    // The pointer arithmetic below has no bounds check of its own, so this test must stay ahead of
    // it. With a five-column list, 0 to 4 pass and 5 or -1 throws.
    if (field < 0 || field >= int(columns.size()))
        throw KvConfigError(
            QStringLiteral("%1/FIELD ayarı LOGO için geçersiz: %2").arg(QLatin1String(section)).arg(field));
    return QLatin1String(*(columns.begin() + field));
}

// The point of sale's stock-group columns (FFilterFld, FGrupFld, FAltGrupFld).
QString stokGrupColumn(int field)
{
    // Several numbers share a column on purpose of position: 0 and 2 both give SPECODE, 6 gives
    // SPECODE5, and 7 throws. The order of the list is the mapping, so inserting a name shifts
    // every later choice.
    return filterColumn("STOK GRUBU", field,
                        {"SPECODE", "SPECODE2", "SPECODE", "SPECODE2", "SPECODE3", "SPECODE4", "SPECODE5"});
}

// A whole number from a caller's variant (firm numbers, keys); anything else
// is refused before it can reach a statement.
qint64 wholeNumber(const QVariant &value, const QString &what)
{
    // A null variant turns into empty text here and is left to the parser like any other input.
    return ParseHandheldKey(value.toString().trimmed(), what);
}

// LOGO's number text fitted to `width`: left-padded with "0", a longer text
// keeps its first characters.
QString fitted(const QVariant &value, int width)
{
    const QString text = value.isNull() ? QString() : value.toString().trimmed();
    // Width 3 turns 7 into "007", null into "000" and 1234 into "123".
    return text.size() >= width ? text.left(width) : text.rightJustified(width, u'0');
}

// A number padded with "0" to at least `width` digits, never cut.
QString padded(const QVariant &value, int width, const QString &what)
{
    const qint64 n = wholeNumber(value, what);
    // A negative number has to stop here, because padding -5 to width 3 would give the text "0-5".
    if (n < 0)
        throw KvConfigError(QStringLiteral("LOGO %1 numarası geçersiz: %2").arg(what).arg(n));
    // Unlike fitted, a long number survives whole: 1234 with width 3 stays "1234".
    return QString::number(n).rightJustified(width, u'0');
}
} // namespace

TkvLOGODataMod::TkvLOGODataMod(QObject *owner) : TkvUniversalDataMod(owner) {}

QString TkvLOGODataMod::text(const QString &value) const
{
    return SqlLiteral::text(SqlDialect::MSSQL, value);
}

// --- connection, settings and naming

void TkvLOGODataMod::ConnectToDB()
{
    FSatisModulID = 2;
    FTahsilatModulID = 9;
    {
        // The inner block destroys the settings object before any connection work starts. A
        // missing key counts as 0, and any value other than 1 also leaves the switch off.
        TIniFile ini(settingsFileName());
        FLogoGO2 = ini.ReadInteger(kDatabase, QStringLiteral("LOGOGO2"), 0) == 1;
        FAutoBelgeNo = ini.ReadInteger(kDatabase, QStringLiteral("BELGENO"), 0) == 1;
    }
    // Clearing comes before the test for an empty database name, so leaving early does not keep
    // the previous connection set. The firm, period and filters are not touched on that path.
    setConn(nullptr);
    if (FDatabaseName.isEmpty())
        return;
    openConnection(databaseSettings(ssMSSQL));
    // Numbers from an earlier connection must not survive when the new firm name is blank or finds
    // no row.
    FFirma.clear();
    FDonem.clear();
    if (!FFirmaAdi.trimmed().isEmpty()) {
        openQ(LogoSql::firmaDonem(FFirmaAdi, FDonemAdi), &tempQ);
        if (tempQ.RecordCount() > 0) {
            // Only the first row counts. Both values are copied out before tempQ, a query shared
            // through the object, is closed again.
            FFirma = fitted(tempQ.Result.value(0, QStringLiteral("FIRMAID")), 3);
            FDonem = fitted(tempQ.Result.value(0, QStringLiteral("DONEMID")), 2);
        }
        closeQ(&tempQ);
    }
    // Adds a single zero at most. Numbers taken from the query already have 3 and 2 characters and
    // pass unchanged; cleared ones become "0".
    if (FFirma.size() < 2)
        FFirma.prepend(u'0');
    if (FDonem.size() < 2)
        FDonem.prepend(u'0');
    prefixFilterTails();
    // SQL Server keeps this option per session, so it has to be sent again after each new
    // connection.
    connection().execute(QStringLiteral("SET ARITHABORT ON"));
}

// Puts the chosen column in front of each filter condition, so a tail such as LIKE 'A%' with FIELD
// 0 becomes CODE LIKE 'A%'. The exports and StartSend use the filters in this completed form. It
// can run repeatedly without adding the column twice, because each tail remembers both the bare
// and the completed text.
void TkvLOGODataMod::prefixFilterTails()
{
    // The filter is changed in place through the reference. If it still equals the text made last
    // time, the stored bare tail is reused; if the settings have replaced it, the new text becomes
    // the bare tail.
    const auto prefix = [](FilterTails &tail, QString &filter, const char *section, int field,
                           std::initializer_list<const char *> columns) {
        // The tail as the settings built it: a reconnect finds the one it made last time.
        if (!tail.set || filter != tail.prefixed)
            tail.bare = filter;
        tail.set = true;
        const QString bare = tail.bare.trimmed();
        // A blank filter stays as it is, and its FIELD number is then not checked. A filled one
        // with an unknown number throws KvConfigError.
        tail.prefixed = bare.isEmpty() ? tail.bare : filterColumn(section, field, columns) + u' ' + bare;
        filter = tail.prefixed;
    };
    // The position in each list is the FIELD number, so repeated names are needed to keep later
    // ones in place: here 5 gives SPECODE2 and 12 gives CITY.
    prefix(FCariTail, FReadCariFilter, "CARIFILTRE", FReadCariField,
           {"CODE", "DEFINITION_", "DEFINITION_", "SPECODE", "SPECODE", "SPECODE2", "SPECODE3", "SPECODE4", "SPECODE5",
            "SPECODE", "SPECODE2", "SPECODE", "CITY", "SPECODE"});
    prefix(FStokTail, FReadStokFilter, "STOKFILTRE", FReadStokField,
           {"CODE", "NAME", "SPECODE", "SPECODE", "SPECODE", "SPECODE2", "SPECODE3", "SPECODE4", "SPECODE5"});
    prefix(FBankaTail, FReadBankaFilter, "BANKAFILTRE", FReadBankaField,
           {"CODE", "DEFINITION_", "SPECODE", "SPECODE", "SPECODE", "SPECODE", "SPECODE"});
}

QString TkvLOGODataMod::GetTablePrefix(bool addDonem, bool addFirmaPrefix)
{
    return names().prefix(addDonem, addFirmaPrefix);
}

void TkvLOGODataMod::setFirmaDonem(const QVariant &firma, const QVariant &donem)
{
    // Both numbers are converted before either field is assigned. A bad period therefore throws
    // with the old firm and period still paired.
    const QString f = padded(firma, 3, QStringLiteral("firma"));
    const QString d = padded(donem, 2, QStringLiteral("dönem"));
    FFirma = f;
    FDonem = d;
}

QString TkvLOGODataMod::firmaNamesSQL()
{
    return LogoSql::firmaNames();
}

QString TkvLOGODataMod::firmaNameSQL()
{
    // Gives the same statement as firmaNamesSQL, so it is not narrowed to one firm.
    return LogoSql::firmaNames();
}

QString TkvLOGODataMod::donemNamesSQL()
{
    return LogoSql::donemNames();
}

QString TkvLOGODataMod::getFirmaName(const QVariant &ID)
{
    // The text as the system has always shown it for an unknown firm.
    return GetDBValue(LogoSql::firmaName(wholeNumber(ID, QStringLiteral("ID"))), QStringLiteral("BİLİNMİUOR"))
        .toString();
}

QString TkvLOGODataMod::hesapPlaniSQL()
{
    return LogoSql(names()).hesapPlani();
}

QString TkvLOGODataMod::BankaKodu(int ID)
{
    // An unknown bank gives empty text through the fallback value.
    return GetDBValue(LogoSql(names()).bankaKodu(ID), QString()).toString();
}

int TkvLOGODataMod::GunSOnuToModul(int G)
{
    static const int modules[] = {2, 4, 157, 3, 5, 158, 6, 7, 9, 9996};
    // G counts from 1, hence the index G - 1: 1 gives 2, 3 gives 157 and 10 gives 9996. Anything
    // outside 1 to 10 gives -1 without touching the array.
    return G >= 1 && G <= 10 ? modules[G - 1] : -1;
}

void TkvLOGODataMod::readSevkiyat(TStream &) {}

void TkvLOGODataMod::createEIrsaliyeSQLS(const QString &, const QVariant &, TkvQuery *, TkvQuery *, TkvQuery *,
                                         TkvQuery *, TkvQuery *, TkvQuery *)
{
}

QString TkvLOGODataMod::YeniSatisBelgeNo()
{
    // None of the four document number methods queries the database or looks at FAutoBelgeNo; each
    // returns a null string.
    return QString();
}

QString TkvLOGODataMod::YeniAlisBelgeNo()
{
    return QString();
}

QString TkvLOGODataMod::YeniSatisIadeBelgeNo()
{
    return QString();
}

QString TkvLOGODataMod::YeniCariGirisBelgeNo()
{
    return QString();
}

// --- paged exports

void TkvLOGODataMod::CreateCariStream(TStream &S, const QString &uS)
{
    const LogoSql sql(names());
    // The driver calls the lambda with n and key to get a statement, and FillCariRec turns rows
    // into records. The lambda holds references to sql and this object, so it must not outlive the
    // call.
    ExportDriver(*this).page<TCariRec>(
        uS, [&](int n, const QString &key) { return sql.cari(n, key, FReadCariFilter); }, S, FillCariRec);
}

void TkvLOGODataMod::CreateStokStream(TStream &S, const QString &uS)
{
    const LogoSql sql(names());
    ExportDriver(*this).page<TStokRec>(
        uS, [&](int n, const QString &key) { return sql.stok(n, key, FReadStokFilter); }, S, FillStokRec);
}

void TkvLOGODataMod::CreateBirimStream(TStream &S, const QString &uS)
{
    const LogoSql sql(names());
    // Units are restricted by the product filter, the same one CreateStokStream uses, so both
    // exports cover the same selection of products.
    ExportDriver(*this).page<TBirimRec>(
        uS, [&](int n, const QString &key) { return sql.birim(n, key, FReadStokFilter); }, S, FillBirimRec);
}

// --- whole exports

void TkvLOGODataMod::CreateDepoStream(TStream &S)
{
    ExportDriver(*this).rows<TDepoRec>(LogoSql(names()).depo(), S, Rewind::Yes, FillDepoRec);
}

void TkvLOGODataMod::CreatePersonelStream(TStream &S)
{
    // The rows carry the salesmen's passwords for the handhelds: they go into
    // the records only, never into a log line.
    ExportDriver(*this).rows<TPersonelRec>(LogoSql(names()).personel(), S, Rewind::Yes,
                                           [](const ResultRow &row, TPersonelRec &r) {
                                               FillPersonelRec(row, r);
                                               // Must follow FillPersonelRec, which supplies the
                                               // FATURANO copied here.
                                               r.THSILATNO = r.FATURANO;
                                           });
}

void TkvLOGODataMod::CreateBankalarStream(TStream &S)
{
    ExportDriver(*this).rows<TBankaRec>(LogoSql(names()).bankalar(FReadBankaFilter), S, Rewind::No,
                                        [](const ResultRow &row, TBankaRec &r) {
                                            row.textInto("CODE", r.BANKAKODU);
                                            row.textInto("DEFINITION_", r.BANKAADI);
                                            r.KARTNO = row.integer("LOGICALREF");
                                        });
}

void TkvLOGODataMod::CreateKasalarStream(TStream &S)
{
    // Taken once before the rows are read, so every cash record of one export carries the same
    // time.
    const TDateTime now = DateTimeConv::fromDateTime(currentTime());
    ExportDriver(*this).rows<TKasaRec>(LogoSql(names()).kasalar(), S, Rewind::No,
                                       [&](const ResultRow &row, TKasaRec &r) {
                                           r.KARTNO = row.integer("LOGICALREF");
                                           row.textInto("CODE", r.KASAADI);
                                           row.textInto("NAME", r.ACIKLAMA);
                                           r.DELETED = 0;
                                           r.KAYITTARIHI = now;
                                       });
}

void TkvLOGODataMod::CreateEnvanterStream(TStream &S)
{
    ExportDriver(*this).rows<TEnvanterRec>(LogoSql(names()).envanter(), S, Rewind::No,
                                           [](const ResultRow &row, TEnvanterRec &r) {
                                               r.DEPOID = row.integer("DEPOID");
                                               r.STOKID = row.integer("STOKID");
                                               r.DEPO = row.number("DEPO");
                                           });
}

void TkvLOGODataMod::CreateEkstreStream(int CariID, TStream &S)
{
    ExportDriver(*this).rows<TEkstreRec>(LogoSql(names()).ekstre(CariID), S, Rewind::No,
                                         [](const ResultRow &row, TEkstreRec &r) {
                                             r.TARIH = row.dateTime("TARIH");
                                             r.KARTNO = row.integer("KARTNO");
                                             r.ISLEMTIPI = row.integer("ISLEMTIPI");
                                             // The cast narrows the amount to single precision,
                                             // about seven significant digits: 1234567.89 is held
                                             // as 1234567.875. The invoice detail export below
                                             // assigns its amounts without such a cast.
                                             r.BORC = static_cast<float>(row.number("BORC"));
                                             r.ALACAK = static_cast<float>(row.number("ALACAK"));
                                             row.textInto("ISLEM", r.ISLEM);
                                         });
}

void TkvLOGODataMod::CreateFaturaDetayStream(int, int IslemNo, TStream &S)
{
    // The first argument is ignored; IslemNo alone selects the invoice lines.
    ExportDriver(*this).rows<TFaturaDetayRec>(LogoSql(names()).faturaSatirlari(IslemNo), S, Rewind::No,
                                              [](const ResultRow &row, TFaturaDetayRec &r) {
                                                  row.textInto("STOKKODU", r.STOKKODU);
                                                  row.textInto("CINSI", r.CINSI);
                                                  row.textInto("BIRIMADI", r.BIRIMADI);
                                                  r.FIYATI = row.number("FIYATI");
                                                  r.TUTARI = row.number("TUTARI");
                                                  r.MIKTARI = row.number("MIKTARI");
                                              });
}

void TkvLOGODataMod::createBekleyenSiparis(TStream &O)
{
    // Emptied before the switch is tested, so with sending turned off the caller gets an empty
    // stream and not its earlier contents.
    O.Clear();
    O.SetPosition(0);
    if (!FSendSevkSiparis)
        return;
    ExportDriver(*this).forEachRow(LogoSql(names()).bekleyenSiparis(), [&](const ResultRow &row) {
        const double ordered = row.number("MIKTAR");
        const double delivered = row.number("GIDEN");
        // Lines delivered in full or beyond the order are left out. The test uses the quantities
        // before rounding.
        if (ordered - delivered <= 0)
            return;
        // Value initialisation starts the record from zeros, so no leftover memory is written to
        // the stream.
        TBekleyenSiparisRec r{};
        r.SIPARISID = row.integer("SIPARISID");
        r.MUSTERIID = row.integer("MUSTERIID");
        r.SATIRID = row.integer("SATIRID");
        r.STOKID = row.integer("STOKID");
        r.BIRIMID = row.integer("BIRIMID");
        r.KDV = row.integer("KDV");
        r.TARIH = row.dateTime("TARIH");
        row.textInto("BELGENO", r.BELGENO);
        r.FIYAT = row.number("FIYAT");
        // Only the ordered quantity is rounded, to the nearest whole number with halves away from
        // zero. Ordered 9.6 with 4 delivered gives 10 - 4 = 6.
        r.KALAN = std::round(ordered) - delivered;
        O.WriteRecord(r);
    });
}

void TkvLOGODataMod::StartSend(TStream &S)
{
    // Counts are taken with the same three filters as the exports, so a filter change has to reach
    // both.
    TStartSendRec r = ExportDriver(*this).startSendCounts(
        LogoSql(names()).startSend(FReadCariFilter, FReadStokFilter, FReadBankaFilter));
    // The count query supplies the record first; the settings and local counts are then laid over
    // it, and it is written once at the end.
    r.PICTURE = 0;
    r.flagCodes = bayrakKodCount();
    r.designs = readDizaynCount();
    r.connectorFlag = 0;
    r.cardPriceChange = FKrediKartTahsilatFiyatDegistir ? 1 : 0;
    r.cardPriceGroup = FKrediKartTahsilatFiyatGrubu;
    r.gpsCheck = FGPSDogrulama;
    r.cardCommission = KrediKartKomisyonOrani();
    S.WriteRecord(r);
}

// --- lists

QString TkvLOGODataMod::SelectCariSQL(const QString &EID, bool isNot)
{
    // Blank input means no list and skips the parser; other input goes through IntegerListSql
    // before it becomes part of the statement.
    const QString ids = EID.trimmed().isEmpty() ? QString() : IntegerListSql(EID);
    QString column;
    // The column stays null when all customers are wanted or the field is negative. This list has
    // its own numbering: 2 means SPECODE2 here, while the export filter reaches that column with
    // 5.
    if (!FTumCariler && FCarifilterField >= 0)
        column = filterColumn("CARIFILTRE", FCarifilterField,
                              {"SPECODE", "SPECODE", "SPECODE2", "SPECODE3", "SPECODE4", "SPECODE5"});
    return LogoSql(names()).selectCari(ids, isNot, column, FCariFilterFldValue);
}

QString TkvLOGODataMod::ReadCariSQL(const QString &EID)
{
    return LogoSql(names()).readCari(EID.trimmed().isEmpty() ? QString() : IntegerListSql(EID));
}

QString TkvLOGODataMod::ReadStokSQL(const QString &EID)
{
    return LogoSql(names()).readStok(EID.trimmed().isEmpty() ? QString() : IntegerListSql(EID));
}

QString TkvLOGODataMod::SelectStokSQL(int)
{
    // The argument is ignored, so the statement is the same for every caller.
    return LogoSql(names()).selectStok();
}

QString TkvLOGODataMod::SelectDepoSQL()
{
    return LogoSql(names()).selectDepo();
}

QString TkvLOGODataMod::SelectKasaSQL()
{
    return LogoSql(names()).selectKasa();
}

QString TkvLOGODataMod::SelectPersonelSQL()
{
    return LogoSql(names()).selectPersonel();
}

QString TkvLOGODataMod::SelectBankaSQL()
{
    return LogoSql(names()).selectBanka();
}

QString TkvLOGODataMod::selectBirimSQL()
{
    return LogoSql(names()).selectBirim();
}

QString TkvLOGODataMod::tumBirimSQL()
{
    return LogoSql(names()).tumBirim();
}

QString TkvLOGODataMod::stokDataSQL(int stokID)
{
    return LogoSql(names()).stokData(stokID);
}

QString TkvLOGODataMod::FindCariSQL(const QVariant &K)
{
    // The key must be a whole number; K is not searched as free text.
    return LogoSql(names()).findCari(wholeNumber(K, QStringLiteral("K")));
}

QString TkvLOGODataMod::FiyatGorSQL(int BirimID, int StokID, int DepoID)
{
    return LogoSql(names()).fiyatGor(BirimID, StokID, DepoID);
}

QString TkvLOGODataMod::miniStokSQL(int FCariID, bool FUseKVStokFiyat)
{
    // The price group comes from the object's own FFiyatGrubu, as in CreateStoklarSQL and
    // FindROLVAStokSQL.
    return LogoSql(names()).miniStok(FCariID, FUseKVStokFiyat, FFiyatGrubu);
}

QString TkvLOGODataMod::CreateStokListSQL()
{
    // First level of the product menu: one column filters, another groups. CreateStokAltGrupSQL
    // and CreateStoklarSQL take the chosen group text in G. An unknown column number throws before
    // any statement is built.
    return LogoSql(names()).stokList(stokGrupColumn(FFilterFld), FFilterFldValue, stokGrupColumn(FGrupFld));
}

QString TkvLOGODataMod::CreateStokAltGrupSQL(const QString &G)
{
    return LogoSql(names()).stokAltGrup(stokGrupColumn(FFilterFld), FFilterFldValue, stokGrupColumn(FGrupFld), G,
                                        stokGrupColumn(FAltGrupFld));
}

QString TkvLOGODataMod::CreateStoklarSQL(const QString &G)
{
    // G is paired with the subgroup column here, whereas CreateStokAltGrupSQL pairs it with the
    // main group column. Passing a main group's text to this method would compare it with the
    // wrong column.
    return LogoSql(names()).stoklar(stokGrupColumn(FFilterFld), FFilterFldValue, stokGrupColumn(FAltGrupFld), G,
                                    FFiyatGrubu);
}

QString TkvLOGODataMod::FindROLVAStokSQL(int BirimKNo, int StokId, int)
{
    return LogoSql(names()).findROLVAStok(BirimKNo, StokId, FFiyatGrubu);
}

QString TkvLOGODataMod::hizliMenuSQL()
{
    return QString();
}

QString TkvLOGODataMod::UserNamesSQL()
{
    return LogoSql::userNames();
}

QString TkvLOGODataMod::SubeUserNamesSQL(const QString &)
{
    // The branch argument is ignored; the list equals that of UserNamesSQL.
    return LogoSql::userNames();
}

QString TkvLOGODataMod::faturaBaslikSQL(TFaturaTip tip, const QVariant &firma, const QVariant &)
{
    // Only the firm number is checked and used; the last argument is ignored.
    return LogoSql(names()).faturaBaslik(int(tip), wholeNumber(firma, QStringLiteral("firma")));
}

QString TkvLOGODataMod::faturaDetaySQL(TFaturaTip tip, const QVariant &, const QVariant &)
{
    // Depends on the invoice type alone. The two variants are ignored, so they are not checked
    // either.
    return LogoSql(names()).faturaDetay(int(tip));
}

QString TkvLOGODataMod::ziyaretSQL()
{
    return LogoSql(names()).ziyaret();
}

QString TkvLOGODataMod::GPSDataSQL()
{
    return LogoSql(names()).gpsData();
}

QString TkvLOGODataMod::LOGDataSQL()
{
    return LogoSql(names()).logData();
}

// --- lookups

int TkvLOGODataMod::FindBirimKartNo(const QString &Barkod, int &stokID, double &Miktar)
{
    // The scale label test reads the first two characters, so shorter text has to leave first.
    if (Barkod.size() < 2)
        return -1;
    QString barkod = Barkod;
    // A scale label: the product's barcode, then the weight in grams.
    if (Barkod.at(0) == u'2' && (Barkod.at(1) == u'7' || Barkod.at(1) == u'8' || Barkod.at(1) == u'9')) {
        // For "2712345012345" the product part is "2712345" and the weight part "01234"; the
        // thirteenth character is not used.
        barkod = Barkod.left(7);
        const QString grams = Barkod.mid(7, 5);
        bool ok = false;
        const double weight = (grams.left(2) + u'.' + grams.mid(2)).toDouble(&ok);
        // A label cut short, such as "0123", would still parse as 1.23, so the length is tested
        // too. When either test fails, Miktar keeps the caller's value.
        if (ok && grams.size() == 5)
            Miktar = weight;
    }
    int birim = -1;
    ExportDriver(*this).forEachRow(LogoSql(names()).birimByBarkod(barkod), [&](const ResultRow &row) {
        // Later matches are passed over, so the first row decides. With no row the result stays -1
        // and stokID keeps the caller's value.
        if (row.row() > 0)
            return;
        birim = row.integer("BIRIMKARTNO");
        stokID = row.integer("ITEMREF");
    });
    return birim;
}

namespace {
// The items of a comma list whose items may be quoted SQL strings ('' for a
// quote inside): a wholly quoted item gives its text, any other item is taken
// as it stands, blanks around it trimmed. Commas inside quotes do not split.
QStringList quotedListItems(const QString &list)
{
    QStringList raw;
    QString current;
    bool quoted = false;
    for (const QChar c : list) {
        // A doubled quote flips the flag twice and so leaves it unchanged. The quotes stay in the
        // text, because the pattern below needs them to recognise a whole literal.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u',' && !quoted) {
            raw << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item has no comma after it and must be added here. An empty list therefore yields
    // one empty item, which findStokBirimID drops.
    raw << current;
    // Matches only when the quotes enclose the whole item and each quote inside is doubled. Being
    // static, it is built once.
    static const QRegularExpression wholeLiteral(QStringLiteral("^'((?:[^']|'')*)'$"));
    QStringList items;
    for (const QString &r : raw) {
        const QString item = r.trimmed();
        const QRegularExpressionMatch m = wholeLiteral.match(item);
        // 'A''B' gives A'B, while an item such as A'B does not match and is kept unchanged.
        items << (m.hasMatch() ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'")) : item);
    }
    return items;
}
} // namespace

int TkvLOGODataMod::findCariID(const QString &FK)
{
    return GetDBValue(LogoSql(names()).cariByCode(FK), -1).toInt();
}

void TkvLOGODataMod::findStokBirimID(const QString &F, const QString &OB, int &S, int &B)
{
    // Set before anything can return, so both outputs read -1 when the list is empty or no barcode
    // matches.
    S = -1;
    B = -1;
    // F lists barcodes, each possibly quoted already. Barcodes are text
    // ("0012345678905", "ABC123"): each is unquoted once and written back
    // through the literal routine.
    QStringList barcodes;
    for (const QString &item : quotedListItems(F))
        if (!item.isEmpty())
            barcodes << text(item);
    // With no barcodes the statement would get an empty list, so the search ends here.
    if (barcodes.isEmpty())
        return;
    const LogoSql sql(names());
    int unitLine = -1;
    bool found = false;
    ExportDriver(*this).forEachRow(sql.birimByBarkodList(barcodes.join(u',')), [&](const ResultRow &row) {
        // As in FindBirimKartNo, only the first row counts, even when several barcodes of the list
        // match.
        if (row.row() > 0)
            return;
        found = true;
        S = row.integer("ITEMREF");
        unitLine = row.integer("UNITLINEREF");
    });
    if (found)
        B = GetDBValue(sql.birimByCode(OB), unitLine).toInt();
}

QVariant TkvLOGODataMod::FindPersonelID(const QString &PK)
{
    return GetDBValue(LogoSql(names()).personelByCode(PK), -1);
}

QVariant TkvLOGODataMod::FindDepoID(const QString &PK)
{
    return GetDBValue(LogoSql(names()).depoByName(PK), -1);
}

QVariant TkvLOGODataMod::FindStokID(const QString &PK)
{
    return GetDBValue(LogoSql(names()).stokByCode(PK), -1);
}

QVariant TkvLOGODataMod::FindBirimID(const QString &SID, const QString &PK)
{
    // SID must parse as a key, while PK is handed on as text. A lookup without a result gives -1.
    return GetDBValue(LogoSql(names()).birimOfStok(ParseHandheldKey(SID.trimmed(), QStringLiteral("SID")), PK), -1);
}

int TkvLOGODataMod::SonBelgeKartNo(int modNo, double)
{
    // Only 9 (latest cash movement) and 12 (latest invoice) are supported. Other numbers give -1,
    // the same answer as an empty table, and the second argument is ignored.
    if (modNo == 9)
        return GetDBValue(LogoSql(names()).sonKasaHareketi(), -1).toInt();
    if (modNo == 12)
        return GetDBValue(LogoSql(names()).sonFatura(), -1).toInt();
    return -1;
}

// --- stock counts and barcodes

void TkvLOGODataMod::ReadSayim(const QString &Adi, TStream &S)
{
    // Runs before the size test, so it is called even when the stream holds no full record.
    sayimFolder();
    // A stream shorter than one record ends here and no count file is written.
    if (S.Size() < static_cast<qint64>(sizeof(TSayimRec)))
        return;
    const LogoSql sql(names());
    QString lines;
    for (const TSayimRec &r : ReadRecordList<TSayimRec>(S)) {
        // The handheld puts the product's key in the record's first four bytes.
        qint32 stokId = 0;
        // Copying the bytes avoids reading the record through a pointer of another type, which C++
        // does not allow in general. It relies on the key staying at the very start of TSayimRec.
        std::memcpy(&stokId, &r, sizeof stokId);
        // One lookup per record. An unknown product gives an empty code, and its line is still
        // written with the quantity.
        const QString code = GetDBValue(sql.stokKodu(stokId), QString()).toString();
        // With ";" as separator, code ABC and quantity 12.5 give "ABC;12.5000". QString::number
        // writes a point in any locale.
        lines += code + FBarkodSeperatorForSayim + QString::number(r.MIKTAR, 'f', 4) + QStringLiteral("\r\n");
    }
    // Written once after the loop, so a failing lookup leaves this call's file unwritten.
    writeSayimFile(Adi, lines);
}

void TkvLOGODataMod::checkBarkod(const QString &Barkod, const QString &BirimAdi, const QString &StokKodu,
                                 const QString &, double, bool AnaBirim)
{
    const LogoSql sql(names());
    // A query that yields no value counts as 0, which the tests below treat as not present.
    const auto count = [&](const QString &query) { return GetDBValue(query, 0).toInt(); };
    // A barcode already on file ends the work, so its unit and unit set are not examined.
    if (count(sql.barkodCount(Barkod)) >= 1)
        return;
    // The unit and the unit set are tested separately, so a unit that exists can still get its
    // missing set. Repeating the call with the same name adds nothing once both are counted.
    if (count(sql.birimCount(BirimAdi)) < 1)
        ExecQuery(sql.newBirim(BirimAdi, AnaBirim), false);
    if (count(sql.birimSetiCount(BirimAdi)) < 1)
        ExecQuery(sql.newBirimSeti(BirimAdi), false);
    // The product is only counted: neither outcome stores anything more.
    count(sql.stokCount(StokKodu));
}
