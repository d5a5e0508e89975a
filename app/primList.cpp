/*
 * Shows what each salesman is still owed in premiums on the left and the documents behind it on
 * the right. The left list is read when the form is shown; the right one only when "Listele" is
 * pressed, for the chosen month and year, with the left query as its master. "Prim Ödemesi" passes
 * the current salesman and his balance to the payment dialog and then reads the balances again.
 */
#include "primList.h"

#include "ConnectorForms.h"
#include "KvError.h"
#include "kvComp.h"
#include "primOdeme.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

using namespace ConnectorForms;

// January comes first, because the combo's index plus one is used as the month number: "MART" has
// index 2 and stands for month 3.
QStringList PrimAylari()
{
    return {QStringLiteral("OCAK"),   QStringLiteral("ŞUBAT"),   QStringLiteral("MART"),   QStringLiteral("NİSAN"),
            QStringLiteral("MAYIS"),  QStringLiteral("HAZİRAN"), QStringLiteral("TEMMUZ"), QStringLiteral("AĞUSTIS"),
            QStringLiteral("EYLÜL"),  QStringLiteral("EKİM"),    QStringLiteral("KASIM"),  QStringLiteral("ARALIK")};
}

// Builds both grids and binds their queries without running any SQL. Month and year are preset to
// today here and not in FormShow, so showing the form again keeps the user's choice.
TprimListForm::TprimListForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("primListForm"));
    SetHeaderTexts(QStringLiteral("Personel Primleri"), QStringLiteral("Personel Primleri"), QString(), 7);
    resize(980, 600);

    baslikQ = new TFormQuery(this, QStringLiteral("baslikQ"));
    detayQ = new TFormQuery(this, QStringLiteral("detayQ"));

    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(8, 4, 8, 4);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Ay"), Client()));
    ayCombo = new QComboBox(Client());
    ayCombo->setObjectName(QStringLiteral("ayCombo"));
    ayCombo->addItems(PrimAylari());
    bar->addWidget(ayCombo);
    bar->addWidget(new QLabel(QStringLiteral("Yıl"), Client()));
    yilEdit = new QSpinBox(Client());
    yilEdit->setObjectName(QStringLiteral("yilEdit"));
    // Has to come before setValue: a spin box starts with the range 0 to 99 and would cut the year
    // down to 99.
    yilEdit->setRange(1900, 9999);
    bar->addWidget(yilEdit);
    cxButton1 = new QPushButton(QStringLiteral("Listele"), Client());
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Prim Ödemesi"), Client());
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (QPushButton *b : {cxButton1, cxButton2}) {
        // Otherwise Enter in the year field could press one of these buttons, the payment one
        // included.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    layout->addLayout(bar);

    auto *split = new QSplitter(Qt::Horizontal, Client());
    cxGrid1 = new TGrid(split, QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    cxGrid2 = new TGrid(split, QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    TGridView *s = cxGrid1->View();
    s->AddColumn(QStringLiteral("ADSOYAD"), QStringLiteral("Plasiyer"));
    s->AddColumn(QStringLiteral("PRIMALACAK"), QStringLiteral("Prim Alacak"), TGridColumnKind::Number,
                 QStringLiteral("#,#0.#0"));
    s->SetColumnsFitWidth(true);
    SetFooterSummary(s, QStringLiteral("ADSOYAD"), skCount);
    // Sets the count again with its own format, so that twelve salesmen read "12 Adet".
    s->SetColumnSummary(s->ColumnOfField(QStringLiteral("ADSOYAD")), skCount, QStringLiteral("#,#0 Adet"));
    SetFooterSummary(s, QStringLiteral("PRIMALACAK"), skSum);

    TGridView *m = cxGrid2->View();
    m->AddColumn(QStringLiteral("ISLEM"), QStringLiteral("İşlem"));
    m->AddColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), TGridColumnKind::Date);
    m->AddColumn(QStringLiteral("BELGENO"), QStringLiteral("Belge No"));
    m->SetColumnVisible(m->AddColumn(QStringLiteral("FIRMAKODU"), QStringLiteral("FIRMAKODU")), false);
    m->AddColumn(QStringLiteral("FIRMAADI"), QStringLiteral("Firma Adı"));
    m->AddColumn(QStringLiteral("TUTAR"), QStringLiteral("Tutarı"), TGridColumnKind::Number, QStringLiteral("#,#0.#0"));
    m->AddColumn(QStringLiteral("PRIM"), QStringLiteral("Prim %"), TGridColumnKind::Number);
    m->AddColumn(QStringLiteral("PRIMTUTARI"), QStringLiteral("Prim Tutarı"), TGridColumnKind::Number,
                 QStringLiteral("#,#0.#0"));
    SetFooterSummary(m, QStringLiteral("ISLEM"), skCount);
    SetFooterSummary(m, QStringLiteral("TUTAR"), skSum);
    SetFooterSummary(m, QStringLiteral("PRIMTUTARI"), skSum);

    baslikQ->BindView(s);
    detayQ->BindView(m);
    connect(cxButton1, &QPushButton::clicked, this, &TprimListForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TprimListForm::cxButton2Click);

    const QDate today = QDate::currentDate();
    // QDate counts months from 1 and the combo from 0.
    ayCombo->setCurrentIndex(today.month() - 1);
    yilEdit->setValue(today.year());
}

// PRIMALACAK is the premium earned less the premium paid, with an empty amount taken as 0: 500
// earned and nothing paid gives 500, while 500 earned and 600 paid gives -100. KARTNO is not a
// column of the grid but is selected because cxButton2Click needs it.
void TprimListForm::FormShow()
{
    TminiDialog::FormShow();
    try {
        BindToConnector(baslikQ);
        BindToConnector(detayQ);
        baslikQ->SQL = QStringLiteral("SELECT KARTNO, ADSOYAD, COALESCE(PRIMTUTARI, 0) - COALESCE(PRIMODENEN,0) AS "
                                      "PRIMALACAK FROM(")
                       + Connector().SelectPersonelPrimSQL() + QStringLiteral(") AS A");
        baslikQ->Open();
    } catch (const KvError &e) {
        // Without its salesmen the form does not open.
        ShowError(this, e.message());
        // The rejection is queued in the event loop, so FormShow returns before the dialog closes.
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

void TprimListForm::cxButton1Click()
{
    // Closed first, so that an empty statement or an error does not leave the rows of another
    // month under the new choice.
    detayQ->Close();
    try {
        const QString text = Connector().primListSQL(ayCombo->currentIndex() + 1, yilEdit->value());
        // The connector can return no statement; the list then stays closed and no message is
        // shown.
        if (text.isEmpty())
            return;
        // The master is set before Open, so the detail is tied to the current salesman from its
        // first rows on.
        detayQ->SetMasterSource(baslikQ);
        detayQ->SQL = text;
        detayQ->Open();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

// Does nothing without a current salesman, which covers a list that failed to open as well as an
// empty one. The values are read before the payment dialog opens, and the balances are refreshed
// only when it returns true; the detail list is not reopened here.
void TprimListForm::cxButton2Click()
{
    if (!baslikQ->Active() || baslikQ->RecNo() < 0)
        return;
    const double alacak = baslikQ->FieldValue(QStringLiteral("PRIMALACAK")).toDouble();
    const QString ad = baslikQ->FieldValue(QStringLiteral("ADSOYAD")).toString();
    const int kartNo = baslikQ->FieldValue(QStringLiteral("KARTNO")).toInt();
    if (!ShowPrimOdeme(kartNo, ad, alacak))
        return;
    try {
        baslikQ->Refresh();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}
