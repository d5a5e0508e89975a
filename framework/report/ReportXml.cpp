/*
 * Turns a report template into XML and back, and edits single properties by the same route. Writer
 * leaves out most values that equal the defaults, and Reader fills the gaps from the same
 * defaults, so both must change together. Reader walks the elements once in document order and
 * throws KvReportError with line and column at the first thing it does not accept. For the
 * designer, reportAttributes writes one element with its defaults included and lists its
 * attributes; reportWithAttribute changes one of them, parses the element again and puts back the
 * children or image that were left out.
 */
#include "ReportXml.h"

#include "ReportError.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {
// Lengths keep three decimals (a thousandth of a millimetre), written with
// "." whatever the locale.
QString num(double v)
{
    // 12.5 goes "12.500" to "12.5", and 100 goes "100.000" to "100." to "100": the point stops the
    // loop before it reaches the zeros of the whole part.
    QString s = QString::number(v, 'f', 3);
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    // A tiny negative such as -0.0001 rounds to "-0.000" and would otherwise come out as "-0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// An invalid colour means no colour and becomes an empty text, which Reader::color turns back into
// an invalid one. An opaque colour is written as #RRGGBB, a translucent one as #AARRGGBB.
QString colorText(const QColor &c)
{
    if (!c.isValid())
        return QString();
    return c.alpha() == 255 ? c.name(QColor::HexRgb).toUpper() : c.name(QColor::HexArgb).toUpper();
}

// The names here and in the functions below must stay the ones listed in the tables of
// Reader::object, or a written template could not be read again. A value not tested for falls to
// the last name, so a new enum value needs its own case.
const char *alignName(ReportHAlign a)
{
    return a == ReportHAlign::Center ? "Center" : a == ReportHAlign::Right ? "Right" : "Left";
}
const char *alignName(ReportVAlign a)
{
    return a == ReportVAlign::Center ? "Center" : a == ReportVAlign::Bottom ? "Bottom" : "Top";
}
const char *stretchName(ReportStretch s)
{
    return s == ReportStretch::Grow ? "Grow" : s == ReportStretch::BandHeight ? "BandHeight" : "None";
}
const char *formatKindName(ReportFormatKind k)
{
    return k == ReportFormatKind::Numeric ? "Numeric" : k == ReportFormatKind::DateTime ? "DateTime" : "Text";
}

// A typed value: its type name and its text.
QString valueType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return QStringLiteral("Boolean");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return QStringLiteral("Integer");
    case QMetaType::Double: case QMetaType::Float: return QStringLiteral("Float");
    case QMetaType::QDate: return QStringLiteral("Date");
    case QMetaType::QDateTime: return QStringLiteral("DateTime");
    // Other valid types are stored as their text and come back as strings. The empty name stands
    // for an invalid value, which Writer::value does not write at all.
    default: return v.isValid() ? QStringLiteral("String") : QString();
    }
}

QString valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // 17 significant digits are enough to get exactly the same double back, where num() would
    // round to three decimals.
    case QMetaType::Double: case QMetaType::Float: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    // Reader::value parses with the same format, so milliseconds survive.
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    default: return v.toString();
    }
}

// Writes a template, or one page, band or object of it, to a device. The private helpers decide
// whether an attribute is written: it is when its value differs from the default or when FAll is
// set. Attributes of an element must be written before its children or text, because those close
// the start tag.
class Writer {
public:
    // all: every attribute, defaults included (the designer's properties).
    explicit Writer(QIODevice *d, bool all = false) : w(d), FAll(all)
    {
        // The output with `all` is parsed straight away by attributesOf, so it needs no
        // indentation.
        w.setAutoFormatting(!all);
        w.setAutoFormattingIndent(2);
    }

