/*
 * Lets the user edit three rule tables in grids, one dialog for each table. The constructors only
 * lay out columns and bind a query to the grid; the tables are read in FormShow through openTable,
 * which also names the table and key that edits are written to. Choices such as the payment kind
 * are stored as list positions, not as text. Two of the dialogs hook OnNewRecord to give an
 * appended row its first values, and database errors while opening are shown over the form.
 */
#include "helperGrids.h"

#include "ConnectorForms.h"
#include "KvError.h"
#include "kvComp.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace ConnectorForms;

// The position in this list is the value stored in FIELDNAME and FILTREALANI, so inserting or
// reordering entries would change the meaning of rows already saved.
QStringList UrunAramaAlanlari()
{
    return {QStringLiteral("Grup Adı"),   QStringLiteral("Alt Grup Adı"), QStringLiteral("Özel Kod 1"),
            QStringLiteral("Özel Kod 2"), QStringLiteral("Özel Kod 3"),   QStringLiteral("Özel Kod 4"),
            QStringLiteral("Özel Kod 5")};
}

namespace {
// Gives 0 to count - 1: values(3) is 0, 1, 2, and a count of 0 gives an empty list.
QVariantList values(int count)
{
    QVariantList v;
    for (int i = 0; i < count; ++i)
        v << i;
    return v;
}

// The grid of an editable rule table, filling the dialog's client area.
TGrid *ruleGrid(TminiDialog *form)
{
    // A widget holds one layout, so ruleGrid is called once per dialog, and before the columns are
    // added.
    auto *layout = new QVBoxLayout(form->Client());
    layout->setContentsMargins(8, 4, 8, 4);
    auto *grid = new TGrid(form->Client(), QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    layout->addWidget(grid);
    grid->View()->SetEditable(true);
    grid->View()->SetAllowAppend(true);
    grid->View()->SetAllowDelete(true);
    return grid;
}

// Adds a column that shows a text and stores its position: with "Nakit", "VİSA", "Havale", picking
// "VİSA" writes 1. The values are made from the number of items, so the two lists always have the
// same length. Left alignment suits the text shown, though the field holds a number. Returns the
// column's index for later changes.
int comboColumn(TGridView *v, const QString &field, const QString &caption, const QStringList &items)
{
    TGridColumn c;
    c.FieldName = field;
    c.Caption = caption;
    c.Kind = TGridColumnKind::Combo;
    c.ComboItems = items;
    c.ComboValues = values(int(items.size()));
    c.Alignment = Qt::AlignLeft;
    return v->AddColumn(c);
}

// Binds the query before anything else, then reads the whole table. The table and its key ID are
// set before Open, so that the rows are editable from the start; the SELECT has to include ID for
// an edited row to be found again.
void openTable(TFormQuery *q, const QString &table)
{
    BindToConnector(q);
    q->SQL = QStringLiteral("SELECT * FROM ") + TablePrefix() + table;
    q->SetUpdateTable(TablePrefix() + table, QStringLiteral("ID"));
    q->Open();
}
} // namespace

// ------------------------------------------------------------ helper data

TaracKapasiteFrm::TaracKapasiteFrm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("aracKapasiteFrm"));
    SetHeaderTexts(QStringLiteral("Araç Kapasiteleri"), QStringLiteral("Araç Kapasiteleri"),
                   QStringLiteral("Araç Kapasitelerini Girin. Bu değerler  Android Üzerinde Kullanılacaktır"), 2);
    cancelButton->hide();
    resize(1100, 520);
    perQ = new TFormQuery(this, QStringLiteral("perQ"));
    kasaQ = new TFormQuery(this, QStringLiteral("kasaQ"));
    depoQ = new TFormQuery(this, QStringLiteral("depoQ"));
    helperQ = new TFormQuery(this, QStringLiteral("helperQ"));
    cxGrid1 = ruleGrid(this);
    // The columns start plain. PERSONEL, FINANSMANKASA and DEPO become lookups in FormShow,
    // because their choices come from queries on the connector.
    TGridView *v = cxGrid1->View();
    v->AddColumn(QStringLiteral("PERSONEL"), QStringLiteral("Plasiyer"));
    v->AddColumn(QStringLiteral("KAPASITE"), QStringLiteral("Kapasite"), TGridColumnKind::Number);
    v->AddColumn(QStringLiteral("SUBE"), QStringLiteral("Şube"));
    v->AddColumn(QStringLiteral("FATURAKASA"), QStringLiteral("Fatura Kasa"));
    v->AddColumn(QStringLiteral("FINANSMANKASA"), QStringLiteral("Finansman Kasa"));
    v->AddColumn(QStringLiteral("DEPO"), QStringLiteral("Depo"));
    v->AddColumn(QStringLiteral("BELGEBASLIK"), QStringLiteral("Belge Başlık"));
    v->AddColumn(QStringLiteral("EARSIVBELGEBASLIK"), QStringLiteral("E.A.Başlık"));
    v->AddColumn(QStringLiteral("EIRSALIYEBELGEBASLIK"), QStringLiteral("İrs. Başlık"));
    v->AddColumn(QStringLiteral("MAXISKONTO"), QStringLiteral("Max. İskonto"), TGridColumnKind::Number);
    v->AddColumn(QStringLiteral("SATISLIMITI"), QStringLiteral("Satış Limti"), TGridColumnKind::Number);
    // 1 checked, 0 unchecked; an empty value shows unchecked.
    v->AddColumn(QStringLiteral("KKKOMISYONKULLAN"), QStringLiteral("KK Komisyon"), TGridColumnKind::Check);
    v->AddColumn(QStringLiteral("FIYATAKKKOMISYONEKLE"), QStringLiteral("Fiata KK Komisyon"), TGridColumnKind::Check);
    // The handler receives the new row's values by field name and may add to them.
    helperQ->OnNewRecord = [this](QVariantMap &values) { helperQNewRecord(values); };
    helperQ->BindView(v);
}

