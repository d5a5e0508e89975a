#pragma once
// Form definition files of script forms, in the window library's two forms:
// the binary filer stream ("TPF0", optionally behind a resource header) and
// the text form ("object Form1: TForm1 ... end"). Both are read into the same
// tree of components and their property values; building widgets from it is
// the script form builder's work. The readers check every length and count
// against the bytes that are there and limit nesting, so a damaged or hostile
// file is an error, never a read outside the buffer.
#include "KvError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A form file that cannot be read; the message says why ("Unsupported Type"
// for content that is no form file at all).
class EFormFileError : public KvError {
public:
    using KvError::KvError;
};

struct TFormFileProperty;

// A property value as the filer stores it.
struct TFormFileValue {
    enum Kind { Null, List, Integer, Float, String, Ident, False, True, Binary, Set, Nil, Collection };
    Kind Type = Null;
    qint64 Int = 0;
    double Number = 0;
    QString Text;                 // String, Ident
    QByteArray Bytes;             // Binary
    QStringList Names;            // Set
    QList<TFormFileValue> Items;  // List
    // Collection: one property list per item, in order.
    QList<QList<TFormFileProperty>> CollectionItems;

    bool operator==(const TFormFileValue &o) const;
    bool isBoolean() const { return Type == False || Type == True; }
};

struct TFormFileProperty {
    QString Name; // dotted for sub-objects: "Font.Name", "Properties.OnButtonClick"
    TFormFileValue Value;
    bool operator==(const TFormFileProperty &o) const { return Name == o.Name && Value == o.Value; }
};

struct TFormFileObject {
    QString ClassName;
    QString Name;
    bool Inherited = false;
    bool Inline = false;
    int ChildPos = -1;
    QList<TFormFileProperty> Properties;
    QList<TFormFileObject> Children;
    bool operator==(const TFormFileObject &o) const;
};

namespace FormFile {
enum class Kind { Unknown, Binary, Text, Utf8Text };

// The kind by the first bytes: 0xFF or "TPF0" binary; the words "object",
// "inherited" or "inline" text; the same behind a UTF-8 byte-order mark.
Kind Detect(const QByteArray &data);

// Reads a form file of any kind; EFormFileError "Unsupported Type" for
// unknown content, another EFormFileError for a damaged file.
TFormFileObject Read(const QByteArray &data);
// The same, filling `partial` as it reads: after an error it holds what was
// read before the damage.
void Read(const QByteArray &data, TFormFileObject &partial);
TFormFileObject ReadBinary(const QByteArray &data);
// Text in the window library's 8-bit form (characters beyond it written as
// #nnn) or in UTF-8 (a byte-order mark, or bytes that are valid UTF-8).
TFormFileObject ReadText(const QByteArray &data);

// The text form of a tree (the way the window library writes it), for
// messages and tests.
QString ToText(const TFormFileObject &object);

// Nesting that a file may use (objects, lists, collections together).
constexpr int MaxDepth = 64;
} // namespace FormFile
