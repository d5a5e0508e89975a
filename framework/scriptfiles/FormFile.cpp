/*
 * Reads component form files, binary or text, into a tree of TFormFileObject and writes such a
 * tree back as text. Detect looks at the first bytes and Read hands the data to BinaryReader or
 * TextReader; ReadBinary and ReadText go straight to one of them. Both readers are recursive
 * descents over one position that moves through the input, and they throw EFormFileError at the
 * first thing they cannot read. Components are filled in place, so the Read that takes the
 * caller's object leaves there what came before the damage. ToText walks the tree with objectText
 * and valueText in the syntax TextReader accepts.
 */
#include "FormFile.h"

#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <cstring>

// Only the member that belongs to the type is compared, so leftovers in the others do not matter.
bool TFormFileValue::operator==(const TFormFileValue &o) const
{
    if (Type != o.Type)
        return false;
    switch (Type) {
    case Integer: return Int == o.Int;
    // NaN never equals itself in C++; the second test lets two values that are both NaN count as
    // equal, so a tree holding one still equals its copy.
    case Float: return Number == o.Number || (std::isnan(Number) && std::isnan(o.Number));
    case String:
    case Ident: return Text == o.Text;
    case Binary: return Bytes == o.Bytes;
    case Set: return Names == o.Names;
    case List: return Items == o.Items;
    case Collection: return CollectionItems == o.CollectionItems;
    // False, True, Nil and Null are told apart by the type alone and carry no data to compare.
    default: return true;
    }
}

// The order of properties and children counts, and names are compared with regard to case, though
// the text reader matches its keywords without it.
bool TFormFileObject::operator==(const TFormFileObject &o) const
{
    return ClassName == o.ClassName && Name == o.Name && Inherited == o.Inherited && Inline == o.Inline
        && ChildPos == o.ChildPos && Properties == o.Properties && Children == o.Children;
}

namespace {
const char kUnsupported[] = "Unsupported Type";

[[noreturn]] void invalid(const QString &why)
{
    throw EFormFileError(QStringLiteral("Invalid stream format: %1").arg(why));
}

// 8-bit texts of the window library: UTF-8 when the bytes are valid UTF-8,
// else the Turkish Windows code page (Latin-1 where that is not available).
QString eightBit(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error rather than something
    // kept for a next call. That error is what sends the text on to the code page: the single byte
    // 0xFE is not valid UTF-8, but is "ş" in windows-1254.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    QStringDecoder turkish("windows-1254");
    if (turkish.isValid()) {
        s = turkish.decode(bytes);
        if (!turkish.hasError())
            return s;
    }
    // Latin-1 maps each byte to a character, so this last step cannot fail.
    return QString::fromLatin1(bytes);
}

// True when `word` stands at `at` as a whole word, without regard to case. `word` must be given in
// lower case letters, since only the data is folded.
bool startsWithWord(const QByteArray &data, qsizetype at, const char *word)
{
    const qsizetype n = qsizetype(std::strlen(word));
    if (data.size() < at + n)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data.at(at + i);
        // Setting bit 0x20 turns an ASCII capital into its small letter: 'O' is 0x4F and becomes
        // 0x6F, 'o'.
        if ((c | 0x20) != word[i])
            return false;
    }
    // The word must end with the data or before a character that is no letter or digit, so
    // "objects" is not taken for "object".
    return data.size() == at + n || !std::isalnum(static_cast<unsigned char>(data.at(at + n)));
}

// --- binary ---------------------------------------------------------------

enum ValueType : quint8 {
    // The position in this list is the byte in the file: vaNull is 0, vaList 1, vaInt8 2, up to
    // vaDouble at 21. Inserting or reordering entries would make the reader misread each value
    // behind the change.
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary, vaSet,
    vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String, vaDouble
};

// Keeps a reference to the bytes, which must outlive the reader. Everything is fetched through
// peek, byte, fixed and bytes, which call need first, so a short file ends in an exception and not
// in a read past the end.
class BinaryReader {
public:
    explicit BinaryReader(const QByteArray &data) : FData(data) {}

