// The imports that do not depend on the ERP: stock counts, staff requests,
// visits, GPS points, the activity log, document commissions and vehicle
// loadings. They write into the extra tables (counts into text files)
// through the import runner.
#include "ArchivePath.h"
#include "FileResolver.h"
#include "ImportRunner.h"
#include "ImportScript.h"
#include "IncomingReaders.h"
#include "KvError.h"
#include "ModuleNumbers.h"
#include "SqlFormat.h"
#include "kvUniDM.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString table(const QString &prefix, const char *name)
{
    return SqlLiteral::identifierPart(prefix) + QLatin1String(name);
}

// A policy for the single-record imports: archived under the salesman, a
// failure filed in "HATA" and not passed on.
ImportPolicy filedAndReturned(qint64 minimumBytes, int salesman)
{
    ImportPolicy p;
    p.minimumBytes = minimumBytes;
    p.salesman = QString::number(salesman);
    p.archiveSuffix = QStringLiteral(".SQL");
    p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    return p;
}

// The note's lines, as a list of texts reads them: a final line break ends the
// last line rather than starting an empty one.
QStringList noteLines(const QString &note)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = note.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

// --- stock counts

void TkvUniversalDataMod::ReadSayim(const QString &Adi, TStream &S)
{
    const QString folder = FileResolver::resolve(FExeDir, QStringLiteral("SAYIMLAR"));
    if (!QDir().mkpath(folder))
        throw KvIOError(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder));
    if (S.Size() < static_cast<qint64>(sizeof(TSayimRec)))
        return;
    const std::vector<TSayimRec> records = ReadRecordList<TSayimRec>(S);
    // An empty decimal-separator setting keeps the default ".".
    const QChar decimal = FMiktarSeperatorForSayim.isEmpty() ? QChar(u'.') : FMiktarSeperatorForSayim.at(0);
    QString text;
    for (const TSayimRec &r : records) {
        QString quantity = SqlFormat::number(r.MIKTAR, 4);
        quantity.replace(u'.', decimal);
        text += WideArrayToStr(r.BARKOD).leftJustified(13, u' ') + FBarkodSeperatorForSayim + quantity
                + QStringLiteral("\r\n");
    }
    const QString name = SafeFileNameComponent(Adi) + u'_' + now().toString(QStringLiteral("dd_MM_yyyy_HH_mm"));
    const QString path = QDir::cleanPath(folder + u'/' + name);
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        throw KvConfigError(QStringLiteral("Sayım dosyası adı geçersiz: %1").arg(Adi));
    // A second count of the same name within the minute gets its own file.
    ArchivePath::writeNewFile(path, text);
}

// --- staff requests

void TkvUniversalDataMod::ReadTalep(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TTalepBaslikRec)))
        return;
    TTalepDocument doc;
    if (S.Size() == static_cast<qint64>(sizeof(TTalepBaslikRec)))
        doc.header = ReadSingleRecord<TTalepBaslikRec>(S); // a request without lines still has its header
    else
        doc = *ReadTalepDocument(S);

    ImportPolicy policy;
    policy.salesman = QString::number(doc.header.PLASIYER);
    policy.archiveSuffix = QStringLiteral("_TALEP.SQL");
    policy.onFailure = ImportPolicy::OnFailure::Raise; // after ExecQuery's own files
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        const QString prefix = GetTablePrefix(true, true);
        const QString baslik = table(prefix, "TBLTALEPBASLIK");
        script.dateFormat();
        script.mssqlOnly(QStringLiteral("DECLARE @BASLIKID INT"));
        const QDate date = ImportSql::checkedDateTime(doc.header.TARIH, QStringLiteral("TARIH")).date();
        script.statement(QStringLiteral("INSERT INTO ") + baslik + QStringLiteral("(TARIH, PLASIYER, SENDSERVER) ")
                         + QStringLiteral(" SELECT ") + SqlLiteral::date(script.dialect(), date) + u','
                         + SqlLiteral::integer(doc.header.PLASIYER) + QStringLiteral(", 0")
                         + ImportSql::selectTail(script.dialect()));
        // The lines belong to the header this script inserted, not to the
        // newest header of any user.
        script.mssqlOnly(QStringLiteral("SET @BASLIKID = SCOPE_IDENTITY()"));
        const QString header = script.mssql() ? QStringLiteral("@BASLIKID")
                                              : QStringLiteral("(SELECT MAX(ID) FROM  ") + baslik + u')';
        for (const TStokMiktarRec &line : doc.lines)
            script.statement(QStringLiteral("INSERT INTO ") + table(prefix, "TBLTALEPDETAY")
                             + QStringLiteral("(BASLIKID, STOKID, BIRIMID, MIKTAR) ") + QStringLiteral(" SELECT ")
                             + header + QStringLiteral(", ") + SqlLiteral::integer(line.STOKID) + u','
                             + SqlLiteral::integer(line.BIRIMID) + u',' + SqlLiteral::number(line.MIKTAR, 3)
                             + ImportSql::selectTail(script.dialect()));
        lines = script.lines();
    });
}

