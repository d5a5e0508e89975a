/*
 * Builds one sample form in several matching shapes, so that what a form reader makes of the text
 * can be held against what it makes of the bytes. The text is a literal, while the binary is put
 * together by chained writer calls whose order is the byte order, and the resource variant wraps
 * that same binary. The script defines the handlers that the form's events name, and the binding
 * list repeats those events as path=handler lines. Nothing ties the shapes together in code: a
 * component, property or event changed in one has to be changed by hand in the others.
 */
#pragma once
// A script form in the text form of the window library, and the same form as
// binary filer bytes written by hand here (independently of the reader), with
// the resource header the window library puts before it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstring>

namespace FormFileSamples {

// Deliberately varied: strings with #codes and '+' continuation, a set, a
// list of strings, a collection, sub-object events, a nested container.
inline QByteArray text()
{
    // Pure ASCII: other letters are written as #codes holding their UTF-16 value, outside the
    // quotes. 'M'#252#351'teri Se'#231'imi' reads as "Müşteri Seçimi", and the two pieces joined
    // by '+' in Edit1 read as "ilk değer"; binary() holds both as the finished strings.
    return QByteArray(
        "object MusteriForm: TMusteriForm\n"
        "  Left = 200\n"
        "  Top = 120\n"
        "  Caption = 'M'#252#351'teri Se'#231'imi'\n"
        "  ClientHeight = 260\n"
        "  ClientWidth = 420\n"
        "  Font.Style = [fsBold]\n"
        "  OnShow = FormShow\n"
        "  OnClose = FormClose\n"
        "  object Label1: TLabel\n"
        "    Left = 8\n"
        "    Top = 12\n"
        "    Caption = 'Ad'\n"
        "  end\n"
        "  object Edit1: TcxTextEdit\n"
        "    Left = 60\n"
        "    Top = 8\n"
        "    Width = 200\n"
        "    Text = 'ilk '  +\n"
        "      'de'#287'er'\n"
        "    OnChange = Edit1Change\n"
        "  end\n"
        "  object cxButtonEdit1: TcxButtonEdit\n"
        "    Left = 60\n"
        "    Top = 40\n"
        "    Properties.Buttons = <\n"
        "      item\n"
        "        Default = True\n"
        "        Kind = bkEllipsis\n"
        "      end>\n"
        "    Properties.OnButtonClick = cxButtonEdit1PropertiesButtonClick\n"
        "  end\n"
        "  object ComboBox1: TComboBox\n"
        "    Left = 60\n"
        "    Top = 72\n"
        "    Items.Strings = (\n"
        "      'Bir'\n"
        "      'Iki')\n"
        "    ItemIndex = 1\n"
        "    OnChange = Edit1Change\n"
        "  end\n"
        "  object cxRadioGroup1: TcxRadioGroup\n"
        "    Left = 270\n"
        "    Top = 8\n"
        "    Caption = 'Tip'\n"
        "    Properties.Items = <\n"
        "      item\n"
        "        Caption = 'Nakit'\n"
        "      end\n"
        "      item\n"
        "        Caption = 'Kredi'\n"
        "      end>\n"
        "    ItemIndex = 1\n"
        "  end\n"
        "  object Panel1: TPanel\n"
        "    Left = 8\n"
        "    Top = 110\n"
        "    Width = 400\n"
        "    Height = 100\n"
        "    object Memo1: TMemo\n"
        "      Left = 4\n"
        "      Top = 4\n"
        "      Width = 200\n"
        "      Height = 80\n"
        "      Lines.Strings = (\n"
        "        'satir1')\n"
        "    end\n"
        "    object CheckBox1: TcxCheckBox\n"
        "      Left = 220\n"
        "      Top = 4\n"
        "      Caption = 'Onay'\n"
        "      Checked = True\n"
        "    end\n"
        "  end\n"
        "  object Button1: TcxButton\n"
        "    Left = 330\n"
        "    Top = 220\n"
        "    Caption = 'Tamam'\n"
        "    OnClick = Button1Click\n"
        "  end\n"
        "end\n");
}

// The filer's bytes, written by hand.
class Bin {
public:
    // Grows only at its end; no writer goes back to patch a length or a count, so lists and
    // nesting are closed by an explicit zero byte.
    QByteArray bytes;

