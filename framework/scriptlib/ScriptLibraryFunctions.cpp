// The seventy-two functions of the script library and the routines behind them.
#include "BaseDataMod.h"
#include "BaseMain.h"
#include "DateTime.h"
#include "FindFrm.h"
#include "FormatSettings.h"
#include "InputDialogs.h"
#include "KVFRXLibrary.h"
#include "MessageSink.h"
#include "Report.h"
#include "ReportScriptFunctions.h"
#include "ScriptDb.h"
#include "ScriptDlg.h"
#include "ScriptStringList.h"
#include "ScriptUiInternal.h"
#include "TableExport.h"
#include "Tools.h"
#include "ZipArchive.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

#include <cmath>

// The declarations of the script functions, built once on the first call. Each name, in upper
// case, has to appear in dispatched() to have an effect. The position of a parameter here is the
// index CallLibraryMethod reads it from, and a "var" parameter is one whose slot in Params it may
// overwrite, so changing a parameter list means changing the matching case as well.
const QStringList &TKVFRXLibrary::FunctionSignatures()
{
    static const QStringList signatures = {
        QStringLiteral("function FileExists(FN: String): Boolean;"),
        QStringLiteral("function SameText(S1, S2: String): Boolean;"),
        QStringLiteral("procedure SaveDecimalSeperator;"),
        QStringLiteral("procedure UpdateDecimalSeperator;"),
        QStringLiteral("Function ProgramDir: String"),
        QStringLiteral("procedure AddVariable(name, typ: String; Value: Variant)"),
        QStringLiteral("Function GetVariable(Name: String): Variant"),
        QStringLiteral("procedure FreeAndNil(Var Obj: TObject);"),
        QStringLiteral("Function GenerateBarkod(Tip: Integer; Baslik: String; Deger: String): String;"),
        QStringLiteral("Function GetOpenFileName(var fName: String; fExt: String; fFilterName: String = ''): Boolean;"),
        QStringLiteral("Function GetSaveFileName(var fName: String; fExt: String; fFilterName: String = ''): Boolean;"),
        QStringLiteral("Function QuotedStr(S: String): String"),
        QStringLiteral("Function FillString(S: String; W: Integer; F: String; T: Integer): String): Variant"),
        QStringLiteral("Function ReplaceString(S, O, N: String): String"),
        QStringLiteral("Function FormatBakiye(B: Single): String"),
        QStringLiteral("Function SayiYaziIle(Const B: Currency): String"),
        QStringLiteral("Function TLYaziIle(Const B: Currency; TLStr: String = 'TL'; KRStr: String = 'KR'): String"),
        QStringLiteral("Function EURYaziIle(Const B: Currency): String"),
        QStringLiteral("Function USDYaziIle(Const B: Currency): String"),
        QStringLiteral("Function YearOfDate(T: TDateTime): Integer"),
        QStringLiteral("Function MonthOfDate(T: TDateTime): Integer"),
        QStringLiteral("Function DayOfDate(T: TDateTime): Integer"),
        QStringLiteral("Procedure kvShowMessageBox(B, M: String; Ix: Integer = 140);"),
        QStringLiteral("procedure Error(Baslik, mesaj: String);"),
        QStringLiteral("function Info(Baslik, mesaj: String): Boolean;"),
        QStringLiteral("Function AskFor(Baslik, Mesaj: String): Boolean;"),
        QStringLiteral("procedure SetRaporOutLine(B: Boolean);"),
        QStringLiteral("procedure SetQueryParam(qName, paramName: String; paramValue: Variant);"),
        QStringLiteral("procedure SetQuerySQL(qName, SQL: String);"),
        QStringLiteral("procedure AddQueryToSQL(qName, SQL: String);"),
        QStringLiteral("procedure SetViewCaption(vName, Cpt: String);"),
        QStringLiteral("procedure DesignReport;"),
        QStringLiteral("procedure ShowReport;"),
        QStringLiteral("Function LoadReport(FN: String): Boolean;"),
        QStringLiteral("procedure AddReportVariable(Name: String; Value: Variant);"),
        QStringLiteral("procedure QueryLoadAllRecords(Q: TFrxFDQuery);"),
        QStringLiteral("procedure CalcCariHesapDetay(Q: TFrxFDQuery);"),
        QStringLiteral("procedure ExecSQL(S: String);"),
        QStringLiteral("Function ConnectionString: String;"),
        QStringLiteral("Function SelectRecord(SQL, Fields, Captions, IndexField, QSearchCaptions, QSearchFields: String; MultiSelect: Boolean): String"),
        QStringLiteral("Function ReadSQLFilter(TableName, SQL, SearchFilter, Fields, Captions, SelectListFields, FilteredFields, FilteredCaptions, OrderBy, IndexField: String; var Filter: String): Boolean;"),
        QStringLiteral("Function GetDBValue(SQL: String): Variant;"),
        QStringLiteral("procedure AddCheckItems(C: Tcomponent; Items: String);"),
        QStringLiteral("procedure AddRadioItems(C: Tcomponent; Items: String);"),
        QStringLiteral("Function InputDate(caption: String; var dt: TDateTime; bShowTime: Boolean = false): Boolean;"),
        QStringLiteral("Function Input2Date(caption: String; var dt1: TDateTime; var dt2: TDateTime; bShowTime: Boolean = false): Boolean;"),
        QStringLiteral("Function InputText(DefStr, Caption, remarks, lblCaption: String; Var T: String): Boolean;"),
        QStringLiteral("Function InputMemo(DefStr, Caption, remarks, lblCaption: String; Var T: String): Boolean;"),
        QStringLiteral("Function InputCheck(Item, Caption, remarks, lblCaption: String; Var T: Integer): Boolean;"),
        QStringLiteral("Function InputRadio(Item, Caption, remarks, lblCaption: String; Var T: Integer): Boolean;"),
        QStringLiteral("Function ReadMusteriTarih(Var musteriID: Integer; Var Tarih1: TDateTime; Var Tarih2: TDateTime; showTime: Boolean = False): Boolean;"),
        QStringLiteral("procedure CreateZipFile(zName, fls: String);"),
        QStringLiteral("procedure CopyFile(src, target: String);"),
        QStringLiteral("procedure DeleteFile(FN: String);"),
        QStringLiteral("procedure ForceDirectories(DN: String);"),
        QStringLiteral("procedure ExportIslem(Dest, KNo, dbTip: Integer);"),
        QStringLiteral("Procedure ExportDepoHareketToMikro(Kartno: String);"),
        QStringLiteral("Procedure ExportDepoKabulToMikro(Kartno: String);"),
        QStringLiteral("Procedure ExportSatisFaturasiToMikro(Kartno: String);"),
        QStringLiteral("Procedure ExportSatisIadeFaturasiToMikro(Kartno: String);"),
        QStringLiteral("Procedure ExportSatisIrsaliyesiToMikro(Kartno: String);"),
        QStringLiteral("Procedure ExportAlisFaturasiToMikro(Kartno: String);"),
        QStringLiteral("Procedure ExportAlisIadeFaturasiToMikro(Kartno: String);"),
        QStringLiteral("Procedure ExportAlisIrsaliyesiToMikro(Kartno: String);"),
        QStringLiteral("Function CreateProtokolStokQueryFilter(Filter: String): String;"),
        QStringLiteral("Function CreateKampanyaQuery(Filter: String): String;"),
        QStringLiteral("Procedure ShowScriptDialog(ScriptName: String);"),
        QStringLiteral("Procedure CreateXLSFromSQL(outputName: String; Q: TADOQuery; FLDS: String; Captions: String);"),
        QStringLiteral("Procedure SendMailReport(FR3FileName, Konu, Icerik, MailAdresses: String);"),
        QStringLiteral("Procedure SendMailAttachment(FNames, Konu, Icerik, MailAdresses: String);"),
        QStringLiteral("function NumberToWords(Number: Integer): string;"),
        QStringLiteral("Function MoneyToStr(V: Double; P: String): String;"),
    };
    return signatures;
}

