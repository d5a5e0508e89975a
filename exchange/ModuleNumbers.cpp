#include "ModuleNumbers.h"

#include "SqlLiteral.h"

int IncomingEDocumentModul(TFaturaTip tip)
{
    switch (tip) {
    case ftAlis: return KVModul::AlisFatura;
    case ftSatis: return KVModul::SatisFatura;
    case ftAlisIade: return KVModul::AlisIade;
    case ftSatisIade: return KVModul::SatisIade;
    case ftAlisIrsaliye: return KVModul::AlisIrsaliye;
    case ftSatisIrsaliye: return KVModul::SatisIrsaliye;
    case ftGelir: return 998;
    case ftGider: return 999;
    default: return 0;
    }
}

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

QString HandheldModulCaseSql(SqlDialect dialect, const QString &column)
{
    static const int named[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 998, 999};
    QString sql = QStringLiteral("CASE ") + column;
    for (const int modul : named)
        sql += QStringLiteral(" WHEN %1 THEN ").arg(modul) + SqlLiteral::text(dialect, HandheldModulAdi(modul));
    return sql + QStringLiteral(" ELSE ") + SqlLiteral::text(dialect, HandheldModulAdi(0)) + QStringLiteral(" END");
}