    void run(TFormFileObject &root)
    {
        // A leading 0xFF means the form is wrapped as a resource; its header is skipped and the
        // signature must follow. On empty data peek already throws.
        if (peek() == 0xFF)
            skipResourceHeader();
        if (FData.size() - FPos < 4 || std::memcmp(FData.constData() + FPos, "TPF0", 4) != 0)
            invalid(QStringLiteral("the filer signature is missing"));
        FPos += 4;
        component(0, root);
    }

private:
    const QByteArray &FData;
    qsizetype FPos = 0;

    void need(qsizetype n) const
    {
        // Compared by subtraction, because FPos + n could overflow for a huge length taken from
        // the file.
        if (n < 0 || FData.size() - FPos < n)
            invalid(QStringLiteral("the file ends inside an entry at byte %1").arg(FPos));
    }
    quint8 peek() const
    {
        need(1);
        return quint8(FData.at(FPos));
    }
    quint8 byte()
    {
        const quint8 b = peek();
        ++FPos;
        return b;
    }
    template <class T>
    T fixed()
    {
        need(sizeof(T));
        T v;
        // Copied rather than read through a cast pointer, since FPos can be at any alignment.
        std::memcpy(&v, FData.constData() + FPos, sizeof(T));
        FPos += sizeof(T);
        return v; // the filer writes little-endian, as this platform is
    }
    QByteArray bytes(qsizetype n)
    {
        need(n);
        QByteArray b = FData.mid(FPos, n);
        FPos += n;
        return b;
    }
    // One length byte, then that many bytes of text, so at most 255. A zero byte is therefore an
    // empty string, which is how lists of names and properties end.
    QString shortString() { return eightBit(bytes(byte())); }
    qsizetype length32()
    {
        // The length is signed in the file. A negative one is refused here, with the position of
        // its first byte, before a caller can multiply it or allocate by it.
        const qint32 n = fixed<qint32>();
        if (n < 0)
            invalid(QStringLiteral("a negative length at byte %1").arg(FPos - 4));
        return n;
    }

    void skipResourceHeader()
    {
        ++FPos;              // 0xFF: the resource type is a number
        fixed<quint16>();    // RT_RCDATA
        for (;;) {           // the resource name, up to its zero
            if (byte() == 0)
                break;
        }
        fixed<quint16>();    // memory flags
        const qsizetype size = length32();
        // The size is used only to check that the wrapped form is all there; the position stays at
        // its first byte, where run expects the signature.
        need(size);
    }

    // Reads an integer with its type byte in front, for places where no other value may stand: a
    // child position or a collection item's order.
    qint64 integer()
    {
        switch (byte()) {
        case vaInt8: return fixed<qint8>();
        case vaInt16: return fixed<qint16>();
        case vaInt32: return fixed<qint32>();
        case vaInt64: return fixed<qint64>();
        default: invalid(QStringLiteral("an integer was expected at byte %1").arg(FPos - 1));
        }
    }

    // The 80-bit extended format of the x87, as the filer stores floats.
    static double extended(const unsigned char *b)
    {
        quint64 mantissa;
        std::memcpy(&mantissa, b, 8);
        // The exponent is the low 15 bits of the last two bytes, the top bit is the sign, and the
        // mantissa carries its leading 1 explicitly. For 1.0 the exponent is 16383 and the
        // mantissa 2^63, so ldexp gets 2^63 and -63 and returns 1.
        const int exponent = ((b[9] & 0x7F) << 8) | b[8];
        const bool negative = b[9] & 0x80;
        double v;
        if (exponent == 0 && mantissa == 0)
            v = 0;
        else if (exponent == 0x7FFF)
            v = (mantissa << 1) == 0 ? INFINITY : NAN;
        else
            v = std::ldexp(double(mantissa), exponent - 16383 - 63);
        return negative ? -v : v;
    }