// Opens the three lookup sources first and the edited table last, so the stored keys already have
// their names when the rows appear. All of it is in one try block: an error in any source leaves
// helperQ unopened and the grid without rows.
void TaracKapasiteFrm::FormShow()
{
    TminiDialog::FormShow();
    try {
        // helperQ is not in this list because openTable binds it.
        for (TFormQuery *q : {kasaQ, depoQ, perQ})
            BindToConnector(q);
        TkvUniversalDataMod &dm = Connector();
        perQ->SQL = dm.SelectPersonelSQL();
        perQ->Open();
        kasaQ->SQL = dm.SelectKasaSQL();
        kasaQ->Open();
        depoQ->SQL = dm.SelectDepoSQL();
        depoQ->Open();
        TGridView *v = cxGrid1->View();
        // The cell stores KARTNO and shows ADSOYAD. The two lookups below store IND and show two
        // fields, separated by a semicolon in the list of names.
        SetLookupColumn(v, QStringLiteral("PERSONEL"), 160, perQ->Rows(), QStringLiteral("ADSOYAD"),
                        QStringLiteral("KARTNO"));
        SetLookupColumn(v, QStringLiteral("FINANSMANKASA"), 160, kasaQ->Rows(), QStringLiteral("SUBEADI;KASAADI"),
                        QStringLiteral("IND"));
        SetLookupColumn(v, QStringLiteral("DEPO"), 160, depoQ->Rows(), QStringLiteral("DEPOKODU;DEPOADI"),
                        QStringLiteral("IND"));
        openTable(helperQ, QStringLiteral("TBLPERSONELHELPER"));
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

// Sets the key of an appended row on Firebird and InterBase drivers only; with other drivers ID is
// left out and the database has to supply it.
void TaracKapasiteFrm::helperQNewRecord(QVariantMap &values)
{
    TkvUniversalDataMod &dm = Connector();
    const QString driver = dm.DriverName();
    // Firebird draws no key for these rows: the next one above the highest.
    if (driver.compare(QLatin1String("FB"), Qt::CaseInsensitive) != 0
        && driver.compare(QLatin1String("IB"), Qt::CaseInsensitive) != 0)
        return;
    // MAX over an empty table is NULL, which counts as 0 here, so the first row gets ID 1; with 7
    // as the highest, the new row gets 8. Deleting the highest row makes its number available
    // again.
    const qint64 last =
        dm.GetDBValue(QStringLiteral("SELECT MAX(ID) FROM ") + TablePrefix() + QStringLiteral("TBLPERSONELHELPER"), 0)
            .toLongLong();
    values.insert(QStringLiteral("ID"), last + 1);
}

// ------------------------------------------------------------ commissions

TodemeKomisyonFrm::TodemeKomisyonFrm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("odemeKomisyonFrm"));
    SetHeaderTexts(QStringLiteral("Ödeme Komisyonları"), QStringLiteral("Ödeme Komisyonları"),
                   QStringLiteral("Ödeme Türüne Göre Fiyatlara Uygulanacak Komisyon Oranları"), 0);
    // Here the cancel button remains as the way to close, while the other two dialogs keep the OK
    // button. Rows are saved by the grid, so neither button has anything to write.
    cmdOK->setVisible(false);
    cancelButton->setText(QStringLiteral("KAPAT"));
    resize(720, 480);
    baslikQ = new TFormQuery(this, QStringLiteral("baslikQ"));
    cxGrid1 = ruleGrid(this);
    TGridView *v = cxGrid1->View();
    // Stored as 0 for "Nakit", 1 for "VİSA" and 2 for "Havale"; baslikQNewRecord relies on "Nakit"
    // being first.
    comboColumn(v, QStringLiteral("ODEMETIPI"), QStringLiteral("Ödeme Tipi"),
                {QStringLiteral("Nakit"), QStringLiteral("VİSA"), QStringLiteral("Havale")});
    const int field = comboColumn(v, QStringLiteral("FIELDNAME"), QStringLiteral("Arama Alanı"), UrunAramaAlanlari());
    // The user cannot change the search field, so a new rule keeps the value that baslikQNewRecord
    // gives it.
    v->UpdateColumn(field, [](TGridColumn &c) { c.ReadOnly = true; });
    v->AddColumn(QStringLiteral("URUNGRUBU"), QStringLiteral("Alan Değeri"));
    v->AddColumn(QStringLiteral("KOMISYON"), QStringLiteral("Komisyon %"), TGridColumnKind::Number);
    v->SetColumnsFitWidth(true);
    baslikQ->OnNewRecord = [this](QVariantMap &values) { baslikQNewRecord(values); };
    baslikQ->BindView(v);
}