    Bin &raw(std::initializer_list<int> b)
    {
        for (int v : b)
            bytes.append(char(v));
        return *this;
    }
    // One length byte, then the characters without a terminator, so a string may have at most 255
    // bytes. An empty one would be a lone zero, the same byte that end() writes.
    Bin &shortStr(const QByteArray &s)
    {
        bytes.append(char(s.size()));
        bytes.append(s);
        return *this;
    }
    // Copies the four bytes in the host's order: on a little-endian machine 14 becomes 0E 00 00
    // 00.
    Bin &i32(int32_t v)
    {
        char b[4];
        std::memcpy(b, &v, 4);
        bytes.append(b, 4);
        return *this;
    }
    // value writers
    Bin &intVal(int v)
    {
        // The smallest form that fits is chosen: 120 gives 02 78, while 200 is past 127 and gives
        // 03 C8 00. The mask keeps a negative value's low byte, so -1 gives 02 FF. The wider form
        // holds 16 bits, so values must stay within -32768..32767.
        if (v >= -128 && v <= 127)
            return raw({2, v & 0xFF});
        raw({3});
        const int16_t s = int16_t(v);
        char b[2];
        std::memcpy(b, &s, 2);
        bytes.append(b, 2);
        return *this;
    }
    Bin &str(const QByteArray &s) { return raw({6}).shortStr(s); }
    Bin &wstr(const QString &s)
    {
        // The length counts UTF-16 units, not bytes: "Müşteri Seçimi" is written as 14 and
        // followed by 28 bytes.
        raw({18}).i32(int32_t(s.size()));
        bytes.append(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
        return *this;
    }
    Bin &ident(const QByteArray &s) { return raw({7}).shortStr(s); }
    Bin &boolean(bool v) { return raw({v ? 9 : 8}); }
    // The names follow each other without a count; the zero after the last one reads as an empty
    // name and ends the set.
    Bin &set(const QList<QByteArray> &names)
    {
        raw({11});
        for (const QByteArray &n : names)
            shortStr(n);
        return raw({0});
    }
    Bin &prop(const QByteArray &name) { return shortStr(name); }
    // The same zero closes a property list, a child list, a collection item, a collection and a
    // string list. Which one it closes depends only on what is open, so one call too many or too
    // few shifts the meaning of everything after it.
    Bin &end() { return raw({0}); }
};

inline QByteArray binary()
{
    Bin b;
    // The signature goes in bare, without the length byte that the names after it carry.
    b.bytes.append("TPF0");
    b.shortStr("TMusteriForm").shortStr("MusteriForm");
    b.prop("Left").intVal(200).prop("Top").intVal(120);
    b.prop("Caption").wstr(QString::fromUtf8("Müşteri Seçimi"));
    b.prop("ClientHeight").intVal(260).prop("ClientWidth").intVal(420);
    b.prop("Font.Style").set({"fsBold"});
    b.prop("OnShow").ident("FormShow").prop("OnClose").ident("FormClose");
    // Closes the form's properties only; its child list stays open until the last end() of this
    // function.
    b.end();
    // Label1
    b.shortStr("TLabel").shortStr("Label1").prop("Left").intVal(8).prop("Top").intVal(12).prop("Caption").str("Ad");
    // A component without children takes two zeros: one for its properties, one for its empty
    // child list.
    b.end().end();
    // Edit1
    b.shortStr("TcxTextEdit").shortStr("Edit1").prop("Left").intVal(60).prop("Top").intVal(8).prop("Width").intVal(200);
    b.prop("Text").wstr(QString::fromUtf8("ilk değer")).prop("OnChange").ident("Edit1Change");
    b.end().end();
    // cxButtonEdit1 with a collection
    b.shortStr("TcxButtonEdit").shortStr("cxButtonEdit1").prop("Left").intVal(60).prop("Top").intVal(40);
    // The 14 opens the collection and the 1 its single item; the first end() closes the item, the
    // second the collection. The component's own property list is still open, so another property
    // can follow.
    b.prop("Properties.Buttons").raw({14}).raw({1}).prop("Default").boolean(true).prop("Kind").ident("bkEllipsis").end().end();
    b.prop("Properties.OnButtonClick").ident("cxButtonEdit1PropertiesButtonClick");
    b.end().end();
    // ComboBox1 with a list
    b.shortStr("TComboBox").shortStr("ComboBox1").prop("Left").intVal(60).prop("Top").intVal(72);
    // Here the 1 stands in a value's place and opens a list; its strings carry their own type
    // byte, and one zero ends it.
    b.prop("Items.Strings").raw({1}).str("Bir").str("Iki").end();
    b.prop("ItemIndex").intVal(1).prop("OnChange").ident("Edit1Change");
    b.end().end();
    // cxRadioGroup1
    b.shortStr("TcxRadioGroup").shortStr("cxRadioGroup1").prop("Left").intVal(270).prop("Top").intVal(8);
    b.prop("Caption").str("Tip");
    b.prop("Properties.Items").raw({14});
    b.raw({1}).prop("Caption").str("Nakit").end();
    b.raw({1}).prop("Caption").str("Kredi").end();
    b.end();
    b.prop("ItemIndex").intVal(1);
    b.end().end();
    // Panel1 with two children
    b.shortStr("TPanel").shortStr("Panel1").prop("Left").intVal(8).prop("Top").intVal(110).prop("Width").intVal(400);
    // A single end(): the components written next become Panel1's children, until its child list
    // is closed after CheckBox1.
    b.prop("Height").intVal(100).end();
    b.shortStr("TMemo").shortStr("Memo1").prop("Left").intVal(4).prop("Top").intVal(4).prop("Width").intVal(200);
    // This end() closes the list of lines; the two on the next line close Memo1 itself.
    b.prop("Height").intVal(80).prop("Lines.Strings").raw({1}).str("satir1").end();
    b.end().end();
    b.shortStr("TcxCheckBox").shortStr("CheckBox1").prop("Left").intVal(220).prop("Top").intVal(4);
    b.prop("Caption").str("Onay").prop("Checked").boolean(true);
    b.end().end();
    b.end(); // Panel1's children
    // Button1
    b.shortStr("TcxButton").shortStr("Button1").prop("Left").intVal(330).prop("Top").intVal(220);
    b.prop("Caption").str("Tamam").prop("OnClick").ident("Button1Click");
    b.end().end();
    b.end(); // the form's children
    return b.bytes;
}

// The binary form behind the resource header of a compiled form resource.
inline QByteArray binaryWithResourceHeader()
{
    const QByteArray body = binary();
    QByteArray out;
    out.append(char(0xFF)).append(char(0x0A)).append(char(0x00));
    // Appending a C string stops before its terminator, so the zero that ends the name is added
    // separately.
    out.append("TMUSTERIFORM").append(char(0));
    out.append(char(0x30)).append(char(0x10));
    // Counts the form's bytes alone, without the 22 bytes of header before them.
    const int32_t size = int32_t(body.size());
    out.append(reinterpret_cast<const char *>(&size), 4);
    return out + body;
}

// The script beside the form: the handlers named in it and a main block.
inline QString script()
{
    // Each handler adds its own mark to Log, so the finished string shows which events ran and in
    // what order. Edit1Change serves two controls and tells them apart by the sender's name:
    // "change:Edit1;" or "change:ComboBox1;". The main block changes Label1's caption from the
    // form's 'Ad' to 'Adı', which shows that it ran against the loaded form.
    return QStringLiteral(
        "var Log: String;\n"
        "procedure FormShow(Sender: TObject);\n"
        "begin Log := Log + 'show;'; end;\n"
        "procedure FormClose(Sender: TObject; var Action: TCloseAction);\n"
        "begin Log := Log + 'close;'; end;\n"
        "procedure Edit1Change(Sender: TObject);\n"
        "begin Log := Log + 'change:' + TComponent(Sender).Name + ';'; end;\n"
        "procedure cxButtonEdit1PropertiesButtonClick(Sender: TObject; AButtonIndex: Integer);\n"
        "begin Log := Log + 'button' + IntToStr(AButtonIndex) + ';'; cxButtonEdit1.Text := 'seçildi'; end;\n"
        "procedure Button1Click(Sender: TObject);\n"
        "begin Log := Log + 'click:' + Edit1.Text + ';'; Self.ModalResult := mrOk; end;\n"
        "begin\n"
        "  Log := Log + 'main;';\n"
        "  Label1.Caption := 'Adı';\n"
        "end.\n");
}

// The binding lines the form gives, in order.
inline QStringList bindings()
{
    // The form's own events have no prefix; a component's start with its name, and a sub-object's
    // event keeps its whole path. The order is that of the form's text, and Edit1Change appears
    // twice because two controls share it.
    return {QStringLiteral("OnShow=FormShow"),
            QStringLiteral("OnClose=FormClose"),
            QStringLiteral("Edit1.OnChange=Edit1Change"),
            QStringLiteral("cxButtonEdit1.Properties.OnButtonClick=cxButtonEdit1PropertiesButtonClick"),
            QStringLiteral("ComboBox1.OnChange=Edit1Change"),
            QStringLiteral("Button1.OnClick=Button1Click")};
}
} // namespace FormFileSamples
