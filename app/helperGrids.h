#pragma once
// The editable grids of per-salesman and per-product rules that the handheld
// exports read: salesman helper data (TaracKapasiteFrm), commission rates by
// payment kind (TodemeKomisyonFrm) and the most a handheld may sell of a
// product (TurunKisitlamaForm). Each edits one extra table directly: a row is
// written when the user leaves it, a new row is appended at the end.
#include "MiniDialog.h"

class TGrid;

class TaracKapasiteFrm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TaracKapasiteFrm(QWidget *owner = nullptr);
    // The first values of a new helper row.
    void helperQNewRecord(QVariantMap &values);

    TFormQuery *perQ = nullptr;
    TFormQuery *kasaQ = nullptr;
    TFormQuery *depoQ = nullptr;
    TFormQuery *helperQ = nullptr;
    TGrid *cxGrid1 = nullptr;

protected:
    void FormShow() override;
};

class TodemeKomisyonFrm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TodemeKomisyonFrm(QWidget *owner = nullptr);
    void baslikQNewRecord(QVariantMap &values);

    TFormQuery *baslikQ = nullptr;
    TGrid *cxGrid1 = nullptr;

protected:
    void FormShow() override;
};

class TurunKisitlamaForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TurunKisitlamaForm(QWidget *owner = nullptr);

    TFormQuery *baslikQ = nullptr;
    TGrid *cxGrid1 = nullptr;

protected:
    void FormShow() override;
};

// The product fields a rule searches by ("Grup Adı" = 0 … "Özel Kod 5" = 6).
QStringList UrunAramaAlanlari();