    TFormFileValue value(int depth)
    {
        // Component and value nesting share one count, as properties passes its component's depth
        // on. This bounds the recursion, so a crafted or damaged file cannot exhaust the stack.
        if (depth > FormFile::MaxDepth)
            invalid(QStringLiteral("values nested too deeply"));
        TFormFileValue v;
        // Kept so that the error for an unknown type can name the type byte itself.
        const qsizetype at = FPos;
        switch (byte()) {
        case vaList:
            v.Type = TFormFileValue::List;
            // A zero byte ends the list, so a Null value can never be an element. The increment
            // after the loop steps over that byte, which peek left in place.
            while (peek() != vaNull)
                v.Items.append(value(depth + 1));
            ++FPos;
            break;
        case vaInt8: v.Type = TFormFileValue::Integer; v.Int = fixed<qint8>(); break;
        case vaInt16: v.Type = TFormFileValue::Integer; v.Int = fixed<qint16>(); break;
        case vaInt32: v.Type = TFormFileValue::Integer; v.Int = fixed<qint32>(); break;
        case vaInt64: v.Type = TFormFileValue::Integer; v.Int = fixed<qint64>(); break;
        case vaExtended: {
            const QByteArray b = bytes(10);
            v.Type = TFormFileValue::Float;
            v.Number = extended(reinterpret_cast<const unsigned char *>(b.constData()));
            break;
        }
        case vaSingle: v.Type = TFormFileValue::Float; v.Number = fixed<float>(); break;
        case vaDouble:
        case vaDate: v.Type = TFormFileValue::Float; v.Number = fixed<double>(); break;
        // Currency is a 64-bit integer counting ten-thousandths: 125000 is 12.5. Like single,
        // double, date and extended it becomes a plain Float, and the stored kind is not kept.
        case vaCurrency: v.Type = TFormFileValue::Float; v.Number = double(fixed<qint64>()) / 10000.0; break;
        case vaString: v.Type = TFormFileValue::String; v.Text = shortString(); break;
        case vaLString: v.Type = TFormFileValue::String; v.Text = eightBit(bytes(length32())); break;
        case vaUTF8String: v.Type = TFormFileValue::String; v.Text = QString::fromUtf8(bytes(length32())); break;
        case vaWString: {
            // The length counts UTF-16 units of two bytes each, not bytes.
            const qsizetype chars = length32();
            if (chars > (FData.size() - FPos) / 2)
                need(chars * 2); // reports the short file without overflowing
            const QByteArray b = bytes(chars * 2);
            v.Type = TFormFileValue::String;
            v.Text = QString(chars, Qt::Uninitialized);
            std::memcpy(v.Text.data(), b.constData(), size_t(chars) * 2);
            break;
        }
        case vaIdent: v.Type = TFormFileValue::Ident; v.Text = shortString(); break;
        case vaFalse: v.Type = TFormFileValue::False; break;
        case vaTrue: v.Type = TFormFileValue::True; break;
        case vaNil: v.Type = TFormFileValue::Nil; break;
        case vaNull: v.Type = TFormFileValue::Null; break;
        case vaBinary: v.Type = TFormFileValue::Binary; v.Bytes = bytes(length32()); break;
        case vaSet:
            v.Type = TFormFileValue::Set;
            // The names follow each other without a count and an empty one closes the set: the
            // bytes 6, "akLeft", 0 give a set with one name.
            for (QString s = shortString(); !s.isEmpty(); s = shortString())
                v.Names << s;
            break;
        case vaCollection:
            v.Type = TFormFileValue::Collection;
            while (peek() != vaNull) {
                // An item is an optional integer, a vaList byte and properties up to a zero byte,
                // which properties() consumes. The zero seen by the loop is thus the one that ends
                // the whole collection.
                const quint8 next = peek();
                if (next == vaInt8 || next == vaInt16 || next == vaInt32)
                    integer(); // the item's order, which the reader does not need
                if (byte() != vaList)
                    invalid(QStringLiteral("a collection item was expected at byte %1").arg(FPos - 1));
                v.CollectionItems.append(QList<TFormFileProperty>());
                properties(depth + 1, v.CollectionItems.back());
            }
            ++FPos;
            break;
        default: invalid(QStringLiteral("unknown value type %1 at byte %2").arg(quint8(FData.at(at))).arg(at));
        }
        return v;
    }

    void properties(int depth, QList<TFormFileProperty> &list)
    {
        // A zero byte here is an empty property name and ends the list. A property is appended
        // only once its value is complete, so damage inside a value drops that property but keeps
        // the ones before it.
        while (peek() != 0) {
            TFormFileProperty p;
            p.Name = shortString();
            p.Value = value(depth);
            list.append(std::move(p));
        }
        ++FPos;
    }

