#pragma once
// Kinds and card records that the connector contract's operations pass.
#include <QString>

#include <cstdint>

// Handheld document kinds of invoices, returns, waybills, orders, stock issue,
// income and expense.
enum TFaturaTip : std::int32_t {
    ftAlis,              // purchase invoice
    ftSatis,             // sales invoice
    ftAlisIade,          // purchase return
    ftSatisIade,         // sales return
    ftAlisIrsaliye,      // purchase waybill
    ftSatisIrsaliye,     // sales waybill
    ftAlinanSiparis,     // order received
    ftVerilenSiparis,    // order given
    ftStokCikis,         // stock issue
    ftGelir,             // income
    ftGider,             // expense
    ftAlisIadeIrsaliye,  // purchase return waybill
    ftSatisIadeIrsaliye, // sales return waybill
};

enum TDepoHareketTip : std::int32_t {
    dhtDepoHareket, // warehouse transfer
    dhtDepoKabul,   // warehouse acceptance
    dhtStokHareket, // stock movement
};

enum TStokHareketTip : std::int32_t {
    shUretimCikis, // production out
    shUretimGiris, // production in
    shFire,        // waste
};

// A customer card for the connectors' card operations.
struct TCariKart {
    QString FFirmaKodu;
    QString FFirmaAdi;
    QString FFirmaUnvani;
    QString FVergiDairesi;
    QString FVergiNosu;
    QString FTelefon;
    QString FAdres;
    QString FIlce;
    QString FSehir;
    QString FKod1;
    QString FKod2;
};

// A product card for the connectors' card operations.
struct TStokKart {
    QString FStokKodu;
    QString FCinsi;
    QString FBirimAdi;
    QString FBarkod;
    QString FGrup;
    QString FAltGrup;
    QString FKod1;
    QString FKod2;
    QString FKod3;
    QString FKod4;
    QString FKod5;
    long double FSatisFiyati = 0; // the ERP keeps prices in extended precision
    std::int32_t FKDV = 0;
    bool FKDVDahil = false;
};
