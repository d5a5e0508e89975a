#pragma once
// The built-in texts of our grid, filter, editor and ribbon widgets (menu
// items, filter operators, navigator hints, messages), kept in one repository
// by identifier so that they can be shown in Turkish and translated again by
// the language file. Widgets read their texts here, never as literals.
#include <QString>
#include <QStringList>

#include <vector>

class QCoreApplication;
class TXMLConfig;

struct TcxStringResource {
    QString name;  // the identifier
    QString *addr; // the text it names, in the repository
};

// The identifiers that the language file may translate, each bound to its text.
class TcxStringResourceIDList {
public:
    TcxStringResourceIDList() = default;
    ~TcxStringResourceIDList() { Reset(); }
    TcxStringResourceIDList(const TcxStringResourceIDList &) = delete;
    TcxStringResourceIDList &operator=(const TcxStringResourceIDList &) = delete;

    void Add(const QString &n, QString *a);
    // Adds the 603 identifiers in their fixed order.
    void FillIdentifiers();
    void Reset();
    // Replaces the text of the first identifier equal to n without regard to
    // case; no match does nothing.
    void updateCxStringResource(const QString &n, const QString &v);
    int Count() const { return static_cast<int>(FItems.size()); }
    const TcxStringResource &Item(int index) const { return FItems.at(static_cast<size_t>(index)); }

private:
    std::vector<TcxStringResource> FItems;
};

namespace cxStrs {
// The identifiers in their fixed order.
const QStringList &Identifiers();
// The current text of an identifier; empty for an unknown one.
QString GetResourceString(const QString &id);
// The built-in English text of an identifier.
QString BuiltInText(const QString &id);
// The repository's slot of an identifier (exact spelling); nullptr for an unknown one.
QString *ResourceStringAddress(const QString &id);
// Drops every replacement: all texts are the built-in ones again.
void ResetResourceStrings();
// A library text that has no identifier ("SUM", "COUNT", ...), as shown now.
QString TranslateText(const QString &builtIn);

// Turkish texts in place of the built-in ones; run once at program start,
// before any window exists.
void SetTurkishStrings();
// The main window's language-file pass: every identifier is looked up in the
// language file with its current text as the default, and a non-empty answer
// replaces it. Nothing happens without a file name.
void LoadCXStrings(const TXMLConfig &language);
// Qt's widgets and dialogs in Turkish whatever the process locale: the
// Turkish locale, Qt's own Turkish translation and the texts it lacks; false
// when Qt's translation is not installed (the rest is in force even then).
bool InstallQtTurkishTranslation(QCoreApplication *app);
} // namespace cxStrs
