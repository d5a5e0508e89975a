#include "QtTurkish.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {
struct Missing {
    const char *context;
    const char *source;
    const char16_t *turkish;
};

// Texts of Qt 6.4 that its Turkish catalogue does not translate, found by
// opening the dialogs the program shows.
const Missing kMissing[] = {
    {"QAbstractFileIconProvider", "Folder", u"Klasör"},
    {"QAbstractFileIconProvider", "File Folder", u"Dosya Klasörü"},
    {"QAbstractFileIconProvider", "Drive", u"Sürücü"},
    {"QAbstractFileIconProvider", "Shortcut", u"Kısayol"},
    {"QAbstractFileIconProvider", "Alias", u"Takma Ad"},
    {"QAbstractFileIconProvider", "Unknown", u"Bilinmiyor"},
    {"QPlatformTheme", "Don't Save", u"Kaydetme"},
    {"QPlatformTheme", "Close without Saving", u"Kaydetmeden Kapat"},
    {"QPlatformTheme", "&Save", u"&Kaydet"},
    {"QPlatformTheme", "&Open", u"&Aç"},
};

class MissingTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (!context || !sourceText)
            return {};
        for (const Missing &m : kMissing)
            if (qstrcmp(m.context, context) == 0 && qstrcmp(m.source, sourceText) == 0)
                return QString::fromUtf16(m.turkish);
        return {};
    }
};
} // namespace

namespace QtTurkish {

void UseTurkishLocale()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
}

QTranslator *CreateMissingTextsTranslator(QCoreApplication *app)
{
    return new MissingTexts(app);
}

} // namespace QtTurkish
