// A document of a SQL Server ERP that the program itself cannot take: its
// stream ends inside its last record, or a look-up made while its script is
// built fails. Whatever the import does with a script the server refuses,
// such a document reaches the caller as an error, with nothing of it kept: no
// statement of it or its log row sent, no copy in "RUN" or "HATA", none in
// "KORVANE_HATA.SQL". The transport then still holds it and sends it again.
#include "CodesTestSupport.h"
#include "DbSession.h"
#include "KorvaneTestSupport.h"
#include "KvError.h"
#include "LogoTestSupport.h"
#include "MikroTestSupport.h"
#include "RecordErrors.h"
#include "VegaTestSupport.h"

#include <QHash>
#include <QRegularExpression>

namespace {

using namespace testkit::documents;

// What an import left: the error it raised, what it sent, the files.
struct Left {
    std::exception_ptr raised;
    QString message;
    QStringList sent;
    QStringList files;
    // The texts of the script files left, by name.
    QHash<QString, QString> scripts;
};

bool isScriptFile(const QString &file)
{
    return file.endsWith(QLatin1String(".SQL"), Qt::CaseInsensitive);
}

// One connector K, made ready by `prepare` once connected, importing one
// document.
template <class K>
std::function<Left()> importing(std::function<void(K &)> prepare, std::function<void(K &)> import)
{
    return [prepare, import] {
        K k;
        k.connect();
        if (prepare)
            prepare(k);
        Left left;
        try {
            import(k);
        } catch (const KvError &e) {
            left.raised = std::current_exception();
            left.message = e.message();
        }
        left.sent = k.sent();
        left.files = k.files();
        for (const QString &f : left.files)
            if (isScriptFile(f))
                left.scripts.insert(f, k.text(f));
        k.expectSound();
        return left;
    };
}

// How the error reaches the caller.
enum class Raised {
    Unreadable, // the stream cannot be read: KvRecordStreamError
    Refused,    // the server refused the look-up: a database error
    Lost,       // the server did not answer the look-up: KvConnectionLost
};

bool raisedAs(const Left &left, Raised kind)
{
    if (!left.raised)
        return false;
    try {
        std::rethrow_exception(left.raised);
    } catch (const KvRecordStreamError &) {
        return kind == Raised::Unreadable;
    } catch (const KvConnectionLost &) {
        return kind == Raised::Lost;
    } catch (const KvDatabaseError &) {
        return kind == Raised::Refused;
    } catch (...) {
        return false;
    }
}

struct Case {
    const char *name;
    std::function<Left()> run;
    Raised raised;
    // A text that only the document's own statements hold.
    QString document;
};

// A document whose last line the stream cuts in half.
template <class H, class L>
MemoryStream cutInLastLine(const H &header, std::initializer_list<L> lines)
{
    MemoryStream S = document(header, lines);
    S.SetSize(S.Size() - qint64(sizeof(L)) / 2);
    return S;
}

MemoryStream invoiceCut()
{
    return cutInLastLine(faturaBaslik(), {faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 2, 50)});
}

// Two cash lines announced, the second cut in half.
MemoryStream collectionCut()
{
    MemoryStream S = stream(tahsilatBaslik(2, 110), tahsilatSatir(CollectionLineKind::Cash, 70),
                            tahsilatSatir(CollectionLineKind::Cash, 40));
    S.SetSize(S.Size() - qint64(sizeof(TCariIslemSatirRec)) / 2);
    return S;
}

MemoryStream transferCut()
{
    return cutInLastLine(depoBaslik(), {depoSatir(30, 31, 2), depoSatir(40, 41, 3)});
}

// The session refuses every statement that holds `part`.
template <class K>
std::function<void(K &)> refusing(const char *part, const char *message)
{
    return [part, message](K &k) {
        k.db->failWhen = [part = QLatin1String(part), message = QString::fromUtf8(message)](const QString &sql) {
            return sql.contains(part) ? message : QString();
        };
    };
}

