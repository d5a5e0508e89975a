// The form-file readers: the binary filer stream and the text form give the
// same tree; damaged input of every kind is an error, never a read outside
// the bytes.
#include "FormFile.h"
#include "FormFileSamples.h"
#include "TestSupport.h"

namespace {

using FormFileSamples::Bin;

// Reads form files given as bytes, from the samples or built by hand, and compares the resulting
// trees, single values or error messages. This lookup serves the value checks: it takes the first
// property whose whole name matches exactly, so "Font.Style" is one name and not a path. It
// returns null when there is none, and callers use the result at once. The pointer leads into the
// object's own list, so the object must stay alive and unchanged while it is used.
const TFormFileProperty *prop(const TFormFileObject &o, const char *name)
{
    for (const TFormFileProperty &p : o.Properties)
        if (p.Name == QLatin1String(name))
            return &p;
    return nullptr;
}

TEST(FormFile, KindsByTheirFirstBytes)
{
    using K = FormFile::Kind;
    // Leading blanks and the case of the keyword do not matter, but the keyword must be a whole
    // word: "objects" is Unknown. A UTF-8 byte-order mark in front makes a kind of its own, and
    // empty input is Unknown rather than an error.
    const struct {
        QByteArray data;
        K kind;
    } cases[] = {
        {FormFileSamples::binary(), K::Binary},
        {FormFileSamples::binaryWithResourceHeader(), K::Binary},
        {FormFileSamples::text(), K::Text},
        {QByteArray("  inherited Form2: TForm2\nend"), K::Text},
        {QByteArray("INLINE Frame1: TFrame1\nend"), K::Text},
        {QByteArray("\xEF\xBB\xBFobject A: TForm\nend"), K::Utf8Text},
        {QByteArray("objects A: TForm"), K::Unknown},
        {QByteArray("<?xml version=\"1.0\"?>"), K::Unknown},
        {QByteArray(), K::Unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(int(FormFile::Detect(c.data)), int(c.kind)) << c.data.left(20).toStdString();
    // The try block stands in for EXPECT_THROW because the message is compared too; ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
        FormFile::Read("PK\x03\x04 not a form");
        ADD_FAILURE() << "read unknown content";
    } catch (const EFormFileError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unsupported Type"));
    }
}

TEST(FormFile, TextAndBinaryGiveTheSameTree)
{
    const TFormFileObject fromText = FormFile::Read(FormFileSamples::text());
    const TFormFileObject fromBinary = FormFile::Read(FormFileSamples::binary());
    const TFormFileObject fromResource = FormFile::Read(FormFileSamples::binaryWithResourceHeader());
    EXPECT_EQ(fromText, fromBinary) << FormFile::ToText(fromText) << "\n---\n" << FormFile::ToText(fromBinary);
    // Equality with the plain binary form shows that the resource header leaves no trace in the
    // tree.
    EXPECT_EQ(fromBinary, fromResource);

    EXPECT_EQ(fromText.ClassName, QStringLiteral("TMusteriForm"));
    EXPECT_EQ(fromText.Name, QStringLiteral("MusteriForm"));
    EXPECT_EQ(prop(fromText, "Caption")->Value.Text, QString::fromUtf8("Müşteri Seçimi"));
    EXPECT_EQ(prop(fromText, "Font.Style")->Value.Names, QStringList{QStringLiteral("fsBold")});
    // An assertion that ends the test, because the lines below index the children up to 5 and
    // would otherwise read outside the list.
    ASSERT_EQ(fromText.Children.size(), 7);
    const TFormFileObject &edit = fromText.Children[1];
    EXPECT_EQ(prop(edit, "Text")->Value.Text, QString::fromUtf8("ilk değer")); // '+' joins the lines
    const TFormFileObject &buttonEdit = fromText.Children[2];
    const TFormFileValue &buttons = prop(buttonEdit, "Properties.Buttons")->Value;
    ASSERT_EQ(buttons.Type, TFormFileValue::Collection);
    ASSERT_EQ(buttons.CollectionItems.size(), 1);
    // A collection item is a bare list of properties, so [0][1] is the second property of the
    // first item.
    EXPECT_EQ(buttons.CollectionItems[0][1].Value.Text, QStringLiteral("bkEllipsis"));
    EXPECT_EQ(prop(fromText.Children[3], "Items.Strings")->Value.Items.size(), 2);
    EXPECT_EQ(fromText.Children[5].Children.size(), 2); // the panel's memo and check box

    // the text written back reads as the same tree
    EXPECT_EQ(FormFile::ReadText(FormFile::ToText(fromBinary).toUtf8()), fromBinary);
}

TEST(FormFile, ValuesOfEveryKind)
{
    const TFormFileObject o = FormFile::ReadText(
        "object F: TForm\n"
        "  A = -12\n  B = $1F\n  C = 1.5\n  D = 2.5E3\n  E = 12.3400c\n  G = 'it''s'#13#10\n"
        "  H = {0A0B FF}\n  I = nil\n  J = False\n  K = []\n  L = ()\n  M = <>\n"
        "  N = clBtnFace\n  O = #350'ablon'\n"
        "  object X: TLabel [2]\n  end\n"
        "end");
    EXPECT_EQ(prop(o, "A")->Value.Int, -12);
    // A dollar sign marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(prop(o, "B")->Value.Int, 31);
    EXPECT_DOUBLE_EQ(prop(o, "C")->Value.Number, 1.5);
    EXPECT_DOUBLE_EQ(prop(o, "D")->Value.Number, 2500);
    // The trailing c marks a currency value; it is dropped and the rest is read as a number.
    EXPECT_DOUBLE_EQ(prop(o, "E")->Value.Number, 12.34);
    EXPECT_EQ(prop(o, "G")->Value.Text, QStringLiteral("it's\r\n"));
    EXPECT_EQ(prop(o, "H")->Value.Bytes, QByteArray("\x0A\x0B\xFF", 3));
    EXPECT_EQ(prop(o, "I")->Value.Type, TFormFileValue::Nil);
    EXPECT_EQ(prop(o, "J")->Value.Type, TFormFileValue::False);
    EXPECT_EQ(prop(o, "N")->Value.Text, QStringLiteral("clBtnFace"));
    // Character codes and quoted pieces join without a '+': 350 is 0x15E, the letter Ş, put before
    // 'ablon'.
    EXPECT_EQ(prop(o, "O")->Value.Text, QString::fromUtf8("Şablon"));
    // The number in square brackets after the class is kept as the child's position, although X is
    // the only child and has index 0 in the list.
    EXPECT_EQ(o.Children.at(0).ChildPos, 2);

    // the x87 extended float of the binary form, and 64-bit integers
    Bin b;
    b.bytes.append("TPF0");
    b.shortStr("TForm").shortStr("F");
    // 1.5 as 80-bit extended: mantissa 0xC000000000000000, exponent 0x3FFF
    b.prop("X").raw({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F});
    // After the type byte the 1 stands fifth of eight bytes, worth 256^4, a value that 32 bits
    // cannot hold.
    b.prop("Y").raw({19, 0, 0, 0, 0, 1, 0, 0, 0}); // 2^32
    // Currency counts ten-thousandths: the bytes 10 27 are 0x2710, or 10000, which is 1.0.
    b.prop("Z").raw({16, 0x10, 0x27, 0, 0, 0, 0, 0, 0}); // currency 1.0
    // The first end closes the property list, the second the list of children.
    b.end().end();
    const TFormFileObject bin = FormFile::ReadBinary(b.bytes);
    EXPECT_DOUBLE_EQ(prop(bin, "X")->Value.Number, 1.5);
    EXPECT_EQ(prop(bin, "Y")->Value.Int, qint64(1) << 32);
    EXPECT_DOUBLE_EQ(prop(bin, "Z")->Value.Number, 1.0);
}

TEST(FormFile, DamagedBinaryFormsAreErrors)
{
    const QByteArray good = FormFileSamples::binaryWithResourceHeader();
    // every cut of the file ends inside an entry
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_THROW(FormFile::ReadBinary(good.left(n)), EFormFileError) << n;
    // lengths that point past the end, and unknown value types
    QByteArray longString = FormFileSamples::binary();
    const qsizetype at = longString.indexOf("Caption") + 7; // the caption's wide-string value
    // The seven letters of "Caption" are followed by the type byte at `at`, then by a four-byte
    // length. With its low byte first it becomes 0x7FFFFFFF, a count whose double no longer fits
    // in 32 bits.
    longString[at + 1] = char(0xFF);
    longString[at + 2] = char(0xFF);
    longString[at + 3] = char(0xFF);
    longString[at + 4] = char(0x7F);
    EXPECT_THROW(FormFile::ReadBinary(longString), EFormFileError);
    QByteArray badType = FormFileSamples::binary();
    // Four letters after the start of "Left" lies the type byte of its value.
    badType[badType.indexOf("Left") + 4] = char(0x40);
    EXPECT_THROW(FormFile::ReadBinary(badType), EFormFileError);
    // nesting beyond the limit
    QByteArray deep("TPF0");
    // Each round appends nine bytes: the class name and the object name with their lengths, and a
    // zero that ends the property list, so the next object is read as a child. The literal is
    // split because "\x01F" would be the single byte 0x1F.
    for (int i = 0; i < 200; ++i)
        deep.append("\x05TForm\x01" "F\x00", 9);
    EXPECT_THROW(FormFile::ReadBinary(deep), EFormFileError);
    QByteArray lists("TPF0\x05TForm\x01" "F\x01X", 11);
    lists.append(QByteArray(1000, '\x01'));
    EXPECT_THROW(FormFile::ReadBinary(lists), EFormFileError);
}

TEST(FormFile, DamagedTextFormsNameTheLine)
{
    const struct {
        const char *text, *message;
    } cases[] = {
        {"object F: TForm\n  A = 'open\nend", "Line 2: Unterminated string"},
        {"object F: TForm\n  A = ;\nend", "Line 2: Invalid property value"},
        {"object F: TForm\n  A = 1\n", "Line 3: 'end' expected"},
        {"object F: TForm\n  A = (1 2\n", "Line 3: ')' expected"},
        {"object F: TForm\n  A = {0A0}\nend", "Line 2: Invalid binary value"},
        {"object F: TForm\n  A = #70000\nend", "Line 2: Invalid character code"},
        {"object F: TForm\nend\nend", "Line 3: Text after the end of the form"},
        {"object : TForm\nend", "Line 1: Identifier expected"},
    };
    for (const auto &c : cases) {
        try {
            FormFile::ReadText(c.text);
            ADD_FAILURE() << c.text;
        } catch (const EFormFileError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message)) << c.text;
        }
    }
    QByteArray deep;
    for (int i = 0; i < 100; ++i)
        deep += "object A: TPanel\n";
    EXPECT_THROW(FormFile::ReadText(deep), EFormFileError);
    QByteArray deepList("object A: TForm\n X = ");
    deepList += QByteArray(500, '(');
    EXPECT_THROW(FormFile::ReadText(deepList), EFormFileError);
}

TEST(FormFile, TextInUtf8AndInTheTurkishCodePage)
{
    // UTF-8 behind a byte-order mark is read like any text form
    const TFormFileObject bom = FormFile::Read("\xEF\xBB\xBFobject F: TForm\n  Caption = '\xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9F'\nend");
    EXPECT_EQ(prop(bom, "Caption")->Value.Text, QString::fromUtf8("Çıkış"));
    // an 8-bit file in the Turkish code page
    const TFormFileObject ansi = FormFile::Read("object F: TForm\n  Caption = '\xC7\xFDk\xFD\xFE'\nend");
    // In this code page C7, FD and FE are Ç, ı and ş. The bytes C7 FD cannot be UTF-8, because a
    // continuation byte lies between 80 and BF, so they show that the file is not in that
    // encoding.
    EXPECT_EQ(prop(ansi, "Caption")->Value.Text, QString::fromUtf8("Çıkış"));
}

} // namespace
