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
// Only the prefix passes through identifierPart. The name is appended as it stands, so callers
// give it as a literal from the code and never as a value out of a record.
QString table(const QString &prefix, const char *name)
{
    return SqlLiteral::identifierPart(prefix) + QLatin1String(name);
}

// A policy for the single-record imports: archived under the salesman, a
// refusal filed in "HATA" and not passed on.
ImportPolicy filedAndReturned(qint64 minimumBytes, int salesman)
{
    ImportPolicy p;
    p.minimumBytes = minimumBytes;
    p.salesman = QString::number(salesman);
    p.archiveSuffix = QStringLiteral(".SQL");
    // With FileAndReturn, a document the server refuses leaves a copy and run() returns Failed. A
    // lost connection still raises, and so does a value that fails while the script is built.
    p.onFailure = ImportPolicy::OnFailure::FileAndReturn;
    return p;
}

// The default SELECT form goes with the dialect's selectTail(), which callers pass to text() as
// its second argument. ReadLOG asks for the VALUES form and passes no tail.
InsertLayout layout(InsertLayout::Form form = InsertLayout::Form::Select)
{
    return ImportSql::compactLayout(form);
}

// A value written with a blank in front keeps it: the system formats some
// pairs of numbers as "%.6f, %.6f".
QString blank(const QString &value)
{
    return u' ' + value;
}

// The note's lines, as a list of texts reads them: a final line break ends the
// last line rather than starting an empty one.
QStringList noteLines(const QString &note)
{
    // The pair \r\n stands first in the pattern so that it counts as one break. Were \r tried
    // first, each Windows line end would add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = note.split(lineBreak);
    // "a\r\nb\r\n" splits into "a", "b" and "", and the last one goes. An empty note is a single
    // empty text and is kept, so the caller has at least one part to write.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

// --- stock counts

QString TkvUniversalDataMod::sayimFolder()
{
    const QString folder = FileResolver::resolve(FExeDir, QStringLiteral("SAYIMLAR"));
    // mkpath also succeeds when the folder is already there, so this raises only when the folder
    // can be neither found nor made.
    if (!QDir().mkpath(folder))
        throw KvIOError(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder));
    return folder;
}

void TkvUniversalDataMod::writeSayimFile(const QString &Adi, const QString &text)
{
    const QString folder = sayimFolder();
    // In this Qt pattern MM is the month and mm the minute. The stamp ends at the minute, so
    // counts of one name share a file name within it.
    const QString name = SafeFileNameComponent(Adi) + u'_' + now().toString(QStringLiteral("dd_MM_yyyy_HH_mm"));
    const QString path = QDir::cleanPath(folder + u'/' + name);
    // The cleaned path must have the count folder itself as its parent. A name that still led into
    // a subfolder or out of the folder raises here, before anything is written.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        throw KvConfigError(QStringLiteral("Sayım dosyası adı geçersiz: %1").arg(Adi));
    // A second count of the same name within the minute gets its own file.
    ArchivePath::writeNewFile(path, text);
}

void TkvUniversalDataMod::ReadSayim(const QString &Adi, TStream &S)
{
    // Called for its effect alone: the folder is made, or the failure raised, even when the stream
    // turns out too short to hold a count.
    sayimFolder();
    if (S.Size() < static_cast<qint64>(sizeof(TSayimRec)))
        return;
    const std::vector<TSayimRec> records = ReadRecordList<TSayimRec>(S);
    // An empty decimal-separator setting keeps the default ".".
    const QChar decimal = FMiktarSeperatorForSayim.isEmpty() ? QChar(u'.') : FMiktarSeperatorForSayim.at(0);
    QString text;
    for (const TSayimRec &r : records) {
        // The decimal sign is swapped on the finished text, before the field separator is added,
        // so the separator itself is never altered. With "," set, a quantity written 12.5 becomes
        // 12,5.
        QString quantity = SqlFormat::number(r.MIKTAR, 4);
        quantity.replace(u'.', decimal);
        // leftJustified pads but does not cut: an 8-digit barcode gets five blanks, a 13-digit one
        // none, and a longer one stays whole and pushes the separator to the right.
        text += WideArrayToStr(r.BARKOD).leftJustified(13, u' ') + FBarkodSeperatorForSayim + quantity
                + QStringLiteral("\r\n");
    }
    writeSayimFile(Adi, text);
}

// --- staff requests

