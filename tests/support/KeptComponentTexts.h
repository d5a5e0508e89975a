#pragma once
// The component texts as they were, again when the scope ends: for a test
// that sets them Turkish as the program does at its start, or has a language
// file translate them.
#include "cxStrs.h"

#include <QStringList>

class KeptComponentTexts {
public:
    KeptComponentTexts() : FTurkishUnlisted(cxStrs::TranslateText(QStringLiteral("SUM")) != QLatin1String("SUM"))
    {
        for (const QString &id : cxStrs::Identifiers())
            FTexts << cxStrs::GetResourceString(id);
    }
    ~KeptComponentTexts()
    {
        // The texts without an identifier are all built-in or all Turkish.
        if (FTurkishUnlisted)
            cxStrs::SetTurkishStrings();
        else
            cxStrs::ResetResourceStrings();
        const QStringList &ids = cxStrs::Identifiers();
        for (qsizetype i = 0; i < ids.size(); ++i)
            *cxStrs::ResourceStringAddress(ids[i]) = FTexts.at(i);
    }
    KeptComponentTexts(const KeptComponentTexts &) = delete;
    KeptComponentTexts &operator=(const KeptComponentTexts &) = delete;

private:
    bool FTurkishUnlisted;
    QStringList FTexts;
};
