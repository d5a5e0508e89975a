#include "kvUniDM.h"

#include "ArchivePath.h"
#include "ErrorFile.h"
#include "FileResolver.h"
#include "MssqlScript.h"
#include "OpenTransactionWait.h"
#include "QtDbSession.h"
#include "FormatSettings.h"
#include "KvError.h"
#include "LogFile.h"
#include "ProgramFolder.h"
#include "ProtectedPassword.h"
#include "SqlLiteral.h"
#include "TablolarDatabase.h"
#include "sqliteDataMod.h"

#include <QCoreApplication>

#include <cmath>
#include <exception>
#include <optional>
#include <utility>

TkvUniversalDataMod *kvUniversalDataMod = nullptr;

namespace {
const QString kGenel = QStringLiteral("GENEL");
const QString kDatabase = QStringLiteral("DATABASE");

bool isOne(TIniFile &ini, const QString &section, const QString &key, int def)
{
    return ini.ReadInteger(section, key, def) == 1;
}
} // namespace

ExtraTableCheck ExtraTableCheckFor(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.at(0) != QLatin1String("-U"))
        return ExtraTableCheck::None;
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("-D") ? ExtraTableCheck::PeriodPrefix
                                                                            : ExtraTableCheck::CompanyPrefix;
}

void RaiseConnectorNotAvailable(const QString &erpName)
{
    throw KvError(QStringLiteral("%1 ERP bağlantısı bu sürümde henüz kullanılamıyor.").arg(erpName));
}

TkvUniversalDataMod::TkvUniversalDataMod(QObject *owner) : QObject(owner) {}

TkvUniversalDataMod::~TkvUniversalDataMod()
{
    DataModuleDestroy();
    if (kvUniversalDataMod == this)
        kvUniversalDataMod = nullptr;
}

QString TkvUniversalDataMod::settingsFileName() const
{
    return FileResolver::resolve(FExeDir, QStringLiteral("KORVANE.DAT"));
}