// Reads the rules at each showing; on an error the dialog stays open with its message.
void TodemeKomisyonFrm::FormShow()
{
    TminiDialog::FormShow();
    try {
        openTable(baslikQ, QStringLiteral("TBLODEMEKOMISYON"));
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

// Both values are positions in the combo lists of the constructor. FIELDNAME needs its value from
// here, since its column is read-only and the user could not fill it in.
void TodemeKomisyonFrm::baslikQNewRecord(QVariantMap &values)
{
    // Every new rule pays in cash and searches by "Grup Adı".
    values.insert(QStringLiteral("ODEMETIPI"), 0);
    values.insert(QStringLiteral("FIELDNAME"), 0);
}

// ------------------------------------------------------------ restrictions

TurunKisitlamaForm::TurunKisitlamaForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("urunKisitlamaForm"));
    SetHeaderTexts(QStringLiteral("Ürün Kısıtlamaları"), QStringLiteral("Ürün Kısıtlamaları"),
                   QStringLiteral("Cihaz Üzerinde Satıalabilecek Maximum Ürün Miktarları"), 13);
    cmdOK->setText(QStringLiteral("Kapat"));
    cancelButton->hide();
    resize(720, 480);
    baslikQ = new TFormQuery(this, QStringLiteral("baslikQ"));
    cxGrid1 = ruleGrid(this);
    TGridView *v = cxGrid1->View();
    // Unlike in the commission grid, this search field can be edited. No OnNewRecord is set, so a
    // new row starts without a field and the user chooses one.
    comboColumn(v, QStringLiteral("FILTREALANI"), QStringLiteral("Arama Alanı"), UrunAramaAlanlari());
    v->AddColumn(QStringLiteral("FILTREDEGERI"), QStringLiteral("Alan Değeri"));
    // Grouped with two decimals as every amount, and the table's four where they are used.
    v->AddColumn(QStringLiteral("MAXIMUMMIKTAR"), QStringLiteral("Max. Miktar"), TGridColumnKind::Number,
                 QStringLiteral("#,#0.00##"));
    v->SetColumnsFitWidth(true);
    baslikQ->BindView(v);
}

// No lookups are needed, as the combo's items are fixed; only the rule table is opened.
void TurunKisitlamaForm::FormShow()
{
    TminiDialog::FormShow();
    try {
        openTable(baslikQ, QStringLiteral("TBLURUNKISITLAMA"));
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}
