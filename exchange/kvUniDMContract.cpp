// The base bodies of the connector contract: abstract operations, empty hooks
// and neutral answers. The engine's own work (imports, exports, the duplicate
// log) lives in GenericImports.cpp, GenericExports.cpp and DuplicateLog.cpp.
#include "kvUniDM.h"

#include "IncomingReaders.h"
#include "KvError.h"

// Supplies the behaviour a connector falls back on when it has no body of its own for an
// operation, and the kind of fallback shows whether that operation is required. Required
// operations throw KvAbstractCallError carrying their own name, so the first call that reaches one
// stops there with no partial result. Optional ones return at once: hooks leave their streams and
// arguments alone, and questions get a fixed answer such as -1, false or an empty QString. None of
// these bodies reads an input stream or assigns a field, so they impose no order of calls. A small
// code mapping, two clock-based dates and the no-card replies are the exceptions that produce
// something of their own.
int TkvUniversalDataMod::GunSOnuToModul(int G)
{
    // The mapping cannot be reversed, because 1 and 10 both give 12. For example, 3 gives 72 and 9
    // gives itself, while 0, 11 or a negative number falls to the default and gives -1, which
    // callers must tell apart from a real code.
    switch (G) {
    case 1:
    case 10: return 12;
    case 2: return 14;
    case 3: return 72;
    case 4: return 13;
    case 5: return 15;
    case 6: return 73;
    case 7: return 43;
    case 8: return 44;
    case 9: return 9;
    default: return -1;
    }
}

// Sets both outputs to -1 without touching the stream, so the caller's variables need no initial
// value and the read position stays where it was.
void TkvUniversalDataMod::ReadYeniStokLocal(TStream &, qint64 &StokNo, qint64 &BirimNo)
{
    StokNo = -1;
    BirimNo = -1;
}

// Still answers on OStream although it ignores the input, so the requester gets a reply instead of
// silence. ReadYeniCari sends the same reply, so the two refusals look alike to the receiver.
void TkvUniversalDataMod::ReadYeniStok(TStream &, TStream &OStream)
{
    WriteNoCardReply(OStream);
}

void TkvUniversalDataMod::ReadYeniCari(TStream &, TStream &OStream)
{
    WriteNoCardReply(OStream);
}

// Ignores its argument and answers with today. Taking date() before the conversion drops the time
// of day, so calls at 09:00 and 18:00 on one day give the same value.
TDateTime TkvUniversalDataMod::prevZDate(int)
{
    return DateTimeConv::fromDate(now().date());
}

// Unlike prevZDate, this keeps the time of day, so two calls on the same day can give different
// values.
TDateTime TkvUniversalDataMod::XDate()
{
    return DateTimeConv::fromDateTime(now());
}

// Both outputs are overwritten with zero, so a value left over from an earlier lookup cannot carry
// into the next calculation.
void TkvUniversalDataMod::FindCariIskonto(int, double &Isk1, double &Isk2)
{
    Isk1 = 0;
    Isk2 = 0;
}

// Assigns a freshly built card over K instead of leaving it alone, so a caller that reuses one
// variable for several lookups does not keep fields from the previous card.
void TkvUniversalDataMod::readCariData(int, TCariKart &K)
{
    K = TCariKart();
}

void TkvUniversalDataMod::ConnectToDB()
{
    // The literal repeats the method's name by hand, here and in the other throwing bodies.
    // Renaming a method means changing its literal too, or the error will report the old name.
    throw KvAbstractCallError(QStringLiteral("ConnectToDB"));
}

// Throws before anything is written, so the output stream is exactly as the caller passed it when
// the exception leaves.
void TkvUniversalDataMod::CreateStokStream(TStream &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("CreateStokStream"));
}

void TkvUniversalDataMod::CreateBirimStream(TStream &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("CreateBirimStream"));
}

void TkvUniversalDataMod::CreateCariStream(TStream &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("CreateCariStream"));
}

void TkvUniversalDataMod::CreateDepoStream(TStream &)
{
    throw KvAbstractCallError(QStringLiteral("CreateDepoStream"));
}

