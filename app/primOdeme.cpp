#include "primOdeme.h"

#include "ConnectorForms.h"
#include "FloatFormat.h"
#include "FormatSettings.h"
#include "KvError.h"
#include "MessageSink.h"
#include "UiTools.h"
#include "kvComp.h"
#include "primList.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace ConnectorForms;

TprimOdemeForm::TprimOdemeForm(QWidget *owner) : TminiDialog(owner)
{
    setObjectName(QStringLiteral("primOdemeForm"));
    SetHeaderTexts(QStringLiteral("Prim Ödemesi"), QStringLiteral("Prim Ödemesi"),
                   QStringLiteral("Plasiyer Prim Ödemesi"), 7);
    resize(460, 330);

    auto *form = new QFormLayout(Client());
    form->setContentsMargins(24, 8, 24, 8);
    Label6 = new QLabel(Client());
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7 = new QLabel(Client());
    Label7->setObjectName(QStringLiteral("Label7"));
    ayCombo = new QComboBox(Client());
    ayCombo->setObjectName(QStringLiteral("ayCombo"));
    ayCombo->addItems(PrimAylari());
    yilEdit = new QSpinBox(Client());
    yilEdit->setObjectName(QStringLiteral("yilEdit"));
    yilEdit->setRange(1900, 9999);
    tutarEdit = new QLineEdit(Client());
    tutarEdit->setObjectName(QStringLiteral("tutarEdit"));
    tutarEdit->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Plasiyer Adı / Soyadı"), Label6);
    form->addRow(QStringLiteral("Prim Alacağı"), Label7);
    form->addRow(QStringLiteral("Prime Esas Ay"), ayCombo);
    form->addRow(QStringLiteral("Prime Esas Yıl"), yilEdit);
    form->addRow(QStringLiteral("Ödeme Tutarı"), tutarEdit);
}

void TprimOdemeForm::FormShow()
{
    TminiDialog::FormShow();
    Label6->setText(FPlasiyerAd);
    Label7->setText(FloatFormat::formatPattern(QStringLiteral("#,#0.#0"), FAlacak, FormatSettings::display())
                    + QStringLiteral(" ₺"));
    const QDate today = QDate::currentDate();
    ayCombo->setCurrentIndex(today.month() - 1);
    yilEdit->setValue(today.year());
    QString amount = QString::number(FAlacak, 'f', 2);
    amount.replace(u'.', FormatSettings::display().DecimalSeparator); // no grouping while typing
    tutarEdit->setText(amount);
}

void TprimOdemeForm::OnOK()
{
    double amount = 0;
    const FormatSettings &numbers = FormatSettings::display();
    if (!numbers.tryParseEntry(tutarEdit->text(), amount)) {
        MessageSink::current().Error(QStringLiteral("Prim Ödemesi"), numbers.entryRefusal(tutarEdit->text()), this);
        tutarEdit->setFocus();
        return;
    }
    if (kvUniversalDataMod) {
        try {
            // The month goes as the list's index: 0 for "OCAK".
            kvUniversalDataMod->primOdeme(FPlasiyer, ayCombo->currentIndex(), yilEdit->value(), amount);
        } catch (const KvError &e) {
            ShowError(this, e.message());
            return;
        }
    }
    TminiDialog::OnOK();
}

bool ShowPrimOdeme(int Plasiyer, const QString &PlasiyerAd, double Alacak)
{
    TprimOdemeForm form(Tools::ApplicationMainWindow());
    form.FPlasiyer = Plasiyer;
    form.FPlasiyerAd = PlasiyerAd;
    form.FAlacak = Alacak;
    return Tools::ExecModal(&form) == QDialog::Accepted;
}