    void report(const ReportTemplate &r)
    {
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("Report"));
        // Reader::report accepts only this number or no version at all, so a change here needs one
        // there.
        w.writeAttribute(QStringLiteral("Version"), QStringLiteral("1"));
        if (!r.Variables.isEmpty()) {
            w.writeStartElement(QStringLiteral("Variables"));
            for (const ReportVariable &v : r.Variables) {
                // The attributes written next belong to this empty element; any other element
                // written in between would take them instead.
                w.writeEmptyElement(QStringLiteral("Variable"));
                w.writeAttribute(QStringLiteral("Name"), v.Name);
                value(v.Value);
                text(QStringLiteral("Expression"), v.Expression);
            }
            w.writeEndElement();
        }
        for (const ReportQuery &q : r.Queries) {
            w.writeStartElement(QStringLiteral("Query"));
            w.writeAttribute(QStringLiteral("Name"), q.Name);
            // There is no default object here: the literal false must match the one Reader::query
            // falls back to.
            flag(QStringLiteral("LoadAllRecords"), q.LoadAllRecords, false);
            w.writeTextElement(QStringLiteral("SQL"), q.SQL);
            for (const ReportParam &p : q.Params) {
                w.writeEmptyElement(QStringLiteral("Param"));
                w.writeAttribute(QStringLiteral("Name"), p.Name);
                value(p.Value);
                text(QStringLiteral("Expression"), p.Expression);
            }
            w.writeEndElement();
        }
        if (!r.Script.isEmpty())
            w.writeTextElement(QStringLiteral("Script"), r.Script);
        for (const ReportPage &p : r.Pages)
            page(p);
        w.writeEndElement();
        w.writeEndDocument();
    }

    // Without bands only the page's own attributes are written, as the property list needs. The
    // defaults come from a fresh ReportPage, as they do in Reader::page, so an attribute left out
    // is restored to the same value.
    void page(const ReportPage &p, bool withBands = true)
    {
        const ReportPage d;
        w.writeStartElement(QStringLiteral("Page"));
        text(QStringLiteral("Name"), p.Name);
        number(QStringLiteral("PaperWidth"), p.PaperWidth, d.PaperWidth);
        number(QStringLiteral("PaperHeight"), p.PaperHeight, d.PaperHeight);
        number(QStringLiteral("LeftMargin"), p.LeftMargin, d.LeftMargin);
        number(QStringLiteral("TopMargin"), p.TopMargin, d.TopMargin);
        number(QStringLiteral("RightMargin"), p.RightMargin, d.RightMargin);
        number(QStringLiteral("BottomMargin"), p.BottomMargin, d.BottomMargin);
        if (withBands)
            for (const ReportBand &b : p.Bands)
                band(b);
        w.writeEndElement();
    }

    // The kind is written even at its default, because Reader::band refuses a band without one.
    // Without objects the element carries the band's own properties alone.
    void band(const ReportBand &b, bool withObjects = true)
    {
        const ReportBand d;
        w.writeStartElement(QStringLiteral("Band"));
        w.writeAttribute(QStringLiteral("Kind"), reportBandKindName(b.Kind));
        text(QStringLiteral("Name"), b.Name);
        number(QStringLiteral("Height"), b.Height, d.Height);
        flag(QStringLiteral("Visible"), b.Visible, d.Visible);
        text(QStringLiteral("OnBeforePrint"), b.OnBeforePrint);
        text(QStringLiteral("OutlineText"), b.OutlineText);
        text(QStringLiteral("DataSet"), b.DataSet);
        // A whole number, so it is compared directly and does not go through number(), which would
        // compare rounded texts.
        if (b.RowCount != d.RowCount || FAll)
            w.writeAttribute(QStringLiteral("RowCount"), QString::number(b.RowCount));
        text(QStringLiteral("Filter"), b.Filter);
        text(QStringLiteral("Master"), b.Master);
        text(QStringLiteral("Condition"), b.Condition);
        text(QStringLiteral("Group"), b.Group);
        flag(QStringLiteral("ReprintOnNewPage"), b.ReprintOnNewPage, d.ReprintOnNewPage);
        flag(QStringLiteral("StartNewPage"), b.StartNewPage, d.StartNewPage);
        flag(QStringLiteral("PrintOnFirstPage"), b.PrintOnFirstPage, d.PrintOnFirstPage);
        if (withObjects)
            for (const ReportObject &o : b.Objects)
                object(o);
        w.writeEndElement();
    }

    void object(const ReportObject &o)
    {
        // Defaults depend on the kind, so they come from a new object of the same kind, exactly as
        // in Reader::object.
        const ReportObject d = reportNewObject(o.Kind);
        w.writeStartElement(reportObjectKindName(o.Kind));
        text(QStringLiteral("Name"), o.Name);
        // Position and size are written even when they equal the defaults, rounded by num() to a
        // thousandth of a millimetre.
        w.writeAttribute(QStringLiteral("Left"), num(o.Left));
        w.writeAttribute(QStringLiteral("Top"), num(o.Top));
        w.writeAttribute(QStringLiteral("Width"), num(o.Width));
        w.writeAttribute(QStringLiteral("Height"), num(o.Height));
        flag(QStringLiteral("Visible"), o.Visible, d.Visible);
        text(QStringLiteral("OnBeforePrint"), o.OnBeforePrint);
        switch (o.Kind) {
        case ReportObjectKind::Memo:
            font(o.Font, d.Font);
            text(QStringLiteral("HAlign"), QLatin1String(alignName(o.HAlign)), QLatin1String(alignName(d.HAlign)));
            text(QStringLiteral("VAlign"), QLatin1String(alignName(o.VAlign)), QLatin1String(alignName(d.VAlign)));
            flag(QStringLiteral("WordWrap"), o.WordWrap, d.WordWrap);
            text(QStringLiteral("Stretch"), QLatin1String(stretchName(o.Stretch)), QLatin1String(stretchName(d.Stretch)));
            frame(o.Frame, d.Frame);
            color(QStringLiteral("Fill"), o.Fill, d.Fill);
            text(QStringLiteral("FormatKind"), QLatin1String(formatKindName(o.FormatKind)),
                 QLatin1String(formatKindName(d.FormatKind)));
            text(QStringLiteral("Format"), o.Format);
            number(QStringLiteral("GapX"), o.GapX, d.GapX);
            number(QStringLiteral("GapY"), o.GapY, d.GapY);
            // The text is the content of the Memo element and not an attribute, so it comes after
            // the last attribute.
            w.writeCharacters(o.Text);
            break;
        case ReportObjectKind::Line:
            number(QStringLiteral("LineWidth"), o.LineWidth, d.LineWidth);
            color(QStringLiteral("LineColor"), o.LineColor, d.LineColor);
            break;
        case ReportObjectKind::Shape:
            number(QStringLiteral("LineWidth"), o.LineWidth, d.LineWidth);
            color(QStringLiteral("LineColor"), o.LineColor, d.LineColor);
            color(QStringLiteral("Fill"), o.Fill, d.Fill);
            break;
        case ReportObjectKind::Picture:
            text(QStringLiteral("File"), o.File);
            flag(QStringLiteral("KeepAspect"), o.KeepAspect, d.KeepAspect);
            // An attribute list has no place for the image; reportWithAttribute carries it over
            // from the original object. In a template it is stored as PNG in base64 inside a Data
            // child, written after the attributes.
            if (!o.Image.isNull() && !FAll) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                o.Image.save(&buffer, "PNG");
                w.writeTextElement(QStringLiteral("Data"), QString::fromLatin1(png.toBase64()));
            }
            break;
        case ReportObjectKind::Barcode:
            w.writeAttribute(QStringLiteral("BarType"),
                             o.BarType == ReportBarcodeType::EAN8 ? QStringLiteral("EAN8") : QStringLiteral("EAN13"));
            text(QStringLiteral("Expression"), o.Expression);
            flag(QStringLiteral("ShowText"), o.ShowText, d.ShowText);
            color(QStringLiteral("LineColor"), o.LineColor, d.LineColor);
            font(o.Font, d.Font);
            break;
        }
        w.writeEndElement();
    }

