#pragma once
// TprimOdemeForm: one bonus payment of a salesman, recorded through the
// connector's primOdeme.
#include "MiniDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TprimOdemeForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TprimOdemeForm(QWidget *owner = nullptr);

    int FPlasiyer = -1;
    QString FPlasiyerAd;
    double FAlacak = 0;

    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QComboBox *ayCombo = nullptr;
    QSpinBox *yilEdit = nullptr;
    QLineEdit *tutarEdit = nullptr;

protected:
    void FormShow() override;
    // Records the payment; an amount that is no number, or the connector's
    // error, keeps the form open.
    void OnOK() override;
};

// Shows the payment form for a salesman; true when it closed with OK.
bool ShowPrimOdeme(int Plasiyer, const QString &PlasiyerAd, double Alacak);
