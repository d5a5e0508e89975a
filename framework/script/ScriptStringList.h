#pragma once
// TStringList as scripts know it: a list of texts with Text, CommaText and
// DelimitedText in Delphi's splitting and quoting rules, name=value access,
// sorting and files, and an object (a handle, or any integer) beside each
// text. The host reaches the same object through its handle.
#include "ScriptObjects.h"

#include <QStringList>

class TScriptStringList : public TScriptObject {
public:
    QStringList Items;
    // The object beside each text (nil when none); shorter than Items when the
    // host changed Items directly, the missing ones being nil.
    QList<TScriptValue> Objects;
    QChar Delimiter = u',';
    QChar QuoteChar = u'"';
    QChar NameValueSeparator = u'=';
    bool StrictDelimiter = false;
    bool Sorted = false;
    bool CaseSensitive = false;
    int Duplicates = 0; // dupIgnore, dupAccept, dupError

    int Add(const QString &s) { return AddObject(s, TScriptValue::object(0)); }
    int AddObject(const QString &s, const TScriptValue &object);
    void InsertObject(int index, const QString &s, const TScriptValue &object);
    void Delete(int index);
    void Exchange(int a, int b);
    void Clear();
    TScriptValue ObjectAt(int index) const;
    void SetObject(int index, const TScriptValue &object);
    int IndexOfObject(const TScriptValue &object) const;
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
    // Delphi's CompareStrings: the Turkish order, without regard to case
    // unless CaseSensitive; sorting, searching and names all use it.
    int CompareStrings(const QString &a, const QString &b) const;

    // The class as registered in the global unit.
    static std::shared_ptr<TScriptClass> scriptClass();

private:
    void alignObjects();
};