private:
    // Most callers give no default, so an empty text is left out and is read back as empty by
    // Reader::attr.
    void text(const QString &name, const QString &v, const QString &def = QString())
    {
        if (v != def || FAll)
            w.writeAttribute(name, v);
    }
    void number(const QString &name, double v, double def)
    {
        // Compared as written, not as doubles: 10.0001 against a default of 10 gives "10" twice
        // and writes nothing, since the file could not show the difference.
        if (num(v) != num(def) || FAll)
            w.writeAttribute(name, num(v));
    }
    void flag(const QString &name, bool v, bool def)
    {
        if (v != def || FAll)
            w.writeAttribute(name, v ? QStringLiteral("true") : QStringLiteral("false"));
    }
    void color(const QString &name, const QColor &v, const QColor &def)
    {
        if (v != def || FAll)
            w.writeAttribute(name, colorText(v));
    }
    // An invalid value writes neither attribute, and Reader::value returns an invalid one when
    // Value is missing. An empty string is valid and does write an empty Value, so the two stay
    // distinct.
    void value(const QVariant &v)
    {
        if (!v.isValid())
            return;
        w.writeAttribute(QStringLiteral("Type"), valueType(v));
        w.writeAttribute(QStringLiteral("Value"), valueText(v));
    }

    void font(const ReportFont &f, const ReportFont &d)
    {
        text(QStringLiteral("FontName"), f.Family, d.Family);
        number(QStringLiteral("FontSize"), f.Size, d.Size);
        // The styles that are on become one list such as "Bold,Underline"; with none on the text
        // is empty, and is written only under FAll.
        QStringList style;
        if (f.Bold)
            style << QStringLiteral("Bold");
        if (f.Italic)
            style << QStringLiteral("Italic");
        if (f.Underline)
            style << QStringLiteral("Underline");
        text(QStringLiteral("FontStyle"), style.join(u','));
        color(QStringLiteral("FontColor"), f.Color, d.Color);
    }

    void frame(const ReportFrame &f, const ReportFrame &d)
    {
        // The sides that are on are listed by name, so a full frame becomes
        // "Left,Top,Right,Bottom"; Reader::frame also takes "All" for it.
        QStringList sides;
        if (f.Left)
            sides << QStringLiteral("Left");
        if (f.Top)
            sides << QStringLiteral("Top");
        if (f.Right)
            sides << QStringLiteral("Right");
        if (f.Bottom)
            sides << QStringLiteral("Bottom");
        text(QStringLiteral("Frame"), sides.join(u','));
        number(QStringLiteral("FrameWidth"), f.Width, d.Width);
        color(QStringLiteral("FrameColor"), f.Color, d.Color);
    }

    QXmlStreamWriter w;
    bool FAll = false;
};