void TkvUniversalDataMod::DataModuleCreate()
{
    // 1.
    FCheckBelge = true;
    FExecuteSQL = nullptr;
    FOnLog = nullptr;
    FSatisModulID = 12;
    FTahsilatModulID = 9;
    FSiparisModulID = 43;
    // 2.
    saveSeparators();
    FUseAsyncExec = true;
    FTumCariler = false;
    FormatSettings::global().DecimalSeparator = u'.';
    FormatSettings::global().ThousandSeparator = QChar();
    // 3.
    FBarkodSeperatorForSayim = QStringLiteral(" ");
    FMiktarSeperatorForSayim = QStringLiteral(".");
    FUseAracYukleme = false;
    // 4.
    FExeDir = ProgramFolder::path();
    TIniFile ini(settingsFileName());
    // 5.
    MAXSENDRECCOUNT = ini.ReadInteger(kGenel, QStringLiteral("MAXSENDRECORD"), 128);
    FBelgeKullanici = ini.ReadString(kDatabase, QStringLiteral("BELGEKULLANICI"), QStringLiteral("KV"));
    FPrimType = ini.ReadInteger(kGenel, QStringLiteral("PRIMTIPI"), -1);
    FDepoID = ini.ReadString(kGenel, QStringLiteral("DEPOID"), QStringLiteral("-1"));
    FKasaID = ini.ReadString(kGenel, QStringLiteral("KASAID"), QStringLiteral("-1"));
    FServer = ini.ReadString(kDatabase, QStringLiteral("SERVER"), QString());
    FUser = ini.ReadString(kDatabase, QStringLiteral("USER"), QString());
    {
        const QString stored = ini.ReadString(kDatabase, QStringLiteral("PASSWORD"), QString());
        const ProtectedPassword::Unprotected password = ProtectedPassword::unprotect(stored);
        FPassword = password.value;
        if (!password.ok)
            LogFile::diagnostic(
                QStringLiteral("DATABASE/PASSWORD çözülemedi; şifre boş kabul edildi (%1)").arg(ini.FileName()));
        // A clear password written by hand or by an installer is protected at
        // once: the settings forms that save this section may never be opened.
        if (password.ok && !password.wasProtected && !password.value.isEmpty()) {
            try {
                ini.WriteString(kDatabase, QStringLiteral("PASSWORD"), ProtectedPassword::protect(password.value));
            } catch (const KvError &e) {
                LogFile::diagnostic(QStringLiteral("DATABASE/PASSWORD korunamadı (%1): %2")
                                        .arg(ini.FileName(), e.message()));
            }
        }
    }
    FDatabaseName = ini.ReadString(kDatabase, QStringLiteral("DATABASE"), QString());
    FPort = ini.ReadString(kDatabase, QStringLiteral("PORT"), QString());
    FFirmaAdi = ini.ReadString(kDatabase, QStringLiteral("FIRMAADI"), QString());
    FDonemAdi = ini.ReadString(kDatabase, QStringLiteral("DONEMADI"), QString());
    FFirma = ini.ReadString(kDatabase, QStringLiteral("FIRMA"), QString());
    FDonem = ini.ReadString(kDatabase, QStringLiteral("DONEM"), QString());
    FTalepDepo = ini.ReadInteger(kDatabase, QStringLiteral("TALEPDEPO"), 1);
    FTumCariler = isOne(ini, kDatabase, QStringLiteral("TUMCARILER"), 0);
    FBirimDonustur = isOne(ini, kDatabase, QStringLiteral("BIRIMDONUSTUR"), 0);
    FCheckBelge = isOne(ini, kDatabase, QStringLiteral("CHECKBELGE"), 1);
    FKrediKartKomisyon = ini.ReadString(kGenel, QStringLiteral("KREDIKARTKOMISYONYUZDESI"), QStringLiteral("0"));
    FOzelKod5 = ini.ReadString(kGenel, QStringLiteral("OZELKOD5"), QStringLiteral("KORVANE"));
    FKrediKartTahsilatFiyatDegistir = isOne(ini, kGenel, QStringLiteral("KREDIKARTTAHSILATFIYATDEGISTIR"), 0);
    FKrediKartKomisyonFiataEkle = isOne(ini, kGenel, QStringLiteral("KREDIKARTFIYATAEKLE"), 0);
    FKrediKartTahsilatFiyatGrubu = ini.ReadInteger(kGenel, QStringLiteral("KREDIKARTTAHSILATFIYATGRUBU"), 1);
    FBorcVadesi = isOne(ini, kGenel, QStringLiteral("BORCVADESI"), 0);
    FBorcVadeGunu = ini.ReadInteger(kGenel, QStringLiteral("BORCVADEGUNU"), 1);
    FGPSDogrulama = ini.ReadInteger(kGenel, QStringLiteral("GPSDOGRULAMA"), 0);
    FKDVDahilFiyatlar = isOne(ini, kGenel, QStringLiteral("KDVDAHILFIYAT"), 0);
    FEFatura = isOne(ini, kGenel, QStringLiteral("EFATURA"), 0);
    FSigara = isOne(ini, kGenel, QStringLiteral("SIGARA"), 0);
    FSendSevkSiparis = isOne(ini, kGenel, QStringLiteral("SENDSIPARIS"), 0);
    FSendDoviz = isOne(ini, kGenel, QStringLiteral("SENDDOVIZ"), 0);
    FBarkodsuzStok = false;
    FBarkodSeperatorForSayim = ini.ReadString(QStringLiteral("SAYIM"), QStringLiteral("SEPERATOR"), QString());
    if (FBarkodSeperatorForSayim.isEmpty())
        FBarkodSeperatorForSayim = QStringLiteral(" ");
    FMiktarSeperatorForSayim = ini.ReadString(QStringLiteral("SAYIM"), QStringLiteral("DECIMALSEPERATOR"),
                                              QStringLiteral("."));
    // 6.
    FPesinCari = 0;
    FAllList = false;
    FReadCariFilter.clear();
    FReadStokFilter.clear();
    FCarifilterField = -1;
    FBankaFilterField = -1;
    FReadStokField = -1;
    // 7.
    readFilter(ini, QStringLiteral("CARIFILTRE"), FReadCariField, FReadCariFilter, &FCariFilterFldValue);
    readFilter(ini, QStringLiteral("STOKFILTRE"), FReadStokField, FReadStokFilter, nullptr);
    readFilter(ini, QStringLiteral("BANKAFILTRE"), FReadBankaField, FReadBankaFilter, nullptr);
    // 8.
    FPrimDisiCariField = ini.ReadString(QStringLiteral("PRIMDISICARI"), QStringLiteral("FIELD"), QString());
    FPrimDisiCariValue = ini.ReadString(QStringLiteral("PRIMDISICARI"), QStringLiteral("VALUE"), QString());
    FSubeTableName = ini.ReadString(kGenel, QStringLiteral("SUBETABLENAME"), QStringLiteral("TBLSUBELER"));
    const QString irsaliye = QStringLiteral("IRSALIYE");
    FSoforAdi = ini.ReadString(irsaliye, QStringLiteral("SOFORADI"), QString());
    FSoforSoyadi = ini.ReadString(irsaliye, QStringLiteral("SOFORSOYADI"), QString());
    FSoforTCKNo = ini.ReadString(irsaliye, QStringLiteral("SOFORTCKNO"), QString());
    FSoforUUID = ini.ReadString(irsaliye, QStringLiteral("SOFORUUID"), QString());
    FPlaka = ini.ReadString(irsaliye, QStringLiteral("PLAKA"), QString());
    // 9.
    readExtraOptions(ini);
}

