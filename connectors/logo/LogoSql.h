#pragma once
// The SQL texts of the LOGO connection, exports and lists, for the firm and
// period that a LogoNames holds. Every value from outside enters through
// SqlLiteral (SQL Server) or as an integer; keys from the handhelds arrive
// already checked (ExportDriver::afterKey, IntegerListSql). Filter tails are
// the connector's (FReadCariFilter, …), which the settings built through the
// literal routine; they are appended to a column of the named alias.
#include "LogoNames.h"

#include <QString>

class LogoSql {
public:
    explicit LogoSql(const LogoNames &names) : n(names) {}

    // The firm and period numbers of a firm name and a period year, in one
    // row (FIRMA, DONEM, FIRMAID, DONEMID).
    static QString firmaDonem(const QString &firmaAdi, const QString &donemAdi);
    static QString firmaNames();
    static QString donemNames();
    static QString firmaName(qint64 id);
    QString hesapPlani() const;
    QString bankaKodu(int id) const;

    // --- exports; a filter is a tail ("CODE LIKE 'A%'") or empty
    QString cari(int pageSize, const QString &afterKey, const QString &cariFilter) const;
    QString stok(int pageSize, const QString &afterKey, const QString &stokFilter) const;
    QString birim(int pageSize, const QString &afterKey, const QString &stokFilter) const;
    QString depo() const;
    QString personel() const;
    QString bankalar(const QString &bankaFilter) const;
    QString kasalar() const;
    QString envanter() const;
    QString ekstre(int cariId) const;
    QString faturaSatirlari(int islemNo) const;
    QString bekleyenSiparis() const;
    QString startSend(const QString &cariFilter, const QString &stokFilter, const QString &bankaFilter) const;

    // --- lists; idList: integers joined by ","
    QString selectCari(const QString &idList, bool isNot, const QString &filterColumn,
                       const QString &filterValue) const;
    QString readCari(const QString &idList) const;
    QString readStok(const QString &idList) const;
    QString selectStok() const;
    QString selectDepo() const;
    QString selectKasa() const;
    QString selectPersonel() const;
    QString selectBanka() const;
    QString selectBirim() const;
    QString tumBirim() const;
    QString stokData(int stokId) const;
    QString findCari(qint64 cariId) const;
    QString fiyatGor(int birimId, int stokId, int depoId) const;
    QString findROLVAStok(int birimKartNo, int stokId, int fiyatGrubu) const;
    QString miniStok(int cariId, bool kvStokFiyat, int fiyatGrubu) const;
    QString stokList(const QString &filterColumn, const QString &filterValue, const QString &groupColumn) const;
    QString stokAltGrup(const QString &filterColumn, const QString &filterValue, const QString &groupColumn,
                        const QString &group, const QString &subGroupColumn) const;
    QString stoklar(const QString &filterColumn, const QString &filterValue, const QString &subGroupColumn,
                    const QString &group, int fiyatGrubu) const;
    static QString userNames();
    // tip: TRCODE 1 (purchase) for 0, 8 for 1 and no condition for other
    // kinds; firma: LOGO's firm number.
    QString faturaBaslik(int tip, qint64 firma) const;
    QString faturaDetay(int tip) const;
    QString ziyaret() const;
    QString gpsData() const;
    QString logData() const;

    // --- lookups
    QString birimByBarkod(const QString &barkod) const;
    QString cariByCode(const QString &code) const;
    QString birimByBarkodList(const QString &quotedBarkods) const;
    QString birimByCode(const QString &code) const;
    QString personelByCode(const QString &code) const;
    QString depoByName(const QString &name) const;
    QString stokByCode(const QString &code) const;
    QString birimOfStok(qint64 stokId, const QString &code) const;
    QString sonKasaHareketi() const;
    QString sonFatura() const;
    QString stokKodu(int stokId) const;
    QString barkodCount(const QString &barkod) const;
    QString birimCount(const QString &birimAdi) const;
    QString birimSetiCount(const QString &birimAdi) const;
    QString stokCount(const QString &stokKodu) const;
    // The unit line and the unit set that checkBarkod creates.
    QString newBirim(const QString &birimAdi, bool anaBirim) const;
    QString newBirimSeti(const QString &birimAdi) const;

    // The price without VAT of a price-list row (alias), rounded to two
    // decimals: a price stored with VAT is divided by (100 + VAT) / 100.
    static QString netPrice(const QString &alias);

private:
    // The customer's balance row and, with withRisk, its risk row; the
    // balance from the summary view (view) or the period table.
    QString cariJoins(bool view, bool withRisk) const;
    // The price-list row of a unit: kind 2 sales, 1 purchase.
    QString priceJoin(const QString &alias, int ptype, const QString &priority) const;
    QString onHand(const QString &table, const QString &warehouse) const;
    // The joins of the visit, GPS and log lists (alias Z): the salesman by
    // `salesmanColumn`, the customer by CARIID, in time order.
    QString salesmanAndCustomer(const QString &salesmanColumn) const;
    // "Select COUNT(*) AS SAYAC" of the firm table's rows whose column is `value`.
    QString countOf(const QString &table, const QString &column, const QString &value) const;
    const LogoNames n;
};