void TkvUniversalDataMod::ReadTalep(TStream &S)
{
    // The least accepted is a header alone, because a request may have no lines. Anything shorter
    // is passed over without an error or a file.
    if (S.Size() < static_cast<qint64>(sizeof(TTalepBaslikRec)))
        return;
    TTalepDocument doc;
    if (S.Size() == static_cast<qint64>(sizeof(TTalepBaslikRec)))
        doc.header = ReadSingleRecord<TTalepBaslikRec>(S); // a request without lines still has its header
    else
        doc = *ReadTalepDocument(S);

    // With OnFailure::Raise the runner writes no failure copy of its own: the error goes on to the
    // caller as it is.
    ImportPolicy policy;
    policy.salesman = QString::number(doc.header.PLASIYER);
    policy.archiveSuffix = QStringLiteral("_TALEP.SQL");
    policy.onFailure = ImportPolicy::OnFailure::Raise; // after ExecQuery's own files
    // run() calls the lambda before it returns, so the document can be captured by reference. The
    // lambda only builds text; the runner sends it afterwards.
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        const QString prefix = GetTablePrefix(true, true);
        const QString baslik = table(prefix, "TBLTALEPBASLIK");
        // The date setting has to stand ahead of the inserts, since it governs how the server
        // reads the date texts that follow it.
        script.dateFormat();
        // A T-SQL variable lives only as long as its batch, so this line, the SET below and the
        // detail inserts must reach the server together.
        script.mssqlOnly(QStringLiteral("DECLARE @BASLIKID INT"));
        // Evaluated while the script is being built: an error raised here reaches the caller
        // before any statement of the request has been sent.
        const QDate date = ImportSql::checkedDateTime(doc.header.TARIH, QStringLiteral("TARIH")).date();
        const QString tail = ServerDialect::of(script.dialect()).selectTail();
        script.statement(SqlInsert(baslik)
                             .add(QStringLiteral("TARIH"), SqlLiteral::date(script.dialect(), date))
                             .add(QStringLiteral("PLASIYER"), SqlLiteral::integer(doc.header.PLASIYER))
                             .add(QStringLiteral("SENDSERVER"), blank(QStringLiteral("0")))
                             .text(layout(), tail));
        // The lines belong to the header this script inserted, not to the
        // newest header of any user.
        script.mssqlOnly(QStringLiteral("SET @BASLIKID = SCOPE_IDENTITY()"));
        // This is SQL text, not a number: every detail row carries the variable or the subquery,
        // and the server evaluates it there. The detail rows go into another table, so they do not
        // move the MAX(ID) they refer to.
        const QString header = script.mssql() ? QStringLiteral("@BASLIKID")
                                              : QStringLiteral("(SELECT MAX(ID) FROM  ") + baslik + u')';
        for (const TStokMiktarRec &line : doc.lines)
            script.statement(SqlInsert(table(prefix, "TBLTALEPDETAY"))
                                 .add(QStringLiteral("BASLIKID"), header)
                                 .add(QStringLiteral("STOKID"), blank(SqlLiteral::integer(line.STOKID)))
                                 .add(QStringLiteral("BIRIMID"), SqlLiteral::integer(line.BIRIMID))
                                 .add(QStringLiteral("MIKTAR"), SqlLiteral::number(line.MIKTAR, 3))
                                 .text(layout(), tail));
        // The runner hands in an empty list and sends what it finds there afterwards, so leaving
        // this out would import nothing.
        lines = script.lines();
    });
}

// --- visits, GPS points, activity log

void TkvUniversalDataMod::ReadZiyaret(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TZiyaretRec)))
        return;
    const TZiyaretRec r = ReadSingleRecord<TZiyaretRec>(S);
    // The record is read first because the policy is made from its fields. The preset asks for a
    // log row keyed by module, person, customer and time, with amount 0, and for that row to stay
    // even when the server refuses the visit.
    const ImportPolicy policy = ImportPresets::activity(KVModul::Ziyaret, r.PERSONEL, r.CARIID, r.TARIH, sizeof(r));
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        QStringList parts;
        // Each line becomes a literal of its own, and the dialect's joinedWithCR makes one
        // expression of them, so no line break of the note ends up inside a literal.
        for (const QString &line : noteLines(WideArrayToStr(r.ACIKLAMA)))
            parts << script.ownText(line);
        const QDateTime t = ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH"));
        const ServerDialect &d = ServerDialect::of(script.dialect());
        script.statement(SqlInsert(table(GetTablePrefix(true, true), "TBLKVZIYARET"))
                             .add(QStringLiteral("TARIH"), d.dateTime(t))
                             .add(QStringLiteral("PERSONEL"), SqlLiteral::integer(r.PERSONEL))
                             .add(QStringLiteral("CARIID"), SqlLiteral::integer(r.CARIID))
                             .add(QStringLiteral("ACIKLAMA"), d.joinedWithCR(parts))
                             .text(layout(), d.selectTail()));
        lines = script.lines();
    });
}