void TkvUniversalDataMod::readFilter(TIniFile &ini, const QString &section, int &field, QString &filter,
                                     QString *value)
{
    const int op = ini.ReadInteger(section, QStringLiteral("OP"), -1);
    if (op <= -1)
        return;
    field = ini.ReadInteger(section, QStringLiteral("FIELD"), 0);
    const QString text = ini.ReadString(section, QStringLiteral("VALUE"), QString());
    if (value)
        *value = text;
    if (!text.isEmpty())
        filter = filterOpSQL(op, text);
}

void TkvUniversalDataMod::DataModuleDestroy()
{
    restoreSeparators();
}

void TkvUniversalDataMod::SaveData()
{
    TIniFile ini(settingsFileName());
    ini.WriteString(kDatabase, QStringLiteral("FIRMA"), FFirma);
    ini.WriteString(kDatabase, QStringLiteral("DONEM"), FDonem);
}

void TkvUniversalDataMod::setFirmaData(const QString &FN, const QString &FD)
{
    FFirmaAdi = FN;
    FDonemAdi = FD;
}

QString TkvUniversalDataMod::firmaDBName(int, int)
{
    return FDatabaseName;
}

void TkvUniversalDataMod::saveSeparators()
{
    SwitchToDotSeparators(FSeperatorChanged, FThousandSeparator, FDecimalSeparator);
}

void TkvUniversalDataMod::restoreSeparators()
{
    // nothing kept: restoring would put null separators in place
    RestoreSeparators(FSeperatorChanged, FThousandSeparator, FDecimalSeparator);
}

void TkvUniversalDataMod::readExtraOptions(TIniFile &) {}

void TkvUniversalDataMod::checkExtraFields() {}

int TkvUniversalDataMod::serverType()
{
    return 0;
}

QStringList TkvUniversalDataMod::commandLineArguments() const
{
    if (FArgumentsSet)
        return FArguments;
    return QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
}

void TkvUniversalDataMod::setCommandLineArguments(const QStringList &arguments)
{
    FArguments = arguments;
    FArgumentsSet = true;
}