    // Fills `o` as it reads, so that a damaged file leaves what was read before the damage.
    void component(int depth, TFormFileObject &o)
    {
        if (depth > FormFile::MaxDepth)
            invalid(QStringLiteral("components nested too deeply"));
        // A byte from 0xF0 up is a flag prefix; anything lower is already the length of the class
        // name. Bit 1 is inherited, bit 2 says a child position follows, bit 4 is inline: 0xF3 is
        // an inherited component with a position.
        if ((peek() & 0xF0) == 0xF0) {
            const quint8 flags = byte() & 0x0F;
            o.Inherited = flags & 1;
            o.Inline = flags & 4;
            if (flags & 2) {
                const qint64 pos = integer();
                // The position may come as a 64-bit value and must fit an int. Negative ones
                // become -1, which objectText does not write.
                o.ChildPos = int(std::clamp<qint64>(pos, -1, qint64(1) << 30));
            }
        }
        o.ClassName = shortString();
        if (o.ClassName.isEmpty())
            invalid(QStringLiteral("a component without a class name at byte %1").arg(FPos - 1));
        o.Name = shortString();
        properties(depth, o.Properties);
        while (peek() != 0) {
            // The child is put into the tree before it is read, so a failure inside it keeps its
            // finished part. The reference stays valid because this list does not grow until
            // component returns.
            o.Children.append(TFormFileObject());
            component(depth + 1, o.Children.back());
        }
        ++FPos;
    }
};

// --- text -------------------------------------------------------------------

class TextReader {
public:
    explicit TextReader(const QString &text) : FText(text) {}

    // Only blanks may follow the closing "end" of the root; a second object is an error.
    void run(TFormFileObject &root)
    {
        skipBlanks();
        object(0, root);
        skipBlanks();
        if (FPos < FText.size())
            fail(QStringLiteral("Text after the end of the form"));
    }

private:
    const QString &FText;
    qsizetype FPos = 0;
    int FLine = 1;

    [[noreturn]] void fail(const QString &what) const
    {
        throw EFormFileError(QStringLiteral("Line %1: %2").arg(FLine).arg(what));
    }
    // Past the end this gives a null character, which matches nothing the reader looks for, so
    // looking ahead needs no bounds check of its own.
    QChar at(qsizetype i) const { return i < FText.size() ? FText.at(i) : QChar(); }
    QChar cur() const { return at(FPos); }
    // The only place that counts lines. No other step passes a line break, since strings refuse
    // them, so whoever moves FPos back over blanks must restore FLine too. A byte order mark
    // counts as a blank.
    void skipBlanks()
    {
        while (FPos < FText.size()) {
            const QChar c = FText.at(FPos);
            if (c == u'\n')
                ++FLine;
            if (!c.isSpace() && c != QChar(0xFEFF))
                break;
            ++FPos;
        }
    }
    static bool identStart(QChar c) { return c == u'_' || c.isLetter(); }
    static bool identChar(QChar c) { return identStart(c) || c.isDigit(); }
    QString identifier(bool dotted = false)
    {
        skipBlanks();
        if (!identStart(cur()))
            fail(QStringLiteral("Identifier expected"));
        const qsizetype start = FPos;
        // With `dotted` a dot belongs to the name only when a new name part follows, so
        // "Font.Name" is one identifier.
        while (FPos < FText.size() && (identChar(cur()) || (dotted && cur() == u'.' && identStart(at(FPos + 1)))))
            ++FPos;
        return FText.mid(start, FPos - start);
    }
    // Consumes `w` and returns true only if it stands here as a whole word in any case; "endpoint"
    // is no "end". On false the blanks before it have still been skipped.
    bool word(const char *w)
    {
        skipBlanks();
        const qsizetype n = qsizetype(std::strlen(w));
        if (FText.size() - FPos < n)
            return false;
        if (QStringView(FText).mid(FPos, n).compare(QLatin1String(w), Qt::CaseInsensitive) != 0)
            return false;
        if (identChar(at(FPos + n)))
            return false;
        FPos += n;
        return true;
    }
    void expect(QChar c, const char *what)
    {
        skipBlanks();
        if (cur() != c)
            fail(QString::fromLatin1(what));
        ++FPos;
    }

