/*
 * Builds the visit, GPS and history lists on one base dialog: a grid over mainQ with a row of
 * buttons below it. The constructors only lay out and bind widgets. The data comes with FormShow,
 * which binds mainQ to the connector, takes the statement from the derived form's ListSQL and
 * opens it. Deletions go through ExecAndRefresh, which runs a statement and then reloads the same
 * list. Both paths turn a KvError into the error box, so the dialog stays open after a failure.
 */
#include "activityLists.h"

#include "ConnectorForms.h"
#include "KvError.h"
#include "SqlLiteral.h"
#include "kvComp.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ConnectorForms;

namespace {
// Shared by the grid's SAAT column and the visit form's time label, so that both show the same
// hour alike.
const QString kTime = QStringLiteral("hh:nn:ss");
} // namespace

// Asks for no statement yet: ListSQL belongs to the derived form, whose part does not exist while
// this constructor runs.
TactivityListForm::TactivityListForm(QWidget *owner, const QString &name) : TminiDialog(owner)
{
    setObjectName(name);
    cmdOK->setText(QStringLiteral("Kapat"));
    cancelButton->hide();
    resize(820, 560);
    mainQ = new TFormQuery(this, QStringLiteral("mainQ"));
    FLayout = new QVBoxLayout(Client());
    FLayout->setContentsMargins(8, 4, 8, 4);
    cxGrid1 = new TGrid(Client(), QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    FLayout->addWidget(cxGrid1, 1);
    FButtons = new QHBoxLayout;
    // The stretch comes first, so the buttons that AddButton appends later stand at the right edge
    // in the order of their calls.
    FButtons->addStretch(1);
    FLayout->addLayout(FButtons);
    mainQ->BindView(cxGrid1->View());
}

QPushButton *TactivityListForm::AddButton(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, Client());
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default, and Enter could then press one of these, a
    // deletion among them.
    b->setAutoDefault(false);
    FButtons->addWidget(b);
    return b;
}

// Adds the columns the three lists share. Their statements must return these field names; ISLEMADI
// is needed only where withOperation is true.
void TactivityListForm::AddCommonColumns(bool withOperation)
{
    TGridView *v = cxGrid1->View();
    v->AddColumn(QStringLiteral("ADSOYAD"), QStringLiteral("Plasiyer"));
    if (withOperation)
        v->AddColumn(QStringLiteral("ISLEMADI"), QStringLiteral("İşlem"));
    v->AddColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), TGridColumnKind::Date);
    v->AddColumn(QStringLiteral("SAAT"), QStringLiteral("Saat"), TGridColumnKind::DateTime, kTime);
    v->AddColumn(QStringLiteral("FIRMAADI"), QStringLiteral("Müşteri"));
    v->SetColumnsFitWidth(true);
    SetFooterSummary(v, QStringLiteral("ADSOYAD"), skCount);
}