void TkvUniversalDataMod::checkExtraTable()
{
    switch (ExtraTableCheckFor(commandLineArguments())) {
    case ExtraTableCheck::CompanyPrefix: createExtraTables(false); break;
    case ExtraTableCheck::PeriodPrefix: createExtraTables(true); break;
    case ExtraTableCheck::None: break;
    }
}

DbSession &TkvUniversalDataMod::connection() const
{
    if (!FConn || !FConn->isOpen())
        throw KvDatabaseError(QStringLiteral("ERP veritabanına bağlı değil."));
    return *FConn;
}

int TkvUniversalDataMod::configuredPort() const
{
    const QString text = FPort.trimmed();
    if (text.isEmpty())
        return -1;
    bool ok = false;
    const int port = text.toInt(&ok);
    // A port that the driver's default silently replaced would reach
    // whatever server listens there, under the office's user and password.
    if (!ok)
        throw KvConfigError(QStringLiteral("DATABASE/PORT ayarı bir sayı değil: '%1'. Boş bırakılırsa sunucunun "
                                           "varsayılan bağlantı noktası kullanılır. Ayar dosyası: %2")
                                .arg(FPort, settingsFileName()));
    // The drivers take 0 and a negative port for their default as well.
    if (port < 1 || port > 65535)
        throw KvConfigError(QStringLiteral("DATABASE/PORT ayarı 1 ile 65535 arasında bir bağlantı noktası değil: "
                                           "'%1'. Boş bırakılırsa sunucunun varsayılan bağlantı noktası kullanılır. "
                                           "Ayar dosyası: %2")
                                .arg(FPort, settingsFileName()));
    return port;
}

DbConnectionSettings TkvUniversalDataMod::databaseSettings(sserverType type, bool withPort) const
{
    DbConnectionSettings s;
    s.serverType = type;
    s.server = FServer;
    s.port = withPort ? configuredPort() : -1;
    s.database = FDatabaseName;
    s.user = FUser;
    s.password = FPassword;
    return s;
}

std::unique_ptr<DbSession> TkvUniversalDataMod::openSecondSession() const
{
    if (!FConnected || !FConn || !FConn->isOpen())
        return nullptr;
    if (FOpener)
        return FOpener(FConnectionSettings);
    auto session = std::make_unique<QtDbSession>();
    session->open(FConnectionSettings);
    return session;
}

void TkvUniversalDataMod::openConnection(const DbConnectionSettings &s)
{
    FConnectionSettings = s;
    FConnected = true;
    try {
        if (FOpener) {
            setConn(FOpener(s));
            return;
        }
        auto session = std::make_unique<QtDbSession>();
        session->open(s);
        setConn(std::move(session));
    } catch (const KvDatabaseError &e) {
        // The driver's text alone ("Adaptive Server is unavailable…") does
        // not say which settings the office has to look at.
        throw KvDatabaseError(connectionFailureText(s) + QStringLiteral("\n") + e.message());
    }
}

QString TkvUniversalDataMod::connectionFailureText(const DbConnectionSettings &s) const
{
    QString kind = TIniFile(settingsFileName()).ReadString(kGenel, QStringLiteral("ERPTIPI"), QString()).trimmed();
    if (kind.isEmpty())
        kind = QString::fromLatin1(metaObject()->className());
    QStringList where;
    if (s.serverType == ssSQLite) {
        where << QStringLiteral("veritabanı dosyası ") + s.database;
    } else {
        where << QStringLiteral("sunucu ") + (s.server.isEmpty() ? QStringLiteral("localhost") : s.server)
                     + (s.port > 0 ? u':' + QString::number(s.port) : QString());
        where << QStringLiteral("veritabanı ") + s.database;
        where << QStringLiteral("kullanıcı ") + s.user;
    }
    return QStringLiteral("%1 ERP veritabanına bağlanılamadı (%2).").arg(kind.toUpper(), where.join(QStringLiteral(", ")));
}

