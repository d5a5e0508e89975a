// The staff requests form on every connector that turns a request into a
// transfer (Codes, LOGO, Korvane, VEGA), over a recording session: the form
// marks a request sent only when its transfer was booked. SQL Server does not
// run here; the texts are also parsed by the T-SQL parser step.
#include "../connectors/codes/CodesTestSupport.h"
#include "../connectors/korvane/KorvaneTestSupport.h"
#include "../connectors/logo/LogoTestSupport.h"
#include "../connectors/vega/VegaTestSupport.h"
#include "FeatureFormsSupport.h"
#include "talepler.h"

#include <QPushButton>
#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

// One connector in a temporary program folder, connected to its recording
// session, with what the form's statements look like on it.
struct RequestConnector {
    virtual ~RequestConnector() = default;
    virtual TkvUniversalDataMod *dm() const = 0;
    virtual RecordingSession *db() const = 0;
    virtual QStringList sent() const = 0;
    virtual QStringList files() const = 0;
    virtual void everyCountFindsOne() const = 0;
    // The form's mark: "UPDATE " + the request tables' prefix + "TBLTALEPBASLIK
    // SET SENDSERVER = 1 WHERE ID = " + the request.
    QString marked(int id) const
    {
        return QStringLiteral("UPDATE %1TBLTALEPBASLIK SET SENDSERVER = 1 WHERE ID = %2").arg(prefix).arg(id);
    }
    QString prefix;
};

template <class C>
struct Connected : RequestConnector {
    explicit Connected(const QString &tablePrefix, std::unique_ptr<C> connector) : c(std::move(connector))
    {
        prefix = tablePrefix;
        c->connect();
    }
    TkvUniversalDataMod *dm() const override { return c->dm.get(); }
    RecordingSession *db() const override { return c->db; }
    QStringList sent() const override { return c->sent(); }
    QStringList files() const override { return c->files(); }
    void everyCountFindsOne() const override { c->everyCountFindsOne(); }
    std::unique_ptr<C> c;
};

struct Erp {
    const char *name;
    std::function<std::unique_ptr<RequestConnector>()> make;
};

void PrintTo(const Erp &erp, std::ostream *os)
{
    *os << erp.name;
}

const Erp kErps[] = {
    {"Codes",
     [] { return std::make_unique<Connected<codestest::Codes>>(QString(), std::make_unique<codestest::Codes>()); }},
    {"LOGO",
     [] {
         return std::make_unique<Connected<logotest::Logo>>(QStringLiteral("LG_001_03_"),
                                                            std::make_unique<logotest::Logo>());
     }},
    {"Korvane",
     [] {
         return std::make_unique<Connected<korvanetest::Korvane>>(QString(), std::make_unique<korvanetest::Korvane>());
     }},
    {"VEGA",
     [] {
         return std::make_unique<Connected<vegatest::Vega>>(QStringLiteral("F0001D0001"),
                                                            std::make_unique<vegatest::Vega>());
     }},
};

// The number at the end of a statement ("... WHERE B.ID = 9").
int trailingId(const QString &sql)
{
    static const QRegularExpression id(QStringLiteral("(\\d+)\\s*$"));
    return id.match(sql).captured(1).toInt();
}

DbResult rows(const QStringList &fields, const QList<QVariantList> &values)
{
    DbResult r(fields);
    for (const QVariantList &v : values)
        r.appendRow(v);
    return r;
}

