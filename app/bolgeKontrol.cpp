/*
 * Compares the customers a salesman should see on a weekday with the records he left that day, and
 * shows both in one grid. Showing the form creates three temporary tables in the connector's
 * session, copies the region plan into them from the local store and fills the salesman box.
 * "Listele" then runs one SQL Server batch on that session, which rebuilds #BOLGELEROZET and
 * returns it as the list. The tables are therefore shared state between the steps: they must exist
 * before the batch runs, and the destructor drops them.
 */
#include "bolgeKontrol.h"

#include "ConnectorForms.h"
#include "FileResolver.h"
#include "GridDelegates.h"
#include "KvError.h"
#include "MessageSink.h"
#include "SqlLiteral.h"
#include "kvComp.h"
#include "sqliteDataMod.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ConnectorForms;

namespace {
const QString kNL = QStringLiteral("\r\n");

// The local store's value as an integer before it enters SQL; an empty or
// other value stops the filling with an error.
QString integerOf(const DbResult &r, int row, const char *field)
{
    // A null of a numeric type can convert to 0 with ok set, so null is tested apart from the
    // conversion.
    const QVariant v = r.value(row, QLatin1String(field));
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (v.isNull() || !ok)
        throw KvError(QStringLiteral("Yerel veritabanında %1 değeri sayı değil: '%2'")
                          .arg(QLatin1String(field), v.toString()));
    return SqlLiteral::integer(n);
}

// Keeps the connector's FTumCariler and puts it back on every way out.
class TumCarilerScope {
public:
    // FKept takes the old flag in the initialiser list, before the body sets it; the two must not
    // change places, or true would be put back.
    explicit TumCarilerScope(TkvUniversalDataMod &dm) : FDm(dm), FKept(dm.FTumCariler) { dm.FTumCariler = true; }
    ~TumCarilerScope() { FDm.FTumCariler = FKept; }

private:
    // A reference, not a copy: the connector has to outlive the scope, because the destructor
    // writes to it.
    TkvUniversalDataMod &FDm;
    bool FKept;
};
} // namespace

// Builds the controls and binds durumQ to the grid; no SQL runs here, as the connector is first
// used in FormShow. The column names have to match the fields of the last SELECT in ListScript.
// That SELECT also returns SIPARIS, which has no column here and shows only through its effect on
// DURUM.
TbolgeKontrolFrm::TbolgeKontrolFrm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("bolgeKontrolFrm"));
    SetHeaderTexts(QStringLiteral("Bölge Kontrol"), QStringLiteral("Bölge Kontrol"),
                   QStringLiteral("Bölge tanımlarındaki Müşterileri Satış/Tahsilat/Ziyaret Kontrolu"), 14);
    cmdOK->setText(QStringLiteral("Kapat"));
    cancelButton->hide();
    resize(900, 560);
    perQ = new TFormQuery(this, QStringLiteral("perQ"));
    durumQ = new TFormQuery(this, QStringLiteral("durumQ"));

    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(8, 4, 8, 4);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Personel"), Client()));
    personel = new TLookupComboBox(TGridLookup{}, Client());
    personel->setObjectName(QStringLiteral("personel"));
    personel->setMinimumWidth(220);
    bar->addWidget(personel);
    bar->addWidget(new QLabel(QStringLiteral("Tarih"), Client()));
    tarih = new QDateEdit(Client());
    tarih->setObjectName(QStringLiteral("tarih"));
    tarih->setCalendarPopup(true);
    tarih->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    bar->addWidget(tarih);
    cxButton1 = new QPushButton(QStringLiteral("Listele"), Client());
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Keeps Enter in the dialog from pressing "Listele", since buttons in a QDialog are
    // auto-default unless told otherwise.
    cxButton1->setAutoDefault(false);
    bar->addWidget(cxButton1);
    bar->addStretch(1);
    layout->addLayout(bar);
    cxGrid1 = new TGrid(Client(), QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    layout->addWidget(cxGrid1, 1);

    TGridView *v = cxGrid1->View();
    v->AddColumn(QStringLiteral("FIRMAKODU"), QStringLiteral("Firma Kodu"));
    v->AddColumn(QStringLiteral("FIRMAADI"), QStringLiteral("Firma Adı"));
    v->SetColumnVisible(v->AddColumn(QStringLiteral("FIRMAUNVANI"), QStringLiteral("FIRMAUNVANI")), false);
    v->AddColumn(QStringLiteral("SATIS"), QStringLiteral("Satış"), TGridColumnKind::Number, QStringLiteral("#,#0.#0"));
    v->AddColumn(QStringLiteral("TAHSILAT"), QStringLiteral("Tahsilat"), TGridColumnKind::Number,
                 QStringLiteral("#,#0.#0"));
    v->AddColumn(QStringLiteral("BOLGECARISI"), QStringLiteral("Bölge Carisi"));
    v->AddColumn(QStringLiteral("DURUM"), QStringLiteral("Durum"));
    v->SetColumnsFitWidth(true);
    SetFooterSummary(v, QStringLiteral("SATIS"), skSum);
    SetFooterSummary(v, QStringLiteral("TAHSILAT"), skSum);
    durumQ->BindView(v);
    connect(cxButton1, &QPushButton::clicked, this, &TbolgeKontrolFrm::cxButton1Click);
}