void TkvUniversalDataMod::checkTablesWith(const QString &prefix, const QString &catalog)
{
    DbSession &session = connection();
    // The tables go where the connector is connected: Firebird for 4M1A, SQL
    // Server for the others; the check works on the other servers as well.
    const sserverType type = session.serverType();
    std::unique_ptr<TBaseTable> definition = CreateDBToolsTable(type);
    if (!ExtraTablesWithCollation())
        definition->CollateString.clear();
    std::unique_ptr<TTablolarDatabase> schema = CreateExtraTablesSchema(type);
    schema->FDBName = catalog;
    schema->FSubeTableName = FSubeTableName;
    schema->FTablePrefix = prefix;
    schema->ReadSchemaName(session);
    schema->CheckTables(session, *definition);
    FExtraTableFailures = schema->FailedStatements;
    for (const QString &failure : std::as_const(FExtraTableFailures))
        addLog(failure);
}

void TkvUniversalDataMod::createExtraTables(bool addDonem)
{
    checkTablesWith(GetTablePrefix(addDonem, true), FDatabaseName);
    checkExtraFields();
}

void TkvUniversalDataMod::SetUseAracYukleme(bool Value)
{
    FUseAracYukleme = Value;
    const QStringList args = commandLineArguments();
    if (Value && !args.isEmpty() && args.at(0) == QLatin1String("1"))
        checkTablesWith(GetTablePrefixForAracYukleme(), FDatabaseName);
}

int TkvUniversalDataMod::readDizaynCount()
{
    TsqliteDM store;
    store.ConnectToDB(FileResolver::resolve(FExeDir, QStringLiteral("KORVANE.DB")));
    return store.DizaynCount();
}

bool TkvUniversalDataMod::ReadDepoKasa(int PID, int &DepoID, int &KasaID)
{
    TsqliteDM store;
    store.ConnectToDB(FileResolver::resolve(FExeDir, QStringLiteral("KORVANE.DB")));
    return store.ReadDepoKasa(PID, DepoID, KasaID);
}

QString TkvUniversalDataMod::GetTablePrefixForAracYukleme()
{
    return QString();
}

QString TkvUniversalDataMod::GetTablePrefix(bool, bool)
{
    return QString();
}

QString TkvUniversalDataMod::formatDateTimeStr(bool AddTime)
{
    return AddTime ? QStringLiteral("dd.mm.yyyy hh:nn:ss") : QStringLiteral("dd.mm.yyyy");
}

// --- utilities

int TkvUniversalDataMod::DateYear(TDateTime D)
{
    return DateTimeConv::yearOf(D);
}

int TkvUniversalDataMod::DateMonth(TDateTime D)
{
    return DateTimeConv::monthOf(D);
}

QString TkvUniversalDataMod::zeroPadInt(int Width, qint64 Value)
{
    QString text = QString::number(Value);
    while (text.size() < Width)
        text.prepend(u'0');
    return text;
}

QString TkvUniversalDataMod::zeroPadText(const QString &S, int Width)
{
    if (S.size() > Width)
        return S.left(Width);
    return QString(Width - S.size(), u'0') + S;
}

QString TkvUniversalDataMod::quotedDateStr(TDateTime D, bool WithTime)
{
    return WithTime ? SqlLiteral::dateTime(D) : SqlLiteral::date(D);
}

QString TkvUniversalDataMod::filterOpSQL(int Op, const QString &Value)
{
    // Built when the settings are read, before any connection exists: the
    // standard quoting, which both ERP dialects (T-SQL, Firebird) read alike.
    auto quoted = [](const QString &v) { return SqlLiteral::text(SqlDialect::Ansi, v); };
    switch (Op) {
    case 0: return QStringLiteral(" LIKE ") + quoted(Value + u'%');
    case 1: return QStringLiteral(" LIKE ") + quoted(u'%' + Value);
    case 2: return QStringLiteral(" LIKE ") + quoted(u'%' + Value + u'%');
    case 3: return QStringLiteral(" NOT LIKE ") + quoted(u'%' + Value + u'%');
    case 4: return QStringLiteral(" = ") + quoted(Value);
    case 5: return QStringLiteral(" <> ") + quoted(Value);
    case 6: return QStringLiteral(" IS NULL");
    case 7: return QStringLiteral(" IS NOT NULL");
    case 8: return QStringLiteral(" > ") + quoted(Value);
    case 9: return QStringLiteral(" < ") + quoted(Value);
    default: return QString();
    }
}

