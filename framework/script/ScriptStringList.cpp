/*
 * Keeps a list of texts with one object value beside each text, and publishes it to scripts as
 * TStringList. Items and Objects run in parallel, but Items may be changed directly, so methods
 * that insert, remove, swap or sort first pad Objects to the same length. The setters for whole
 * texts split their input and pass each piece to Add, so sorting and duplicate rules apply to
 * parsed text as well. Lookup, sorting and name matching share CompareStrings. The registered
 * lambdas convert script values and check positions before calling the list methods, most of which
 * take an index as already valid.
 */
#include "ScriptStringList.h"

#include "OfficeText.h"
#include "ScriptEngine.h"
#include "ScriptRtl.h"
#include "TurkishText.h"

#include <QFile>

#include <algorithm>
#include <numeric>

namespace {
// The second string marks the error as EStringListError, the same mark that Move uses when it
// refuses a sorted list.
[[noreturn]] void listError(const QString &msg)
{
    throw EScriptError(msg, QStringLiteral("EStringListError"));
}

// The index is compared as 64 bits and narrowed only afterwards: 4294967296 cast first would wrap
// to 0 and pass as the first line.
int checkIndex(const TScriptStringList &l, qint64 i, bool allowEnd = false)
{
    // With three texts, 0 to 2 pass, -1 fails, and 3 passes only with allowEnd, as the place where
    // an insert appends.
    if (i < 0 || i > l.Items.size() || (!allowEnd && i == l.Items.size()))
        listError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return static_cast<int>(i);
}

// Doubles the quote character inside the text and then wraps it: with a double quote, a"b becomes
// "a""b". SetDelimitedText undoes this.
QString quoted(const QString &s, QChar q)
{
    QString inner = s;
    inner.replace(q, QString(2, q));
    return q + inner + q;
}

TScriptStringList *self(TScriptObject *o) { return scriptInstance<TScriptStringList>(o); }

// An empty text gives a null QChar, which SetDelimitedText takes as "no quoting" when it is the
// QuoteChar. Of a longer text only the first character counts.
QChar firstChar(const TScriptValue &v)
{
    const QString s = v.toString();
    return s.isEmpty() ? QChar() : s.at(0);
}
} // namespace

// Gives code outside this file the same check and the same error that the script lambdas use.
int TScriptStringList::CheckedIndex(qint64 i, bool allowEnd) const
{
    return checkIndex(*this, i, allowEnd);
}

// Scans from the front even when the list is sorted, so it needs no particular order and returns
// the first match, or -1. Texts differing only in case match unless CaseSensitive is set.
int TScriptStringList::IndexOf(const QString &s) const
{
    for (qsizetype i = 0; i < Items.size(); ++i)
        if (CompareStrings(Items.at(i), s) == 0)
            return static_cast<int>(i);
    return -1;
}

// Must run before Items changes. With 3 texts and 1 object, an insert at 2 would otherwise land
// beyond the end of Objects; padding adds two nils first. If Objects is the longer one, the
// surplus is dropped.
void TScriptStringList::alignObjects()
{
    Objects.resize(Items.size(), TScriptValue::object(0));
}

// Returns the position where the text ended up, or that of the existing text when a duplicate is
// ignored.
int TScriptStringList::AddObject(const QString &s, const TScriptValue &object)
{
    alignObjects();
    // An unsorted list appends and does not look at Duplicates at all.
    if (!Sorted) {
        Items.append(s);
        Objects.append(object);
        return static_cast<int>(Items.size() - 1);
    }
    // The binary search relies on Items already being in CompareStrings order. It finds the first
    // text not less than s: in a, c, e both b and c give position 1.
    auto it = std::lower_bound(Items.begin(), Items.end(), s,
                               [this](const QString &a, const QString &b) { return CompareStrings(a, b) < 0; });
    const int pos = static_cast<int>(it - Items.begin());
    // Equal means equal under CompareStrings, so without CaseSensitive a text in another case is a
    // duplicate too.
    if (it != Items.end() && CompareStrings(*it, s) == 0) {
        // Ignoring a duplicate also drops the object passed in; the one beside the existing text
        // stays.
        if (Duplicates == 0)
            return pos;
        if (Duplicates == 2)
            listError(QStringLiteral("String list does not allow duplicates"));
    }
    // Reached for a new text, or for a duplicate that is accepted, which goes in front of its
    // equals because the search stopped at the first of them.
    Items.insert(pos, s);
    Objects.insert(pos, object);
    return pos;
}

