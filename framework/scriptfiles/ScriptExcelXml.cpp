/*
 * Gives scripts an in-memory workbook and a read-only XML tree. Opening an XML file walks the DOM
 * once into a table of nodes linked by index; navigation looks up an index and handle() turns it
 * into a script handle, made on first use and remembered. Node objects share ownership of the
 * table while the table holds just their handle numbers, so closing a document must free the
 * handles itself. Script calls come through the handlers of makeClass to CallClassMethod, which
 * picks class by pointer and method by name. classes() must run before an XML document is opened.
 */
#include "ScriptExcelXml.h"

#include "DateTime.h"
#include "KvError.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <vector>

// ---- spreadsheet -----------------------------------------------------------

void TKVExcelIO::Open(const QString &FName)
{
    if (!QFileInfo(FName).isFile())
        return;
    // If Load throws, the assignment does not happen and the workbook held so far stays. It also
    // stays when the file is missing, so a later Save then writes the old contents.
    FWorkbook = TWorkbook::Load(FName);
}

void TKVExcelIO::Save(const QString &FName)
{
    FWorkbook.Save(FName);
}

QString TKVExcelIO::GetText(qint64 Col, qint64 Row) const
{
    // The range is checked on the 64-bit numbers, before the casts to int: column 4294967297 would
    // otherwise wrap to 1 and read a real cell. Scripts give the column first, the workbook takes
    // the row first.
    if (Row < 1 || Row > TWorkbook::MaxRow || Col < 1 || Col > TWorkbook::MaxColumn)
        return QString();
    const QVariant v = FWorkbook.Cell(int(Row), int(Col));
    // The text follows the stored type. Numbers and dates go through the script engine's
    // conversions; a bool is spelled out because QVariant's own text for it would be lower case.
    switch (v.typeId()) {
    case QMetaType::UnknownType: return QString();
    case QMetaType::Double: return scriptFloatToStr(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate: return scriptDateTimeToStr(DateTimeConv::fromDate(v.toDate()));
    case QMetaType::QDateTime: return scriptDateTimeToStr(DateTimeConv::fromDateTime(v.toDateTime()));
    default: return v.toString();
    }
}

void TKVExcelIO::SetText(qint64 Col, qint64 Row, const QString &Txt)
{
    if (Row < 1 || Row > TWorkbook::MaxRow || Col < 1 || Col > TWorkbook::MaxColumn)
        throw EScriptError(QStringLiteral("Geçersiz hücre: sütun %1, satır %2").arg(Col).arg(Row));
    // An empty text is passed as an invalid QVariant and not as an empty string, the same form
    // that GetText answers with an empty text.
    FWorkbook.SetCell(int(Row), int(Col), Txt.isEmpty() ? QVariant() : QVariant(Txt));
}

// ---- XML -------------------------------------------------------------------

// The document's nodes in one table, walked once when it is read: a node's
// relatives are indices, so a node is found again as the same handle.
struct TKVXMLDocData {
    // Parent, Prev and Next are positions in Nodes, with -1 for none. Positions stay right while
    // the vector grows; pointers to its elements would not.
    struct Node {
        QDomNode Dom;
        int Parent = -1, Prev = -1, Next = -1;
        std::vector<int> Children;
        qint64 Handle = 0; // the handle given out for this node, 0 while none is
    };
    std::vector<Node> Nodes; // 0 is the document element
    std::weak_ptr<TScriptClass> NodeClass;

    ~TKVXMLDocData() { releaseHandles(); }
    void releaseHandles()
    {
        // A script may have freed a node object itself, so the handle is tested before it is
        // freed. Clearing the number makes a second call, such as the destructor's after close(),
        // do nothing.
        for (Node &n : Nodes) {
            if (n.Handle && TScriptObjects::isAlive(n.Handle))
                TScriptObjects::free(n.Handle);
            n.Handle = 0;
        }
    }
};

namespace {
std::weak_ptr<TScriptClass> gNodeClass;

// Adds the node, then its subtree, in document order. For a with children b and c, where b holds
// d, the positions are a 0, b 1, d 2, c 3; b gets Next 3 and c gets Prev 1, since siblings are
// linked through the parent's Children and not by neighbouring positions.
void walk(TKVXMLDocData &doc, const QDomNode &node, int parent, int depth)
{
    const int index = int(doc.Nodes.size());
    doc.Nodes.push_back({node, parent, -1, -1, {}, 0});
    if (parent >= 0) {
        // This reference points into Nodes and must not be used past the recursion below, where
        // push_back can move the elements.
        auto &siblings = doc.Nodes[size_t(parent)].Children;
        if (!siblings.empty()) {
            doc.Nodes[size_t(siblings.back())].Next = index;
            doc.Nodes[size_t(index)].Prev = siblings.back();
        }
        siblings.push_back(index);
    }
    // The walk recurses once per level, so the limit keeps deep nesting from using up the stack.
    // The document element has depth 0, and a node at depth 10001 ends the reading.
    if (depth > 10000)
        throw EScriptError(QStringLiteral("XML belgesi çok derin"));
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
        walk(doc, c, index, depth + 1);
}
} // namespace

// The same node gives the same handle as long as its object lives; once a script has freed it, the
// next request makes a new object. An index of -1 gives 0, so callers pass Next, Prev and Parent
// unchecked.
qint64 TKVXMLNode::handle(int index) const
{
    if (!FDoc || index < 0 || size_t(index) >= FDoc->Nodes.size())
        return 0;
    TKVXMLDocData::Node &n = FDoc->Nodes[size_t(index)];
    if (n.Handle && TScriptObjects::isAlive(n.Handle))
        return n.Handle;
    // The pointer is empty when the document was opened before classes() had run; such a document
    // can be read but gives out no handles.
    std::shared_ptr<TScriptClass> cls = FDoc->NodeClass.lock();
    if (!cls)
        throw EScriptError(QStringLiteral("TKVXMLNode is not registered"));
    // the document's own node objects refer to it weakly through the table
    // entry; they go when the document is freed or opened again
    n.Handle = TScriptObjects::add(std::make_shared<TKVXMLNode>(FDoc, index), cls);
    return n.Handle;
}

qint64 TKVXMLNode::Count() const
{
    // Children of any kind count, text and comments as well as elements, because walk() does not
    // filter. An element holding a text and one child element counts 2.
    return isEmpty() ? 0 : qint64(FDoc->Nodes[size_t(FIndex)].Children.size());
}

QString TKVXMLNode::Name() const
{
    return isEmpty() ? QString() : FDoc->Nodes[size_t(FIndex)].Dom.nodeName();
}

QString TKVXMLNode::Text() const
{
    if (isEmpty())
        return QString();
    // The first text directly below the node is the answer; later pieces are not joined on. An
    // element holding x, a child element and then y gives x.
    for (int c : FDoc->Nodes[size_t(FIndex)].Children) {
        const QDomNode &n = FDoc->Nodes[size_t(c)].Dom;
        if (n.isText())
            return n.nodeValue();
    }
    return QString();
}

QString TKVXMLNode::Attribute(const QString &AN) const
{
    if (isEmpty())
        return QString();
    // A text or comment node converts to a null element and answers with the empty text. A missing
    // attribute reads as empty too, so a script cannot tell it from an empty value.
    const QDomElement e = FDoc->Nodes[size_t(FIndex)].Dom.toElement();
    return e.isNull() ? QString() : e.attribute(AN);
}

bool TKVXMLNode::hasChild() const
{
    return Count() > 0;
}

// On a node this is the first child, not the document element; a script goes on from there with
// Next().
qint64 TKVXMLNode::Root() const
{
    if (isEmpty() || FDoc->Nodes[size_t(FIndex)].Children.empty())
        return 0;
    return handle(FDoc->Nodes[size_t(FIndex)].Children.front());
}

qint64 TKVXMLNode::Next() const
{
    return isEmpty() ? 0 : handle(FDoc->Nodes[size_t(FIndex)].Next);
}

qint64 TKVXMLNode::Prev() const
{
    return isEmpty() ? 0 : handle(FDoc->Nodes[size_t(FIndex)].Prev);
}

qint64 TKVXMLNode::Parent() const
{
    return isEmpty() ? 0 : handle(FDoc->Nodes[size_t(FIndex)].Parent);
}

qint64 TKVXMLNode::Items(qint64 I) const
{
    // The empty node answers 0 whatever the position, without the range error below.
    if (isEmpty())
        return 0;
    const auto &children = FDoc->Nodes[size_t(FIndex)].Children;
    if (I < 0 || I >= qint64(children.size()))
        throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(I), QStringLiteral("EListError"));
    return handle(children[size_t(I)]);
}

