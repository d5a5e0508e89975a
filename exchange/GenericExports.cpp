// The exports that read files of the program folder or the system's own
// extra tables instead of the ERP: flag codes, card kinds, payment
// commissions, product restrictions and the printer templates.
#include "ExportDriver.h"
#include "FileResolver.h"
#include "KvError.h"
#include "OfficeText.h"
#include "OutgoingRecords.h"
#include "SqlLiteral.h"
#include "kvUniDM.h"

#include <QFileInfo>

namespace {
// The lines of a text file of the program folder; nothing when the file is
// missing.
std::optional<QStringList> readLines(const QString &exeDir, const QString &name)
{
    return OfficeText::readLines(FileResolver::resolve(exeDir, name));
}

// The whole file into S, replacing what it held; an empty stream when the
// file is missing.
void loadTemplate(const QString &exeDir, const QString &name, TStream &S)
{
    const QString path = FileResolver::resolve(exeDir, name);
    if (QFileInfo(path).isFile())
        S.LoadFromFile(path);
    else
        S.Clear();
}
} // namespace

int TkvUniversalDataMod::bayrakKodCount()
{
    const std::optional<QStringList> lines = readLines(FExeDir, QStringLiteral("BAYRAKKOD.TXT"));
    return lines ? int(lines->size()) : 3;
}

void TkvUniversalDataMod::CreateBayrakKodStream(TStream &S)
{
    const std::optional<QStringList> lines = readLines(FExeDir, QStringLiteral("BAYRAKKOD.TXT"));
    if (lines) {
        for (const QString &line : *lines) {
            bool ok = false;
            const int code = line.toInt(&ok, 10);
            if (!ok) {
                S.SetPosition(0);
                throw KvConfigError(QStringLiteral("'%1' geçerli bir tamsayı değil (BAYRAKKOD.TXT)").arg(line));
            }
            TBayrakKodRec rec{};
            rec.KOD = code;
            S.WriteRecord(rec);
        }
    }
    S.SetPosition(0);
}

void TkvUniversalDataMod::CreateVISAKartStream(TStream &S)
{
    const std::optional<QStringList> lines = readLines(FExeDir, QStringLiteral("KARTLAR.TXT"));
    if (lines) {
        for (const QString &line : *lines) {
            TVISAKartRec rec{};
            StrToWideArray(line, rec.KARTADI);
            S.WriteRecord(rec);
        }
    }
    S.SetPosition(0);
}

void TkvUniversalDataMod::CreateOdemeKomisyonStream(TStream &S)
{
    ExportDriver(*this).rows<TOdemeKomisyonRec>(
        QStringLiteral("SELECT * FROM ") + SqlLiteral::identifierPart(GetTablePrefix(true, true))
            + QStringLiteral("TBLODEMEKOMISYON"),
        S, Rewind::Yes, [](const ResultRow &row, TOdemeKomisyonRec &rec) {
            row.textInto("URUNGRUBU", rec.URUNGRUBU);
            rec.FIELDNAME = row.integer("FIELDNAME");
            rec.ODEMETIPI = row.integer("ODEMETIPI");
            rec.KOMISYON = row.number("KOMISYON");
        });
}

void TkvUniversalDataMod::CreateUrunKisitlamaStream(TStream &S)
{
    // Opened on the session itself: a failure is the query's error, without
    // the engine's error files.
    const DbResult r = connection().select(QStringLiteral("SELECT * FROM ")
                                           + SqlLiteral::identifierPart(GetTablePrefix(true, true))
                                           + QStringLiteral("TBLURUNKISITLAMA"));
    for (int row = 0; row < r.rowCount(); ++row) {
        TUrunKisitlamaRec rec{};
        rec.FILTREALANI = r.value(row, QStringLiteral("FILTREALANI")).toInt();
        StrToShortWideArray(r.value(row, QStringLiteral("FILTREDEGERI")).toString(), rec.FILTREDEGERI);
        rec.MAXIMUMMIKTAR = r.value(row, QStringLiteral("MAXIMUMMIKTAR")).toDouble();
        S.WriteRecord(rec);
    }
    // Left after the last record, as the handheld transport reads it.
}

void TkvUniversalDataMod::createBarkodPrintStream(int I, TStream &S)
{
    const QString name = I == 1 ? QStringLiteral("EAN8.COD") : I == 2 ? QStringLiteral("EAN13.COD")
                                                                       : QStringLiteral("GENELBARKOD.COD");
    loadTemplate(FExeDir, name, S);
    FCurrentFaturaBelgeNo.clear();
    FCurrentTahsilatBelgeNo.clear();
    FCurrentCariID = -1;
}

void TkvUniversalDataMod::createDizaynImageStream(TStream &S)
{
    loadTemplate(FExeDir, QStringLiteral("LOGO.COD"), S);
    FCurrentFaturaBelgeNo.clear();
    FCurrentTahsilatBelgeNo.clear();
    FCurrentCariID = -1;
}
