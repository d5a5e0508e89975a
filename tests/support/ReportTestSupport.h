#pragma once
// Reports against a SQLite file, and the independent readers of what they
// write: pdftotext and pdfinfo (poppler-utils), pdftoppm with zbarimg
// (zbar-tools). A missing tool fails the test: CI installs them.
#include "QtDbSession.h"
#include "Report.h"
#include "ReportXml.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Runs a program; its standard output, or a recorded failure.
inline QString runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.errorString().toStdString() << " "
                      << p.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF in reading order, pages separated by form feeds.
inline QString pdfText(const QString &file, bool layout = false)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    return runTool(QStringLiteral("pdftotext"), args << file << QStringLiteral("-"));
}

inline int pdfPages(const QString &file)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), {file});
    for (const QString &line : info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    ADD_FAILURE() << "pdfinfo gave no page count";
    return -1;
}

// Sales lines of three customers in a SQLite file, for the reports to read.
class SalesDb {
public:
    SalesDb()
    {
        DbConnectionSettings s;
        s.serverType = ssSQLite;
        s.database = FDir.filePath(QStringLiteral("sales.sqlite"));
        FSession.open(s);
        FSession.execute(QStringLiteral("CREATE TABLE SATIS (ID INTEGER, MUSTERI VARCHAR(40), URUN VARCHAR(40), "
                                        "MIKTAR INTEGER, TUTAR REAL)"));
        FSession.execute(QStringLiteral("CREATE TABLE SATIR (SATISID INTEGER, ACIKLAMA VARCHAR(40))"));
        const struct {
            int id;
            const char *customer, *product;
            int qty;
            double amount;
        } rows[] = {
            {1, "Akın Market", "Çay", 2, 10.5},  {2, "Akın Market", "Şeker", 1, 4.25}, {3, "Akın Market", "Un", 5, 20},
            {4, "Bakkal Ömer", "Çay", 3, 15.75}, {5, "Bakkal Ömer", "Süt", 4, 8},      {6, "Çınar Gıda", "Peynir", 1, 55.5},
            {7, "Çınar Gıda", "Zeytin", 2, 30},  {8, "Çınar Gıda", "Çay", 1, 5.25},
        };
        for (const auto &r : rows)
            FSession.execute(QStringLiteral("INSERT INTO SATIS VALUES (%1, '%2', '%3', %4, %5)")
                                 .arg(r.id)
                                 .arg(QString::fromUtf8(r.customer), QString::fromUtf8(r.product))
                                 .arg(r.qty)
                                 .arg(r.amount));
        for (int id : {1, 1, 4, 6})
            FSession.execute(QStringLiteral("INSERT INTO SATIR VALUES (%1, 'satır %2')").arg(id).arg(id));
    }
    QtDbSession &session() { return FSession; }
    QString path(const QString &name) const { return FDir.filePath(name); }

    // A report reading this database with the template given as XML.
    void load(Report &report, const QByteArray &xml)
    {
        report.Template = reportFromXml(xml);
        report.SetSession([this] { return &FSession; });
    }

private:
    QTemporaryDir FDir;
    QtDbSession FSession;
};

// Every text of the prepared pages, page by page, in drawing order.
inline QStringList pageTexts(const PreparedPage &page)
{
    QStringList out;
    for (const PreparedItem &item : page.Items)
        if (item.kind == PreparedItem::Text)
            out << item.fullText();
    return out;
}

inline QStringList reportTexts(const PreparedReport &r)
{
    QStringList out;
    for (const PreparedPage &p : r.Pages)
        out << pageTexts(p);
    return out;
}