TKVXML::~TKVXML()
{
    close();
}

void TKVXML::close()
{
    // The handles are freed while FDoc still holds the table. Node objects drop their shares as
    // they go, and without this one the last of them could destroy the table in the middle of the
    // loop.
    if (FDoc)
        FDoc->releaseHandles();
    FDoc.reset();
}

void TKVXML::open(const QString &FN)
{
    close();
    QFile file(FN);
    if (!file.open(QIODevice::ReadOnly))
        throw EScriptError(QStringLiteral("%1 açılamadı: %2").arg(FN, file.errorString()));
    // The DOM reader never fetches what an entity declaration points to: an
    // external entity stays an unresolved reference.
    QDomDocument dom;
    QString message;
    int line = 0, column = 0;
    // Namespace processing is off, so a prefixed name stays whole, as in ns:item, and Name() and
    // Find() work with that form.
    if (!dom.setContent(&file, false, &message, &line, &column))
        throw EScriptError(QStringLiteral("%1: %2 (satır %3, sütun %4)").arg(FN, message).arg(line).arg(column));
    auto doc = std::make_shared<TKVXMLDocData>();
    doc->NodeClass = gNodeClass;
    const QDomElement root = dom.documentElement();
    if (!root.isNull())
        walk(*doc, root, -1, 0);
    // The table is taken over after a complete walk, so an error on the way leaves the document
    // closed and not half read.
    FDoc = std::move(doc);
}