// Pulls a template, or one element of it, out of XML. The functions that read an element expect
// the reader to stand on its start tag and leave it on the matching end tag, so that the caller's
// readNextStartElement loop finds the next sibling. Anything refused goes through fail(), which
// throws, so a half-read item is never returned.
class Reader {
public:
    explicit Reader(const QByteArray &xml) : r(xml) {}

    // One element alone (the designer's property changes).
    template <class T, class F>
    T single(F read)
    {
        // Moves onto the root element, since the member function passed in expects to stand on a
        // start tag. It is called without checking the element's name; the callers build that
        // element themselves.
        if (!r.readNextStartElement())
            fail(r.errorString());
        return (this->*read)();
    }

    // Children of the root may come in any order, and pages and queries keep the order of the
    // file. A second Script replaces the first, while a second Variables element adds to the list.
    ReportTemplate report()
    {
        ReportTemplate out;
        if (!r.readNextStartElement())
            fail(r.hasError() ? r.errorString() : QStringLiteral("Rapor dosyası boş"));
        if (r.name() != QLatin1String("Report"))
            fail(QStringLiteral("Bir rapor şablonu değil (kök öğe \"%1\")").arg(r.name().toString()));
        const QString version = attr(QStringLiteral("Version"));
        // A file without a version is read as version 1.
        if (!version.isEmpty() && version != QLatin1String("1"))
            fail(QStringLiteral("Desteklenmeyen şablon sürümü: %1").arg(version));
        while (r.readNextStartElement()) {
            const auto name = r.name();
            if (name == QLatin1String("Variables")) {
                while (r.readNextStartElement()) {
                    expect(QStringLiteral("Variable"));
                    ReportVariable v;
                    v.Name = required(QStringLiteral("Name"));
                    v.Value = value();
                    v.Expression = attr(QStringLiteral("Expression"));
                    // Moves to the end tag of this Variable. Without it the loop's next call would
                    // meet that end tag, return false and stop after the first variable.
                    r.skipCurrentElement();
                    out.Variables << v;
                }
            } else if (name == QLatin1String("Query")) {
                out.Queries << query();
            } else if (name == QLatin1String("Script")) {
                out.Script = r.readElementText();
            } else if (name == QLatin1String("Page")) {
                out.Pages << page();
            } else {
                unknown();
            }
        }
        // readNextStartElement also returns false on malformed XML, so the loops here and in the
        // functions below can end early without a word; this check turns that into an exception.
        if (r.hasError())
            fail(r.errorString());
        return out;
    }

private:
    [[noreturn]] void fail(const QString &message)
    {
        // The message goes in last, so a "%1" inside it, perhaps from the file's own text, is not
        // taken for a placeholder.
        throw KvReportError(QStringLiteral("satır %1, sütun %2: %3").arg(r.lineNumber()).arg(r.columnNumber()).arg(message));
    }
    [[noreturn]] void unknown() { fail(QStringLiteral("Bilinmeyen öğe \"%1\"").arg(r.name().toString())); }
    void expect(const QString &name)
    {
        if (r.name() != name)
            unknown();
    }