void TkvUniversalDataMod::CreatePersonelStream(TStream &)
{
    throw KvAbstractCallError(QStringLiteral("CreatePersonelStream"));
}

// An optional export, unlike CreateStokStream: it writes no bytes at all, not even a zero count. A
// connector whose receiver expects a count or marker here has to write one itself.
void TkvUniversalDataMod::CreateMuadilKodStream(TStream &)
{
}

void TkvUniversalDataMod::CreateRenkStream(TStream &)
{
}

void TkvUniversalDataMod::CreateDesenStream(TStream &)
{
}

void TkvUniversalDataMod::CreateDovizStream(TStream &)
{
}

void TkvUniversalDataMod::CreatePictureStream(TStream &, const QString &)
{
}

void TkvUniversalDataMod::BorcVadesiStream(TStream &)
{
}

// A connector that accepts incoming data must supply this and ReadFatura, since ignoring a record
// would look like success to the sender. Throwing makes the gap visible at the first record.
void TkvUniversalDataMod::ReadDepoHareket(TDepoHareketTip, TStream &)
{
    throw KvAbstractCallError(QStringLiteral("ReadDepoHareket"));
}

void TkvUniversalDataMod::ReadFatura(TFaturaTip, TStream &)
{
    throw KvAbstractCallError(QStringLiteral("ReadFatura"));
}

// Returns with the stream unread, so its position does not move. Code that goes on reading the
// same stream afterwards starts at the data this hook was offered.
void TkvUniversalDataMod::ReadGelenHavale(TStream &)
{
}

void TkvUniversalDataMod::stokFiyatDegistir(int, int, TStream &)
{
}

void TkvUniversalDataMod::CreateBankalarStream(TStream &)
{
    throw KvAbstractCallError(QStringLiteral("CreateBankalarStream"));
}

void TkvUniversalDataMod::CreateKasalarStream(TStream &)
{
    throw KvAbstractCallError(QStringLiteral("CreateKasalarStream"));
}

void TkvUniversalDataMod::CreateCariSubelerStream(TStream &)
{
}

void TkvUniversalDataMod::CreateEkstreStream(int, TStream &)
{
    throw KvAbstractCallError(QStringLiteral("CreateEkstreStream"));
}

// Optional, while CreateEkstreStream throws: a connector may offer the plain form and leave this
// one out, in which case the stream gets nothing from this call.
void TkvUniversalDataMod::CreateDetayEkstreStream(int, TStream &)
{
}

void TkvUniversalDataMod::ReadCariIslem(int, TStream &)
{
    throw KvAbstractCallError(QStringLiteral("ReadCariIslem"));
}

// Starting a send is required, but StartRead and EndRead are empty, so a connector with no work to
// do around a read can leave both alone.
void TkvUniversalDataMod::StartSend(TStream &)
{
    throw KvAbstractCallError(QStringLiteral("StartSend"));
}

void TkvUniversalDataMod::StartRead()
{
}

void TkvUniversalDataMod::EndRead()
{
}

void TkvUniversalDataMod::CreateFaturaStream(TStream &, const QString &)
{
}

QString TkvUniversalDataMod::CreateAracYuklemeListSQL()
{
    // The throw also stands in for the return value: control never reaches the closing brace, so
    // no placeholder QString is needed. The same holds for the other throwing bodies that have a
    // return type.
    throw KvAbstractCallError(QStringLiteral("CreateAracYuklemeListSQL"));
}

// From here to kasaSubeAdiSQL the query builders all throw instead of returning empty text, so a
// caller cannot mistake an unsupplied query for one that found no rows.
QString TkvUniversalDataMod::SelectCariSQL(const QString &, bool)
{
    throw KvAbstractCallError(QStringLiteral("SelectCariSQL"));
}

QString TkvUniversalDataMod::ReadCariSQL(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("ReadCariSQL"));
}

QString TkvUniversalDataMod::ReadStokSQL(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("ReadStokSQL"));
}

QString TkvUniversalDataMod::YeniCariKartSQL()
{
    throw KvAbstractCallError(QStringLiteral("YeniCariKartSQL"));
}

