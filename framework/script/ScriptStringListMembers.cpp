// TStringList members beyond adding and reading: Assign, Move, Find,
// BeginUpdate/EndUpdate and setting a value by its line.
#include "ScriptStringList.h"

// Index must be that of an existing line. The object beside the line is kept unless the line is
// deleted.
void TScriptStringList::SetValueFromIndex(int index, const QString &value)
{
    if (value.isEmpty()) {
        Delete(index);
        return;
    }
    const QString &line = Items.at(index);
    // With the value 2, k=1 becomes k=2. A line without a separator counts as having an empty
    // name, so abc becomes =2.
    const qsizetype eq = line.indexOf(NameValueSeparator);
    Items[index] = (eq < 0 ? QString() : line.left(eq)) + NameValueSeparator + value;
}

// Works only on a list in CompareStrings order. In a, c, e a search for d ends with lo at 2, the
// place to insert it.
bool TScriptStringList::Find(const QString &s, int &index) const
{
    bool found = false;
    qsizetype lo = 0, hi = Items.size() - 1;
    while (lo <= hi) {
        const qsizetype mid = (lo + hi) / 2;
        const int c = CompareStrings(Items.at(mid), s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // An equal text also moves hi down, so the search goes on to the left: in a, b, b, b
            // the first hit is at 1, and the search ends there after ruling out 0.
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Since hi is already mid - 1, raising lo to mid ends the loop with the match in
                // lo.
                if (Duplicates != 1) // without duplicates the first match is the only one
                    lo = mid;
            }
        }
    }
    index = static_cast<int>(lo);
    return found;
}

void TScriptStringList::Assign(const TScriptStringList &source)
{
    if (&source == this)
        return; // emptying the list first would lose it
    Delimiter = source.Delimiter;
    QuoteChar = source.QuoteChar;
    NameValueSeparator = source.NameValueSeparator;
    StrictDelimiter = source.StrictDelimiter;
    // Sorted, CaseSensitive and Duplicates are not taken over, so a sorted list that ignores
    // duplicates can end up shorter than its source.
    Clear();
    for (qsizetype i = 0; i < source.Items.size(); ++i)
        AddObject(source.Items.at(i), source.ObjectAt(static_cast<int>(i)));
}

void TScriptStringList::Move(int from, int to)
{
    // Called for the error alone; both checks come before any change.
    CheckedIndex(from);
    CheckedIndex(to);
    // Comes before the sorted test, so moving a line onto itself is accepted on a sorted list too.
    if (from == to)
        return;
    if (Sorted) // checked before the line is taken out, so that nothing is lost
        throw EScriptError(QStringLiteral("Operation not allowed on sorted list"), QStringLiteral("EStringListError"));
    // Text and object are copied because Delete drops both.
    const QString text = Items.at(from);
    const TScriptValue object = ObjectAt(from);
    Delete(from);
    // The position counts after the removal, so the line ends up exactly at to: in a, b, c, d
    // moving 0 to 2 gives b, c, a, d.
    InsertObject(to, text, object);
}

// Called while the class is being installed; like there, the lambdas turn script arguments into
// plain C++ ones.
void TScriptStringList::addListMembers(TScriptClass &cls)
{
    using P = TScriptValueList;
    using O = TScriptObject;
    using C = TScriptClass;
    using N = QString;
    auto self = [](O *o) { return scriptInstance<TScriptStringList>(o); };
    cls.addMethod(QStringLiteral("procedure Assign(Source: TStringList)"), [self](O *o, C *, const N &, P &p) {
        self(o)->Assign(*scriptInstance<TScriptStringList>(TScriptObjects::get(p.at(0).toHandle())));
        return TScriptValue();
    });
    cls.addMethod(QStringLiteral("procedure Move(CurIndex, NewIndex: Integer)"), [self](O *o, C *, const N &, P &p) {
        auto *l = self(o);
        l->Move(l->CheckedIndex(p.at(0).toInt()), l->CheckedIndex(p.at(1).toInt()));
        return TScriptValue();
    });
    cls.addMethod(QStringLiteral("function Find(S: String; var Index: Integer): Boolean"), [self](O *o, C *, const N &, P &p) {
        int index = 0;
        const bool found = self(o)->Find(p.at(0).toString(), index);
        // Written back into the argument for the var parameter, also when nothing is found, as the
        // index then tells where to insert.
        p[1] = TScriptValue(qint64(index));
        return TScriptValue(found);
    });
    cls.addMethod(QStringLiteral("procedure BeginUpdate"), [self](O *o, C *, const N &, P &) {
        ++self(o)->UpdateCount;
        return TScriptValue();
    });
    cls.addMethod(QStringLiteral("procedure EndUpdate"), [self](O *o, C *, const N &, P &) {
        auto *l = self(o);
        // An EndUpdate without its BeginUpdate is ignored, so the count does not drop below 0.
        if (l->UpdateCount > 0)
            --l->UpdateCount;
        return TScriptValue();
    });
    cls.addProperty(QStringLiteral("UpdateCount"), QStringLiteral("Integer"),
                    [self](O *o, C *, const N &, const P &) { return TScriptValue(qint64(self(o)->UpdateCount)); });
}