// Puts the text exactly at index, whatever Sorted and Duplicates say. The caller must have checked
// that index lies in 0 to Items.size(), the end included.
void TScriptStringList::InsertObject(int index, const QString &s, const TScriptValue &object)
{
    alignObjects();
    Items.insert(index, s);
    Objects.insert(index, object);
}

// Index must be that of an existing line. Aligning first makes sure that Objects has an entry to
// remove at the same place.
void TScriptStringList::Delete(int index)
{
    alignObjects();
    Items.removeAt(index);
    Objects.removeAt(index);
}

// Both positions must be checked beforehand. Text and object swap together, so each object stays
// with its text.
void TScriptStringList::Exchange(int a, int b)
{
    alignObjects();
    Items.swapItemsAt(a, b);
    Objects.swapItemsAt(a, b);
}

// Empties the contents only; separators, Sorted, CaseSensitive and Duplicates keep their settings,
// which the setters that refill the list depend on.
void TScriptStringList::Clear()
{
    Items.clear();
    Objects.clear();
}

// Being const, it cannot pad Objects, so a line past its end reads as nil instead.
TScriptValue TScriptStringList::ObjectAt(int index) const
{
    return index < Objects.size() ? Objects.at(index) : TScriptValue::object(0);
}

void TScriptStringList::SetObject(int index, const TScriptValue &object)
{
    // Without this, the assignment below would index past the end for a line whose object was
    // never stored.
    alignObjects();
    Objects[index] = object;
}

int TScriptStringList::IndexOfObject(const TScriptValue &object) const
{
    // Values are compared by their handle number, so the search value need not be an object value
    // itself. The first match wins; -1 means none.
    const qint64 h = object.toHandle();
    for (qsizetype i = 0; i < Objects.size(); ++i)
        if (Objects.at(i).toHandle() == h)
            return static_cast<int>(i);
    return -1;
}

