#pragma once
// TtaleplerFrm: the requests that salesmen recorded on their handhelds, a
// header per salesman and date with its lines; one request becomes a
// warehouse transfer in the ERP through the connector, and requests are
// deleted one, the sent ones or all.
#include "MiniDialog.h"

class QPushButton;
class TGrid;

class TtaleplerFrm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TtaleplerFrm(QWidget *owner = nullptr);

    // "Depo Hareket Olarak Kaydet".
    void cxButton1Click();
    // "Seçileni Sil" (0), "Yazılanları Sil" (1), "Tümünü Sil" (2).
    void OnDeleteTalep(int tag);

    TFormQuery *baslikQ = nullptr;
    TFormQuery *detayQ = nullptr;
    TGrid *cxGrid1 = nullptr;
    TGrid *cxGrid2 = nullptr;
    QPushButton *cxButton1 = nullptr;
    QPushButton *cxButton2 = nullptr;
    QPushButton *cxButton3 = nullptr;
    QPushButton *cxButton4 = nullptr;

protected:
    void FormShow() override;
};