// The same, and the connection is gone with the refusal.
template <class K>
std::function<void(K &)> goneAt(const char *part)
{
    return [part](K &k) {
        k.db->failWhen = [&k, part = QLatin1String(part)](const QString &sql) {
            if (!sql.contains(part))
                return QString();
            k.db->connectionLost = true;
            return QStringLiteral("TCP Provider: An existing connection was forcibly closed by the remote host.");
        };
    };
}

template <class K>
std::function<void(K &)> invoice(TFaturaTip tip, MemoryStream (*make)())
{
    return [tip, make](K &k) {
        MemoryStream S = make();
        k.dm->ReadFatura(tip, S);
    };
}

template <class K>
std::function<void(K &)> collection(MemoryStream (*make)())
{
    return [make](K &k) {
        MemoryStream S = make();
        k.dm->ReadCariIslem(0, S);
    };
}

template <class K>
std::function<void(K &)> transfer(MemoryStream (*make)())
{
    return [make](K &k) {
        MemoryStream S = make();
        k.dm->ReadDepoHareket(dhtDepoHareket, S);
    };
}

MemoryStream wholeInvoice()
{
    return document(faturaBaslik(), {faturaSatir(30, 31, 1, 100), faturaSatir(40, 41, 2, 50)});
}

// Without its first special code, which the salesman's branch then gives.
MemoryStream invoiceWithoutSpecialCode()
{
    TFaturaBaslikRec h = faturaBaslik();
    h.OZELKOD1 = {};
    return document(h, {faturaSatir(30, 31, 1, 100)});
}

MemoryStream korvaneInvoice()
{
    return korvanetest::fatura({korvanetest::faturaSatir(30, 31, 2, 120), korvanetest::faturaSatir(40, 41, 1, 60)});
}

MemoryStream korvaneInvoiceCut()
{
    return cutInLastLine(korvanetest::faturaBaslik(),
                         {korvanetest::faturaSatir(30, 31, 2, 120), korvanetest::faturaSatir(40, 41, 1, 60)});
}

MemoryStream korvaneCollectionCut()
{
    MemoryStream S = stream(korvanetest::tahsilatBaslik(2, 110), tahsilatSatir(CollectionLineKind::Cash, 70),
                            tahsilatSatir(CollectionLineKind::Cash, 40));
    S.SetSize(S.Size() - qint64(sizeof(TCariIslemSatirRec)) / 2);
    return S;
}

MemoryStream wholeCollection()
{
    return stream(tahsilatBaslik(2, 110), tahsilatSatir(CollectionLineKind::Cash, 70),
                  tahsilatSatir(CollectionLineKind::Cash, 40));
}

// A card receipt, whose card name VEGA looks up by its bank.
MemoryStream cardCollection()
{
    TVisaTahsilatRec v{};
    StrToWideArray(u"AKB", v.BANKAKODU);
    StrToWideArray(u"4111", v.KARTNOSU);
    v.TUTARI = 100;
    return stream(tahsilatBaslik(1, 100), tahsilatSatir(CollectionLineKind::Card, 100), v);
}

using codestest::Codes;
using korvanetest::Korvane;
using logotest::Logo;
using mikrotest::Mikro;
using vegatest::Vega;

const QString kCodesInvoice = QStringLiteral("INSERT INTO FaturaBaslik(");
const QString kCodesCollection = QStringLiteral("INSERT INTO OdemeBaslik(");
const QString kLogoInvoice = QStringLiteral("INSERT INTO LG_001_03_INVOICE");
const QString kLogoOrder = QStringLiteral("INSERT INTO LG_001_03_ORFICHE");
const QString kLogoCollection = QStringLiteral("INSERT INTO LG_001_03_KSLINES");
const QString kVegaInvoice = QStringLiteral("INSERT INTO F0001D0001TBLSATFATBASLIK(");
const QString kVegaCollection = QStringLiteral("INSERT INTO F0001D0001TBLCARGIRBASLIK(");
const QString kMikroMovement = QStringLiteral("INSERT INTO ");
const QString kKorvaneInvoice = QStringLiteral("INSERT INTO TBLSATFATBASLIK");
const QString kKorvaneCollection = QStringLiteral("INSERT INTO TBLCARIGIRIS");

