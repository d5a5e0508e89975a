#pragma once
// TbolgeKontrolFrm: a salesman's route for one day: which customers of his
// regions due on that weekday were served and which others he dealt with,
// with the day's sales, collections and orders. The regions come from the
// local store into temporary tables of the ERP session; one SQL Server script
// does the rest, so the form works on SQL Server only and says so elsewhere.
#include "MiniDialog.h"

class QDateEdit;
class QPushButton;
class TGrid;
class TLookupComboBox;

class TbolgeKontrolFrm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TbolgeKontrolFrm(QWidget *owner = nullptr);
    ~TbolgeKontrolFrm() override;

    // "Listele".
    void cxButton1Click();
    // The script "Listele" runs for a salesman and a day.
    QString ListScript(qint64 personel, const QDate &day);

    void DropTempTables();
    void FillTempTables();
    void OpenSalesmen();

    TFormQuery *perQ = nullptr;
    TFormQuery *durumQ = nullptr;
    TLookupComboBox *personel = nullptr;
    QDateEdit *tarih = nullptr;
    QPushButton *cxButton1 = nullptr;
    TGrid *cxGrid1 = nullptr;

    // Its statements are SQL Server's: false, after one message over `owner`,
    // when the connector is connected to another kind of server. The main
    // window asks before it opens the form, so that nothing opens then; an
    // unconnected connector reports its own failure on the first statement.
    static bool CheckServer(QWidget *owner);

protected:
    void FormShow() override;

private:
    bool FTempTables = false;
};
