/*
 * Makes the LOGO table and view names, splicing the firm and period numbers in at a single place.
 * The constructor lets ASCII digits through and throws on any other character, which is what
 * allows prefix and view to concatenate the numbers unquoted. table and insert look a bare name up
 * in the fixed lists to learn which prefix it takes, so a LOGO table new to the connector first
 * has to be entered in the right list.
 */
#include "LogoNames.h"

#include "KvError.h"
#include "LogoTables.h"

#include <QStringList>

namespace {
// The LOGO tables the connector names, by where LOGO keeps them.
const QStringList &firmTables()
{
    static const QStringList names{
        QStringLiteral("ACCCODES"), QStringLiteral("BANKACC"),     QStringLiteral("BNCARD"),
        QStringLiteral("CLCARD"),   QStringLiteral("CRDACREF"),    QStringLiteral("EMUHACC"),
        QStringLiteral("ITEMS"),    QStringLiteral("ITMUNITA"),    QStringLiteral("KSCARD"),
        QStringLiteral("PRCLIST"),  QStringLiteral("SRVCARD"),     QStringLiteral("UNITBARCODE"),
        QStringLiteral("UNITSETF"), QStringLiteral("UNITSETL"),
    };
    return names;
}

const QStringList &periodTables()
{
    static const QStringList names{
        QStringLiteral("BNFICHE"),   QStringLiteral("BNFLINE"),     QStringLiteral("CLFICHE"),
        QStringLiteral("CLFLINE"),   QStringLiteral("CLRNUMS"),     QStringLiteral("CSCARD"),
        QStringLiteral("CSROLL"),    QStringLiteral("CSTRANS"),     QStringLiteral("EARCHIVEDET"),
        QStringLiteral("EINVOICEDET"), QStringLiteral("INVOICE"),   QStringLiteral("KSLINES"),
        QStringLiteral("ORFICHE"),   QStringLiteral("ORFLINE"),     QStringLiteral("PAYTRANS"),
        QStringLiteral("STFICHE"),   QStringLiteral("STLINE"),
    };
    return names;
}

// The range check against '0' and '9' admits ASCII digits alone, where QChar::isDigit would also
// accept those of other scripts. The text comes back unchanged, so leading zeros survive: "001"
// must stay "001" to match LG_001_CLCARD.
QString digitsOnly(const QString &value, const char *what)
{
    for (const QChar c : value)
        if (c < u'0' || c > u'9')
            throw KvConfigError(QStringLiteral("LOGO %1 numarası geçersiz: '%2'").arg(QLatin1String(what), value));
    return value;
}
} // namespace

LogoNames::LogoNames(const QString &firma, const QString &donem, bool olderLayout)
    : FFirma(digitsOnly(firma, "firma")), FDonem(digitsOnly(donem, "dönem")), FOlder(olderLayout)
{
}

QString LogoNames::prefix(bool addDonem, bool addFirmaPrefix) const
{
    QString p = FFirma;
    if (addDonem)
        p += u'_' + FDonem;
    return addFirmaPrefix ? QStringLiteral("LG_") + p + u'_' : p;
}

QString LogoNames::view(const QString &name) const
{
    return (FOlder ? QStringLiteral("LG_") : QStringLiteral("LV_")) + FFirma + u'_' + FDonem + u'_' + name;
}

bool LogoNames::isFirmTable(const QString &name)
{
    return firmTables().contains(name, Qt::CaseInsensitive);
}

bool LogoNames::isPeriodTable(const QString &name)
{
    return periodTables().contains(name, Qt::CaseInsensitive);
}

// The lookup ignores case, but the name goes into the result as the caller wrote it.
QString LogoNames::table(const QString &name) const
{
    if (isFirmTable(name))
        return firm(name);
    if (isPeriodTable(name))
        return period(name);
    throw KvError(QStringLiteral("LOGO tablosu bilinmiyor: %1").arg(name));
}

// A name outside the firm list takes the period prefix here, without a look at the period list.
SqlInsert LogoNames::insert(const QString &name) const
{
    return SqlInsert(LogoTables::table(name), LogoTables::edition(FOlder),
                     isFirmTable(name) ? prefix(false, true) : prefix(true, true));
}