void TkvUniversalDataMod::ReadGPSData(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TGPSDataRec)))
        return;
    const TGPSDataRec r = ReadSingleRecord<TGPSDataRec>(S);
    // Same handling as a visit, but the log key carries the GPS module, so a point and a visit of
    // the same person, customer and time have different keys.
    const ImportPolicy policy = ImportPresets::activity(KVModul::GPS, r.PLASIYER, r.CARIID, r.TARIH, sizeof(r));
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        const QDateTime t = ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH"));
        const ServerDialect &d = ServerDialect::of(script.dialect());
        // Coordinates are written with six decimals; a millionth of a degree of latitude is about
        // 11 centimetres.
        script.statement(SqlInsert(table(GetTablePrefix(true, true), "TBLGPSDATA"))
                             .add(QStringLiteral("TARIH"), d.dateTime(t))
                             .add(QStringLiteral("PLASIYER"), SqlLiteral::integer(r.PLASIYER))
                             .add(QStringLiteral("CARIID"), SqlLiteral::integer(r.CARIID))
                             .add(QStringLiteral("LONGITUDE"), SqlLiteral::number(r.LONGITUDE, 6))
                             .add(QStringLiteral("LATITUDE"), blank(SqlLiteral::number(r.LATITUDE, 6)))
                             .add(QStringLiteral("ADRES"), script.ownText(WideArrayToStr(r.ADRES)))
                             .text(layout(), d.selectTail()));
        lines = script.lines();
    });
}

void TkvUniversalDataMod::ReadLOG(TStream &S)
{
    // The size is tested here because the record must be read before its policy can be made, and
    // the run() overload used below takes no stream to test.
    if (S.Size() < static_cast<qint64>(sizeof(TLOGRec)))
        return;
    const TLOGRec r = ReadSingleRecord<TLOGRec>(S);
    const ImportPolicy policy = ImportPresets::activity(KVModul::LOG, r.PLASIYER, r.CARIID, r.TARIH, sizeof(r));
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        // Only the TBLLOG row is brought to the minute; the log key keeps the time as delivered.
        // Actions at 10:15:05 and 10:15:20 show the same TARIH here but have different keys.
        const QDateTime t = ImportSql::toMinute(ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH")));
        // In the date pattern below, mm is the month and nn the minute, unlike Qt's own patterns.
        // The VALUES form needs no tail after its values.
        script.statement(SqlInsert(table(GetTablePrefix(true, true), "TBLLOG"))
                             .add(QStringLiteral("ISLEM"), SqlLiteral::integer(r.ISLEM))
                             .add(QStringLiteral("MODUL"), SqlLiteral::integer(r.MODUL))
                             .add(QStringLiteral("TARIH"),
                                  ImportSql::dateTime(script.dialect(), t, QStringLiteral("dd.mm.yyyy  hh:nn")))
                             .add(QStringLiteral("PLASIYER"), SqlLiteral::integer(r.PLASIYER))
                             .add(QStringLiteral("CARIID"), SqlLiteral::integer(r.CARIID))
                             .add(QStringLiteral("ISLEMTUTARI"), SqlLiteral::number(r.ISLEMTUTARI, 2))
                             .add(QStringLiteral("LONGITUDE"), blank(SqlLiteral::number(r.LONGITUDE, 6)))
                             .add(QStringLiteral("LATITUDE"), blank(SqlLiteral::number(r.LATITUDE, 6)))
                             .add(QStringLiteral("TOPLAMMIKTAR"), blank(SqlLiteral::number(r.TOPLAMMIKTAR, 2)))
                             .text(layout(InsertLayout::Form::Values)));
        lines = script.lines();
    });
}

// --- document commissions