QString TkvUniversalDataMod::SelectPersonelSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectPersonelSQL"));
}

QString TkvUniversalDataMod::SelectPersonelPrimSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectPersonelPrimSQL"));
}

QString TkvUniversalDataMod::SelectSubePersonelSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubePersonelSQL"));
}

QString TkvUniversalDataMod::SelectSubePersonelYetkiSQL(int)
{
    throw KvAbstractCallError(QStringLiteral("SelectSubePersonelYetkiSQL"));
}

QString TkvUniversalDataMod::SelectDepoSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectDepoSQL"));
}

QString TkvUniversalDataMod::SelectKasaSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectKasaSQL"));
}

QString TkvUniversalDataMod::SelectStokSQL(int)
{
    throw KvAbstractCallError(QStringLiteral("SelectStokSQL"));
}

QString TkvUniversalDataMod::SelectBankaSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectBankaSQL"));
}

QString TkvUniversalDataMod::SelectSubeSQL(int)
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeSQL"));
}

QString TkvUniversalDataMod::SelectSubeStokSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeStokSQL"));
}

QString TkvUniversalDataMod::SelectDistinctStokSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectDistinctStokSQL"));
}

QString TkvUniversalDataMod::SelectSubeCariSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeCariSQL"));
}

QString TkvUniversalDataMod::SelectSubeBirimSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeBirimSQL"));
}

QString TkvUniversalDataMod::SelectSubeMuadilKodSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeMuadilKodSQL"));
}

QString TkvUniversalDataMod::SelectSubeSendPersonelSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeSendPersonelSQL"));
}

QString TkvUniversalDataMod::SelectSubeSendBankaSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeSendBankaSQL"));
}

QString TkvUniversalDataMod::SelectSubeSendKasaSQL()
{
    throw KvAbstractCallError(QStringLiteral("SelectSubeSendKasaSQL"));
}

QString TkvUniversalDataMod::kasaAdiSQL(int)
{
    throw KvAbstractCallError(QStringLiteral("kasaAdiSQL"));
}

QString TkvUniversalDataMod::kasaSubeAdiSQL(int)
{
    throw KvAbstractCallError(QStringLiteral("kasaSubeAdiSQL"));
}

void TkvUniversalDataMod::CreateEnvanterStream(TStream &)
{
}

void TkvUniversalDataMod::CreateFaturaDetayStream(int, int, TStream &)
{
}

void TkvUniversalDataMod::CreateStokHareketTanimStream(TStream &)
{
}

// QString() is both null and empty, so isEmpty() is the test for having no query to run. Callers
// should make that test before executing the text, as no exception warns them here.
QString TkvUniversalDataMod::ROLVATahsilatChartSQL(TDateTime, TDateTime)
{
    return QString();
}

QString TkvUniversalDataMod::ROLVASatisChartSQL(TDateTime, TDateTime)
{
    return QString();
}

QString TkvUniversalDataMod::ROLVAOzetSQL(TDateTime, TDateTime)
{
    return QString();
}

// None of the seven strings is cleared, so each comes back holding what the caller put in. Pass in
// empty strings if empty is to mean that there is no query.
void TkvUniversalDataMod::XZRaporuSQL(QString &, QString &, QString &, QString &, QString &, QString &, QString &)
{
}

// Answers false for any barcode, which agrees with the empty query from FindROLVAMuadilStokSQL. A
// connector that starts answering true should supply that query as well.
bool TkvUniversalDataMod::isMuadilBarkod(const QString &)
{
    return false;
}

QString TkvUniversalDataMod::FindROLVAMuadilStokSQL(const QString &, int)
{
    return QString();
}

QString TkvUniversalDataMod::FindCariSQL(const QVariant &)
{
    throw KvAbstractCallError(QStringLiteral("FindCariSQL"));
}

QString TkvUniversalDataMod::CreateStokListSQL()
{
    throw KvAbstractCallError(QStringLiteral("CreateStokListSQL"));
}

QString TkvUniversalDataMod::CreateStokAltGrupSQL(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("CreateStokAltGrupSQL"));
}

