#pragma once
// TStringList as scripts know it: a list of texts with Text, CommaText and
// DelimitedText in Delphi's splitting and quoting rules, name=value access,
// sorting and files. The host reaches the same object through its handle.
#include "ScriptObjects.h"

#include <QStringList>

class TScriptStringList : public TScriptObject {
public:
    QStringList Items;
    QChar Delimiter = u',';
    QChar QuoteChar = u'"';
    QChar NameValueSeparator = u'=';
    bool StrictDelimiter = false;
    bool Sorted = false;
    bool CaseSensitive = false;
    int Duplicates = 0; // dupIgnore, dupAccept, dupError

    int Add(const QString &s);
    int IndexOf(const QString &s) const;
    int IndexOfName(const QString &name) const;
    QString Text() const;
    void SetText(const QString &text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QString Value(const QString &name) const;
    void SetValue(const QString &name, const QString &value);
    void Sort();

    // The class as registered in the global unit.
    static std::shared_ptr<TScriptClass> scriptClass();
};