namespace {
// The order must be the same as that of the name array in dispatched(), which turns array
// positions into these values: position 0 is "FILEEXISTS" and fnFileExists, position 4
// "PROGRAMDIR" and fnProgramDir. An entry added in only one of the two places shifts all later
// names to the wrong function, and the compiler does not notice.
enum Fn {
    fnFileExists, fnSameText, fnSaveDecimalSeperator, fnUpdateDecimalSeperator, fnProgramDir, fnAddVariable,
    fnGetVariable, fnFreeAndNil, fnGenerateBarkod, fnQuotedStr, fnFillString, fnReplaceString, fnFormatBakiye,
    fnSayiYaziIle, fnTLYaziIle, fnEURYaziIle, fnUSDYaziIle, fnYearOfDate, fnMonthOfDate, fnDayOfDate,
    fnkvShowMessageBox, fnError, fnInfo, fnAskFor, fnSetRaporOutLine, fnSetQueryParam, fnSetQuerySQL,
    fnAddQueryToSQL, fnSetViewCaption, fnDesignReport, fnShowReport, fnLoadReport, fnAddReportVariable,
    fnQueryLoadAllRecords, fnCalcCariHesapDetay, fnExecSQL, fnConnectionString, fnReadSQLFilter, fnGetDBValue,
    fnAddCheckItems, fnAddRadioItems, fnInputDate, fnInput2Date, fnInputText, fnInputMemo, fnInputCheck,
    fnInputRadio, fnReadMusteriTarih, fnCreateZipFile, fnCopyFile, fnDeleteFile, fnForceDirectories,
    fnExportIslem, fnExportDepoHareketToMikro, fnExportDepoKabulToMikro, fnExportSatisFaturasiToMikro,
    fnExportSatisIadeFaturasiToMikro, fnExportSatisIrsaliyesiToMikro, fnExportAlisFaturasiToMikro,
    fnExportAlisIadeFaturasiToMikro, fnExportAlisIrsaliyesiToMikro, fnCreateProtokolStokQueryFilter,
    fnCreateKampanyaQuery, fnShowScriptDialog, fnCreateXLSFromSQL, fnSendMailReport, fnSendMailAttachment,
    fnNumberToWords, fnMoneyToStr
};

// The sixty-nine dispatched names; "GetOpenFileName", "GetSaveFileName" and
// "SelectRecord" are registered but answer nothing.
const QHash<QString, Fn> &dispatched()
{
    // The table is built once, by a lambda that is called on the spot, and only read afterwards.
    // Its keys are upper case because the lookup folds the name with asciiUpper.
    static const QHash<QString, Fn> names = [] {
        const char *const order[] = {
            "FILEEXISTS", "SAMETEXT", "SAVEDECIMALSEPERATOR", "UPDATEDECIMALSEPERATOR", "PROGRAMDIR", "ADDVARIABLE",
            "GETVARIABLE", "FREEANDNIL", "GENERATEBARKOD", "QUOTEDSTR", "FILLSTRING", "REPLACESTRING", "FORMATBAKIYE",
            "SAYIYAZIILE", "TLYAZIILE", "EURYAZIILE", "USDYAZIILE", "YEAROFDATE", "MONTHOFDATE", "DAYOFDATE",
            "KVSHOWMESSAGEBOX", "ERROR", "INFO", "ASKFOR", "SETRAPOROUTLINE", "SETQUERYPARAM", "SETQUERYSQL",
            "ADDQUERYTOSQL", "SETVIEWCAPTION", "DESIGNREPORT", "SHOWREPORT", "LOADREPORT", "ADDREPORTVARIABLE",
            "QUERYLOADALLRECORDS", "CALCCARIHESAPDETAY", "EXECSQL", "CONNECTIONSTRING", "READSQLFILTER", "GETDBVALUE",
            "ADDCHECKITEMS", "ADDRADIOITEMS", "INPUTDATE", "INPUT2DATE", "INPUTTEXT", "INPUTMEMO", "INPUTCHECK",
            "INPUTRADIO", "READMUSTERITARIH", "CREATEZIPFILE", "COPYFILE", "DELETEFILE", "FORCEDIRECTORIES",
            "EXPORTISLEM", "EXPORTDEPOHAREKETTOMIKRO", "EXPORTDEPOKABULTOMIKRO", "EXPORTSATISFATURASITOMIKRO",
            "EXPORTSATISIADEFATURASITOMIKRO", "EXPORTSATISIRSALIYESITOMIKRO", "EXPORTALISFATURASITOMIKRO",
            "EXPORTALISIADEFATURASITOMIKRO", "EXPORTALISIRSALIYESITOMIKRO", "CREATEPROTOKOLSTOKQUERYFILTER",
            "CREATEKAMPANYAQUERY", "SHOWSCRIPTDIALOG", "CREATEXLSFROMSQL", "SENDMAILREPORT", "SENDMAILATTACHMENT",
            "NUMBERTOWORDS", "MONEYTOSTR"};
        QHash<QString, Fn> h;
        int i = 0;
        for (const char *n : order)
            h.insert(QString::fromLatin1(n), Fn(i++));
        return h;
    }();
    return names;
}

// Letter case folded for ASCII letters only, as the library compares names.
QString asciiUpper(const QString &s)
{
    // Works on a copy and moves "a" to "z" down by 32, the distance to the capitals. Other letters
    // stay as they are, so "ş" and "Ş" remain different and the result does not depend on the
    // Turkish rules for the dotted and dotless i.
    QString out = s;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return out;
}

// Splits at ";" only (blanks stay part of the items), unquoting quoted parts.
QStringList splitStrict(const QString &items)
{
    TScriptStringList list;
    list.Delimiter = u';';
    // Without strict splitting, blanks would separate items too; with it "A B;C" gives "A B" and
    // "C".
    list.StrictDelimiter = true;
    list.SetDelimitedText(items);
    return list.Items;
}

// Brings S to exactly W characters, where T = 0 means left-justified and any other value
// right-justified. "12" with W = 5 and F = "0" becomes "12000" for T = 0 and "00012" for T = 1.
// "123456" with W = 4 becomes "1234" or "3456".
QString fillString(const QString &S, qint64 W, const QString &F, qint64 T)
{
    if (W <= 0)
        return QString();
    if (S.size() > W)
        // too long for the width: the leading characters of a left-justified
        // text, the trailing ones of a right-justified (number-like) one
        return T == 0 ? S.left(W) : S.right(W);
    // Only the first character of F is used, and an empty F means blanks. When S already has the
    // full width the fill is empty and S comes back unchanged.
    const QString fill(W - S.size(), F.isEmpty() ? QChar(u' ') : F.at(0));
    return T == 0 ? S + fill : fill + S;
}

// Shows a balance without its sign, marking positive amounts with "(B)" and negative ones with
// "(A)", in the number format of the global settings.
QString formatBakiye(double B)
{
    const double r = Tools::RoundToDecimals(2, B);
    const FormatSettings &fs = FormatSettings::global();
    // The test is on the rounded value, so an amount such as 0.004 gives a plain "0" and not a
    // zero with a letter behind it.
    if (r == 0)
        return QStringLiteral("0");
    if (B > 0)
        return fs.formatFloat(r, 2) + QStringLiteral(" (B)");
    return fs.formatFloat(-r, 2) + QStringLiteral(" (A)");
}

// Builds the digits of a barcode from a prefix and a value padded with zeros, and leaves the check
// digit to the Tools functions. Tip 0 means EAN-8; every other value means EAN-13.
QString generateBarkod(qint64 Tip, const QString &Baslik, const QString &Deger)
{
    const qsizetype n = Tip == 0 ? 8 : 13;
    QString value = Deger;
    // One place is kept for the check digit. For Tip 0, Baslik "20" and Deger "45" the width is 8
    // - 1 - 2 = 5, which gives "00045" and then "2000045", seven digits. A value longer than the
    // width is not shortened.
    const qsizetype width = n - 1 - Baslik.size();
    if (value.size() < width)
        value = QString(width - value.size(), u'0') + value;
    const QString s = Baslik + value;
    return Tip == 0 ? Tools::AddEAN8CheckDigit(s) : Tools::AddEAN13CheckDigit(s);
}

// Turns the handle a script holds for a component back into the object behind it.
QObject *component(const TScriptValue &v)
{
    return ScriptUi::ObjectOf(v.toHandle());
}

// Replaces the items of a check or radio group by the parts of a list separated by semicolons.
// Both script functions for groups come here and differ only in the selection they leave.
void fillGroup(const TScriptValue &C, const QString &Items, bool radio)
{
    // An empty list returns before the component is looked at, so the group keeps the items it
    // had.
    if (Items.isEmpty())
        return;
    auto *group = qobject_cast<TOptionGroup *>(component(C));
    if (!group)
        throw EScriptError(QStringLiteral("%1 is no %2 group").arg(component(C)->objectName(), radio ? QStringLiteral("radio") : QStringLiteral("check")),
                           QStringLiteral("EInvalidCast"));
    // The selection is taken away before the items change, so that no old index points into the
    // new list. Afterwards the first item is selected, which means a filled radio group always has
    // a choice.
    if (radio)
        group->SetItemIndex(-1);
    const QStringList items = splitStrict(Items);
    group->SetItems(items);
    if (radio && !items.isEmpty())
        group->SetItemIndex(0);
}

// Writes chosen fields of a script's query to a spreadsheet file and then closes the query. The
// columns follow the order in FLDS, and the captions are matched to them by position.
void createXlsFromSql(const QString &outputName, const TScriptValue &Q, const QString &FLDS, const QString &Captions)
{
    const qint64 handle = Q.toHandle();
    // This is a reference to the query's own rows, and the table's Value function reads through it
    // during the export. The query may therefore be closed only after ToXlsx has finished.
    const DbResult &rows = scriptQueryResult(handle);
    // a line-based split: blanks stay part of the names
    const QStringList fields = FLDS.split(u';');
    const QStringList captions = Captions.isEmpty() ? QStringList() : Captions.split(u';');
    TExportTable table;
    QList<int> columns;
    const QFontMetrics metrics{QFont()};
    for (int i = 0; i < fields.size(); ++i) {
        // A name the query does not have gives -1. Its column is still written, with the given
        // caption or else the name itself, and with empty cells, so the columns after it keep
        // their places.
        const int c = rows.fieldIndex(fields[i]);
        columns << c;
        TExportColumn col;
        col.Caption = i < captions.size() ? captions[i] : (c >= 0 ? rows.fieldName(c) : fields[i]);
        // the width fits the caption and the longest value
        int width = metrics.horizontalAdvance(col.Caption);
        // All rows are measured for each column, so the time grows with rows times columns. For a
        // missing field the loop does not run, and the caption alone sets the width.
        for (int r = 0; c >= 0 && r < rows.rowCount(); ++r)
            width = qMax(width, metrics.horizontalAdvance(rows.value(r, c).toString()));
        col.Width = width + 16;
        table.Columns << col;
    }
    table.RowCount = rows.rowCount();
    // The function captures the rows and the column list by reference, which works because the
    // table is used only inside this call.
    table.Value = [&rows, &columns](int r, int c) { return columns[c] >= 0 ? rows.value(r, columns[c]) : QVariant(); };
    try {
        TableExport::ToXlsx(table, outputName);
    } catch (...) {
        // The query is closed on a failed export too, and the error then goes on to the script.
        scriptCloseQuery(handle);
        throw;
    }
    scriptCloseQuery(handle);
}
} // namespace

