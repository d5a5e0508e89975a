#pragma once
// The read-only lists of what the handhelds reported: customer visits with
// their notes (TziyaretForm), GPS positions (TGPSDataForm) and the activity
// history (TlogForm). Each shows the connector's query; the visit and history
// lists can be emptied, the GPS and history lists show a position on a map.
#include "MiniDialog.h"

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;
class TGrid;

// The common part: the query on the connector, its grid and a button row.
class TactivityListForm : public TminiDialog {
    Q_OBJECT
public:
    explicit TactivityListForm(QWidget *owner, const QString &name);

    TFormQuery *mainQ = nullptr;
    TGrid *cxGrid1 = nullptr;

protected:
    void FormShow() override;
    // The connector's query of this list.
    virtual QString ListSQL() = 0;
    // Runs a statement of the list's table and refreshes the list; an error
    // (also one building the statement) is shown.
    void ExecAndRefresh(const std::function<QString()> &sql);
    QPushButton *AddButton(const char *name, const QString &caption);
    // "Plasiyer", the operation when the list has one, "Tarih", "Saat",
    // "Müşteri", with the count of rows under "Plasiyer".
    void AddCommonColumns(bool withOperation);

    QVBoxLayout *FLayout = nullptr;
    QHBoxLayout *FButtons = nullptr;
};

class TziyaretForm : public TactivityListForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TziyaretForm(QWidget *owner = nullptr);
    // "Seçileni Sil" (0) and "Tümünü Sil" (1).
    void OnButtonClick(int tag);

    QPushButton *cxButton2 = nullptr;
    QPushButton *cxButton4 = nullptr;
    QLabel *plasiyerLabel = nullptr;
    QLabel *tarihLabel = nullptr;
    QLabel *saatLabel = nullptr;
    QLabel *musteriLabel = nullptr;
    QPlainTextEdit *aciklamaMemo = nullptr;

protected:
    QString ListSQL() override;
};

class TGPSDataForm : public TactivityListForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TGPSDataForm(QWidget *owner = nullptr);
    // "Haritada Göster".
    void cxButton1Click();

    QPushButton *cxButton1 = nullptr;

protected:
    QString ListSQL() override;
};

class TlogForm : public TactivityListForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TlogForm(QWidget *owner = nullptr);
    // "Haritada Göster".
    void cxButton1Click();
    // "Temizle".
    void cxButton2Click();

    QPushButton *cxButton1 = nullptr;
    QPushButton *cxButton2 = nullptr;

protected:
    QString ListSQL() override;
};