QString TkvUniversalDataMod::CreateStoklarSQL(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("CreateStoklarSQL"));
}

void TkvUniversalDataMod::SaveDeleteLog(int, int, double)
{
}

// The exception leaves before either reference parameter is assigned, so a caller that catches it
// still holds its own earlier values and must not treat them as a result.
int TkvUniversalDataMod::FindBirimKartNo(const QString &, int &, double &)
{
    throw KvAbstractCallError(QStringLiteral("FindBirimKartNo"));
}

QString TkvUniversalDataMod::FindROLVAStokSQL(int, int, int)
{
    throw KvAbstractCallError(QStringLiteral("FindROLVAStokSQL"));
}

// Throws rather than returning an empty or fixed number, since documents saved under such a value
// would share it. The other Yeni...BelgeNo methods follow the same rule.
QString TkvUniversalDataMod::YeniSatisBelgeNo()
{
    throw KvAbstractCallError(QStringLiteral("YeniSatisBelgeNo"));
}

QString TkvUniversalDataMod::YeniAlisBelgeNo()
{
    throw KvAbstractCallError(QStringLiteral("YeniAlisBelgeNo"));
}

QString TkvUniversalDataMod::YeniSatisIadeBelgeNo()
{
    throw KvAbstractCallError(QStringLiteral("YeniSatisIadeBelgeNo"));
}

QString TkvUniversalDataMod::YeniCariGirisBelgeNo()
{
    throw KvAbstractCallError(QStringLiteral("YeniCariGirisBelgeNo"));
}

int TkvUniversalDataMod::SonBelgeKartNo(int, double)
{
    throw KvAbstractCallError(QStringLiteral("SonBelgeKartNo"));
}

QString TkvUniversalDataMod::BankaKodu(int)
{
    throw KvAbstractCallError(QStringLiteral("BankaKodu"));
}

QString TkvUniversalDataMod::BankaAdi(int)
{
    throw KvAbstractCallError(QStringLiteral("BankaAdi"));
}

QString TkvUniversalDataMod::UserNamesSQL()
{
    throw KvAbstractCallError(QStringLiteral("UserNamesSQL"));
}

QString TkvUniversalDataMod::SubeUserNamesSQL(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("SubeUserNamesSQL"));
}

QString TkvUniversalDataMod::SubePersonelAyarSQL(int, int)
{
    throw KvAbstractCallError(QStringLiteral("SubePersonelAyarSQL"));
}

double TkvUniversalDataMod::stokBirimFiyat(int, int)
{
    throw KvAbstractCallError(QStringLiteral("stokBirimFiyat"));
}

QString TkvUniversalDataMod::uygulamaQuery(int)
{
    throw KvAbstractCallError(QStringLiteral("uygulamaQuery"));
}

// Returns an empty string and stores nothing, whereas uygulamaQuery just above throws. A connector
// can therefore supply the query and still have saves that pass without effect until it overrides
// this one too.
QString TkvUniversalDataMod::saveuygulama(int, int, int, const QString &, double, TDateTime)
{
    return QString();
}

void TkvUniversalDataMod::saveuygulamaLink(int, int, int, double, int, double, int, double, int)
{
}

QString TkvUniversalDataMod::uygulamaKalanSQL(int, int, const QString &, bool, double)
{
    return QString();
}

// Zero is a neutral amount: adding it to a total or subtracting it leaves the total unchanged.
double TkvUniversalDataMod::uygulamaTutar(const QString &)
{
    return 0;
}

QString TkvUniversalDataMod::readUygulamaID(int, const QString &)
{
    return QString();
}

void TkvUniversalDataMod::uygulmaKullan(const QString &)
{
}

void TkvUniversalDataMod::uygulmaPuanKullan(int, double, int)
{
}

// Both reference parameters keep their incoming values, unlike in FindCariIskonto, which zeroes
// its outputs. Callers must initialise them before the call, or they will read whatever the
// variables held.
void TkvUniversalDataMod::uygulamaKalanPuan(int, int &, double &)
{
}

QString TkvUniversalDataMod::generateFaturaBarkod(const QString &)
{
    return QString();
}

