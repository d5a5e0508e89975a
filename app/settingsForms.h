#pragma once
// The settings dialogs of the handheld exchange: general settings with the
// customer, product and bank filters (TgenelAyarlarFrm), credit-card settings
// (TkrediKartForm) and due-date debt settings (TBorcVadesiForm). Each reads
// its keys when shown and writes them on OK only.
#include "MiniDialog.h"
#include "SettingsBinder.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TgenelAyarlarFrm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TgenelAyarlarFrm(QWidget *owner = nullptr);

    // Adds an item with its description and value to an image combo.
    static void AddImageComboItem(QComboBox *combo, const QString &description, int value);
    void FillFilterCombos();

    QCheckBox *gpsCB = nullptr;
    QComboBox *fldCariField = nullptr;
    QComboBox *fldCariOp = nullptr;
    QLineEdit *fldCariValue = nullptr;
    QComboBox *fldStokField = nullptr;
    QComboBox *fldStokop = nullptr;
    QLineEdit *fldStokValue = nullptr;
    QComboBox *fldBankaField = nullptr;
    QComboBox *fldBankaOp = nullptr;
    QLineEdit *fldBankaValue = nullptr;

protected:
    void FormShow() override;
    void OnOK() override;

private:
    TSettingsBinder FSettings;
};

class TkrediKartForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TkrediKartForm(QWidget *owner = nullptr);
    void LoadSettings();
    void SaveSettings();

    QLineEdit *kkKomisyonu = nullptr;
    QCheckBox *kkKullanCB = nullptr;
    QComboBox *kkFiyatGrubu = nullptr;

protected:
    void FormShow() override;
    void OnOK() override;

private:
    TSettingsBinder FSettings;
};

class TBorcVadesiForm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TBorcVadesiForm(QWidget *owner = nullptr);
    void LoadSettings();
    void SaveSettings();

    QCheckBox *borcCB = nullptr;
    QSpinBox *borcGun = nullptr;

protected:
    void FormShow() override;
    void OnOK() override;

private:
    TSettingsBinder FSettings;
};