void TkvUniversalDataMod::ReadOdemeKomisyon(TStream &S)
{
    if (S.Size() < static_cast<qint64>(sizeof(TFaturaOdemeKomisyonRec)))
        return;
    const TFaturaOdemeKomisyonRec r = ReadSingleRecord<TFaturaOdemeKomisyonRec>(S);
    // Unlike the activity presets, this policy sets no log row and no key; a refused commission is
    // only filed.
    const ImportPolicy policy = filedAndReturned(sizeof(TFaturaOdemeKomisyonRec), r.PLASIYER);
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        script.dateFormat();
        const QDateTime t = ImportSql::checkedDateTime(r.TARIH, QStringLiteral("TARIH"));
        // The statement as the commission screens archive it: five columns a
        // line, one value a line.
        InsertLayout tall;
        tall.open = QStringLiteral("(\r\n   ");
        // With seven columns the break falls after BELGETIPI, so KOMISYONTIPI and KOMISYONTUTARI
        // stand on the second line. The layout changes only white space, not what the statement
        // does.
        tall.columnsPerLine = 5;
        tall.columnLineBreak = QStringLiteral("\r\n   ");
        tall.close = QStringLiteral(") \r\n");
        tall.select = QStringLiteral(" SELECT \r\n");
        tall.valueSeparator = QStringLiteral(",\r\n");
        script.statement(SqlInsert(table(GetTablePrefix(true, true), "TBLFATURAODEMEKOMISYON"))
                             .add(QStringLiteral("BELGENO"), script.ownText(ShortWideArrayToStr(r.BELGENO)))
                             .add(QStringLiteral("TARIH"), SqlLiteral::dateTime(script.dialect(), t))
                             .add(QStringLiteral("PLASIYER"), SqlLiteral::integer(r.PLASIYER))
                             .add(QStringLiteral("CARIID"), SqlLiteral::integer(r.CARIID))
                             .add(QStringLiteral("BELGETIPI"), SqlLiteral::integer(r.BELGETIPI))
                             .add(QStringLiteral("KOMISYONTIPI"), SqlLiteral::integer(r.KOMISYONTIPI))
                             .add(QStringLiteral("KOMISYONTUTARI"), SqlLiteral::number(r.KOMISYONTUTARI, 6))
                             .text(tall, ServerDialect::of(script.dialect()).selectTail()));
        lines = script.lines();
    });
}

// --- vehicle loadings

void TkvUniversalDataMod::ReadAracYukleme(TStream &S)
{
    // A loading needs its header and at least one line, unlike a staff request: a header alone is
    // passed over without an error.
    if (S.Size() < static_cast<qint64>(sizeof(TAracYuklemeBaslikRec) + sizeof(TAracYuklemeSatirRec)))
        return;
    const TAracYuklemeDocument doc = *ReadAracYuklemeDocument(S);
    ImportPolicy policy;
    policy.archiveSuffix.clear(); // loadings keep no archive copy
    // Together with the empty suffix this means the runner itself writes neither an archive nor a
    // failure copy. No salesman is set, as the runner uses it only to name such files.
    policy.onFailure = ImportPolicy::OnFailure::Raise;
    ImportRunner(*this).run(policy, [&](QStringList &lines) {
        ImportScript script(dialect());
        // Header and detail tables share this one prefix, so the rows and the MAX(ID) subquery
        // refer to the same set of tables.
        const QString prefix = GetTablePrefixForAracYukleme();
        const QString baslik = table(prefix, "TBLARACYUKLEMEBASLIK");
        // The departure time below is written day first. Under a month-first setting SQL Server
        // would take 05.03 for 3 May instead of 5 March, so this precedes the inserts.
        script.dateFormat(QStringLiteral("Set DateFormat DMY"));
        script.mssqlOnly(QStringLiteral("DECLARE @BASLIKID INT"));
        const QDateTime t =
            ImportSql::toMinute(ImportSql::checkedDateTime(doc.header.CIKISTARIHI, QStringLiteral("CIKISTARIHI")));
        // One VALUES layout serves the header and all the lines; only its separator is changed, to
        // a comma without a blank.
        InsertLayout values = InsertLayout::valuesForm();
        values.valueSeparator = QStringLiteral(",");
        script.statement(SqlInsert(baslik)
                             .add(QStringLiteral("SOFOR"), script.ownText(WideArrayToStr(doc.header.SOFOR)))
                             .add(QStringLiteral("PLAKA"), script.ownText(WideArrayToStr(doc.header.PLAKA)))
                             .add(QStringLiteral("CEPTEL"), script.ownText(ShortWideArrayToStr(doc.header.CEPTEL)))
                             .add(QStringLiteral("CIKISTARIHI"),
                                  ImportSql::dateTime(script.dialect(), t, QStringLiteral("dd.mm.yyyy hh:nn")))
                             .text(values));
        // Must come straight after the header insert: SCOPE_IDENTITY() gives the last identity
        // made in this scope, and a detail insert in between could replace it. Rows inserted by a
        // trigger do not count.
        script.mssqlOnly(QStringLiteral("SET @BASLIKID = SCOPE_IDENTITY()"));
        const QString header = script.mssql() ? QStringLiteral("@BASLIKID")
                                              : QStringLiteral("(Select MAX(ID) FROM ") + baslik + u')';
        // The lines follow the header in the script because each one refers to the ID that the
        // header insert produced.
        for (const TAracYuklemeSatirRec &line : doc.lines)
            script.statement(SqlInsert(table(prefix, "TBLARACYUKLEMEDETAY"))
                                 .add(QStringLiteral("BASLIKID"), header)
                                 .add(QStringLiteral("EXTERNALID"), SqlLiteral::integer(line.EXTERNALID))
                                 .add(QStringLiteral("MIKTAR"), SqlLiteral::number(line.MIKTAR, 4))
                                 .text(values));
        lines = script.lines();
    });
}