void TkvUniversalDataMod::setFaturaBarkod(int, const QString &)
{
}

QString TkvUniversalDataMod::FiyatGorSQL(int, int, int)
{
    throw KvAbstractCallError(QStringLiteral("FiyatGorSQL"));
}

bool TkvUniversalDataMod::HaveSube()
{
    return false;
}

// Works as a pair with Login, which also returns false. Code that calls Login without asking here
// first sees a failed login, not a skipped one, so a connector without a login step depends on
// this question being asked.
bool TkvUniversalDataMod::HaveLogin()
{
    return false;
}

bool TkvUniversalDataMod::Login()
{
    return false;
}

QString TkvUniversalDataMod::firmaNameSQL()
{
    return QString();
}

QString TkvUniversalDataMod::donemNameSQL(int)
{
    return QString();
}

QString TkvUniversalDataMod::subeSQL()
{
    return QString();
}

// The three outputs are not assigned, so set them to sensible defaults before calling. After the
// call they cannot show whether a connector filled them in.
void TkvUniversalDataMod::readSubeData(int, int &, int &, int &)
{
}

QString TkvUniversalDataMod::selectBirimSQL()
{
    return QString();
}

// Uses -1 for not found, as the two FindCariKartWith... lookups do. Test for it before using the
// result as a key. By contrast findCariID throws, so there a missing body cannot be confused with
// a missing record.
int TkvUniversalDataMod::FindStokKartNo(int)
{
    return -1;
}

QString TkvUniversalDataMod::hizliMenuSQL()
{
    throw KvAbstractCallError(QStringLiteral("hizliMenuSQL"));
}

// Returns a constant and advances no counter, so repeated calls all give 1. A connector that needs
// distinct numbers has to supply its own sequence.
int TkvUniversalDataMod::siraNo()
{
    return 1;
}

// The false answer fits its two companions, an empty KasaIslemlerSQL and a ReadKasaIslem that
// leaves its stream unread. Override the three together so that a connector does not announce a
// feature that then does nothing.
bool TkvUniversalDataMod::HaveKasaIslem()
{
    return false;
}

QString TkvUniversalDataMod::KasaIslemlerSQL()
{
    return QString();
}

void TkvUniversalDataMod::ReadKasaIslem(TStream &)
{
}

bool TkvUniversalDataMod::haveNewCari()
{
    return false;
}

bool TkvUniversalDataMod::haveNewStok()
{
    return false;
}

// The card is dropped without an error, which is consistent with haveNewStok answering false.
// Callers should ask that first, because nothing here tells them that the card was not kept.
void TkvUniversalDataMod::addNewStok(const TStokKart &)
{
}

void TkvUniversalDataMod::addNewCari(const TCariKart &, bool)
{
}

int TkvUniversalDataMod::FindCariKartWithTel(const QString &)
{
    return -1;
}

int TkvUniversalDataMod::FindCariKartWithFirmaKodu(const QString &)
{
    return -1;
}

bool TkvUniversalDataMod::changeBirimFiyat(int, double)
{
    throw KvAbstractCallError(QStringLiteral("changeBirimFiyat"));
}

QString TkvUniversalDataMod::miniStokSQL(int, bool)
{
    throw KvAbstractCallError(QStringLiteral("miniStokSQL"));
}

QString TkvUniversalDataMod::tumBirimSQL()
{
    throw KvAbstractCallError(QStringLiteral("tumBirimSQL"));
}

QString TkvUniversalDataMod::ROLVAPersonelSQL()
{
    return QString();
}

QString TkvUniversalDataMod::ROLVABankaSQL()
{
    return QString();
}

QString TkvUniversalDataMod::ROLVAKasaSQL()
{
    return QString();
}

QString TkvUniversalDataMod::ROLVAZSQL(int)
{
    return QString();
}

QString TkvUniversalDataMod::ROLVAXSQL()
{
    return QString();
}

QString TkvUniversalDataMod::stokDataSQL(int)
{
    return QString();
}

int TkvUniversalDataMod::findCariID(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("findCariID"));
}