// --- visits, GPS points, activity log

void TkvUniversalDataMod::ReadZiyaret(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TZiyaretRec)))
        return;
    const TZiyaretRec r = ReadSingleRecord<TZiyaretRec>(S);
    ImportPolicy policy = filedAndReturned(sizeof(TZiyaretRec), r.PERSONEL);
    policy.logRow = true;
    policy.key = {KVModul::Ziyaret, r.PERSONEL, r.CARIID, r.TARIH, 0, QString(), 0};
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        QStringList parts;
        for (const QString &line : noteLines(WideArrayToStr(r.ACIKLAMA)))
            parts << script.text(line);
        const QDateTime t = ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH"));
        script.statement(QStringLiteral("INSERT INTO ") + table(GetTablePrefix(true, true), "TBLKVZIYARET")
                         + QStringLiteral("(TARIH, PERSONEL, CARIID, ACIKLAMA) ") + QStringLiteral(" SELECT ")
                         + SqlLiteral::dateTime(script.dialect(), t) + u',' + SqlLiteral::integer(r.PERSONEL) + u','
                         + SqlLiteral::integer(r.CARIID) + u',' + ImportSql::joinedWithCR(script.dialect(), parts)
                         + ImportSql::selectTail(script.dialect()));
        lines = script.lines();
    });
}

void TkvUniversalDataMod::ReadGPSData(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TGPSDataRec)))
        return;
    const TGPSDataRec r = ReadSingleRecord<TGPSDataRec>(S);
    ImportPolicy policy = filedAndReturned(sizeof(TGPSDataRec), r.PLASIYER);
    policy.logRow = true;
    policy.key = {KVModul::GPS, r.PLASIYER, r.CARIID, r.TARIH, 0, QString(), 0};
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        const QDateTime t = ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH"));
        script.statement(QStringLiteral("INSERT INTO ") + table(GetTablePrefix(true, true), "TBLGPSDATA")
                         + QStringLiteral("(TARIH, PLASIYER, CARIID, LONGITUDE, LATITUDE, ADRES) ")
                         + QStringLiteral(" SELECT ") + SqlLiteral::dateTime(script.dialect(), t) + u','
                         + SqlLiteral::integer(r.PLASIYER) + u',' + SqlLiteral::integer(r.CARIID) + u','
                         + SqlLiteral::number(r.LONGITUDE, 6) + QStringLiteral(", ")
                         + SqlLiteral::number(r.LATITUDE, 6) + u',' + script.text(WideArrayToStr(r.ADRES))
                         + ImportSql::selectTail(script.dialect()));
        lines = script.lines();
    });
}

void TkvUniversalDataMod::ReadLOG(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TLOGRec)))
        return;
    const TLOGRec r = ReadSingleRecord<TLOGRec>(S);
    ImportPolicy policy = filedAndReturned(sizeof(TLOGRec), r.PLASIYER);
    policy.logRow = true;
    policy.key = {KVModul::LOG, r.PLASIYER, r.CARIID, r.TARIH, 0, QString(), 0};
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        const QDateTime t = ImportSql::toMinute(ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH")));
        script.statement(QStringLiteral("INSERT INTO ") + table(GetTablePrefix(true, true), "TBLLOG")
                         + QStringLiteral("(ISLEM, MODUL, TARIH, PLASIYER, CARIID, ISLEMTUTARI, LONGITUDE, LATITUDE, "
                                          "TOPLAMMIKTAR) ")
                         + QStringLiteral(" VALUES(") + SqlLiteral::integer(r.ISLEM) + u','
                         + SqlLiteral::integer(r.MODUL) + u','
                         + ImportSql::dateTime(script.dialect(), t, QStringLiteral("dd.mm.yyyy  hh:nn")) + u','
                         + SqlLiteral::integer(r.PLASIYER) + u',' + SqlLiteral::integer(r.CARIID) + u','
                         + SqlLiteral::number(r.ISLEMTUTARI, 2) + QStringLiteral(", ")
                         + SqlLiteral::number(r.LONGITUDE, 6) + QStringLiteral(", ")
                         + SqlLiteral::number(r.LATITUDE, 6) + QStringLiteral(", ")
                         + SqlLiteral::number(r.TOPLAMMIKTAR, 2) + u')');
        lines = script.lines();
    });
}

