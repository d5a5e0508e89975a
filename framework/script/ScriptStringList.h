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
    // The value part of the line at `index` set: an empty value deletes the line.
    void SetValueFromIndex(int index, const QString &value);
    void Sort();
    // Delphi's CompareStrings: the Turkish order, without regard to case
    // unless CaseSensitive; sorting, searching and names all use it.
    int CompareStrings(const QString &a, const QString &b) const;
    // Binary search of a sorted list: true when found; `index` is the first
    // match, or where the text would be inserted.
    bool Find(const QString &s, int &index) const;
    // The texts, their objects and the separators of `source`; the list's own
    // sorting stays and applies to what is added.
    void Assign(const TScriptStringList &source);
    // Moves the line at `from` (with its object) to `to`; both are checked first.
    void Move(int from, int to);
    // `i` as a position of a line (or the end, with allowEnd); a list error outside.
    int CheckedIndex(qint64 i, bool allowEnd = false) const;
    int UpdateCount = 0; // BeginUpdate/EndUpdate nesting; nothing listens to changes

    // The class as registered in the global unit.
    static std::shared_ptr<TScriptClass> scriptClass();
    // Registers Assign, Move, Find, BeginUpdate and EndUpdate on the class.
    static void addListMembers(TScriptClass &cls);

private:
    void alignObjects();
};