// The two ids come back through references, but the throw happens before they are set, so neither
// holds a usable id afterwards.
void TkvUniversalDataMod::findStokBirimID(const QString &, const QString &, int &, int &)
{
    throw KvAbstractCallError(QStringLiteral("findStokBirimID"));
}

void TkvUniversalDataMod::createVadesiGecenFaturaStream(int, TStream &)
{
}

// Returns nothing and reports nothing, so a caller cannot tell from this call whether any check
// took place.
void TkvUniversalDataMod::checkBarkod(const QString &, const QString &, const QString &, const QString &, double, bool)
{
}

QString TkvUniversalDataMod::talepBaslikSQL()
{
    return QString();
}

QString TkvUniversalDataMod::talepDetaySQL()
{
    return QString();
}

void TkvUniversalDataMod::talepToDepoHareket(int)
{
}

void TkvUniversalDataMod::createTalepFatura(int, int, TStream &)
{
}

void TkvUniversalDataMod::createSatisRaporu(TDateTime, TDateTime, int, int, TStream &)
{
}

// The one yes/no answer in these bodies that is true: whatever the arguments, the caller is told
// the document exists. A connector that needs a real lookup must override it. EFaturaExists, which
// asks a similar question, throws instead of assuming an answer.
bool TkvUniversalDataMod::checkKVBelgeExist(int, int, int, TDateTime, double, const QString &)
{
    return true;
}

QString TkvUniversalDataMod::primListSQL(int, int)
{
    return QString();
}

void TkvUniversalDataMod::primOdeme(int, int, int, double)
{
}

QString TkvUniversalDataMod::ziyaretSQL()
{
    return QString();
}

QString TkvUniversalDataMod::GPSDataSQL()
{
    return QString();
}

QString TkvUniversalDataMod::LOGDataSQL()
{
    return QString();
}

void TkvUniversalDataMod::createStokSatisFiyatlariStream(int, int, TStream &)
{
}

// Leaves the stream unread and raises no error, in contrast to ReadDepoHareket, which throws.
// Records offered here are passed over silently unless the connector overrides it.
void TkvUniversalDataMod::readStokHareketFromStream(TStokHareketTip, TStream &)
{
}

QString TkvUniversalDataMod::listFaturaBaslikSQL(TDateTime)
{
    return QString();
}

QString TkvUniversalDataMod::listFaturaDetaySQL(int, int)
{
    return QString();
}

// Meant to add to a list the caller owns. With nothing appended, the list keeps its entries and
// their order, so a caller can run whatever it already held.
void TkvUniversalDataMod::addKoliListSQL(QStringList &, int)
{
}

void TkvUniversalDataMod::ROLVAVISAFiyatDegistir(const QString &, int)
{
}

QString TkvUniversalDataMod::firmaNamesSQL()
{
    return QString();
}

QString TkvUniversalDataMod::donemNamesSQL()
{
    return QString();
}

QString TkvUniversalDataMod::getFirmaName(const QVariant &)
{
    return QString();
}

// Neither value is stored, so a choice made through this call has no effect on later queries.
// getFirmaName likewise answers with an empty name whatever it is asked.
void TkvUniversalDataMod::setFirmaDonem(const QVariant &, const QVariant &)
{
}

QString TkvUniversalDataMod::faturaBaslikSQL(TFaturaTip, const QVariant &, const QVariant &)
{
    return QString();
}

QString TkvUniversalDataMod::faturaDetaySQL(TFaturaTip, const QVariant &, const QVariant &)
{
    return QString();
}

// Throws instead of returning an invalid QVariant, which could otherwise be bound into a query as
// a null key. FindDepoID, FindStokID and FindBirimID act the same way.
QVariant TkvUniversalDataMod::FindPersonelID(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("FindPersonelID"));
}

QVariant TkvUniversalDataMod::FindDepoID(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("FindDepoID"));
}

QVariant TkvUniversalDataMod::FindStokID(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("FindStokID"));
}

QVariant TkvUniversalDataMod::FindBirimID(const QString &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("FindBirimID"));
}

void TkvUniversalDataMod::createBekleyenSiparis(TStream &)
{
}