// --- document commissions

void TkvUniversalDataMod::ReadOdemeKomisyon(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TFaturaOdemeKomisyonRec)))
        return;
    const TFaturaOdemeKomisyonRec r = ReadSingleRecord<TFaturaOdemeKomisyonRec>(S);
    const ImportPolicy policy = filedAndReturned(sizeof(TFaturaOdemeKomisyonRec), r.PLASIYER);
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        const QString crlf = QStringLiteral("\r\n");
        const QDateTime t = ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH"));
        const QStringList values{script.text(ShortWideArrayToStr(r.BELGENO)), SqlLiteral::dateTime(script.dialect(), t),
                                 SqlLiteral::integer(r.PLASIYER),           SqlLiteral::integer(r.CARIID),
                                 SqlLiteral::integer(r.BELGETIPI),          SqlLiteral::integer(r.KOMISYONTIPI),
                                 SqlLiteral::number(r.KOMISYONTUTARI, 6)};
        script.statement(QStringLiteral("INSERT INTO ") + table(GetTablePrefix(true, true), "TBLFATURAODEMEKOMISYON")
                         + u'(' + crlf + QStringLiteral("   BELGENO, TARIH, PLASIYER, CARIID, BELGETIPI, ") + crlf
                         + QStringLiteral("   KOMISYONTIPI, KOMISYONTUTARI) ") + crlf + QStringLiteral(" SELECT ")
                         + crlf + values.join(u',' + crlf) + ImportSql::selectTail(script.dialect()));
        lines = script.lines();
    });
}

// --- vehicle loadings

void TkvUniversalDataMod::ReadAracYukleme(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TAracYuklemeBaslikRec) + sizeof(TAracYuklemeSatirRec)))
        return;
    const TAracYuklemeDocument doc = *ReadAracYuklemeDocument(S);
    ImportPolicy policy;
    policy.archiveSuffix.clear(); // loadings keep no archive copy
    policy.onFailure = ImportPolicy::OnFailure::Raise;
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        const QString prefix = GetTablePrefixForAracYukleme();
        const QString baslik = table(prefix, "TBLARACYUKLEMEBASLIK");
        script.dateFormat(QStringLiteral("Set DateFormat DMY"));
        script.mssqlOnly(QStringLiteral("DECLARE @BASLIKID INT"));
        const QDateTime t =
            ImportSql::toMinute(ImportSql::checkedDateTime(doc.header.CIKISTARIHI, QStringLiteral("CIKISTARIHI")));
        script.statement({QStringLiteral("INSERT INTO ") + baslik + u'(' + QStringLiteral("SOFOR, PLAKA, CEPTEL, CIKISTARIHI)"),
                          QStringLiteral("VALUES(") + script.text(WideArrayToStr(doc.header.SOFOR)) + u','
                              + script.text(WideArrayToStr(doc.header.PLAKA)) + u','
                              + script.text(ShortWideArrayToStr(doc.header.CEPTEL)) + u','
                              + ImportSql::dateTime(script.dialect(), t, QStringLiteral("dd.mm.yyyy hh:nn")) + u')'});
        script.mssqlOnly(QStringLiteral("SET @BASLIKID = SCOPE_IDENTITY()"));
        const QString header = script.mssql() ? QStringLiteral("@BASLIKID")
                                              : QStringLiteral("(Select MAX(ID) FROM ") + baslik + u')';
        for (const TAracYuklemeSatirRec &line : doc.lines)
            script.statement({QStringLiteral("INSERT INTO ") + table(prefix, "TBLARACYUKLEMEDETAY") + u'('
                                  + QStringLiteral("BASLIKID, EXTERNALID, MIKTAR)"),
                              QStringLiteral("VALUES(") + header + u',' + SqlLiteral::integer(line.EXTERNALID) + u','
                                  + SqlLiteral::number(line.MIKTAR, 4) + u')'});
        lines = script.lines();
    });
}