// The ERP's answers: two requests of one salesman with the same total (0: the
// products have no price row) and one line each.
std::optional<DbResult> requests(const QString &sql, bool everyCountFindsOne)
{
    if (sql.contains(QLatin1String("COUNT(*)"), Qt::CaseInsensitive)) {
        if (!everyCountFindsOne)
            return std::nullopt;
        return rows({QStringLiteral("N")}, {{1}});
    }
    if (!sql.contains(QLatin1String("TBLTALEP")))
        return std::nullopt;
    const QDateTime day(QDate(2026, 12, 15), QTime(11, 0));
    if (sql.contains(QLatin1String("SENDSERVER"))) // the list
        return rows({QStringLiteral("ID"), QStringLiteral("SENDSERVER"), QStringLiteral("TARIH"), QStringLiteral("ADSOYAD")},
                    {{9, 0, day, QStringLiteral("Ayşe Kaya")}, {10, 0, day, QStringLiteral("Ayşe Kaya")}});
    if (sql.contains(QLatin1String("BIRIMADI"))) // the current request's lines
        return rows({QStringLiteral("CINSI"), QStringLiteral("BIRIMADI"), QStringLiteral("MIKTAR")},
                    {{QStringLiteral("Çay"), QStringLiteral("KOLİ"), 4.0}});
    const int id = trailingId(sql);
    if (sql.contains(QLatin1String("AS TUTAR"))) // the request to turn into a transfer
        return rows({QStringLiteral("ID"), QStringLiteral("TARIH"), QStringLiteral("PLASIYER"), QStringLiteral("DEPO"),
                     QStringLiteral("TUTAR")},
                    {{id, day, 12, 4, 0.0}});
    return rows({QStringLiteral("ID"), QStringLiteral("BASLIKID"), QStringLiteral("STOKID"), QStringLiteral("BIRIMID"),
                 QStringLiteral("MIKTAR"), QStringLiteral("STOKID2")},
                {{1, id, 30, 31, 4.0, 30}});
}

class RequestsForm : public ::testing::TestWithParam<Erp> {
protected:
    void SetUp() override
    {
        k = GetParam().make();
        program = std::make_unique<ProgramConnector>(k->dm());
    }
    void answerRequests(bool everyCountFindsOne)
    {
        k->db()->answerWhen = [everyCountFindsOne](const QString &sql) { return requests(sql, everyCountFindsOne); };
    }
    QStringList transfers() const { return k->sent().filter(QRegularExpression(QStringLiteral("^Set DateFormat DMY"))); }

    RecordingMessages messages;
    DisplaySeparators separators;
    std::unique_ptr<RequestConnector> k;
    std::unique_ptr<ProgramConnector> program;
};

std::string erpName(const ::testing::TestParamInfo<Erp> &info)
{
    return info.param.name;
}

} // namespace

// Two requests of one salesman turned into transfers within a minute, with
// the same total: two transfers, both requests marked, even when the
// duplicate log and the ERP already hold a transfer like them.
TEST_P(RequestsForm, TwoRequestsWithinAMinuteAndTheSameTotalAreBothBookedAndMarked)
{
    answerRequests(true);
    TtaleplerFrm form;
    form.show();
    ASSERT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n').toStdString();
    form.cxButton1->click();
    form.baslikQ->SetRecNo(1);
    form.cxButton1->click();
    EXPECT_TRUE(messages.sink.errors.isEmpty()) << messages.sink.errors.join(u'\n').toStdString();
    EXPECT_EQ(transfers().size(), 2) << k->sent().join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_TRUE(k->sent().contains(k->marked(9)));
    EXPECT_TRUE(k->sent().contains(k->marked(10)));
    EXPECT_TRUE(k->files().filter(QStringLiteral("_MUKERRER_")).isEmpty()) << k->files().join(u' ').toStdString();
}

// A transfer the ERP refuses reaches the user, and the request stays unsent.
TEST_P(RequestsForm, AFailedTransferIsShownAndTheRequestStaysUnsent)
{
    answerRequests(false);
    TtaleplerFrm form;
    form.show();
    k->db()->failWhen = [](const QString &sql) {
        return sql.startsWith(QLatin1String("Set DateFormat DMY")) ? QStringLiteral("Deadlock victim") : QString();
    };
    form.cxButton1->click();
    ASSERT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(messages.sink.errors[0].contains(QStringLiteral("Deadlock victim"))) << messages.sink.errors[0].toStdString();
    EXPECT_FALSE(k->sent().contains(k->marked(9)));
    for (const QString &sql : k->sent())
        EXPECT_FALSE(sql.contains(QLatin1String("SENDSERVER = 1"))) << sql.toStdString();

    // Once the ERP takes it, the same request is booked and marked.
    k->db()->failWhen = nullptr;
    form.cxButton1->click();
    EXPECT_EQ(messages.sink.errors.size(), 1);
    EXPECT_TRUE(k->sent().contains(k->marked(9)));
}

INSTANTIATE_TEST_SUITE_P(Erps, RequestsForm, ::testing::ValuesIn(kErps), erpName);
