#pragma once
// What a var parameter stands for: the caller's variable, or an element, field
// or character of one, bound once at the call and found again at every use,
// so that the callee works on the variable itself for the whole call.
#include "ScriptTypes.h"

#include <QVarLengthArray>

#include <functional>

struct TScriptItem;

class TScriptRef {
public:
    // A local's frame slot; `type` converts what is written (none: kept as it is).
    void bindSlot(TScriptValue *slot, TScriptTypeRef type);
    // A variable of an engine, converted as the item converts.
    void bindItem(std::shared_ptr<TScriptItem> item);
    // No storage of its own (an object's property): the callee works on a
    // copy, which finish() hands to `writeBack` after a normal return.
    void bindCopy(const TScriptValue &value, std::function<void(const TScriptValue &)> writeBack);

    // Narrows the reference by one index of what it holds now: an element of
    // an array or a character of a string. Raises on an index out of range.
    void addIndex(const TScriptValue &index);
    // Narrows it to a field (by position) of the record it holds now.
    void addField(int field);
    // Makes what the reference names now an open array: read through the
    // reference it counts from 0, and the next index counts from 0 too,
    // while writes land in the array itself at the corresponding element.
    // With false (an open array handed on to a parameter that is no open
    // array) it names the array with its own bounds again, so that reads
    // and writes through it find the same element.
    void viewAsOpenArray(bool open = true) { FOpenAt = open ? FPath.size() : -1; }

    // The value at the reference now, read on each use.
    TScriptValue get() const;
    // Writes through the reference, converted to the storage's declared type.
    void set(const TScriptValue &v);
    // The storage itself, for changing an element or a field of it in place;
    // none when the reference names a character of a string.
    TScriptValue *storage();
    // The value the reference names now, without a copy; none for a character.
    const TScriptValue *current() const;
    // The text the storage holds, when it holds one and keeps any text as it is.
    QString *textStorage();
    // After the callee returned normally: hands a copy back to its origin.
    void finish();

private:
    enum class StepKind : quint8 { Element, Field, Char };
    struct Step {
        StepKind Kind;
        qint64 Index; // element index as written, field position, character position (from 1)
        const TScriptTypeInfo *Record; // Field: the record type the position belongs to
    };
    const TScriptValue *walk(qsizetype steps) const;
    // Whether what the reference names keeps any text as it is; `parent` is
    // the value that holds it (none for the root).
    bool holdsAnyText(const TScriptValue *parent) const;
    TScriptValue *walkForWrite(qsizetype steps);

    TScriptValue *FRoot = nullptr;
    TScriptTypeRef FRootType;
    std::shared_ptr<TScriptItem> FItem;
    std::shared_ptr<TScriptValue> FCopy;
    std::function<void(const TScriptValue &)> FWriteBack;
    QVarLengthArray<Step, 2> FPath;
    qsizetype FOpenAt = -1; // the path length at which an open array is named; -1: none
};