// A line without the separator has no name and is passed over.
int TScriptStringList::IndexOfName(const QString &name) const
{
    for (qsizetype i = 0; i < Items.size(); ++i) {
        // Only the first separator splits a line: a=b=c has the name a. A separator at position 0
        // counts as well and makes the name empty.
        const qsizetype eq = Items.at(i).indexOf(NameValueSeparator);
        if (eq >= 0 && CompareStrings(Items.at(i).left(eq), name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Each text gets a line break, the last one too: a and b give a, CR LF, b, CR LF. An empty list
// gives an empty text.
QString TScriptStringList::Text() const
{
    QString out;
    for (const QString &s : Items)
        out += s + QStringLiteral("\r\n");
    return out;
}

// Replaces the contents with the lines of text, taking CR, LF and CR LF each as one line break.
void TScriptStringList::SetText(const QString &text)
{
    Clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' || text.at(i) == u'\n') {
            // The piece may be empty, so two breaks in a row produce an empty line between them.
            Add(text.mid(start, i - start));
            // Steps over the LF of a CR LF pair, which would otherwise end a second, empty line.
            if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // Adds a last line that has no break. Text ending in a break leaves start equal to the size
    // and adds nothing, so the output of Text reads back without an extra line.
    if (start < text.size())
        Add(text.mid(start));
}

// Quotes just the texts that SetDelimitedText would otherwise split or misread, and joins them
// with Delimiter.
QString TScriptStringList::DelimitedText() const
{
    QStringList parts;
    for (const QString &s : Items) {
        bool needQuote = s.contains(QuoteChar) || s.contains(Delimiter);
        // Outside StrictDelimiter blanks separate on reading, so a text holding one needs quotes:
        // a b and c give "a b",c. With StrictDelimiter the same list gives a b,c.
        if (!StrictDelimiter)
            for (QChar c : s)
                if (c.unicode() <= 32)
                    needQuote = true;
        parts << (needQuote ? quoted(s, QuoteChar) : s);
    }
    return parts.join(Delimiter);
}

void TScriptStringList::SetDelimitedText(const QString &text)
{
    // Delphi's reading: outside StrictDelimiter, blanks separate too and
    // surround items; a quoted part keeps delimiters and doubled quotes.
    Clear();
    const qsizetype n = text.size();
    qsizetype p = 0;
    // Past the end this yields a null QChar, so looking one character ahead for a doubled quote
    // needs no bounds test of its own.
    auto at = [&](qsizetype i) { return i < n ? text.at(i) : QChar(); };
    // Every character up to the blank separates, #0 included: a character
    // that neither separates nor belongs to an item would never be passed.
    auto isBlank = [&](qsizetype i) { return i < n && at(i).unicode() <= 32; };
    if (!StrictDelimiter)
        while (isBlank(p))
            ++p;
    // Each pass reads one item and then what follows it. With the default settings, a, "b,c" d
    // gives the three items a, then b,c, then d.
    while (p < n) {
        QString s;
        // Quotes count only at the start of an item; in a"b the quote is an ordinary character. A
        // null QuoteChar switches quoting off.
        if (at(p) == QuoteChar && !QuoteChar.isNull()) {
            ++p;
            // Runs to the closing quote, or to the end of the text when there is none.
            while (p < n) {
                if (at(p) == QuoteChar) {
                    // Two quotes in a row stand for one inside the item, so "x""y" reads as x"y.
                    if (at(p + 1) == QuoteChar) {
                        s += QuoteChar;
                        p += 2;
                        continue;
                    }
                    // Passes the closing quote, so that the separator test further down sees the
                    // character after it.
                    ++p;
                    break;
                }
                s += at(p++);
            }
        } else {
            const qsizetype p1 = p;
            // A bare item ends at the delimiter and, outside StrictDelimiter, also at any
            // character up to the blank. It may be empty, as between the commas of a,,b.
            while (p < n && (StrictDelimiter || at(p).unicode() > 32) && at(p) != Delimiter)
                ++p;
            s = text.mid(p1, p - p1);
        }
        Add(s);
        if (!StrictDelimiter)
            while (isBlank(p))
                ++p;
        if (p < n && at(p) == Delimiter) {
            // A delimiter as the very last character stands for one more empty item, which the
            // outer loop would not reach: a, gives a and an empty text.
            if (p + 1 >= n)
                Add(QString());
            // Steps over the delimiter at least once, then over blanks outside StrictDelimiter, so
            // that the next pass starts on an item.
            do
                ++p;
            while (!StrictDelimiter && isBlank(p));
        }
    }
}

// The temporary list still has the default comma, double quote and non-strict splitting, so the
// result does not depend on this list's own separators: with Delimiter set to a semicolon it is
// still a,b.
QString TScriptStringList::CommaText() const
{
    TScriptStringList tmp;
    tmp.Items = Items;
    return tmp.DelimitedText();
}

// Splits in a temporary list with default separators, then adds to this one, so its own Sorted and
// Duplicates settings decide what is kept and where.
void TScriptStringList::SetCommaText(const QString &text)
{
    TScriptStringList tmp;
    tmp.SetDelimitedText(text);
    Clear();
    for (const QString &s : std::as_const(tmp.Items))
        Add(s);
}

QString TScriptStringList::Value(const QString &name) const
{
    const int i = IndexOfName(name);
    // IndexOfName returns only lines that hold a separator, so indexOf finds one here. Everything
    // after the first belongs to the value: k=a=b gives a=b. An unknown name gives an empty text.
    return i < 0 ? QString() : Items.at(i).mid(Items.at(i).indexOf(NameValueSeparator) + 1);
}

void TScriptStringList::SetValue(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    // An empty value removes the line, and does nothing when the name is not there.
    if (value.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    // The line is rebuilt with the name as passed in: setting KEY to 2 turns Key=1 into KEY=2 when
    // case is ignored. A replaced line keeps its object, as only Items is written.
    const QString line = name + NameValueSeparator + value;
    if (i >= 0)
        Items[i] = line;
    else
        Add(line);
}

// Gives a negative, zero or positive result. AddObject and Find search by halves in the order that
// Sort made with it, so they must keep using the same comparison.
int TScriptStringList::CompareStrings(const QString &a, const QString &b) const
{
    return TurkishText::Collate(a, b, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Sorts a list of positions rather than the texts, so that texts and objects can be rearranged
// alike. It leaves the Sorted flag as it is.
void TScriptStringList::Sort()
{
    alignObjects();
    std::vector<qsizetype> order(static_cast<size_t>(Items.size()));
    std::iota(order.begin(), order.end(), 0);
    // For b, a, c the order becomes 1, 0, 2. The sort is stable: texts that compare equal keep
    // their sequence, and with it their objects.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return CompareStrings(Items.at(a), Items.at(b)) < 0; });
    QStringList items;
    QList<TScriptValue> objects;
    for (qsizetype i : order) {
        items.append(Items.at(i));
        objects.append(Objects.at(i));
    }
    // The old lists are replaced only after both new ones are complete, since the loop above reads
    // from them.
    Items = std::move(items);
    Objects = std::move(objects);
}

std::shared_ptr<TScriptClass> TScriptStringList::scriptClass()
{
    return TScriptEngine::GlobalUnit()->FindClass(QStringLiteral("TStringList"));
}

// Registers the class with its constructor, methods and properties, then the shared list members
// and the dup constants. Arguments arrive in p in the order of the declared header, and property
// indexes in i.
void scriptInstallStringList(TScriptEngine &e)
{
    auto cls = e.AddClass(QStringLiteral("TStringList"), QStringLiteral("TObject"));
    using P = TScriptValueList;
    using O = TScriptObject;
    using C = TScriptClass;
    using N = QString;
    // A list is of the class of the engine that made it, which a host may
    // give members of its own; held weakly, or the class would keep itself
    // alive through its own constructor.
    const std::weak_ptr<TScriptClass> own = cls;
    cls->addConstructor(QStringLiteral("constructor Create"), [own](O *, C *, const N &, P &) {
        return TScriptObjects::addValue(std::make_shared<TScriptStringList>(), own.lock());
    });
    cls->addMethod(QStringLiteral("function Add(S: String): Integer"), [](O *o, C *, const N &, P &p) {
        return TScriptValue(qint64(self(o)->Add(p.at(0).toString())));
    });
    cls->addMethod(QStringLiteral("procedure Insert(Index: Integer; S: String)"), [](O *o, C *, const N &, P &p) {
        auto *l = self(o);
        // The end is allowed here, so inserting at Count appends.
        l->InsertObject(checkIndex(*l, p.at(0).toInt(), true), p.at(1).toString(), TScriptValue::object(0));
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("procedure InsertObject(Index: Integer; S: String; AObject: TObject)"),
                   [](O *o, C *, const N &, P &p) {
                       auto *l = self(o);
                       l->InsertObject(checkIndex(*l, p.at(0).toInt(), true), p.at(1).toString(),
                                       TScriptValue::object(p.at(2).toHandle()));
                       return TScriptValue();
                   });
    cls->addMethod(QStringLiteral("function AddObject(S: String; AObject: TObject): Integer"), [](O *o, C *, const N &, P &p) {
        return TScriptValue(qint64(self(o)->AddObject(p.at(0).toString(), TScriptValue::object(p.at(1).toHandle()))));
    });
    cls->addMethod(QStringLiteral("function IndexOfObject(AObject: TObject): Integer"), [](O *o, C *, const N &, P &p) {
        return TScriptValue(qint64(self(o)->IndexOfObject(p.at(0))));
    });
    cls->addMethod(QStringLiteral("procedure Delete(Index: Integer)"), [](O *o, C *, const N &, P &p) {
        auto *l = self(o);
        // The end is not allowed: Count is a place to insert, not a line to delete.
        l->Delete(checkIndex(*l, p.at(0).toInt()));
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("procedure Exchange(Index1, Index2: Integer)"), [](O *o, C *, const N &, P &p) {
        auto *l = self(o);
        // Both positions are checked before anything moves, so a bad one leaves the list as it
        // was.
        l->Exchange(checkIndex(*l, p.at(0).toInt()), checkIndex(*l, p.at(1).toInt()));
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("procedure Clear"), [](O *o, C *, const N &, P &) {
        self(o)->Clear();
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("function IndexOf(S: String): Integer"), [](O *o, C *, const N &, P &p) {
        return TScriptValue(qint64(self(o)->IndexOf(p.at(0).toString())));
    });
    cls->addMethod(QStringLiteral("function IndexOfName(Name: String): Integer"), [](O *o, C *, const N &, P &p) {
        return TScriptValue(qint64(self(o)->IndexOfName(p.at(0).toString())));
    });
    cls->addMethod(QStringLiteral("procedure Sort"), [](O *o, C *, const N &, P &) {
        self(o)->Sort();
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("procedure AddStrings(Strings: TStringList)"), [](O *o, C *, const N &, P &p) {
        auto *src = scriptInstance<TScriptStringList>(TScriptObjects::get(p.at(0).toHandle()));
        const TScriptStringList copy = *src; // the list may be added to itself
        // ObjectAt supplies nil where the source has no object stored, and AddObject applies the
        // target's own sorting and duplicate rules.
        for (qsizetype i = 0; i < copy.Items.size(); ++i)
            self(o)->AddObject(copy.Items.at(i), copy.ObjectAt(static_cast<int>(i)));
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("procedure LoadFromFile(FileName: String)"), [](O *o, C *, const N &, P &p) {
        QFile f(p.at(0).toString());
        // A file that cannot be opened throws before SetText runs, so the old contents remain.
        if (!f.open(QIODevice::ReadOnly))
            throw EScriptError(QStringLiteral("Cannot open file \"%1\"").arg(f.fileName()), QStringLiteral("EFOpenError"));
        self(o)->SetText(OfficeText::decode(f.readAll()));
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("procedure SaveToFile(FileName: String)"), [](O *o, C *, const N &, P &p) {
        QFile f(p.at(0).toString());
        // Opening already empties an existing file. A failed open and a failed write raise the
        // same error; the text goes out as UTF-8 without a byte order mark.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || f.write(self(o)->Text().toUtf8()) < 0)
            throw EScriptError(QStringLiteral("Cannot create file \"%1\"").arg(f.fileName()), QStringLiteral("EFCreateError"));
        return TScriptValue();
    });
    cls->addProperty(QStringLiteral("Count"), QStringLiteral("Integer"), [](O *o, C *, const N &, const P &) {
        // Counted from Items, as Objects may be shorter.
        return TScriptValue(qint64(self(o)->Items.size()));
    });
    cls->addIndexedProperty(
        QStringLiteral("Strings"), 1, QStringLiteral("String"),
        [](O *o, C *, const N &, const P &i) {
            auto *l = self(o);
            return TScriptValue(l->Items.at(checkIndex(*l, i.at(0).toInt())));
        },
        [](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            auto *l = self(o);
            // Only the text is replaced; the object beside it stays.
            l->Items[checkIndex(*l, i.at(0).toInt())] = v.toString();
        },
        true);
    cls->addIndexedProperty(
        QStringLiteral("Objects"), 1, QStringLiteral("TObject"),
        [](O *o, C *, const N &, const P &i) {
            auto *l = self(o);
            return l->ObjectAt(checkIndex(*l, i.at(0).toInt()));
        },
        [](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            auto *l = self(o);
            l->SetObject(checkIndex(*l, i.at(0).toInt()), TScriptValue::object(v.toHandle()));
        });
    cls->addIndexedProperty(QStringLiteral("Names"), 1, QStringLiteral("String"), [](O *o, C *, const N &, const P &i) {
        auto *l = self(o);
        const QString &s = l->Items.at(checkIndex(*l, i.at(0).toInt()));
        const qsizetype eq = s.indexOf(l->NameValueSeparator);
        // A line without a separator has an empty name, while a=1 gives a.
        return TScriptValue(eq < 0 ? QString() : s.left(eq));
    });
    cls->addIndexedProperty(
        QStringLiteral("ValueFromIndex"), 1, QStringLiteral("String"),
        [](O *o, C *, const N &, const P &i) {
            auto *l = self(o);
            const QString &s = l->Items.at(checkIndex(*l, i.at(0).toInt()));
            const qsizetype eq = s.indexOf(l->NameValueSeparator);
            // A line without a separator reads as having no value; its text is not returned as
            // one.
            return TScriptValue(eq < 0 ? QString() : s.mid(eq + 1));
        },
        [](O *o, C *, const N &, const P &i, const TScriptValue &v) {
            auto *l = self(o);
            l->SetValueFromIndex(checkIndex(*l, i.at(0).toInt()), v.toString());
        });
    cls->addIndexedProperty(
        QStringLiteral("Values"), 1, QStringLiteral("String"),
        [](O *o, C *, const N &, const P &i) { return TScriptValue(self(o)->Value(i.at(0).toString())); },
        [](O *o, C *, const N &, const P &i, const TScriptValue &v) { self(o)->SetValue(i.at(0).toString(), v.toString()); });
    cls->addProperty(
        QStringLiteral("Text"), QStringLiteral("String"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(self(o)->Text()); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->SetText(v.toString()); });
    cls->addProperty(
        QStringLiteral("CommaText"), QStringLiteral("String"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(self(o)->CommaText()); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->SetCommaText(v.toString()); });
    cls->addProperty(
        QStringLiteral("DelimitedText"), QStringLiteral("String"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(self(o)->DelimitedText()); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->SetDelimitedText(v.toString()); });
    cls->addProperty(
        QStringLiteral("Delimiter"), QStringLiteral("Char"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(QString(self(o)->Delimiter)); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->Delimiter = firstChar(v); });
    cls->addProperty(
        QStringLiteral("QuoteChar"), QStringLiteral("Char"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(QString(self(o)->QuoteChar)); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->QuoteChar = firstChar(v); });
    cls->addProperty(
        QStringLiteral("NameValueSeparator"), QStringLiteral("Char"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(QString(self(o)->NameValueSeparator)); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->NameValueSeparator = firstChar(v); });
    cls->addProperty(
        QStringLiteral("StrictDelimiter"), QStringLiteral("Boolean"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(self(o)->StrictDelimiter); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->StrictDelimiter = v.toBool(); });
    cls->addProperty(
        QStringLiteral("Sorted"), QStringLiteral("Boolean"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(self(o)->Sorted); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) {
            self(o)->Sorted = v.toBool();
            // Switching it on sorts at once, because AddObject and Find search by halves from then
            // on. Switching it off leaves the current order.
            if (self(o)->Sorted)
                self(o)->Sort();
        });
    cls->addProperty(
        QStringLiteral("CaseSensitive"), QStringLiteral("Boolean"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(self(o)->CaseSensitive); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { self(o)->CaseSensitive = v.toBool(); });
    cls->addProperty(
        QStringLiteral("Duplicates"), QStringLiteral("Integer"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(qint64(self(o)->Duplicates)); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) {
            // Clamped to the three known settings: 7 becomes 2 and -1 becomes 0.
            self(o)->Duplicates = static_cast<int>(qBound<qint64>(qint64(0), v.toInt(), qint64(2)));
        });
    TScriptStringList::addListMembers(*cls);
    // The numbers must match the tests on Duplicates: AddObject checks for 0 and 2, Find for 1.
    e.AddConst(QStringLiteral("dupIgnore"), QStringLiteral("Integer"), TScriptValue(qint64(0)));
    e.AddConst(QStringLiteral("dupAccept"), QStringLiteral("Integer"), TScriptValue(qint64(1)));
    e.AddConst(QStringLiteral("dupError"), QStringLiteral("Integer"), TScriptValue(qint64(2)));
}