qint64 TKVXML::Root() const
{
    if (!FDoc || FDoc->Nodes.empty())
        return 0;
    // The temporary node serves to reach handle(), which works on the shared table and the index
    // passed in.
    return TKVXMLNode(FDoc, 0).handle(0);
}

qint64 TKVXML::Find(const QString &NN) const
{
    if (!FDoc || FDoc->Nodes.empty())
        return 0;
    // The comparison is case-sensitive, as XML names are, and goes no deeper than the children of
    // the document element.
    for (int c : FDoc->Nodes[0].Children)
        if (FDoc->Nodes[size_t(c)].Dom.nodeName() == NN)
            return TKVXMLNode(FDoc, 0).handle(c);
    return 0;
}

// ---- script classes ----------------------------------------------------------

namespace {
bool named(const QString &name, const char *upper)
{
    return name.compare(QLatin1String(upper), Qt::CaseInsensitive) == 0;
}

template <class T>
T *self(TScriptObject *o)
{
    return scriptInstance<T>(o);
}

// The classes are made once for the process and registered by name in each
// engine, so that objects and node handles outlive the engine that made them.
struct Classes {
    std::shared_ptr<TScriptClass> Excel, Xml, Node;
};

std::shared_ptr<TScriptClass> makeClass(const char *name, const QStringList &signatures)
{
    auto cls = std::make_shared<TScriptClass>(QString::fromLatin1(name),
                                              TScriptEngine::GlobalUnit()->FindClass(QStringLiteral("TObject")));
    // The class stores the handler, so a shared pointer captured here would make the class own
    // itself and never be freed. The class the engine passes is ignored, because CallClassMethod
    // compares with the pointers made here.
    TScriptClass *raw = cls.get();
    auto handler = [raw](TScriptObject *instance, TScriptClass *, const QString &method, TScriptValueList &params) {
        return ScriptExcelXml::CallClassMethod(instance, raw, method, params);
    };
    for (const QString &sig : signatures) {
        if (sig.startsWith(QLatin1String("Constructor"), Qt::CaseInsensitive))
            cls->addConstructor(sig, handler);
        else
            cls->addMethod(sig, handler);
    }
    return cls;
}

const Classes &classes()
{
    // This static object owns the three classes for the life of the process; gNodeClass is a weak
    // pointer beside it. CallClassMethod calls classes() itself, so no handler may run before this
    // initialisation has finished.
    static const Classes c = [] {
        Classes k;
        k.Excel = makeClass("TKVExcelIO",
                            {QStringLiteral("Constructor Create;"), QStringLiteral("Procedure Free;"),
                             QStringLiteral("procedure Open(FName: String);"), QStringLiteral("procedure Save(FName: String)"),
                             QStringLiteral("Function GetText(Col, Row: Integer): String;"),
                             QStringLiteral("Procedure SetText(Col, Row: Integer; Txt: String);")});
        k.Node = makeClass("TKVXMLNode",
                           {QStringLiteral("Constructor Create(N: Integer);"), QStringLiteral("function Count: Integer;"),
                            QStringLiteral("function Name: String;"), QStringLiteral("function Text: String;"),
                            QStringLiteral("function Attribute(AN: String): String;"),
                            QStringLiteral("function hasChild: Boolean;"), QStringLiteral("Function Root: Integer;"),
                            QStringLiteral("Function Next: Integer;"), QStringLiteral("Function Prev: Integer;"),
                            QStringLiteral("Function Parent: Integer;"), QStringLiteral("Function Items(I: Integer): Integer;")});
        k.Xml = makeClass("TKVXML", {QStringLiteral("Constructor Create;"), QStringLiteral("procedure open(FN: String);"),
                                     QStringLiteral("Function Root: Integer;"), QStringLiteral("Function Find(NN: String): Integer;")});
        gNodeClass = k.Node;
        return k;
    }();
    return c;
}

void install(TScriptEngine &engine, const std::shared_ptr<TScriptClass> &cls)
{
    if (!engine.Find(cls->name()))
        engine.AddClass(cls);
}
} // namespace

