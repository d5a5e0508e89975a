#pragma once
// The 4M1A ERP connector. Its data lives in a Firebird database without firm
// or period prefixes; new keys come from the ERP's generators, and each
// imported document goes in as single-row statements that run, with its
// duplicate test, look-ups and duplicate-log row, in one transaction.
#include "ImportRunner.h"
#include "OutgoingRecords.h"
#include "ResultRow.h"
#include "kvUniDM.h"

#include <functional>

class Tkv4m1ADM : public TkvUniversalDataMod {
    Q_OBJECT
public:
    explicit Tkv4m1ADM(QObject *owner = nullptr);

    void readExtraOptions(TIniFile &ini) override;
    void ConnectToDB() override;

    // --- exports
    void StartSend(TStream &S) override;
    void CreateCariStream(TStream &S, const QString &uS) override;
    void CreateStokStream(TStream &S, const QString &uS) override;
    void CreateBirimStream(TStream &S, const QString &uS) override;
    void CreateDepoStream(TStream &S) override;
    void CreatePersonelStream(TStream &S) override;
    void CreateBankalarStream(TStream &S) override;
    void CreateKasalarStream(TStream &S) override;
    void CreateEnvanterStream(TStream &S) override;
    void CreateMuadilKodStream(TStream &S) override;
    void CreateEkstreStream(int CariID, TStream &S) override;
    void CreatePictureStream(TStream &S, const QString &uS) override;

    // --- lists
    QString SelectCariSQL(const QString &EID, bool isNot) override;
    QString ReadCariSQL(const QString &EID) override;
    QString SelectPersonelSQL() override;
    QString SelectDepoSQL() override;
    QString SelectKasaSQL() override;
    QString SelectStokSQL(int DepoID) override;
    QString ziyaretSQL() override;
    QString GPSDataSQL() override;
    QString LOGDataSQL() override;

    // --- imports
    void ReadFatura(TFaturaTip tip, TStream &S) override;
    void ReadCariIslem(int tip, TStream &S) override;
    void ReadGelenHavale(TStream &S) override;
    void ReadDepoHareket(TDepoHareketTip tip, TStream &S) override;
    bool checkKVBelgeExist(int modul, int personel, int Cari, TDateTime Tarih, double Tutar,
                           const QString &BelgeNo) override;
    void ReadZiyaret(TStream &S) override;
    void ReadGPSData(TStream &S) override;
    void ReadLOG(TStream &S) override;
    void ReadYeniCari(TStream &S, TStream &OStream) override;
    void ReadYeniStok(TStream &S, TStream &OStream) override;
    void stokFiyatDegistir(int StokID, int BirimID, TStream &OStream) override;

    // --- bonus
    QString primListSQL(int Ay, int Yil) override;
    QString SelectPersonelPrimSQL() override;
    void primOdeme(int Plasiyer, int ay, int yil, double Tutar) override;

    // The client-library path of the settings ([GENEL] VENDORLIB).
    QString VendorLib() const { return FVendorLib; }

    // The next value of a generator. Generators stand outside transactions:
    // a value drawn for a document that is rolled back stays drawn, as with
    // the ERP's own screens.
    qint64 nextKey(const QString &generator);
    // Keys of several generators drawn with one statement: `count`
    // consecutive values of each (the generator steps by `count` in one call,
    // so no other drawer can come between them); the first value of each.
    // Nothing is drawn from a generator whose count is 0.
    struct KeyDraw {
        QString generator;
        int count;
    };
    // `alsoRead` are single-value sub-selects answered by the same statement,
    // what the document reads anyway: one round trip instead of one each.
    // `readAlso` gets the row and the column of the first of them.
    std::vector<qint64> nextKeys(const std::vector<KeyDraw> &draws, const QStringList &alsoRead = {},
                                 const std::function<void(const ResultRow &, int)> &readAlso = {});

    // The statement of one page of the customer export, and the record of one
    // of its rows.
    static QString cariPageSql(int pageSize, const QString &afterKey);
    static void fillCari(const ResultRow &row, TCariRec &rec);

private:
    // The bonus column and its value for a movement of salesman P with
    // customer C, or two empty texts.
    struct PrimColumn {
        QString column, value;
    };
    PrimColumn primColumn(bool wanted, int personel, int cari);
    // How this ERP takes a document: statement by statement, each archived,
    // all in one transaction with the duplicate-log row. A statement the
    // server refuses undoes the document, which is filed whole for the
    // operator and not passed on; its log row stays. A lost connection is
    // raised with nothing kept.
    static ImportPolicy statementByStatement(ImportPolicy policy);
    // The same for an invoice, order, collection or bank transfer: a
    // duplicate-log row that cannot be written reaches the caller, as the
    // duplicate test's own errors do (the engine has filed its error file).
    static ImportPolicy documentByStatements(ImportPolicy policy);
    // "Adı Soyadı" of a salesman, as the account rows carry it.
    QString salesmanName(int personel);
    // The statements of one invoice, its keys drawn and its prices looked up.
    void buildFatura(TFaturaTip tip, const TFaturaBaslikRec &h, const PrimColumn &prim, TStream &S,
                     QStringList &statements);

    QString FVendorLib;
};