void TkvUniversalDataMod::readSevkiyat(TStream &)
{
}

void TkvUniversalDataMod::updateEfaturaField(const DbResult &)
{
    throw KvAbstractCallError(QStringLiteral("updateEfaturaField"));
}

QString TkvUniversalDataMod::EFatCariListQ()
{
    throw KvAbstractCallError(QStringLiteral("EFatCariListQ"));
}

// After the leading bool the parameters are all strings and are matched by position alone. The
// compiler will accept two swapped arguments, so overrides and calls must keep exactly the
// declared order.
void TkvUniversalDataMod::updateEFatura(bool, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("updateEFatura"));
}

// Optional, although updateEFatura throws: calling both on a connector that overrides just the
// first changes nothing here. The long run of same-typed strings needs even more care over order.
void TkvUniversalDataMod::updateEFaturaMuhasebeFisi(bool, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &, const QString &)
{
}

void TkvUniversalDataMod::updateTahsilatCari(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("updateTahsilatCari"));
}

QString TkvUniversalDataMod::checkEFaturaEmptySQL(const QString &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("checkEFaturaEmptySQL"));
}

void TkvUniversalDataMod::updateCariVergiDairesi(const QVariant &, const QString &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("updateCariVergiDairesi"));
}

void TkvUniversalDataMod::appendCari(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("appendCari"));
}

void TkvUniversalDataMod::saveStok(const QString &)
{
    throw KvAbstractCallError(QStringLiteral("saveStok"));
}

bool TkvUniversalDataMod::EFaturaExists(int, int, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("EFaturaExists"));
}

void TkvUniversalDataMod::ReadEFatura(TFaturaTip, TStream &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("ReadEFatura"));
}

QString TkvUniversalDataMod::EFaturaListSQL(TDateTime, TDateTime)
{
    throw KvAbstractCallError(QStringLiteral("EFaturaListSQL"));
}

QString TkvUniversalDataMod::EIrsaliyeListSQL(TDateTime, TDateTime)
{
    throw KvAbstractCallError(QStringLiteral("EIrsaliyeListSQL"));
}

// Throws before touching the query pointers, so the queries keep their previous text and state,
// and ownership is unaffected. This form takes five queries and createEIrsaliyeSQLS takes six, so
// their argument lists are not interchangeable.
void TkvUniversalDataMod::createEFAtSQLS(const QString &, const QVariant &, TkvQuery *, TkvQuery *, TkvQuery *, TkvQuery *, TkvQuery *)
{
    throw KvAbstractCallError(QStringLiteral("createEFAtSQLS"));
}

void TkvUniversalDataMod::createEIrsaliyeSQLS(const QString &, const QVariant &, TkvQuery *, TkvQuery *, TkvQuery *, TkvQuery *, TkvQuery *, TkvQuery *)
{
    throw KvAbstractCallError(QStringLiteral("createEIrsaliyeSQLS"));
}

void TkvUniversalDataMod::saveEFaturaOID(TFaturaTip, const QString &, const QString &, const QString &, TkvQuery *)
{
    throw KvAbstractCallError(QStringLiteral("saveEFaturaOID"));
}

// Throws rather than doing nothing, because a silent return would let the caller believe the range
// had been renumbered.
void TkvUniversalDataMod::reNumberFatura(TDateTime, TDateTime, const QString &, const QString &)
{
    throw KvAbstractCallError(QStringLiteral("reNumberFatura"));
}

// Empty text here and a muhasebeFisiYaz that does nothing let a connector leave out both without
// raising an error.
QString TkvUniversalDataMod::hesapPlaniSQL()
{
    return QString();
}

void TkvUniversalDataMod::muhasebeFisiYaz(TFaturaTip, const QString &, const QString &, const QString &)
{
}

// Fills three strings by reference, as XZRaporuSQL does with seven, but a missing body here is an
// error and not a silent pass. The strings are unchanged when the exception leaves.
void TkvUniversalDataMod::teraziSQL(const QString &, TDateTime, QString &, QString &, QString &)
{
    throw KvAbstractCallError(QStringLiteral("teraziSQL"));
}