// The connector's session can outlive the form, so the tables are dropped here and not left to the
// end of the session. A destructor must not let an exception out, as that would end the program,
// hence the catch. The message gets no parent because this widget is already being destroyed.
TbolgeKontrolFrm::~TbolgeKontrolFrm()
{
    if (!FTempTables)
        return;
    try {
        DropTempTables();
    } catch (const KvError &e) {
        MessageSink::current().Error(static_cast<QWidget *>(nullptr), e.message());
    }
}

bool TbolgeKontrolFrm::CheckServer(QWidget *owner)
{
    if (!kvUniversalDataMod || !kvUniversalDataMod->conn() || kvUniversalDataMod->isMSSQL())
        return true;
    ShowError(owner, QStringLiteral("Bölge Kontrol yalnız SQL Server veritabanında çalışır; bu bağlantı SQL Server "
                                   "değil."));
    return false;
}

// Fills the temporary tables before it opens the salesmen; an error in the first step skips the
// second, and its message is shown over the form. On another kind of server the form stays open
// with "Listele" disabled.
void TbolgeKontrolFrm::FormShow()
{
    TminiDialog::FormShow();
    tarih->setDate(QDate::currentDate());
    if (!CheckServer(this)) {
        cxButton1->setEnabled(false);
        return;
    }
    try {
        FillTempTables();
        OpenSalesmen();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

// Local temporary tables are found in tempdb, so OBJECT_ID needs that prefix. The test lets the
// method run when none, some or all of the tables exist, which both the first filling and the
// destructor rely on. One arg() call replaces both %1 marks.
void TbolgeKontrolFrm::DropTempTables()
{
    TkvUniversalDataMod &dm = Connector();
    for (const char *table : {"#BOLGELER", "#BOLGELERDETAY", "#BOLGELEROZET"})
        dm.ExecQuery(QStringLiteral("IF OBJECT_ID('tempdb..%1') IS NOT NULL DROP TABLE %1").arg(QLatin1String(table)),
                     false);
}

void TbolgeKontrolFrm::FillTempTables()
{
    if (!kvUniversalDataMod)
        return;
    TkvUniversalDataMod &dm = *kvUniversalDataMod;
    // Tables left in the session by an earlier showing would make the CREATE statements fail.
    DropTempTables();
    // Set before the first CREATE, so that the destructor also cleans up when a later statement
    // throws halfway.
    FTempTables = true;
    dm.ExecQuery(QStringLiteral("CREATE TABLE #BOLGELEROZET(  ID INTEGER IDENTITY(1,1),  FIRMAID INTEGER,  FIRMAKODU "
                                "VARCHAR(255),  FIRMAADI VARCHAR(255),  FIRMAUNVANI VARCHAR(255),  SATIS DECIMAL(18, 2),  "
                                "TAHSILAT DECIMAL(18, 2),  SIPARIS DECIMAL(18, 2),  BOLGECARISI INT,  ZIYARET INT )"),
                 false);
    dm.ExecQuery(QStringLiteral("CREATE TABLE #BOLGELER(  ID INTEGER IDENTITY(1,1),  BOLGEID INTEGER,  PERSONELID "
                                "INTEGER )"),
                 false);
    dm.ExecQuery(QStringLiteral("CREATE TABLE #BOLGELERDETAY(  ID INTEGER IDENTITY(1,1),  CARIID INTEGER,  BOLGEID "
                                "INTEGER,  GUN INTEGER )"),
                 false);
    // Without the file the tables stay empty but exist, so the batch still runs and lists only the
    // customers with records of that day.
    const QString file = FileResolver::inProgramFolder(QStringLiteral("KORVANE.DB"));
    if (!QFileInfo::exists(file))
        return;
    TsqliteDM store;
    store.ConnectToDB(file);
    const DbResult regions = store.conn().select(QStringLiteral("SELECT ID, PERSONEL FROM TBLBOLGELER"));
    // Each row is its own INSERT, and integerOf throws on the first value that is not a number, so
    // rows copied before it remain in the table.
    for (int r = 0; r < regions.rowCount(); ++r)
        dm.ExecQuery(QStringLiteral("INSERT INTO #BOLGELER(BOLGEID, PERSONELID) VALUES(") + integerOf(regions, r, "ID")
                         + u',' + integerOf(regions, r, "PERSONEL") + u')',
                     false);
    const DbResult days = store.conn().select(QStringLiteral("SELECT BOLGEID, CARIID, GUN FROM TBLBOLGELERDETAY"));
    for (int r = 0; r < days.rowCount(); ++r)
        dm.ExecQuery(QStringLiteral("INSERT INTO #BOLGELERDETAY(BOLGEID, CARIID, GUN) VALUES(")
                         + integerOf(days, r, "BOLGEID") + u',' + integerOf(days, r, "CARIID") + u','
                         + integerOf(days, r, "GUN") + u')',
                     false);
    store.DataModuleDestroy();
}

// Offers only salesmen who have at least one row in TBLKVONLINEDATA; one who has regions but no
// records is not in the box. The box shows ADSOYAD and yields KARTNO, which cxButton1Click passes
// on as the salesman's number. The rows are handed over after Open, when perQ has them.
void TbolgeKontrolFrm::OpenSalesmen()
{
    TkvUniversalDataMod &dm = Connector();
    BindToConnector(perQ);
    const QString p0 = SqlLiteral::identifierPart(dm.GetTablePrefix(false, true));
    perQ->SQL = QStringLiteral("Select * from (") + dm.SelectPersonelSQL() + QStringLiteral(") AS A ")
                + QStringLiteral(" WHERE KARTNO IN(SELECT PERSONEL FROM ") + p0 + QStringLiteral("TBLKVONLINEDATA)");
    perQ->Open();
    TGridLookup list;
    list.ListSource = perQ->Rows();
    list.KeyField = QStringLiteral("KARTNO");
    list.ListFields = {QStringLiteral("ADSOYAD")};
    personel->SetLookup(list);
}

// Returns the batch as text and runs nothing itself. Its order matters: planned customers first,
// then the others with records that day, then the totals on the rows of both, and the list last.
// The customer query is built in here, so cxButton1Click sets FTumCariler before the call.
QString TbolgeKontrolFrm::ListScript(qint64 personelNo, const QDate &day)
{
    TkvUniversalDataMod &dm = Connector();
    const QString D = SqlLiteral::date(day);
    const QString K = SqlLiteral::integer(personelNo);
    const QString C = dm.SelectCariSQL(QString(), true);
    const QString P0 = SqlLiteral::identifierPart(dm.GetTablePrefix(false, true));
    // The UPDATE sums the day's TUTAR of one module for each row's customer. SUM over no rows
    // gives NULL and not 0, which is why the last SELECT wraps the totals in ISNULL.
    const auto total = [&](const char *column, int modul) {
        return QStringLiteral(" UPDATE #BOLGELEROZET SET %1 = (Select SUM(TUTAR) from ").arg(QLatin1String(column)) + P0
               + QStringLiteral("TBLKVONLINEDATA WHERE CARIID = [#BOLGELEROZET].FIRMAID AND ")
               + QStringLiteral("     MODUL = ") + SqlLiteral::integer(modul)
               + QStringLiteral(" AND CONVERT(VARCHAR, TARIH, 104) = @TARIH AND PERSONEL = @PERSONEL) ") + kNL;
    };
    // Without the row counts of its writes, the list is the script's first
    // result on SQL Server.
    QString s = QStringLiteral("SET NOCOUNT ON") + kNL;
    // Style 104 writes a date as dd.mm.yyyy without its time, and SQL Server turns that text back
    // into a DATETIME to compare it with @TARIH. DATEFORMAT DMY is needed for this: under MDY,
    // 05.03 would be read as 3 May instead of 5 March.
    s += QStringLiteral("SET DATEFORMAT DMY \r\n DECLARE @TARIH DATETIME, @GUN INTEGER, @PERSONEL INT \r\n SET @TARIH = ")
         + D + kNL;
    s += QStringLiteral(" SET @PERSONEL = ") + K + kNL;
    // DATEPART counts from the session's DATEFIRST. With 7, Sunday is 1 and becomes 0 here, Monday
    // becomes 1 and Saturday 6; GUN in the region plan is compared with this number.
    s += QStringLiteral(" SET @GUN = (Select  DATEPART(dw, @TARIH)) - 1 ") + kNL;
    // Every run starts empty, so rows of the previous salesman or day do not mix in.
    s += QStringLiteral(" TRUNCATE TABLE #BOLGELEROZET ") + kNL;
    // The planned customers, marked 1. The outer join keeps a planned customer whom the customer
    // query does not return, with empty code and names.
    s += QStringLiteral(" INSERT INTO #BOLGELEROZET (FIRMAID, FIRMAKODU, FIRMAADI, FIRMAUNVANI, BOLGECARISI)  ") + kNL
         + QStringLiteral("   Select  ") + kNL + QStringLiteral("   CARIID, FIRMAKODU, FIRMAADI, FIRMAUNVANI, 1 ") + kNL
         + QStringLiteral("   from #BOLGELERDETAY D ") + kNL + QStringLiteral("   LEFT OUTER JOIN (") + C
         + QStringLiteral(") C ON C.KARTNO = D.CARIID ") + kNL
         + QStringLiteral("   WHERE  GUN = @GUN AND BOLGEID IN(SELECT BOLGEID FROM #BOLGELER WHERE PERSONELID = "
                          "@PERSONEL) ")
         + kNL;
    // Customers outside the plan who have records that day, marked 0. This must follow the first
    // INSERT, whose rows it excludes. NOT IN would match nothing if FIRMAID held a NULL; integerOf
    // prevents that by refusing an empty CARIID.
    s += QStringLiteral(" INSERT INTO #BOLGELEROZET (FIRMAID, FIRMAKODU, FIRMAADI, FIRMAUNVANI, BOLGECARISI)  ") + kNL
         + QStringLiteral("   Select C.KARTNO, FIRMAKODU, FIRMAADI, FIRMAUNVANI, 0 ") + kNL + QStringLiteral("  FROM( ")
         + C + QStringLiteral(") AS C ") + kNL + QStringLiteral(" WHERE  ") + kNL
         + QStringLiteral("   KARTNO NOT IN (SELECT FIRMAID FROM #BOLGELEROZET) AND ") + kNL
         + QStringLiteral("   KARTNO IN (SELECT CARIID FROM ") + P0
         + QStringLiteral("TBLKVONLINEDATA WHERE CONVERT(VARCHAR, TARIH, 104) = @TARIH AND  ") + kNL
         + QStringLiteral("     PERSONEL = @PERSONEL) ") + kNL;
    s += total("SATIS", dm.FSatisModulID);
    s += total("TAHSILAT", dm.FTahsilatModulID);
    s += total("SIPARIS", dm.FSiparisModulID);
    // Counts the day's records of every module, so one record that is no sale, collection or order
    // still makes a visit. COUNT gives 0 where SUM gives NULL.
    s += QStringLiteral(" UPDATE #BOLGELEROZET SET ZIYARET = (Select COUNT(*) from ") + P0
         + QStringLiteral("TBLKVONLINEDATA WHERE CARIID = [#BOLGELEROZET].FIRMAID AND CONVERT(VARCHAR, TARIH, 104) = "
                          "@TARIH AND PERSONEL = @PERSONEL) ")
         + kNL;
    // With no sale, collection or order and one other record, DURUM adds 0 + 0 + 0 + 1 and reads
    // 'ZİYARET EDİLDİ'; a planned customer without records adds up to 0 and reads 'ZİYARET
    // EDİLMEDİ'.
    s += QStringLiteral(" Select  ") + kNL + QStringLiteral("   FIRMAKODU, FIRMAADI, FIRMAUNVANI, SATIS, TAHSILAT, SIPARIS, ")
         + kNL
         + QStringLiteral("   CASE WHEN ISNULL(BOLGECARISI, 0) = 0 THEN 'HAYIR' ELSE 'EVET' END AS BOLGECARISI, ") + kNL
         + QStringLiteral("   CASE WHEN ISNULL(SATIS, 0) + ISNULL(TAHSILAT, 0) + ISNULL(SIPARIS, 0) +  ISNULL(ZIYARET, "
                          "0) = 0 THEN 'ZİYARET EDİLMEDİ' ELSE 'ZİYARET EDİLDİ' END AS DURUM ")
         + kNL + QStringLiteral(" from #BOLGELEROZET ");
    return s;
}

void TbolgeKontrolFrm::cxButton1Click()
{
    if (!CheckServer(this))
        return;
    const QVariant key = personel->Key();
    bool ok = false;
    const qint64 personelNo = key.toLongLong(&ok);
    // With no salesman chosen the click does nothing and gives no message.
    if (key.isNull() || !ok)
        return;
    try {
        TkvUniversalDataMod &dm = Connector();
        {
            // All customers, not only the salesman's; put back whatever happens.
            TumCarilerScope all(dm);
            // The temporary tables are visible only in the session that created them, so durumQ
            // has to run on the same connector as FillTempTables.
            BindToConnector(durumQ);
            durumQ->SQL = ListScript(personelNo, tarih->date());
            durumQ->Open();
        }
    } catch (const KvError &e) {
        // Leaving the inner block has already restored FTumCariler when this message appears.
        ShowError(this, e.message());
    }
}