namespace ScriptExcelXml {
TScriptValue CallClassMethod(TScriptObject *Instance, TScriptClass *ClassType, const QString &MethodName,
                             TScriptValueList &Params)
{
    const Classes &k = classes();
    auto param = [&Params](int i) { return Params.value(i); };
    if (ClassType == k.Excel.get()) {
        if (named(MethodName, "CREATE"))
            return TScriptObjects::addValue(std::make_shared<TKVExcelIO>(), k.Excel);
        // Instance must not be used after the free, so this branch goes straight to the null
        // answer below.
        if (named(MethodName, "FREE"))
            TScriptObjects::free(TScriptObjects::handleOf(Instance));
        else if (named(MethodName, "OPEN"))
            self<TKVExcelIO>(Instance)->Open(param(0).toString());
        else if (named(MethodName, "SAVE"))
            self<TKVExcelIO>(Instance)->Save(param(0).toString());
        else if (named(MethodName, "GETTEXT"))
            return TScriptValue(self<TKVExcelIO>(Instance)->GetText(param(0).toInt(), param(1).toInt()));
        else if (named(MethodName, "SETTEXT"))
            self<TKVExcelIO>(Instance)->SetText(param(0).toInt(), param(1).toInt(), param(2).toString());
        return TScriptValue::null();
    }
    if (ClassType == k.Node.get()) {
        if (named(MethodName, "CREATE")) {
            // a wrapper of the node whose handle is given; 0 gives the empty node,
            // any other integer must be a live node handle
            const qint64 h = param(0).toHandle();
            // The copy takes a share of the table and the index, under a handle the table does not
            // know. close() therefore does not free it, and the wrapper keeps the old table in
            // memory until it goes itself.
            auto node = std::make_shared<TKVXMLNode>();
            if (h != 0)
                *node = *self<TKVXMLNode>(TScriptObjects::get(h));
            return TScriptObjects::addValue(node, k.Node);
        }
        if (named(MethodName, "FREE")) {
            TScriptObjects::free(TScriptObjects::handleOf(Instance));
            return TScriptValue::null();
        }
        const TKVXMLNode *n = self<TKVXMLNode>(Instance);
        if (named(MethodName, "COUNT"))
            return TScriptValue(n->Count());
        if (named(MethodName, "NAME"))
            return TScriptValue(n->Name());
        if (named(MethodName, "TEXT"))
            return TScriptValue(n->Text());
        if (named(MethodName, "HASCHILD"))
            return TScriptValue(n->hasChild());
        if (named(MethodName, "ATTRIBUTE"))
            return TScriptValue(n->Attribute(param(0).toString()));
        if (named(MethodName, "ROOT"))
            return TScriptValue(n->Root());
        if (named(MethodName, "NEXT"))
            return TScriptValue(n->Next());
        if (named(MethodName, "PREV"))
            return TScriptValue(n->Prev());
        if (named(MethodName, "PARENT"))
            return TScriptValue(n->Parent());
        if (named(MethodName, "ITEMS"))
            return TScriptValue(n->Items(param(0).toInt()));
        return TScriptValue::null();
    }
    if (ClassType == k.Xml.get()) {
        if (named(MethodName, "CREATE"))
            return TScriptObjects::addValue(std::make_shared<TKVXML>(), k.Xml);
        if (named(MethodName, "FREE"))
            TScriptObjects::free(TScriptObjects::handleOf(Instance));
        else if (named(MethodName, "OPEN"))
            self<TKVXML>(Instance)->open(param(0).toString());
        else if (named(MethodName, "ROOT"))
            return TScriptValue(self<TKVXML>(Instance)->Root());
        else if (named(MethodName, "FIND"))
            return TScriptValue(self<TKVXML>(Instance)->Find(param(0).toString()));
    }
    return TScriptValue::null();
}

void InstallExcelClass(TScriptEngine &engine)
{
    install(engine, classes().Excel);
}

void InstallXmlClasses(TScriptEngine &engine)
{
    install(engine, classes().Node);
    install(engine, classes().Xml);
}
} // namespace ScriptExcelXml