TScriptValue TKVFRXLibrary::CallLibraryMethod(TScriptObject *, TScriptClass *, const QString &MethodName,
                                              TScriptValueList &Params)
{
    // Script names are not case-sensitive, so the name is folded before the lookup.
    const auto it = dispatched().constFind(asciiUpper(MethodName));
    if (it == dispatched().constEnd())
        return TScriptValue(); // registered, answers nothing
    // Reading past the end of the list gives an empty value instead of failing, so a missing
    // argument acts like an empty one. The assignments to Params[i] further down have no such
    // protection and need the parameter to be there.
    auto p = [&Params](int i) { return Params.value(i); };
    auto s = [&Params](int i) { return Params.value(i).toString(); };
    // There may be no main window; the cases that use it then go to the message sink or return an
    // empty result.
    TBaseMainForm *main = mainForm();
    ReportScriptFunctions report([this] { return GetDataModule(); });
    // Cases with a result return it directly. Those that end in a break act as procedures and
    // reach the empty value at the end.
    switch (it.value()) {
    // A directory of that name does not count as a file.
    case fnFileExists: return TScriptValue(QFileInfo(s(0)).isFile());
    // Only the case of ASCII letters is ignored: "abc" equals "ABC", but "ş" does not equal "Ş".
    case fnSameText: return TScriptValue(asciiUpper(s(0)) == asciiUpper(s(1)));
    case fnSaveDecimalSeperator: SaveDecimalSeperator(); break;
    case fnUpdateDecimalSeperator: UpdateDecimalSeperator(); break;
    case fnProgramDir: {
        const QString dir = main ? main->Options().Exedir() : QString();
        // The result ends in a slash so that a script can append a file name directly. An empty
        // directory stays empty, as a lone "/" would mean the root.
        return TScriptValue(dir.isEmpty() || dir.endsWith(u'/') ? dir : dir + u'/');
    }
    case fnAddVariable:
        // The variable goes to the engine installed last, which need not be the one that is
        // calling. For a name already known there, only the value is set and the type argument is
        // ignored.
        if (TScriptEngine *e = LastEngine()) {
            if (e->Find(s(0)))
                e->SetVariable(s(0), p(2));
            else
                e->AddVariable(s(0), s(1), p(2));
        }
        break;
    case fnGetVariable: {
        TScriptEngine *e = LastEngine();
        if (!e)
            return TScriptValue();
        const TScriptItem *item = e->Find(s(0));
        // An unknown name, or one that is not a variable, gives an empty string, whereas having no
        // engine at all gives an empty value.
        if (!item || item->Kind != TScriptItemKind::Variable)
            return TScriptValue(QString());
        return item->Value;
    }
    case fnFreeAndNil:
        // The object is freed first, and then the script's own variable is overwritten with the
        // null handle, so that the script does not keep a handle to something that has gone.
        TScriptObjects::free(p(0).toHandle());
        Params[0] = TScriptValue::object(0);
        break;
    case fnGenerateBarkod: return TScriptValue(generateBarkod(p(0).toInt(), s(1), s(2)));
    // Quotes inside the text are doubled, so O'Neil becomes 'O''Neil' with the outer quotes
    // included.
    case fnQuotedStr: return TScriptValue(u'\'' + QString(s(0)).replace(u'\'', QStringLiteral("''")) + u'\'');
    case fnFillString: return TScriptValue(fillString(s(0), p(1).toInt(), s(2), p(3).toInt()));
    // An empty search text is caught first, because QString::replace would then insert the new
    // text around every character.
    case fnReplaceString: return TScriptValue(s(1).isEmpty() ? s(0) : QString(s(0)).replace(s(1), s(2), Qt::CaseSensitive));
    case fnFormatBakiye: return TScriptValue(formatBakiye(p(0).toFloat()));
    case fnSayiYaziIle: return TScriptValue(Tools::SayiYaziIle(p(0).toFloat()));
    case fnTLYaziIle: return TScriptValue(Tools::TLYaziIle(p(0).toFloat(), s(1), s(2)));
    case fnEURYaziIle: return TScriptValue(Tools::EURYaziIle(p(0).toFloat()));
    case fnUSDYaziIle: return TScriptValue(Tools::USDYaziIle(p(0).toFloat()));
    case fnYearOfDate: return TScriptValue(qint64(Tools::YearOfDate(p(0).toFloat())));
    case fnMonthOfDate: return TScriptValue(qint64(Tools::MonthOfDate(p(0).toFloat())));
    case fnDayOfDate: return TScriptValue(qint64(Tools::DayOfDate(p(0).toFloat())));
    case fnkvShowMessageBox:
        if (main)
            main->ShowMessageBox(QStringLiteral("Bilgi"), s(0), s(1), int(p(2).toInt()));
        else
            MessageSink::current().ShowMessageBox(QStringLiteral("Bilgi"), s(0), s(1), int(p(2).toInt()));
        break;
    case fnError:
        if (main)
            main->Error(s(0), s(1));
        else
            MessageSink::current().Error(s(0), s(1));
        break;
    case fnInfo: return TScriptValue(main ? main->Info(s(0), s(1)) : MessageSink::current().Info(s(0), s(1)));
    case fnAskFor: return TScriptValue(main ? main->AskFor(s(0), s(1)) : MessageSink::current().AskFor(s(0), s(1)));
    case fnSetRaporOutLine: report.SetRaporOutLine(p(0).toBool()); break;
    case fnSetQueryParam: report.SetQueryParam(s(0), s(1), scriptValueToVariant(p(2))); break;
    case fnSetQuerySQL: report.SetQuerySQL(s(0), s(1)); break;
    case fnAddQueryToSQL: report.AddQueryToSQL(s(0), s(1)); break;
    case fnSetViewCaption: report.SetViewCaption(s(0), s(1)); break;
    case fnDesignReport: report.DesignReport(); break;
    case fnShowReport: report.ShowReport(); break;
    case fnLoadReport: {
        // a loaded report has a new script engine: the library goes into it as into every report
        const bool loaded = report.LoadReport(s(0));
        // Only after a successful load is there a new engine to fill.
        if (loaded)
            InstallLibToReport(dataModule().report);
        return TScriptValue(loaded);
    }
    case fnAddReportVariable: report.AddReportVariable(s(0), scriptValueToVariant(p(1))); break;
    case fnQueryLoadAllRecords: report.QueryLoadAllRecords(p(0).toHandle()); break;
    case fnCalcCariHesapDetay: break;
    case fnExecSQL:
        // a failing statement is saved and shown by the data module; the script goes on
        (void)dataModule().ExecQuery(s(0), false);
        break;
    case fnConnectionString: return TScriptValue(ConnectionStringWithoutPassword(dataModule().ConnectionString()));
    case fnReadSQLFilter: {
        QString filter;
        const bool ok = ReadSQLFilter(s(0), s(1), s(2), s(3), s(4), s(5), s(6), s(7), s(8), s(9), filter);
        // Index 10 is the "var" Filter parameter. After a cancelled selection it keeps what the
        // script passed in, unlike the input dialogs below, which overwrite their results.
        if (ok)
            Params[10] = TScriptValue(filter);
        return TScriptValue(ok);
    }
    case fnGetDBValue: return scriptValueFromVariant(GetDBValue(s(0)));
    case fnAddCheckItems: fillGroup(p(0), s(1), false); break;
    case fnAddRadioItems: fillGroup(p(0), s(1), true); break;
    case fnInputDate: {
        // The dialog starts at today's date and not at the value in the script's variable. When it
        // is cancelled the variable becomes 0.
        TDateTime dt = DateTimeConv::fromDate(QDate::currentDate());
        QString evrak;
        const bool ok = InputDate(s(0), dt, false, evrak, p(2).toBool());
        Params[1] = TScriptValue::date(ok ? dt : 0);
        return TScriptValue(ok);
    }
    case fnInput2Date: {
        // Both dates start at today, and on cancelling both are set to 0, so a script has to look
        // at the returned Boolean before it uses them.
        TDateTime d1 = DateTimeConv::fromDate(QDate::currentDate()), d2 = d1;
        QString evrak;
        const bool ok = Input2Date(s(0), d1, d2, false, evrak, p(3).toBool());
        Params[1] = TScriptValue::date(ok ? d1 : 0);
        Params[2] = TScriptValue::date(ok ? d2 : 0);
        return TScriptValue(ok);
    }
    case fnInputText:
    case fnInputMemo: {
        QString t;
        const bool ok = it.value() == fnInputText ? InputText(s(0), s(1), s(2), s(3), t) : InputMemo(s(0), s(1), s(2), s(3), t);
        // The text goes to the fifth parameter, T. Cancelling empties it, even if the script had
        // put something there.
        Params[4] = TScriptValue(ok ? t : QString());
        return TScriptValue(ok);
    }
    case fnInputCheck: {
        qint64 t = 0; // no item checked at the start
        const bool ok = InputCheck(s(0), s(1), s(2), s(3), t);
        // Cancelling writes -1, which a script can tell apart from the starting value 0.
        Params[4] = TScriptValue(ok ? t : qint64(-1));
        return TScriptValue(ok);
    }
    case fnInputRadio: {
        // The script's value is the starting selection here. It is limited to the range from -1 to
        // 1073741824 before the 64-bit number is narrowed to int, so 5000000000 becomes 1073741824
        // instead of wrapping to an unrelated index.
        int t = int(std::clamp<qint64>(p(4).toInt(), -1, 1 << 30));
        const bool ok = InputRadio(s(0), s(1), s(2), s(3), t, 117);
        Params[4] = TScriptValue(qint64(ok ? t : -1));
        return TScriptValue(ok);
    }
    case fnReadMusteriTarih: return TScriptValue();
    // Empty parts are dropped, so "a.txt;;b.txt;" adds two files.
    case fnCreateZipFile: ZipArchive::AddFiles(s(0), s(1).split(u';', Qt::SkipEmptyParts)); break;
    case fnCopyFile:
        // An existing target is left untouched. As with the deletion and the directory creation
        // below, the script is not told whether the operation worked.
        if (!QFileInfo::exists(s(1)))
            QFile::copy(s(0), s(1));
        break;
    case fnDeleteFile: QFile::remove(s(0)); break;
    // Missing parent directories are created as well, and a directory that already exists is no
    // error.
    case fnForceDirectories: QDir().mkpath(s(0)); break;
    case fnExportIslem:
    case fnExportDepoHareketToMikro:
    case fnExportDepoKabulToMikro:
    case fnExportSatisFaturasiToMikro:
    case fnExportSatisIadeFaturasiToMikro:
    case fnExportSatisIrsaliyesiToMikro:
    case fnExportAlisFaturasiToMikro:
    case fnExportAlisIadeFaturasiToMikro:
    case fnExportAlisIrsaliyesiToMikro: break;
    case fnCreateProtokolStokQueryFilter:
    case fnCreateKampanyaQuery: return TScriptValue(QString());
    case fnShowScriptDialog: {
        // the numbers come from the engine that called, when it has them
        TScriptEngine *caller = CallingEngine();
        // Looks up a variable of the calling script by name. An invalid variant stands for a
        // missing caller or variable, and the dialog's PrepareScript turns it into -1.
        auto number = [caller](const char *name) {
            if (!caller)
                return QVariant();
            const TScriptItem *item = caller->Find(QString::fromLatin1(name));
            if (!item || item->Kind != TScriptItemKind::Variable)
                return QVariant();
            return scriptValueToVariant(item->Value);
        };
        // The dialog lives only for this call, and the calling script waits until it is closed.
        // Name and numbers are set before ExecModal because showing the dialog is what runs its
        // script.
        TScriptDialog dialog(main);
        dialog.SetScriptName(s(0));
        dialog.SetIslemNo(number("FIslemNo"));
        dialog.SetDetayIslemNo(number("FDetayIslemNo"));
        Tools::ExecModal(&dialog);
        break;
    }
    case fnCreateXLSFromSQL: createXlsFromSql(s(0), p(1), s(2), s(3)); break;
    case fnSendMailReport: SendMailReport(s(0), s(1), s(2), s(3)); break;
    case fnSendMailAttachment: SendMailAttachment(s(0), s(1), s(2), s(3)); break;
    // The script's 64-bit value is narrowed to 32 bits here, matching the Integer in the
    // declaration.
    case fnNumberToWords: return TScriptValue(Tools::NumberToWords(int32_t(p(0).toInt())));
    case fnMoneyToStr: return TScriptValue(Tools::MoneyToStr(p(0).toFloat(), s(1)));
    }
    return TScriptValue();
}