const Case kCutStreams[] = {
    {"Codes invoice", importing<Codes>({}, invoice<Codes>(ftSatis, invoiceCut)), Raised::Unreadable, kCodesInvoice},
    {"Codes collection", importing<Codes>({}, collection<Codes>(collectionCut)), Raised::Unreadable, kCodesCollection},
    {"LOGO invoice", importing<Logo>({}, invoice<Logo>(ftSatis, invoiceCut)), Raised::Unreadable, kLogoInvoice},
    {"LOGO order", importing<Logo>({}, invoice<Logo>(ftAlinanSiparis, invoiceCut)), Raised::Unreadable, kLogoOrder},
    {"LOGO collection", importing<Logo>({}, collection<Logo>(collectionCut)), Raised::Unreadable, kLogoCollection},
    {"VEGA invoice", importing<Vega>({}, invoice<Vega>(ftSatis, invoiceCut)), Raised::Unreadable, kVegaInvoice},
    {"VEGA collection", importing<Vega>({}, collection<Vega>(collectionCut)), Raised::Unreadable, kVegaCollection},
    {"Mikro invoice", importing<Mikro>({}, invoice<Mikro>(ftSatis, invoiceCut)), Raised::Unreadable, kMikroMovement},
    {"Mikro order", importing<Mikro>({}, invoice<Mikro>(ftAlinanSiparis, invoiceCut)), Raised::Unreadable,
     kMikroMovement},
    {"Mikro collection", importing<Mikro>({}, collection<Mikro>(collectionCut)), Raised::Unreadable, kMikroMovement},
    {"Mikro transfer", importing<Mikro>({}, transfer<Mikro>(transferCut)), Raised::Unreadable, kMikroMovement},
    {"Korvane invoice", importing<Korvane>({}, invoice<Korvane>(ftSatis, korvaneInvoiceCut)), Raised::Unreadable,
     kKorvaneInvoice},
    {"Korvane collection", importing<Korvane>({}, collection<Korvane>(korvaneCollectionCut)), Raised::Unreadable,
     kKorvaneCollection},
};

const Case kLookupsRefused[] = {
    {"VEGA invoice, its e-invoice look-up on a customer table without the column",
     importing<Vega>(refusing<Vega>("EFATURAKULLANICISI", "Invalid column name 'EFATURAKULLANICISI'."),
                     invoice<Vega>(ftSatis, wholeInvoice)),
     Raised::Refused, kVegaInvoice},
    {"VEGA invoice, its e-invoice look-up denied",
     importing<Vega>(refusing<Vega>("EFATURAKULLANICISI",
                                    "The SELECT permission was denied on the object 'F0001TBLCARI', database 'VEGA', "
                                    "schema 'dbo'."),
                     invoice<Vega>(ftSatis, wholeInvoice)),
     Raised::Refused, kVegaInvoice},
    {"VEGA invoice, its e-invoice look-up unanswered",
     importing<Vega>(goneAt<Vega>("EFATURAKULLANICISI"), invoice<Vega>(ftSatis, wholeInvoice)), Raised::Lost,
     kVegaInvoice},
    {"VEGA invoice, its local store unreadable",
     importing<Vega>([](Vega &k) { k.home.write(QStringLiteral("KORVANE.DB"), QByteArray(4096, 'x')); },
                     invoice<Vega>(ftSatis, wholeInvoice)),
     Raised::Refused, kVegaInvoice},
    {"VEGA collection, its card name look-up refused",
     importing<Vega>(refusing<Vega>("KARTADI", "Invalid object name 'F0001TBLBNKKARTANLASMAHAREKET'."),
                     collection<Vega>(cardCollection)),
     Raised::Refused, kVegaCollection},
    {"Korvane invoice, the pending-order look-up of its second line refused",
     importing<Korvane>(refusing<Korvane>("STOKID = 40", "Invalid object name 'BEKLEYENALINANSIPARIS'."),
                        invoice<Korvane>(ftSatis, korvaneInvoice)),
     Raised::Refused, kKorvaneInvoice},
    {"Korvane invoice, its price-group look-up refused",
     importing<Korvane>(refusing<Korvane>("FIATGRUBU", "Invalid column name 'FIATGRUBU'."),
                        invoice<Korvane>(ftSatis, korvaneInvoice)),
     Raised::Refused, kKorvaneInvoice},
    {"Codes invoice, its branch look-up refused",
     importing<Codes>(refusing<Codes>("Subeler", "Invalid object name 'VTMASTER.dbo.Subeler'."),
                      invoice<Codes>(ftSatis, invoiceWithoutSpecialCode)),
     Raised::Refused, kCodesInvoice},
    {"LOGO invoice, its e-invoice flag look-up refused",
     importing<Logo>(refusing<Logo>("ACCEPTEINV", "Invalid column name 'ACCEPTEINV'."),
                     invoice<Logo>(ftSatis, wholeInvoice)),
     Raised::Refused, kLogoInvoice},
    {"LOGO collection, its document prefix look-up refused",
     importing<Logo>(refusing<Logo>("BELGEBASLIK", "Invalid object name 'LG_001_03_TBLPERSONELHELPER'."),
                     collection<Logo>(wholeCollection)),
     Raised::Refused, kLogoCollection},
    {"Mikro invoice, its salesman look-up refused",
     importing<Mikro>(refusing<Mikro>("CARI_PERSONEL_TANIMLARI", "Invalid object name 'CARI_PERSONEL_TANIMLARI'."),
                      invoice<Mikro>(ftSatis, wholeInvoice)),
     Raised::Refused, kMikroMovement},
};

