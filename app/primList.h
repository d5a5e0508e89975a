#pragma once
// TprimListForm: each salesman's unpaid bonus, the bonus-bearing movements of
// a chosen month, and the bonus payment through TprimOdemeForm.
#include "MiniDialog.h"

class QComboBox;
class QPushButton;
class QSpinBox;
class TGrid;

// The months as the bonus forms list them.
QStringList PrimAylari();

class TprimListForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TprimListForm(QWidget *owner = nullptr);

    // "Listele": the movements of the chosen month of the chosen salesman.
    void cxButton1Click();
    // "Prim Ödemesi".
    void cxButton2Click();

    QComboBox *ayCombo = nullptr;
    QSpinBox *yilEdit = nullptr;
    TFormQuery *baslikQ = nullptr;
    TFormQuery *detayQ = nullptr;
    TGrid *cxGrid1 = nullptr;
    TGrid *cxGrid2 = nullptr;
    QPushButton *cxButton1 = nullptr;
    QPushButton *cxButton2 = nullptr;

protected:
    void FormShow() override;
};
