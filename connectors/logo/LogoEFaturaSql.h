#pragma once
// The SQL of the LOGO side of the e-invoice work: the documents to send, the
// queries one outgoing e-invoice is built from, the integrator's id log, and
// the matching of an incoming e-invoice's customer, products and units. The
// e-document component names its own tables (header, lines, collections):
// they enter only as checked table names, every value as a literal.
#include "ContractTypes.h"
#include "LogoNames.h"

#include <QString>
#include <QStringList>

class LogoEFaturaSql {
public:
    explicit LogoEFaturaSql(const LogoNames &names) : n(names) {}

    // A table of the e-document component: letters, digits and "_", with
    // SQL Server's "#" or "##" before a temporary table's name; anything else
    // raises KvSqlValueError before it reaches a statement.
    static QString callerTable(const QString &name);

    // The module under which the integrator's ids of an outgoing document are
    // logged: 12 or 15 for an invoice (Tip "SATIS" or not), 72 or 111 for a
    // waybill, else 0.
    static int oidModule(TFaturaTip FT, const QString &Tip);
    // The LOGO table, TRCODE and GRPCODE of a document of a log module;
    // INVOICE, 0, 0 for a module that names none.
    struct Document {
        QString table;
        int trcode = 0, grpcode = 0;
    };
    static Document documentOf(int modul);

    // The sales invoices and purchase returns to send, with their latest object id.
    QString efaturaList() const;
    // The queries of one outgoing invoice; kartNo and cariId are LOGO keys.
    QString satici() const;
    QString baslik(const QString &tip, qint64 kartNo) const;
    QString detay(qint64 kartNo) const;
    QString kdv(qint64 kartNo) const;
    QString cari(qint64 cariId) const;

    // One row of the id log; kartNo is SQL text (a key, or the script
    // variable that holds the key just imported).
    QString oidLog(int modul, qint64 kartNo, const QString &guid, const QString &oid) const;
    QString readLog(int modul, const QString &kartNo, const QString &ettn) const;
    QString exists(int modul, const QString &belgeNo) const;

    // The fourteen statements that match an incoming e-invoice, in order.
    // fallback: the customer code, then the product codes for VAT 0, 1, 8,
    // 10, 18 and 20.
    QStringList updateEFatura(const QString &TN, const QString &DN, const QString &FNC, const QStringList &fallback) const;
    // Forgets the product matches of the codes in TN and stores them anew,
    // as one script.
    QString saveStok(const QString &TN) const;
    QString checkEmpty(const QString &MN, const QString &DN) const;
    QStringList updateTahsilatCari(const QString &TName) const;

private:
    QString text(const QString &value) const;
    // The customer of a header by its tax number: from the e-invoice customer
    // list, then from the customer cards.
    QStringList cariByVergiNo(const QString &table) const;
    const LogoNames n;
};