const char *kindName(Raised r)
{
    switch (r) {
    case Raised::Unreadable: return "the stream's error";
    case Raised::Refused: return "the server's refusal";
    case Raised::Lost: return "the lost connection";
    }
    return "";
}

void expectNothingKept(const Case &c)
{
    SCOPED_TRACE(c.name);
    const Left left = c.run();
    EXPECT_TRUE(raisedAs(left, c.raised))
        << "expected " << kindName(c.raised) << " raised, got "
        << (left.raised ? left.message.toStdString() : std::string("a normal return"));
    // Nothing of the document went to the server: the look-ups alone.
    for (const QString &s : left.sent) {
        EXPECT_FALSE(s.contains(c.document)) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("TBLKVONLINEDATA("), Qt::CaseInsensitive))
            << "a log row: " << s.toStdString();
    }
    // No copy of it anywhere: in "RUN", in "HATA" or in the program folder.
    // What a refused look-up leaves in "HATA" is the engine's record of that
    // look-up, which books nothing when it is run.
    static const QRegularExpression writes(QStringLiteral("\\b(INSERT|UPDATE|DELETE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto f = left.scripts.cbegin(); f != left.scripts.cend(); ++f) {
        EXPECT_TRUE(f.key().startsWith(QLatin1String("SQL/HATA/"))) << f.key().toStdString();
        EXPECT_FALSE(f.value().startsWith(QLatin1String("-- Tarih: ")))
            << "the import's failure copy: " << f.key().toStdString();
        EXPECT_FALSE(f.value().contains(writes)) << f.key().toStdString() << "\n" << f.value().toStdString();
    }
    // A stream that cannot be read reaches no server: nothing at all is filed.
    if (c.raised == Raised::Unreadable) {
        EXPECT_TRUE(left.scripts.isEmpty()) << left.files.join(u' ').toStdString();
    }
}

TEST(OwnFailures, AStreamCutInsideItsLastLineIsRaisedWithNothingKept)
{
    for (const Case &c : kCutStreams)
        expectNothingKept(c);
}

TEST(OwnFailures, ALookUpThatFailsWhileTheScriptIsBuiltIsRaisedWithNothingKept)
{
    for (const Case &c : kLookupsRefused)
        expectNothingKept(c);
}

} // namespace
