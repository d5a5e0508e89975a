#pragma once
// The Codes ERP connector: a SQL Server application with one database per
// firm and a shared catalog ("vtmaster") of firms, periods, branches, cash
// desks, banks, POS terminals and users. Exports read the firm database and
// the catalog; imports write invoices, transfers and collections as T-SQL
// scripts run in one transaction.
#include "kvUniDM.h"

#include <memory>

class TkvCodesDataMod : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit TkvCodesDataMod(QObject *owner = nullptr);

    // The settings ConnectToDB read.
    QString CodesUser() const { return FCodesUser; }
    bool Market() const { return FMarket; }

    void ConnectToDB() override;
    void CreateStokStream(TStream &S, const QString &uS) override;
    void CreateBirimStream(TStream &S, const QString &uS) override;
    void CreateCariStream(TStream &S, const QString &uS) override;
    void CreateDepoStream(TStream &S) override;
    void CreatePersonelStream(TStream &S) override;
    void CreatePictureStream(TStream &S, const QString &uS) override;
    void ReadDepoHareket(TDepoHareketTip tip, TStream &S) override;
    void ReadFatura(TFaturaTip tip, TStream &S) override;
    void CreateBankalarStream(TStream &S) override;
    void CreateKasalarStream(TStream &S) override;
    void CreateVISAKartStream(TStream &S) override;
    void CreateEkstreStream(int CariID, TStream &S) override;
    void ReadCariIslem(int tip, TStream &S) override;
    void StartSend(TStream &S) override;
    void CreateFaturaStream(TStream &S, const QString &BelgeNo) override;
    QString CreateAracYuklemeListSQL() override;
    QString SelectCariSQL(const QString &EID, bool isNot) override;
    QString ReadCariSQL(const QString &EID) override;
    QString SelectPersonelSQL() override;
    QString SelectDepoSQL() override;
    QString SelectKasaSQL() override;
    QString SelectStokSQL(int DepoID) override;
    void CreateEnvanterStream(TStream &S) override;
    void CreateFaturaDetayStream(int T, int IslemNo, TStream &S) override;
    QString talepBaslikSQL() override;
    QString talepDetaySQL() override;
    void talepToDepoHareket(int ID) override;
    QString ziyaretSQL() override;
    QString GPSDataSQL() override;
    QString LOGDataSQL() override;

    // The Codes document kind of a handheld kind; 0 for the kinds Codes has
    // no document for (stock issue, income, expense, return waybills).
    static int BelgeTipiOf(TFaturaTip tip);

private:
    // A transfer from the handheld, or (staffRequest) one the office made of
    // a staff request, which the requests form marks sent once it returns.
    void importDepoHareket(TDepoHareketTip tip, TStream &S, bool staffRequest);
    // The special-code block: @OKn from OzelKodlar, created for `kind` when missing.
    QStringList ozelKodBlock(int kodNo, int kind, const QString &code, bool kindWithBlank = false) const;
    QString text(const QString &value) const;

    QString FCodesUser = QStringLiteral("1");
    bool FMarket = true;
};