    void object(int depth, TFormFileObject &o)
    {
        if (depth > FormFile::MaxDepth)
            fail(QStringLiteral("Components nested too deeply"));
        if (word("inherited"))
            o.Inherited = true;
        else if (word("inline"))
            o.Inline = true;
        else if (!word("object"))
            fail(QStringLiteral("'object' expected"));
        // The first name is the component's name only if a colon follows: "Button1: TButton" gives
        // both, "TButton" alone is a class without a name.
        const QString first = identifier();
        skipBlanks();
        if (cur() == u':') {
            ++FPos;
            o.Name = first;
            o.ClassName = identifier();
        } else {
            o.ClassName = first;
        }
        skipBlanks();
        if (cur() == u'[') {
            ++FPos;
            skipBlanks();
            o.ChildPos = int(std::clamp<qint64>(integerLiteral(), -1, qint64(1) << 30));
            expect(u']', "']' expected");
        }
        for (;;) {
            skipBlanks();
            if (FPos >= FText.size())
                fail(QStringLiteral("'end' expected"));
            if (word("end"))
                return;
            // The keyword is only looked at here. The position goes back so that the nested call
            // reads it again and sets Inherited or Inline from it. As word wants whole words, a
            // property called ObjectCount is not mistaken for a child.
            const qsizetype save = FPos;
            const int saveLine = FLine;
            if (word("object") || word("inherited") || word("inline")) {
                FPos = save;
                FLine = saveLine;
                o.Children.append(TFormFileObject());
                object(depth + 1, o.Children.back());
                continue;
            }
            o.Properties.append(property(depth));
        }
    }

    TFormFileProperty property(int depth)
    {
        TFormFileProperty p;
        p.Name = identifier(true);
        expect(u'=', "'=' expected");
        p.Value = value(depth);
        return p;
    }

    // Expects the position on the sign or first digit, without blanks before it. "$1F" gives 31
    // and "-$10" gives -16. No digits, or a number beyond 64 bits, leaves `ok` false and fails.
    qint64 integerLiteral()
    {
        bool neg = false;
        if (cur() == u'-' || cur() == u'+') {
            neg = cur() == u'-';
            ++FPos;
        }
        const qsizetype start = FPos;
        bool ok = false;
        qint64 v = 0;
        if (cur() == u'$') {
            ++FPos;
            while (FPos < FText.size() && isxdigit(cur().toLatin1()))
                ++FPos;
            v = FText.mid(start + 1, FPos - start - 1).toLongLong(&ok, 16);
        } else {
            while (FPos < FText.size() && cur().isDigit() && cur().unicode() < 128)
                ++FPos;
            v = FText.mid(start, FPos - start).toLongLong(&ok, 10);
        }
        if (!ok)
            fail(QStringLiteral("Integer expected"));
        return neg ? -v : v;
    }

    TFormFileValue number()
    {
        const qsizetype start = FPos;
        TFormFileValue v;
        if (cur() == u'-' || cur() == u'+')
            ++FPos;
        if (cur() == u'$') {
            // Back to the sign, since integerLiteral handles it together with the hex digits.
            FPos = start;
            v.Type = TFormFileValue::Integer;
            v.Int = integerLiteral();
            return v;
        }
        qsizetype i = FPos;
        while (i < FText.size() && FText.at(i).unicode() < 128 && FText.at(i).isDigit())
            ++i;
        bool isFloat = false;
        // A dot or an "e" is part of the number only if digits follow (after an optional sign for
        // the exponent). `i` runs ahead and FPos moves only once the end is known.
        if (at(i) == u'.' && at(i + 1).isDigit()) {
            isFloat = true;
            for (++i; i < FText.size() && FText.at(i).unicode() < 128 && FText.at(i).isDigit(); ++i) {
            }
        }
        if (at(i) == u'e' || at(i) == u'E') {
            qsizetype j = i + 1;
            if (at(j) == u'+' || at(j) == u'-')
                ++j;
            if (at(j).isDigit()) {
                isFloat = true;
                for (i = j; i < FText.size() && FText.at(i).unicode() < 128 && FText.at(i).isDigit(); ++i) {
                }
            }
        }
        const QString text = FText.mid(start, i - start);
        FPos = i;
        // a trailing s, c or d marks a single, currency or date value
        const QChar suffix = cur().toLower();
        // The suffix makes even a whole number a Float: "12c" is 12.0. It is left out of `text`,
        // and the number is not scaled as currency is in the binary form.
        if (suffix == u's' || suffix == u'c' || suffix == u'd') {
            ++FPos;
            isFloat = true;
        }
        bool ok = false;
        if (isFloat) {
            v.Type = TFormFileValue::Float;
            v.Number = text.toDouble(&ok);
        } else {
            v.Type = TFormFileValue::Integer;
            v.Int = text.toLongLong(&ok);
        }
        if (!ok)
            fail(QStringLiteral("Invalid number: %1").arg(text.left(40)));
        return v;
    }

