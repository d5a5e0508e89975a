#include "ModuleNumbers.h"

QString HandheldModulAdi(int modul)
{
    switch (modul) {
    case 1: return QStringLiteral("SATIŞ");
    case 2: return QStringLiteral("STOK ÇIKIŞ");
    case 3: return QStringLiteral("ALIŞ");
    case 4: return QStringLiteral("SATIŞ İRSALİYESİ");
    case 5: return QStringLiteral("ALIŞ İRSALİYESİ");
    case 6: return QStringLiteral("SATIŞ İADE");
    case 7: return QStringLiteral("ALIŞ İADE");
    case 8: return QStringLiteral("ALINAN SİPARİŞ");
    case 9: return QStringLiteral("VERİLEN SİPARİŞ");
    case 10: return QStringLiteral("CARİ GİRİŞ");
    case 11: return QStringLiteral("SAYIM");
    case 12: return QStringLiteral("TALEP");
    case 13: return QStringLiteral("DEPO HAREKET");
    case 14: return QStringLiteral("MÜŞTERİ ZİYARETİ");
    case 998: return QStringLiteral("GÜN BAŞLAMA KM");
    case 999: return QStringLiteral("GÜN KAPATMA KM");
    default: return QStringLiteral("BİLİNMİYOR");
    }
}