double TkvUniversalDataMod::percentOf(double A, double B)
{
    const double product = A * B;
    return product == 0 ? 0 : product / 100;
}

void TkvUniversalDataMod::applyPercentDiscount(double &Value, double Rate)
{
    if (Value * Rate != 0)
        Value = Value - percentOf(Rate, Value);
}

bool TkvUniversalDataMod::isNumeric(const QString &S)
{
    double value = 0;
    return FormatSettings::global().tryParseFloat(S, value);
}

// --- SQL execution, archive and log

QDateTime TkvUniversalDataMod::now() const
{
    return FClock ? FClock() : QDateTime::currentDateTime();
}

void TkvUniversalDataMod::waitOpenTransaction()
{
    if (FDocumentTransaction)
        return;
    OpenTransactionWait::run(connection(), FSleep);
}

void TkvUniversalDataMod::openDocumentTransaction()
{
    if (FDocumentTransaction)
        throw KvError(QStringLiteral("Bir belgenin işlemi açıkken yeni belge başlatılamaz"));
    DbSession &session = connection();
    if (isMSSQL())
        return;
    waitOpenTransaction();
    session.startTransaction();
    FDocumentTransaction = true;
}

void TkvUniversalDataMod::rollbackDocumentTransaction()
{
    if (!std::exchange(FDocumentTransaction, false))
        return;
    DbSession &session = connection();
    if (session.inTransaction())
        session.rollback();
}

void TkvUniversalDataMod::commitDocumentTransaction()
{
    if (!std::exchange(FDocumentTransaction, false))
        return;
    DbSession &session = connection();
    if (session.inTransaction())
        session.commit();
}

void TkvUniversalDataMod::ExecStatements(const QString &SQLStr, const QStringList &statements, qsizetype kept)
{
    if (SQLStr.isEmpty())
        return;
    waitOpenTransaction();
    runScript(SQLStr, &statements, kept);
    waitOpenTransaction();
}

void TkvUniversalDataMod::ExecQuery(const QString &SQLStr, bool openExecute, TkvQuery *AQuery)
{
    if (SQLStr.isEmpty())
        return;
    TkvQuery *query = AQuery ? AQuery : &tempQ;
    waitOpenTransaction();
    if (openExecute) {
        try {
            query->Close();
            query->SQL = SQLStr;
            query->Result = connection().select(SQLStr);
            query->Active = true;
        } catch (const KvError &e) {
            openFailed(e, SQLStr);
            throw;
        }
    } else {
        runScript(SQLStr, nullptr);
    }
    waitOpenTransaction();
}

namespace {
// The point a document goes back to when the server refuses one of its
// statements: after its duplicate-log row.
const QString kDocumentSavepoint = QStringLiteral("KV_BELGE");

// A rollback after a failure: the failure is the one to report, also when
// the rollback finds the connection gone as well.
void rollbackAfterFailure(DbSession &session)
{
    try {
        if (session.inTransaction())
            session.rollback();
    } catch (const KvError &) {
    }
}
} // namespace

