#include "talepler.h"

#include "ConnectorForms.h"
#include "Grid.h"
#include "ImportScript.h"
#include "KvError.h"
#include "kvComp.h"
#include "MessageSink.h"
#include "SqlLiteral.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace ConnectorForms;

TtaleplerFrm::TtaleplerFrm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("taleplerFrm"));
    SetHeaderTexts(QStringLiteral("Plasiyer Talepleri"), QStringLiteral("Plasiyer Talepleri"),
                   QStringLiteral("Plasiyer Talepleri"), 3);
    cmdOK->setText(QStringLiteral("Kapat"));
    cancelButton->hide();
    resize(760, 560);

    baslikQ = new TFormQuery(this, QStringLiteral("baslikQ"));
    detayQ = new TFormQuery(this, QStringLiteral("detayQ"));

    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(8, 4, 8, 4);
    auto *split = new QSplitter(Qt::Vertical, Client());
    cxGrid1 = new TGrid(split, QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    cxGrid2 = new TGrid(split, QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"));
    layout->addWidget(split, 1);

    TGridView *h = cxGrid1->View();
    h->AddColumn(QStringLiteral("TARIH"), QStringLiteral("Tarih"), TGridColumnKind::Date);
    h->AddColumn(QStringLiteral("ADSOYAD"), QStringLiteral("Plasiyer"));
    h->AddColumn(QStringLiteral("SENDSERVER"), QStringLiteral("Depo H."), TGridColumnKind::Check);
    h->SetColumnsFitWidth(true);
    TGridView *d = cxGrid2->View();
    d->AddColumn(QStringLiteral("CINSI"), QStringLiteral("Cinsi"));
    d->AddColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktarı"), TGridColumnKind::Number);
    d->AddColumn(QStringLiteral("BIRIMADI"), QStringLiteral("Birim Adı"));
    d->SetColumnsFitWidth(true);
    baslikQ->BindView(h);
    detayQ->BindView(d);

    auto *buttons = new QHBoxLayout;
    cxButton1 = new QPushButton(QStringLiteral("Depo Hareket Olarak Kaydet"), Client());
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Seçileni Sil"), Client());
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton3 = new QPushButton(QStringLiteral("Yazılanları Sil"), Client());
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton4 = new QPushButton(QStringLiteral("Tümünü Sil"), Client());
    cxButton4->setObjectName(QStringLiteral("cxButton4"));
    buttons->addWidget(cxButton1);
    buttons->addStretch(1);
    int tag = 0;
    for (QPushButton *b : {cxButton2, cxButton3, cxButton4}) {
        b->setProperty("Tag", tag);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tag] { OnDeleteTalep(tag); });
        ++tag;
    }
    for (QPushButton *b : {cxButton1, cxButton2, cxButton3, cxButton4})
        b->setAutoDefault(false);
    layout->addLayout(buttons);
    connect(cxButton1, &QPushButton::clicked, this, &TtaleplerFrm::cxButton1Click);
}

void TtaleplerFrm::FormShow()
{
    TminiDialog::FormShow();
    try {
        BindToConnector(baslikQ);
        BindToConnector(detayQ);
        TkvUniversalDataMod &dm = Connector();
        baslikQ->SQL = dm.talepBaslikSQL();
        if (!baslikQ->SQL.isEmpty())
            baslikQ->Open();
        const QString lines = dm.talepDetaySQL();
        if (lines.isEmpty())
            return;
        detayQ->SQL = lines + QStringLiteral(" WHERE BASLIKID = :ID");
        detayQ->SetMasterSource(baslikQ);
        detayQ->Open();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

namespace {
// The current request's ID; false (after the error box) when the list names none.
bool currentId(QWidget *form, const TFormQuery &q, qint64 &id)
{
    bool ok = false;
    const QVariant v = q.FieldValue(QStringLiteral("ID"));
    id = v.toLongLong(&ok);
    if (v.isNull() || !ok) {
        ShowError(form, QStringLiteral("Seçili talebin kayıt numarası (ID) okunamadı."));
        return false;
    }
    return true;
}
} // namespace

void TtaleplerFrm::cxButton1Click()
{
    // No current request: nothing to turn into a transfer.
    if (!baslikQ->Active() || baslikQ->RecNo() < 0)
        return;
    qint64 id = 0;
    if (!currentId(this, *baslikQ, id))
        return;
    if (baslikQ->FieldValue(QStringLiteral("SENDSERVER")).toInt() == 1
        && !MessageSink::current().AskFor(QStringLiteral("Depo Hareket Olarak Kaydet"),
                                          QStringLiteral("Bu talep daha önce depo hareketi olarak kaydedildi.\r\n"
                                                         "Yeniden kaydedilsin mi?"),
                                          this))
        return;
    try {
        TkvUniversalDataMod &dm = Connector();
        // A conversion that fails raises: the request then stays unmarked.
        dm.talepToDepoHareket(int(id));
        dm.ExecQuery(QStringLiteral("UPDATE ") + TablePrefix() + QStringLiteral("TBLTALEPBASLIK SET SENDSERVER = 1 WHERE ID = ")
                         + SqlLiteral::integer(id),
                     false);
        baslikQ->Refresh();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}

void TtaleplerFrm::OnDeleteTalep(int tag)
{
    try {
        const QString prefix = TablePrefix();
        QString condition;
        if (tag == 0) {
            // Without a current request nothing is deleted: an empty
            // condition would delete every request.
            if (!baslikQ->Active() || baslikQ->RecNo() < 0)
                return;
            qint64 id = 0;
            if (!currentId(this, *baslikQ, id))
                return;
            condition = QStringLiteral(" = ") + SqlLiteral::integer(id);
        } else if (tag == 1) {
            condition = QStringLiteral("IN (SELECT ID FROM ") + prefix + QStringLiteral("TBLTALEPBASLIK WHERE SENDSERVER = 1)");
        }
        TkvUniversalDataMod &dm = Connector();
        // The lines before their headers, both in one transaction.
        ImportScript script(dm.dialect());
        script.statement(QStringLiteral("DELETE FROM ") + prefix + QStringLiteral("TBLTALEPDETAY")
                         + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE BASLIKID ") + condition));
        script.statement(QStringLiteral("DELETE FROM ") + prefix + QStringLiteral("TBLTALEPBASLIK")
                         + (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ID ") + condition));
        dm.ExecQuery(ScriptText(script.lines()), false);
        if (baslikQ->Active() || !baslikQ->SQL.isEmpty())
            baslikQ->Refresh();
    } catch (const KvError &e) {
        ShowError(this, e.message());
    }
}