    QString attr(const QString &name) const { return r.attributes().value(name).toString(); }
    bool has(const QString &name) const { return r.attributes().hasAttribute(name); }
    // An attribute that is present but empty counts as missing.
    QString required(const QString &name)
    {
        if (!has(name) || attr(name).isEmpty())
            fail(QStringLiteral("\"%1\" özniteliği eksik").arg(name));
        return attr(name);
    }
    // The default serves only an absent attribute; an empty or malformed one is an error. The
    // conversion uses "." as the decimal point whatever the locale, so "12.5" is read and "12,5"
    // is refused.
    double number(const QString &name, double def)
    {
        if (!has(name))
            return def;
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" bir sayı değil: \"%2\"").arg(name, attr(name)));
        return v;
    }
    int integer(const QString &name, int def)
    {
        if (!has(name))
            return def;
        bool ok = false;
        const int v = attr(name).trimmed().toInt(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" bir tamsayı değil: \"%2\"").arg(name, attr(name)));
        return v;
    }
    // Takes true, false, 1 and 0 in any letter case and with spaces around; anything else is an
    // error and does not fall back to the default.
    bool flag(const QString &name, bool def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0"))
            return false;
        fail(QStringLiteral("\"%1\" true ya da false olmalı: \"%2\"").arg(name, attr(name)));
    }
    QColor color(const QString &name, const QColor &def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name).trimmed();
        // Absent and empty differ: an absent attribute gives the default colour, an empty one
        // gives no colour, even where the default has one.
        if (v.isEmpty())
            return QColor();
        QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("\"%1\" bir renk değil: \"%2\"").arg(name, v));
        return c;
    }
    // The table is passed as an array so that N is deduced and the loop covers it whole. Letter
    // case is ignored, so "center" finds Center; a name not in the table is an error.
    template <class E, size_t N>
    E choice(const QString &name, E def, const std::pair<E, const char *> (&names)[N])
    {
        if (!has(name))
            return def;
        for (const auto &[e, n] : names)
            if (attr(name).compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return e;
        fail(QStringLiteral("\"%1\" için geçersiz değer: \"%2\"").arg(name, attr(name)));
    }
    // Value decides whether there is a value; Type only says how to parse it, and without a Type
    // the text is taken as a string. An Integer comes back as a 64-bit number, whichever integer
    // type was written.
    QVariant value()
    {
        if (!has(QStringLiteral("Value")))
            return QVariant();
        const QString type = attr(QStringLiteral("Type"));
        const QString text = attr(QStringLiteral("Value"));
        bool ok = true;
        QVariant v;
        if (type.isEmpty() || type.compare(QLatin1String("String"), Qt::CaseInsensitive) == 0)
            v = text;
        else if (type.compare(QLatin1String("Integer"), Qt::CaseInsensitive) == 0)
            v = text.toLongLong(&ok);
        else if (type.compare(QLatin1String("Float"), Qt::CaseInsensitive) == 0)
            v = text.toDouble(&ok);
        else if (type.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0) {
            // Stricter than flag(): only lower-case "true" and "false" pass, the two texts
            // valueText writes.
            ok = text == QLatin1String("true") || text == QLatin1String("false");
            v = text == QLatin1String("true");
        } else if (type.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0) {
            const QDate d = QDate::fromString(text, Qt::ISODate);
            ok = d.isValid();
            v = d;
        } else if (type.compare(QLatin1String("DateTime"), Qt::CaseInsensitive) == 0) {
            const QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
            ok = d.isValid();
            v = d;
        } else
            fail(QStringLiteral("Bilinmeyen değer türü \"%1\"").arg(type));
        if (!ok)
            fail(QStringLiteral("\"%1\" bir %2 değeri değil").arg(text, type));
        return v;
    }

    // The loop ends on the query's own end tag, so no skipCurrentElement follows it. Parameters
    // keep their order, and an SQL element that is missing leaves the statement empty.
    ReportQuery query()
    {
        ReportQuery q;
        q.Name = required(QStringLiteral("Name"));
        q.LoadAllRecords = flag(QStringLiteral("LoadAllRecords"), false);
        while (r.readNextStartElement()) {
            if (r.name() == QLatin1String("SQL")) {
                q.SQL = r.readElementText();
            } else if (r.name() == QLatin1String("Param")) {
                ReportParam p;
                p.Name = required(QStringLiteral("Name"));
                p.Value = value();
                p.Expression = attr(QStringLiteral("Expression"));
                r.skipCurrentElement();
                q.Params << p;
            } else {
                unknown();
            }
        }
        return q;
    }

public:
    ReportPage page()
    {
        ReportPage p;
        const ReportPage d;
        p.Name = attr(QStringLiteral("Name"));
        p.PaperWidth = number(QStringLiteral("PaperWidth"), d.PaperWidth);
        p.PaperHeight = number(QStringLiteral("PaperHeight"), d.PaperHeight);
        p.LeftMargin = number(QStringLiteral("LeftMargin"), d.LeftMargin);
        p.TopMargin = number(QStringLiteral("TopMargin"), d.TopMargin);
        p.RightMargin = number(QStringLiteral("RightMargin"), d.RightMargin);
        p.BottomMargin = number(QStringLiteral("BottomMargin"), d.BottomMargin);
        // Checked before the bands, so the error position points at the page element.
        if (p.PaperWidth <= 0 || p.PaperHeight <= 0)
            fail(QStringLiteral("Kağıt boyutu sıfırdan büyük olmalı"));
        while (r.readNextStartElement()) {
            expect(QStringLiteral("Band"));
            p.Bands << band();
        }
        return p;
    }

    ReportBand band()
    {
        ReportBand b;
        const ReportBand d;
        // The kind is stored straight into b by the call. The names it knows must include those
        // reportBandKindName gives, or written bands would be refused.
        if (!reportBandKindFromName(required(QStringLiteral("Kind")), b.Kind))
            fail(QStringLiteral("Bilinmeyen bant türü \"%1\"").arg(attr(QStringLiteral("Kind"))));
        b.Name = attr(QStringLiteral("Name"));
        b.Height = number(QStringLiteral("Height"), d.Height);
        if (b.Height < 0)
            fail(QStringLiteral("Bant yüksekliği negatif olamaz"));
        b.Visible = flag(QStringLiteral("Visible"), d.Visible);
        b.OnBeforePrint = attr(QStringLiteral("OnBeforePrint"));
        b.OutlineText = attr(QStringLiteral("OutlineText"));
        b.DataSet = attr(QStringLiteral("DataSet"));
        b.RowCount = integer(QStringLiteral("RowCount"), d.RowCount);
        b.Filter = attr(QStringLiteral("Filter"));
        b.Master = attr(QStringLiteral("Master"));
        b.Condition = attr(QStringLiteral("Condition"));
        b.Group = attr(QStringLiteral("Group"));
        b.ReprintOnNewPage = flag(QStringLiteral("ReprintOnNewPage"), d.ReprintOnNewPage);
        b.StartNewPage = flag(QStringLiteral("StartNewPage"), d.StartNewPage);
        b.PrintOnFirstPage = flag(QStringLiteral("PrintOnFirstPage"), d.PrintOnFirstPage);
        // Every child is taken as an object; object() refuses an element name that is no object
        // kind.
        while (r.readNextStartElement())
            b.Objects << object();
        return b;
    }

    // The element's name gives the kind, and the kind gives the defaults: o starts as a new object
    // of that kind, and d keeps an untouched copy to fall back on.
    ReportObject object()
    {
        ReportObjectKind kind;
        if (!reportObjectKindFromName(r.name().toString(), kind))
            unknown();
        ReportObject o = reportNewObject(kind);
        const ReportObject d = o;
        o.Name = attr(QStringLiteral("Name"));
        o.Left = number(QStringLiteral("Left"), d.Left);
        o.Top = number(QStringLiteral("Top"), d.Top);
        o.Width = number(QStringLiteral("Width"), d.Width);
        o.Height = number(QStringLiteral("Height"), d.Height);
        o.Visible = flag(QStringLiteral("Visible"), d.Visible);
        o.OnBeforePrint = attr(QStringLiteral("OnBeforePrint"));
        // The spellings here are the ones Writer's name functions produce; choice() reports a name
        // missing from its table as an invalid value.
        static const std::pair<ReportHAlign, const char *> hAligns[] = {
            {ReportHAlign::Left, "Left"}, {ReportHAlign::Center, "Center"}, {ReportHAlign::Right, "Right"}};
        static const std::pair<ReportVAlign, const char *> vAligns[] = {
            {ReportVAlign::Top, "Top"}, {ReportVAlign::Center, "Center"}, {ReportVAlign::Bottom, "Bottom"}};
        static const std::pair<ReportStretch, const char *> stretches[] = {
            {ReportStretch::None, "None"}, {ReportStretch::Grow, "Grow"}, {ReportStretch::BandHeight, "BandHeight"}};
        static const std::pair<ReportFormatKind, const char *> formats[] = {
            {ReportFormatKind::Text, "Text"}, {ReportFormatKind::Numeric, "Numeric"}, {ReportFormatKind::DateTime, "DateTime"}};
        static const std::pair<ReportBarcodeType, const char *> barTypes[] = {
            {ReportBarcodeType::EAN8, "EAN8"}, {ReportBarcodeType::EAN13, "EAN13"}};
        switch (kind) {
        case ReportObjectKind::Memo:
            o.Font = font(d.Font);
            o.HAlign = choice(QStringLiteral("HAlign"), d.HAlign, hAligns);
            o.VAlign = choice(QStringLiteral("VAlign"), d.VAlign, vAligns);
            o.WordWrap = flag(QStringLiteral("WordWrap"), d.WordWrap);
            o.Stretch = choice(QStringLiteral("Stretch"), d.Stretch, stretches);
            o.Frame = frame(d.Frame);
            o.Fill = color(QStringLiteral("Fill"), d.Fill);
            o.FormatKind = choice(QStringLiteral("FormatKind"), d.FormatKind, formats);
            o.Format = attr(QStringLiteral("Format"));
            o.GapX = number(QStringLiteral("GapX"), d.GapX);
            o.GapY = number(QStringLiteral("GapY"), d.GapY);
            // Reading the text consumes the Memo's end tag, hence the return below:
            // skipCurrentElement would then act on the enclosing band and swallow the objects that
            // follow. A child element inside a Memo is an error, caught by the check after this
            // line.
            o.Text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (r.hasError())
                fail(r.errorString());
            return o;
        case ReportObjectKind::Line:
            o.LineWidth = number(QStringLiteral("LineWidth"), d.LineWidth);
            o.LineColor = color(QStringLiteral("LineColor"), d.LineColor);
            break;
        case ReportObjectKind::Shape:
            o.LineWidth = number(QStringLiteral("LineWidth"), d.LineWidth);
            o.LineColor = color(QStringLiteral("LineColor"), d.LineColor);
            o.Fill = color(QStringLiteral("Fill"), d.Fill);
            break;
        case ReportObjectKind::Picture:
            o.File = attr(QStringLiteral("File"));
            o.KeepAspect = flag(QStringLiteral("KeepAspect"), d.KeepAspect);
            // The loop runs to the Picture's end tag, so this case also returns without
            // skipCurrentElement. A picture without Data simply keeps a null image.
            while (r.readNextStartElement()) {
                expect(QStringLiteral("Data"));
                const QByteArray png = QByteArray::fromBase64(r.readElementText().trimmed().toLatin1());
                if (!o.Image.loadFromData(png))
                    fail(QStringLiteral("Resim verisi okunamadı"));
                o.Image = reportImage(o.Image);
            }
            return o;
        case ReportObjectKind::Barcode:
            o.BarType = choice(QStringLiteral("BarType"), d.BarType, barTypes);
            o.Expression = attr(QStringLiteral("Expression"));
            o.ShowText = flag(QStringLiteral("ShowText"), d.ShowText);
            o.LineColor = color(QStringLiteral("LineColor"), d.LineColor);
            o.Font = font(d.Font);
            break;
        }
        // Line, Shape and Barcode are complete with their attributes; this moves to their end tag
        // so that the band's loop goes on with the next object.
        r.skipCurrentElement();
        return o;
    }

private:
    ReportFont font(const ReportFont &d)
    {
        ReportFont f = d;
        if (has(QStringLiteral("FontName")))
            f.Family = attr(QStringLiteral("FontName"));
        f.Size = number(QStringLiteral("FontSize"), d.Size);
        if (f.Size <= 0)
            fail(QStringLiteral("Yazı boyutu sıfırdan büyük olmalı"));
        // Styles are added to those of the default font. An absent or empty attribute splits into
        // no parts and leaves them as they are; "bold, Italic" sets two, since spaces and letter
        // case do not matter.
        for (const QString &s : attr(QStringLiteral("FontStyle")).split(u',', Qt::SkipEmptyParts)) {
            const QString t = s.trimmed();
            if (t.compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0)
                f.Bold = true;
            else if (t.compare(QLatin1String("Italic"), Qt::CaseInsensitive) == 0)
                f.Italic = true;
            else if (t.compare(QLatin1String("Underline"), Qt::CaseInsensitive) == 0)
                f.Underline = true;
            else
                fail(QStringLiteral("Bilinmeyen yazı biçimi \"%1\"").arg(t));
        }
        f.Color = color(QStringLiteral("FontColor"), d.Color);
        return f;
    }

    // Sides are added to those of the default frame: "Left,Bottom" sets two, "All" sets four, and
    // an unknown side is an error.
    ReportFrame frame(const ReportFrame &d)
    {
        ReportFrame f = d;
        for (const QString &s : attr(QStringLiteral("Frame")).split(u',', Qt::SkipEmptyParts)) {
            const QString t = s.trimmed();
            if (t.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0)
                f.Left = true;
            else if (t.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0)
                f.Top = true;
            else if (t.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0)
                f.Right = true;
            else if (t.compare(QLatin1String("Bottom"), Qt::CaseInsensitive) == 0)
                f.Bottom = true;
            else if (t.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0)
                f.Left = f.Top = f.Right = f.Bottom = true;
            else
                fail(QStringLiteral("Bilinmeyen çerçeve kenarı \"%1\"").arg(t));
        }
        f.Width = number(QStringLiteral("FrameWidth"), d.Width);
        f.Color = color(QStringLiteral("FrameColor"), d.Color);
        return f;
    }

    QXmlStreamReader r;
};