void TkvUniversalDataMod::runScript(const QString &SQLStr, const QStringList *statements, qsizetype kept)
{
    DbSession &session = connection();
    const ArchivePath::Clock clock = [this] { return now(); };
    const bool mssql = isMSSQL();
    // A document's statements run in the transaction its look-ups began,
    // and end it.
    const bool inDocument = std::exchange(FDocumentTransaction, false) && session.inTransaction();
    // What follows a document's kept statements can be undone alone.
    const bool savepoint = inDocument && statements && kept > 0 && kept < statements->size();
    std::function<void()> condition = std::exchange(FCommitCondition, nullptr);
    // Its failure passes by the handling of a failed statement.
    struct Unmet {
        std::exception_ptr error;
    };
    const auto settle = [&condition] {
        if (const std::function<void()> c = std::exchange(condition, nullptr)) {
            try {
                c();
            } catch (...) {
                throw Unmet{std::current_exception()};
            }
        }
    };
    // A statement after the savepoint that failed: the document goes back to
    // the savepoint when the server answers that as well.
    std::optional<DbScriptError> refused;
    try {
        try {
            try {
                if (!inDocument)
                    settle();
                if (mssql) {
                    session.executeScript(SQLStr); // the wrapper holds the transaction
                } else {
                    if (!inDocument)
                        session.startTransaction();
                    try {
                        if (!statements) {
                            session.executeScript(SQLStr);
                        } else if (!savepoint) {
                            session.executeStatements(SQLStr, *statements);
                        } else {
                            session.executeStatements(SQLStr, statements->mid(0, kept));
                            session.savepoint(kDocumentSavepoint);
                            try {
                                session.executeStatements(SQLStr, statements->mid(kept));
                            } catch (const DbScriptError &e) {
                                // Numbered among all the document's statements.
                                refused.emplace(e.message(), e.statement(), e.failedStatement(),
                                                e.statementIndex() < 0 ? -1 : e.statementIndex() + int(kept));
                                throw *refused;
                            }
                        }
                    } catch (const KvError &statementError) {
                        // A condition that fails as well is what ends the
                        // script, and the statement's reason goes with it:
                        // neither is lost.
                        try {
                            settle();
                        } catch (const Unmet &unmet) {
                            throw Unmet{withReason(unmet.error, statementError.message())};
                        }
                        throw;
                    }
                    settle();
                    // A commit the server did not answer raises
                    // KvConnectionLost: it may have gone through or not, the
                    // work comes again, and a document's duplicate log tells.
                    // One it refused (a trigger on the commit) is a refusal.
                    session.commit();
                }
            } catch (const KvDatabaseError &e) {
                // A record that books nothing: whether the work comes again
                // or is filed for the operator to run is the caller's to say.
                try {
                    ErrorFile::writeHata(e.message(), mssql ? MssqlScript::wrap(SQLStr) : SQLStr, clock);
                } catch (...) {
                    // The file's failure ends the document, with the
                    // server's reason before its own.
                    refused.reset();
                    std::rethrow_exception(withReason(std::current_exception(), e.message()));
                }
                throw;
            }
        } catch (const KvError &e) {
            bool atSavepoint = false;
            QString notAnswered;
            if (refused) {
                try {
                    session.rollbackToSavepoint(kDocumentSavepoint);
                    atSavepoint = true;
                } catch (const KvError &rollbackError) {
                    // Not answered: the connection is gone, and the document with it.
                    notAnswered = rollbackError.message();
                }
            }
            if (!atSavepoint)
                rollbackAfterFailure(session);
            tempQ.Close();
            tempQ.SQL = SQLStr;
            try {
                ErrorFile::writeHataliSql(SQLStr);
            } catch (...) {
                rollbackAfterFailure(session);
                std::rethrow_exception(withReason(std::current_exception(), e.message()));
            }
            if (atSavepoint) {
                FDocumentTransaction = true;
                throw DbRefusedStatement(*refused);
            }
            // A refusal that the connection's loss followed is told as the
            // loss it is: the document comes again.
            if (refused && !session.stillAnswers())
                throw KvConnectionLost(e.message() + QStringLiteral("\r\nVeritabanı bağlantısı koptu: ") + notAnswered);
            throw;
        }
    } catch (const Unmet &unmet) {
        rollbackAfterFailure(session); // the condition's own error is the one to report
        std::rethrow_exception(unmet.error);
    }
}