    // 'text'#13#10'more' + 'continued'
    QString stringLiteral()
    {
        // Joins quoted parts and character codes until neither follows: 'It''s'#13 becomes "It's"
        // and a carriage return. The caller has made sure that the first character is a quote or
        // "#".
        QString out;
        for (;;) {
            if (cur() == u'\'') {
                ++FPos;
                for (;;) {
                    // A quoted part must close on its own line; line breaks inside a text are
                    // written as #13#10.
                    if (FPos >= FText.size() || cur() == u'\n' || cur() == u'\r')
                        fail(QStringLiteral("Unterminated string"));
                    if (cur() == u'\'') {
                        if (at(FPos + 1) == u'\'') {
                            out += u'\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    out += cur();
                    ++FPos;
                }
            } else if (cur() == u'#') {
                ++FPos;
                const qint64 code = integerLiteral();
                // A code is one UTF-16 unit, so a character above 0xFFFF is written as two codes
                // in a row.
                if (code < 0 || code > 0xFFFF)
                    fail(QStringLiteral("Invalid character code"));
                out += QChar(char16_t(code));
            } else {
                break;
            }
            if (cur() == u'\'' || cur() == u'#')
                continue; // 'a'#13'b': parts written together are one text
            // A "+" may stand on the next line, so blanks are skipped to look for it. Without one
            // both position and line are restored; otherwise the next skipBlanks would go on from
            // a place this text does not own.
            const qsizetype save = FPos;
            const int saveLine = FLine;
            skipBlanks();
            if (cur() != u'+') {
                FPos = save;
                FLine = saveLine;
                break;
            }
            ++FPos;
            skipBlanks();
            if (cur() != u'\'' && cur() != u'#')
                fail(QStringLiteral("String expected"));
        }
        return out;
    }

    TFormFileValue value(int depth)
    {
        if (depth > FormFile::MaxDepth)
            fail(QStringLiteral("Values nested too deeply"));
        skipBlanks();
        TFormFileValue v;
        // The first character alone decides the kind of value; True, False and nil are sorted out
        // from other identifiers afterwards.
        const QChar c = cur();
        if (c == u'\'' || c == u'#') {
            v.Type = TFormFileValue::String;
            v.Text = stringLiteral();
        } else if (c == u'-' || c == u'+' || c == u'$' || (c.isDigit() && c.unicode() < 128)) {
            v = number();
        } else if (c == u'[') {
            ++FPos;
            v.Type = TFormFileValue::Set;
            skipBlanks();
            while (cur() != u']') {
                // At the end of the text identifier() fails, so an unclosed set cannot loop
                // forever.
                v.Names << identifier();
                skipBlanks();
                if (cur() == u',')
                    ++FPos;
                else if (cur() != u']')
                    fail(QStringLiteral("']' expected"));
                skipBlanks();
            }
            ++FPos;
        } else if (c == u'(') {
            ++FPos;
            v.Type = TFormFileValue::List;
            for (;;) {
                skipBlanks();
                if (FPos >= FText.size())
                    fail(QStringLiteral("')' expected"));
                if (cur() == u')') {
                    ++FPos;
                    break;
                }
                // Elements are separated by blanks only, without commas.
                v.Items.append(value(depth + 1));
            }
        } else if (c == u'{') {
            ++FPos;
            v.Type = TFormFileValue::Binary;
            QByteArray hex;
            for (;;) {
                skipBlanks();
                if (FPos >= FText.size())
                    fail(QStringLiteral("'}' expected"));
                if (cur() == u'}') {
                    ++FPos;
                    break;
                }
                if (!isxdigit(cur().toLatin1()))
                    fail(QStringLiteral("Invalid binary value"));
                hex += cur().toLatin1();
                ++FPos;
            }
            // Digits are collected across blanks and line breaks, and two make one byte, so an odd
            // count is refused.
            if (hex.size() % 2)
                fail(QStringLiteral("Invalid binary value"));
            v.Bytes = QByteArray::fromHex(hex);
        } else if (c == u'<') {
            ++FPos;
            v.Type = TFormFileValue::Collection;
            for (;;) {
                skipBlanks();
                if (FPos >= FText.size())
                    fail(QStringLiteral("'>' expected"));
                if (cur() == u'>') {
                    ++FPos;
                    break;
                }
                if (!word("item"))
                    fail(QStringLiteral("'item' expected"));
                skipBlanks();
                if (cur() == u'[') { // the item's order
                    ++FPos;
                    skipBlanks();
                    integerLiteral();
                    expect(u']', "']' expected");
                }
                QList<TFormFileProperty> props;
                while (!word("end")) {
                    skipBlanks();
                    if (FPos >= FText.size())
                        fail(QStringLiteral("'end' expected"));
                    // Nested one level deeper, so collections inside collections run into the same
                    // depth limit as lists.
                    props.append(property(depth + 1));
                }
                v.CollectionItems.append(props);
            }
        } else if (identStart(c)) {
            const QString id = identifier(true);
            if (id.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                v.Type = TFormFileValue::True;
            else if (id.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                v.Type = TFormFileValue::False;
            else if (id.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
                v.Type = TFormFileValue::Nil;
            else {
                v.Type = TFormFileValue::Ident;
                v.Text = id;
            }
        } else {
            fail(QStringLiteral("Invalid property value"));
        }
        return v;
    }
};

// The reverse of stringLiteral. Printable ASCII goes between quotes and everything else becomes a
// # code, so the result is plain ASCII whatever the text: a, CR, LF, b gives 'a'#13#10'b'. `open`
// tells whether a quote still has to be closed.
QString quoted(const QString &s)
{
    if (s.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool open = false;
    for (QChar c : s) {
        if (c.unicode() >= 32 && c.unicode() < 127) {
            if (!open)
                out += u'\'';
            open = true;
            out += c == u'\'' ? QStringLiteral("''") : QString(c);
        } else {
            if (open)
                out += u'\'';
            open = false;
            out += u'#' + QString::number(c.unicode());
        }
    }
    if (open)
        out += u'\'';
    return out;
}

// `indent` is that of the line the value starts on; elements go on new lines two blanks deeper. No
// line break is added at the end, that is left to the caller.
void valueText(const TFormFileValue &v, const QString &indent, QString &out)
{
    switch (v.Type) {
    case TFormFileValue::Integer: out += QString::number(v.Int); break;
    case TFormFileValue::Float: {
        // a float is written so that it reads as a float again, never as an integer
        QString n = QString::number(v.Number, 'g', 17);
        // Seventeen digits are enough to get the same double back. 2 prints as "2" and becomes
        // "2.0", while 1e+20 already shows its kind; the n and i tests keep "nan" and "inf" from
        // getting a ".0".
        if (!n.contains(u'.') && !n.contains(u'e') && !n.contains(u'n') && !n.contains(u'i'))
            n += QStringLiteral(".0");
        out += n;
        break;
    }
    case TFormFileValue::String: out += quoted(v.Text); break;
    case TFormFileValue::Ident: out += v.Text; break;
    case TFormFileValue::False: out += QStringLiteral("False"); break;
    case TFormFileValue::True: out += QStringLiteral("True"); break;
    case TFormFileValue::Nil: out += QStringLiteral("nil"); break;
    case TFormFileValue::Null: out += QStringLiteral("Null"); break;
    case TFormFileValue::Set: out += u'[' + v.Names.join(QStringLiteral(", ")) + u']'; break;
    case TFormFileValue::Binary: out += u'{' + QString::fromLatin1(v.Bytes.toHex().toUpper()) + u'}'; break;
    case TFormFileValue::List:
        out += u'(';
        for (const TFormFileValue &i : v.Items) {
            out += u'\n' + indent + QStringLiteral("  ");
            valueText(i, indent + QStringLiteral("  "), out);
        }
        out += u')';
        break;
    case TFormFileValue::Collection:
        out += u'<';
        for (const auto &item : v.CollectionItems) {
            // The item's order is not kept by either reader, so items are written without one.
            out += u'\n' + indent + QStringLiteral("  item");
            for (const TFormFileProperty &p : item) {
                out += u'\n' + indent + QStringLiteral("    ") + p.Name + QStringLiteral(" = ");
                valueText(p.Value, indent + QStringLiteral("    "), out);
            }
            out += u'\n' + indent + QStringLiteral("  end");
        }
        out += u'>';
        break;
    }
}

void objectText(const TFormFileObject &o, const QString &indent, QString &out)
{
    // The text has room for one keyword only, so a component that is both inherited and inline is
    // written as inherited.
    out += indent + (o.Inherited ? QStringLiteral("inherited ") : o.Inline ? QStringLiteral("inline ") : QStringLiteral("object "));
    out += o.Name.isEmpty() ? o.ClassName : o.Name + QStringLiteral(": ") + o.ClassName;
    if (o.ChildPos >= 0)
        out += QStringLiteral(" [%1]").arg(o.ChildPos);
    out += u'\n';
    for (const TFormFileProperty &p : o.Properties) {
        out += indent + QStringLiteral("  ") + p.Name + QStringLiteral(" = ");
        valueText(p.Value, indent + QStringLiteral("  "), out);
        out += u'\n';
    }
    for (const TFormFileObject &c : o.Children)
        objectText(c, indent + QStringLiteral("  "), out);
    out += indent + QStringLiteral("end\n");
}
} // namespace

namespace FormFile {
// Judges by the start only; a file may be recognised here and still fail in its reader. Text is
// Utf8Text only with a byte order mark, though unmarked text may well be UTF-8 too.
Kind Detect(const QByteArray &data)
{
    if (data.isEmpty())
        return Kind::Unknown;
    if (quint8(data.at(0)) == 0xFF || data.startsWith("TPF0"))
        return Kind::Binary;
    qsizetype at = 0;
    bool bom = false;
    if (data.startsWith("\xEF\xBB\xBF")) {
        at = 3;
        bom = true;
    }
    while (at < data.size() && (data.at(at) == ' ' || data.at(at) == '\t' || data.at(at) == '\r' || data.at(at) == '\n'))
        ++at;
    if (startsWithWord(data, at, "object") || startsWithWord(data, at, "inherited") || startsWithWord(data, at, "inline"))
        return bom ? Kind::Utf8Text : Kind::Text;
    return Kind::Unknown;
}

// `partial` should come in empty, as the readers append to its lists and set flags only when they
// find them. After an exception it holds the components and properties finished before the error.
void Read(const QByteArray &data, TFormFileObject &partial)
{
    switch (Detect(data)) {
    case Kind::Binary: BinaryReader(data).run(partial); return;
    case Kind::Text:
    case Kind::Utf8Text: {
        const QByteArray body = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
        const QString text = eightBit(body);
        TextReader(text).run(partial);
        return;
    }
    case Kind::Unknown: break;
    }
    throw EFormFileError(QString::fromLatin1(kUnsupported));
}

TFormFileObject Read(const QByteArray &data)
{
    TFormFileObject o;
    Read(data, o);
    return o;
}

// Without Detect, data of another kind fails with the reader's own message about the signature,
// and nothing read before an error reaches the caller.
TFormFileObject ReadBinary(const QByteArray &data)
{
    TFormFileObject o;
    BinaryReader(data).run(o);
    return o;
}

TFormFileObject ReadText(const QByteArray &data)
{
    const QByteArray body = data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data;
    const QString text = eightBit(body);
    TFormFileObject o;
    TextReader(text).run(o);
    return o;
}

// The root starts without indent, and each object ends its own "end" line, so the text closes with
// a line break.
QString ToText(const TFormFileObject &object)
{
    QString out;
    objectText(object, QString(), out);
    return out;
}
} // namespace FormFile