// An element written with every attribute, as name and value pairs (a memo's
// text as "Text").
template <class T, class W>
QList<QPair<QString, QString>> attributesOf(const T &item, W write)
{
    // Going through XML keeps the list the same as what Writer::object, band or page writes: a
    // property added there appears in the designer's list with no further work. `write` picks the
    // Writer function and leaves out the children.
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    Writer writer(&buffer, true);
    write(writer, item);
    buffer.close();
    QXmlStreamReader r(xml);
    QList<QPair<QString, QString>> out;
    if (!r.readNextStartElement())
        return out;
    for (const QXmlStreamAttribute &a : r.attributes())
        out.append({a.name().toString(), a.value().toString()});
    // A memo's text is element content, so it is added by hand under the name withAttribute looks
    // for.
    if (r.name() == QLatin1String("Memo"))
        out.append({QStringLiteral("Text"), r.readElementText(QXmlStreamReader::IncludeChildElements)});
    return out;
}

// The element again with one attribute changed.
QByteArray withAttribute(const QString &element, QList<QPair<QString, QString>> attributes, const QString &name,
                         const QString &value)
{
    bool found = false;
    QString text;
    for (auto &a : attributes) {
        // The name is matched in any letter case, but the element keeps the spelling of the list,
        // because Reader looks attributes up by exact name.
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = value;
            found = true;
        }
    }
    if (!found)
        throw KvReportError(QStringLiteral("Bilinmeyen özellik \"%1\"").arg(name));
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartElement(element);
    for (const auto &a : std::as_const(attributes)) {
        // Puts a memo's text back where attributesOf found it, as content. It is held until the
        // loop ends, since writing it at once would close the start tag to later attributes.
        if (a.first == QLatin1String("Text") && element == QLatin1String("Memo"))
            text = a.second;
        else
            w.writeAttribute(a.first, a.second);
    }
    if (!text.isEmpty())
        w.writeCharacters(text);
    w.writeEndElement();
    return xml;
}
} // namespace