void TkvUniversalDataMod::openFailed(const KvError &e, const QString &SQLStr)
{
    // A document whose look-up failed is rolled back whole.
    FDocumentTransaction = false;
    DbSession &session = connection();
    if (session.inTransaction())
        session.rollback();
    closeQ(nullptr);
    ErrorFile::writeHata(e.message(), SQLStr, [this] { return now(); });
}

void TkvUniversalDataMod::readRowsQ(const QString &SQL, const std::function<void(const DbRow &)> &each)
{
    if (SQL.isEmpty())
        return;
    DbSession &session = connection();
    waitOpenTransaction();
    bool inRow = false;
    try {
        session.forEachRow(SQL, [&](const DbRow &row) {
            inRow = true;
            each(row);
            inRow = false;
        });
    } catch (const KvError &e) {
        if (inRow)
            throw;
        openFailed(e, SQL);
        throw;
    }
    waitOpenTransaction();
}

double TkvUniversalDataMod::KrediKartKomisyonOrani() const
{
    if (FKrediKartKomisyon.trimmed().isEmpty())
        return 0;
    // A text with "." decimals, as the settings are kept ("1.500" is one and a
    // half), or one the settings form kept as typed with the program's own
    // separator ("2,5").
    double value = 0;
    if (!FormatSettings::display().tryParseWritten(FKrediKartKomisyon, value))
        throw KvConfigError(QStringLiteral("Kredi kartı komisyon oranı bir sayı değil: '%1'").arg(FKrediKartKomisyon));
    return value;
}

QString TkvUniversalDataMod::getSaveFileName(const QString &prefix, bool Err)
{
    return ArchivePath::saveFileName(prefix, Err, [this] { return now(); });
}

void TkvUniversalDataMod::addLog(const QString &S)
{
    if (FOnLog)
        FOnLog(this, S);
    if (S.isEmpty())
        return;
    LogFile::append(LogFile::defaultPath(), LogFile::engineLine(now(), S));
}

// --- queries

std::unique_ptr<TkvQuery> TkvUniversalDataMod::CreateQ()
{
    return std::make_unique<TkvQuery>();
}

void TkvUniversalDataMod::closeQ(TkvQuery *Q)
{
    TkvQuery *query = Q ? Q : &tempQ;
    query->Close();
    query->SQL.clear();
}

void TkvUniversalDataMod::openQ(const QString &SQL, TkvQuery *Qry)
{
    ExecQuery(SQL, true, Qry);
}

QVariant TkvUniversalDataMod::GetDBValue(const QString &S, const QVariant &Def)
{
    const std::unique_ptr<TkvQuery> q = CreateQ();
    openQ(S, q.get());
    if (q->RecordCount() > 0 && q->Result.columnCount() > 0 && !q->Result.isNull(0, 0))
        return q->Result.value(0, 0);
    return Def;
}

void TkvUniversalDataMod::ReadAndFill(const QString &FTableName, const QString &FFieldName, TStrings &strs,
                                      const QString &sWhere, bool bClear, bool bAddIDObject,
                                      const QString &sObjectFldName)
{
    QString sql = bAddIDObject && !sObjectFldName.isEmpty()
                      ? QStringLiteral("Select Distinct(%1), %2 from %3").arg(FFieldName, sObjectFldName, FTableName)
                      : QStringLiteral("Select Distinct(%1) from %2").arg(FFieldName, FTableName);
    if (!sWhere.isEmpty())
        sql += QStringLiteral(" Where ") + sWhere;
    openQ(sql, &tempQ);
    ReadAndFillDataSet(tempQ.Result, FFieldName, strs, bClear, bAddIDObject, sObjectFldName);
    closeQ(&tempQ);
}

void TkvUniversalDataMod::ReadAndFillDataSet(const DbResult &DataSet, const QString &FFieldName, TStrings &strs,
                                             bool bClear, bool bAddIDObject, const QString &sObjectFldName)
{
    FillDistinctValues(DataSet, FFieldName, strs, bClear, bAddIDObject ? sObjectFldName : QString());
}
