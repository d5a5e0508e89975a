#include "cxStrs.h"

#include "QtTurkish.h"
#include "XMLIniFile.h"
#include "cxStrsTable.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
struct Repository {
    QStringList names;
    QList<QString> builtIn;
    std::vector<QString> current; // stable addresses: never resized after filling
    QHash<QString, int> index;
    QHash<QString, QString> unlisted; // built-in -> current, for texts without identifier

    Repository()
    {
        current.reserve(static_cast<size_t>(cxStrsData::EntryCount));
        for (int i = 0; i < cxStrsData::EntryCount; ++i) {
            const auto &e = cxStrsData::Entries[i];
            names << QString::fromLatin1(e.name);
            builtIn << QString::fromUtf16(e.builtIn);
            current.push_back(builtIn.last());
            index.insert(names.last(), i);
        }
    }
};

Repository &repository()
{
    static Repository r;
    return r;
}
} // namespace

// ------------------------------------------------- TcxStringResourceIDList

void TcxStringResourceIDList::Add(const QString &n, QString *a)
{
    FItems.push_back({n, a});
}

void TcxStringResourceIDList::FillIdentifiers()
{
    for (const QString &name : cxStrs::Identifiers())
        Add(name, cxStrs::ResourceStringAddress(name));
}

void TcxStringResourceIDList::Reset()
{
    FItems.clear();
}

void TcxStringResourceIDList::updateCxStringResource(const QString &n, const QString &v)
{
    for (const TcxStringResource &r : FItems) {
        if (r.name.compare(n, Qt::CaseInsensitive) == 0) {
            if (r.addr)
                *r.addr = v;
            return;
        }
    }
}

// ------------------------------------------------------------------ cxStrs

namespace cxStrs {

const QStringList &Identifiers()
{
    return repository().names;
}

QString *ResourceStringAddress(const QString &id)
{
    Repository &r = repository();
    const auto it = r.index.constFind(id);
    return it == r.index.cend() ? nullptr : &r.current[static_cast<size_t>(*it)];
}

QString GetResourceString(const QString &id)
{
    const QString *text = ResourceStringAddress(id);
    return text ? *text : QString();
}

QString BuiltInText(const QString &id)
{
    Repository &r = repository();
    const auto it = r.index.constFind(id);
    return it == r.index.cend() ? QString() : r.builtIn[*it];
}

void ResetResourceStrings()
{
    Repository &r = repository();
    for (size_t i = 0; i < r.current.size(); ++i)
        r.current[i] = r.builtIn[static_cast<qsizetype>(i)];
    r.unlisted.clear();
}

QString TranslateText(const QString &builtIn)
{
    return repository().unlisted.value(builtIn, builtIn);
}

void SetTurkishStrings()
{
    ResetResourceStrings();
    Repository &r = repository();
    for (int i = 0; i < cxStrsData::EntryCount; ++i)
        if (const char16_t *tr = cxStrsData::Entries[i].turkish)
            r.current[static_cast<size_t>(i)] = QString::fromUtf16(tr);
    for (int i = 0; i < cxStrsData::UnlistedCount; ++i)
        r.unlisted.insert(QString::fromUtf16(cxStrsData::Unlisted[i].builtIn),
                          QString::fromUtf16(cxStrsData::Unlisted[i].turkish));
}

void LoadCXStrings(const TXMLConfig &language)
{
    if (language.FileName().isEmpty())
        return;
    TcxStringResourceIDList list;
    list.FillIdentifiers();
    for (const QString &id : Identifiers()) {
        const QString answer = language.LoadString(id, GetResourceString(id));
        if (!answer.isEmpty())
            list.updateCxStringResource(id, answer);
    }
}

bool InstallQtTurkishTranslation(QCoreApplication *app)
{
    if (!app)
        return false;
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    QtTurkish::UseTurkishLocale();
    static QTranslator *missing = nullptr;
    if (!missing) {
        // Installed first, asked last: Qt's own catalogue answers what it can.
        missing = QtTurkish::CreateMissingTextsTranslator(app);
        app->installTranslator(missing);
    }
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    app->installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace cxStrs