QList<QPair<QString, QString>> reportAttributes(const ReportObject &o)
{
    return attributesOf(o, [](Writer &w, const ReportObject &x) { w.object(x); });
}

QList<QPair<QString, QString>> reportAttributes(const ReportBand &b)
{
    return attributesOf(b, [](Writer &w, const ReportBand &x) { w.band(x, false); });
}

QList<QPair<QString, QString>> reportAttributes(const ReportPage &p)
{
    return attributesOf(p, [](Writer &w, const ReportPage &x) { w.page(x, false); });
}

ReportObject reportWithAttribute(const ReportObject &o, const QString &name, const QString &value)
{
    // The new value passes the same checks as a template file, so a bad number, colour or name
    // throws and the caller's object stays unchanged. The other lengths pass through num() as well
    // and come back rounded to three decimals.
    Reader reader(withAttribute(reportObjectKindName(o.Kind), reportAttributes(o), name, value));
    ReportObject out = reader.single<ReportObject>(&Reader::object);
    // The attribute list leaves the image out, so it is taken from the original; without this
    // line, changing any property of a picture would lose it.
    out.Image = o.Image;
    return out;
}

ReportBand reportWithAttribute(const ReportBand &b, const QString &name, const QString &value)
{
    // Refused before the name reaches withAttribute, which would accept it because Kind is among
    // the written attributes.
    if (name.compare(QLatin1String("Kind"), Qt::CaseInsensitive) == 0)
        throw KvReportError(QStringLiteral("Bant türü değiştirilemez"));
    Reader reader(withAttribute(QStringLiteral("Band"), reportAttributes(b), name, value));
    ReportBand out = reader.single<ReportBand>(&Reader::band);
    // The band was written without its objects, so they are taken over from the original
    // unchanged.
    out.Objects = b.Objects;
    return out;
}

ReportPage reportWithAttribute(const ReportPage &p, const QString &name, const QString &value)
{
    Reader reader(withAttribute(QStringLiteral("Page"), reportAttributes(p), name, value));
    ReportPage out = reader.single<ReportPage>(&Reader::page);
    // As with a band's objects: the page was written without its bands, which come from the
    // original.
    out.Bands = p.Bands;
    return out;
}

// Throws KvReportError for XML that is malformed or not a version 1 template; a template is
// returned only when the whole document was read.
ReportTemplate reportFromXml(const QByteArray &xml)
{
    Reader reader(xml);
    return reader.report();
}

QByteArray reportToXml(const ReportTemplate &report)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Written with the defaults left out and indented; reportFromXml fills them in again.
    Writer(&buffer).report(report);
    return out;
}