void TactivityListForm::FormShow()
{
    TminiDialog::FormShow();
    try {
        BindToConnector(mainQ);
        // The statement stays in mainQ->SQL, where ExecAndRefresh looks to see whether there is a
        // list to reload. An empty one leaves the query closed.
        mainQ->SQL = ListSQL();
        if (!mainQ->SQL.isEmpty())
            mainQ->Open();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

// Takes a function rather than a finished text, so that the statement is built inside the try: a
// KvError from TablePrefix while building it reaches the error box like one from running it. If
// either fails, the refresh is skipped.
void TactivityListForm::ExecAndRefresh(const std::function<QString()> &sql)
{
    try {
        Connector().ExecQuery(sql(), false);
        if (!mainQ->SQL.isEmpty())
            mainQ->Refresh();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

// ----------------------------------------------------------------- visits

TziyaretForm::TziyaretForm(QWidget *owner) : TactivityListForm(owner, QStringLiteral("ziyaretForm"))
{
    SetHeaderTexts(QStringLiteral("Müşteri Ziyaretleri"), QStringLiteral("Müşteri Ziyaretleri"),
                   QStringLiteral("Plasiyer Müşteri Ziyaretleri Listesi"), 9);

    AddCommonColumns(false);
    TGridView *v = cxGrid1->View();
    v->SetColumnSummary(v->ColumnOfField(QStringLiteral("ADSOYAD")), skCount, QStringLiteral("#,#0 Ziyaret"));

    // The current visit beside the grid: its labels and its note.
    auto *details = new QFormLayout;
    const auto label = [this](const char *name) {
        auto *l = new QLabel(Client());
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    plasiyerLabel = label("plasiyerLabel");
    tarihLabel = label("tarihLabel");
    saatLabel = label("saatLabel");
    musteriLabel = label("musteriLabel");
    details->addRow(QStringLiteral("Plasiyer"), plasiyerLabel);
    details->addRow(QStringLiteral("Tarih"), tarihLabel);
    details->addRow(QStringLiteral("Saat"), saatLabel);
    details->addRow(QStringLiteral("Müşteri"), musteriLabel);
    aciklamaMemo = new QPlainTextEdit(Client());
    aciklamaMemo->setObjectName(QStringLiteral("aciklamaMemo"));
    aciklamaMemo->setReadOnly(true);
    aciklamaMemo->setMaximumHeight(110);
    // The layout holds the grid at 0 and the button row at 1. Inserting at 1 and then at 2 puts
    // the labels and the note between them, with the buttons last.
    FLayout->insertLayout(1, details);
    FLayout->insertWidget(2, aciklamaMemo);
    mainQ->BindEditor(plasiyerLabel, QStringLiteral("ADSOYAD"));
    mainQ->BindEditor(tarihLabel, QStringLiteral("TARIH"), QStringLiteral("dd.mm.yyyy"));
    mainQ->BindEditor(saatLabel, QStringLiteral("SAAT"), kTime);
    mainQ->BindEditor(musteriLabel, QStringLiteral("FIRMAADI"));
    mainQ->BindEditor(aciklamaMemo, QStringLiteral("ACIKLAMA"));

    cxButton2 = AddButton("cxButton2", QStringLiteral("Seçileni Sil"));
    cxButton2->setProperty("Tag", 0);
    cxButton4 = AddButton("cxButton4", QStringLiteral("Tümünü Sil"));
    cxButton4->setProperty("Tag", 1);
    connect(cxButton2, &QPushButton::clicked, this, [this] { OnButtonClick(0); });
    connect(cxButton4, &QPushButton::clicked, this, [this] { OnButtonClick(1); });
}

QString TziyaretForm::ListSQL()
{
    return Connector().ziyaretSQL();
}

// Tag 0 deletes the current visit, any other tag all of them. An empty condition means the whole
// table, so the branch for tag 0 must either fill it or return.
void TziyaretForm::OnButtonClick(int tag)
{
    QString condition;
    if (tag == 0) {
        if (!mainQ->Active() || mainQ->RecNo() < 0)
            return;
        // A list without the visit's ID cannot name the row: deleting it
        // without one would empty the table.
        const QVariant id = mainQ->FieldValue(QStringLiteral("ID"));
        bool ok = false;
        const qint64 key = id.toLongLong(&ok);
        // All three tests guard the key: the field may be absent, a null number can convert to 0
        // with ok set, and a text such as "12a" does not convert.
        if (!mainQ->HasField(QStringLiteral("ID")) || id.isNull() || !ok) {
            ShowError(this, QStringLiteral("Seçili ziyaretin kayıt numarası (ID) listede yok; silinemedi."));
            return;
        }
        // For the visit with ID 57 the statement ends in " WHERE ID = 57"; the key goes in as a
        // converted number, not as the field's text.
        condition = QStringLiteral(" WHERE ID = ") + SqlLiteral::integer(key);
    }
    // The condition is captured by value, while the prefix is fetched only when ExecAndRefresh
    // calls the function, within its error handling.
    ExecAndRefresh([condition] { return QStringLiteral("Delete From ") + TablePrefix() + QStringLiteral("TBLKVZIYARET ") + condition; });
}

// -------------------------------------------------------------------- GPS

TGPSDataForm::TGPSDataForm(QWidget *owner) : TactivityListForm(owner, QStringLiteral("GPSDataForm"))
{
    SetHeaderTexts(QStringLiteral("GPS Bilgileri"), QStringLiteral("GPS Bilgileri"),
                   QStringLiteral("Plasiyer GPS Konum Bilgileri"), 11);
    AddCommonColumns(false);
    cxButton1 = AddButton("cxButton1", QStringLiteral("Haritada Göster"));
    connect(cxButton1, &QPushButton::clicked, this, &TGPSDataForm::cxButton1Click);
}

QString TGPSDataForm::ListSQL()
{
    return Connector().GPSDataSQL();
}

void TGPSDataForm::cxButton1Click()
{
    // The list's statement has to return LATITUDE and LONGITUDE although the grid has no columns
    // for them: ShowOnMap reads them from the current record.
    ShowOnMap(this, *mainQ);
}

// ---------------------------------------------------------------- history

TlogForm::TlogForm(QWidget *owner) : TactivityListForm(owner, QStringLiteral("logForm"))
{
    SetHeaderTexts(QStringLiteral("İşlemler"), QStringLiteral("İşlemler Geçmişi"), QString(), 12);
    // Wider than the base form's 820, as this list has three columns more: the operation, the
    // amount and the quantity.
    resize(960, 560);
    AddCommonColumns(true);
    TGridView *v = cxGrid1->View();
    v->AddColumn(QStringLiteral("ISLEMTUTARI"), QStringLiteral("Tutar"), TGridColumnKind::Number,
                 QStringLiteral("#,#0.#0"));
    v->AddColumn(QStringLiteral("TOPLAMMIKTAR"), QStringLiteral("T. Miktar"), TGridColumnKind::Number);
    // Sums the amounts in the footer, next to the record count that AddCommonColumns put under
    // ADSOYAD.
    SetFooterSummary(v, QStringLiteral("ISLEMTUTARI"), skSum);
    cxButton1 = AddButton("cxButton1", QStringLiteral("Haritada Göster"));
    cxButton2 = AddButton("cxButton2", QStringLiteral("Temizle"));
    connect(cxButton1, &QPushButton::clicked, this, &TlogForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TlogForm::cxButton2Click);
}

QString TlogForm::ListSQL()
{
    return Connector().LOGDataSQL();
}

void TlogForm::cxButton1Click()
{
    ShowOnMap(this, *mainQ);
}

void TlogForm::cxButton2Click()
{
    // Without a condition this empties the whole log table, whichever record is selected; the
    // reload then shows what is left.
    ExecAndRefresh([] { return QStringLiteral("DELETE FROM ") + TablePrefix() + QStringLiteral("TBLLOG"); });
}
