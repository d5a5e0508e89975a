/*
 * Turns a report template into compiled bands and expressions, then lays it out page by page into
 * a sink. Control starts in run(): data sets are set up, bands are planned into units of master,
 * details and groups, the script is compiled, and then the text of each memo, condition, parameter
 * and variable is compiled into numbered entries. The order matters, since each step looks up what
 * the one before it stored. Evaluation later goes through those numbers: an expression number
 * leads to a field or aggregate number, and a field opens its data set on first use. Script errors
 * are turned into report errors that name the object or query concerned.
 */
#include "ReportRun.h"

#include "FileResolver.h"
#include "ReportError.h"
#include "ScriptDb.h"
#include "ScriptFormat.h"
#include "ScriptItems.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A band, object or query of the run as a script object.
struct ScriptComponent : TScriptObject {
    // registerObjects() sets exactly one of these three pointers, and the property accessors tell
    // the kinds apart by testing them. They are borrowed from the template, so the script object
    // must not outlive it.
    ReportBand *Band = nullptr;
    ReportObject *Object = nullptr;
    ReportQuery *Query = nullptr;
};

ScriptComponent *component(TScriptObject *o)
{
    return scriptInstance<ScriptComponent>(o);
}

using P = TScriptValueList;
using O = TScriptObject;
using C = TScriptClass;
using N = QString;

void installClasses(TScriptEngine &e)
{
    // The engine belongs to the report and is kept from run to run, so the classes may be there
    // already. The accessors below capture nothing of a run; they reach their target through the
    // script object alone, which is why one registration serves later runs too.
    if (e.FindLocal(QStringLiteral("TReportComponent")))
        return;
    auto base = e.AddClass(QStringLiteral("TReportComponent"), QStringLiteral("TObject"));
    base->addProperty(QStringLiteral("Name"), QStringLiteral("String"), [](O *o, C *, const N &, const P &) {
        // The query comes last without a test of its own, so an object with none of the three
        // pointers set would dereference null here.
        ScriptComponent *c = component(o);
        return TScriptValue(c->Band ? c->Band->Name : c->Object ? c->Object->Name : c->Query->Name);
    });
    auto visual = e.AddClass(QStringLiteral("TReportView"), QStringLiteral("TReportComponent"));
    visual->addProperty(
        QStringLiteral("Visible"), QStringLiteral("Boolean"),
        [](O *o, C *, const N &, const P &) {
            ScriptComponent *c = component(o);
            return TScriptValue(c->Band ? c->Band->Visible : c->Object->Visible);
        },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) {
            ScriptComponent *c = component(o);
            (c->Band ? c->Band->Visible : c->Object->Visible) = v.toBool();
        });
    visual->addProperty(
        QStringLiteral("Height"), QStringLiteral("Extended"),
        [](O *o, C *, const N &, const P &) {
            ScriptComponent *c = component(o);
            return TScriptValue(c->Band ? c->Band->Height : c->Object->Height);
        },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) {
            // A negative height is stored as 0, so a script that sets -5 gets a band or object of
            // no height. Left, Top and Width below take negative values as they are.
            ScriptComponent *c = component(o);
            (c->Band ? c->Band->Height : c->Object->Height) = qMax(0.0, v.toFloat());
        });
    e.AddClass(QStringLiteral("TReportBand"), QStringLiteral("TReportView"));
    auto object = e.AddClass(QStringLiteral("TReportObject"), QStringLiteral("TReportView"));
    for (const char *name : {"Left", "Top", "Width"}) {
        // The name is captured by value in both lambdas, since they live on in the class after the
        // loop variable is gone. One pair of accessors thus serves three properties and picks the
        // field at each call.
        const QString n = QLatin1String(name);
        object->addProperty(
            n, QStringLiteral("Extended"),
            [n](O *o, C *, const N &, const P &) {
                ReportObject *r = component(o)->Object;
                return TScriptValue(n == QLatin1String("Left") ? r->Left : n == QLatin1String("Top") ? r->Top : r->Width);
            },
            [n](O *o, C *, const N &, const P &, const TScriptValue &v) {
                ReportObject *r = component(o)->Object;
                (n == QLatin1String("Left") ? r->Left : n == QLatin1String("Top") ? r->Top : r->Width) = v.toFloat();
            });
    }
    // A memo's text, a barcode's expression.
    object->addProperty(
        QStringLiteral("Text"), QStringLiteral("String"),
        [](O *o, C *, const N &, const P &) {
            ReportObject *r = component(o)->Object;
            return TScriptValue(r->Kind == ReportObjectKind::Barcode ? r->Expression : r->Text);
        },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) {
            ReportObject *r = component(o)->Object;
            (r->Kind == ReportObjectKind::Barcode ? r->Expression : r->Text) = v.toString();
        });
    auto query = e.AddClass(QStringLiteral("TReportQuery"), QStringLiteral("TReportComponent"));
    query->addProperty(
        QStringLiteral("SQL"), QStringLiteral("String"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(component(o)->Query->SQL); },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { component(o)->Query->SQL = v.toString(); });
    query->addMethod(QStringLiteral("procedure SetParam(Name: String; Value: Variant)"),
                     [](O *o, C *, const N &, P &p) {
                         ReportQuery *q = component(o)->Query;
                         ReportParam *param = q->param(p.at(0).toString());
                         if (!param)
                             throw EScriptError(QStringLiteral("Parametre bulunamadı: %1").arg(p.at(0).toString()));
                         param->Expression.clear();
                         param->Value = scriptValueToVariant(p.at(1));
                         return TScriptValue();
                     });
}
} // namespace

// Resolves a script handle to the query behind it. A handle that yields no object, an object of
// another class, and a band or report object (whose Query is null) all end in the same
// EInvalidCast error, so the reference returned is a real query.
ReportQuery &reportQueryOfHandle(qint64 handle)
{
    auto *c = dynamic_cast<ScriptComponent *>(TScriptObjects::get(handle));
    if (!c || !c->Query)
        throw EScriptError(QStringLiteral("Bir rapor sorgusu değil"), QStringLiteral("EInvalidCast"));
    return *c->Query;
}

const DbResult &ReportRun::DataSet::rows() const
{
    // A data set that is not open reads as an empty result, so callers can ask for columns or
    // names without testing Rows. The static is shared by all data sets, which works because it is
    // handed out as const only.
    static const DbResult none;
    return Rows ? *Rows : none;
}

// The constructor enters this run in the holder the report keeps, and the destructor clears it
// again. The functions registered in the report's engine look there for the run under way, so only
// one run of a report can be current at a time. FExprs is built on the report's engine, so that
// expression functions can call __F and __Agg, which are registered only there.
ReportRun::ReportRun(Report &report)
    : FReport(report), T(report.Template), FScript(report.ScriptEngine()), FExprs(&report.ScriptEngine())
{
    *FReport.FCurrentRun = this;
}

ReportRun::~ReportRun()
{
    *FReport.FCurrentRun = nullptr;
    // The script may have freed some of its objects itself, so each handle is checked before it is
    // freed; freeing the rest keeps the engine from holding objects whose band or query pointers
    // have gone stale.
    for (qint64 h : std::as_const(FHandles))
        if (TScriptObjects::isAlive(h))
            TScriptObjects::free(h);
}

void ReportRun::fail(const QString &owner, const QString &message)
{
    // Must throw on every path: exprField(), failExpr() and fieldNames() end in a call that leads
    // here and have no return value after it.
    throw KvReportError(owner.isEmpty() ? message : owner + QStringLiteral(": ") + message);
}

// ---- set-up ---------------------------------------------------------------

void ReportRun::setupDataSets()
{
    // Each data set has either a Query or an Outside source, and open() chooses by testing
    // Outside. They are held by unique_ptr because fields and bands keep plain pointers to them,
    // which must stay valid while the list grows.
    for (ReportQuery &q : T.Queries) {
        auto d = std::make_unique<DataSet>();
        d->Name = q.Name;
        d->Query = &q;
        FSets.push_back(std::move(d));
    }
    for (const Report::OutsideData &o : std::as_const(FReport.FOutside)) {
        auto d = std::make_unique<DataSet>();
        d->Name = o.Name;
        d->Outside = o.Query;
        d->Open = o.Open;
        FSets.push_back(std::move(d));
    }
}

ReportRun::BandRun *ReportRun::bandRun(ReportBand *band)
{
    // Compares addresses, not names, so the band has to be the very element of the template that
    // plan() walked; a band it has not reached yet gives null.
    for (auto &b : FBands)
        if (b->Band == band)
            return b.get();
    return nullptr;
}

ReportExprNames ReportRun::exprNames()
{
    ReportExprNames names;
    // Gives each pair of data set and field a number on first use, and the same number after that.
    // With two fields known, a third one gets 2, and asking for it again in other letter case
    // gives 2 again. The field is not checked against the data here, as the data set may not be
    // open yet; fieldVariant() does that. An unknown data set gives -1.
    names.Field = [this](const QString &set, const QString &field) {
        for (auto &d : FSets)
            if (same(d->Name, set)) {
                for (size_t k = 0; k < FFields.size(); ++k)
                    if (FFields[k].Set == d.get() && same(FFields[k].Name, field))
                        return int(k);
                FFields.push_back({d.get(), field});
                return int(FFields.size()) - 1;
            }
        return -1;
    };
    names.IsVariable = [this](const QString &name) { return T.variable(name) != nullptr; };
    return names;
}

int ReportRun::compile(const QString &source, const QString &owner, const ReportBand *band)
{
    Expr e;
    e.Source = source;
    e.Owner = owner;
    const QString s = source.trimmed();
    // Blank text still gets an entry, with the kind Expr starts out with, so the caller holds a
    // valid number and can look up FExpr with it.
    if (s.isEmpty()) {
        FExpr.push_back(e);
        return int(FExpr.size()) - 1;
    }
    const ReportExprNames names = exprNames();
    // Aggregates first: their inner expressions are expressions of their own.
    QString withAggregates;
    try {
        // The callback replaces an aggregate call with a numbered one; a null string means the
        // call is not an aggregate of this report and stays as written. This is decided by the
        // arguments: with two of them, the second must name a data band, otherwise MIN(3, 5) is
        // left for the script library.
        withAggregates = reportReplaceAggregates(s, [&](const QString &func, const QStringList &args) -> QString {
            BandRun *data = nullptr;
            QString inner;
            if (func == QLatin1String("COUNT")) {
                if (args.size() > 1)
                    return QString();
                if (args.size() == 1) {
                    ReportBand *b = T.band(args[0]);
                    if (!b || !b->isData())
                        return QString();
                    data = bandRun(b);
                }
            } else {
                if (args.isEmpty() || args.size() > 2)
                    return QString();
                if (args.size() == 2) {
                    ReportBand *b = T.band(args[1]);
                    if (!b || !b->isData())
                        return QString(); // MIN(a, b) of the library
                    data = bandRun(b);
                }
                inner = args[0];
            }
            // Reached when no band was named. The default depends on where the expression stands,
            // so the same SUM sums different data in a group footer and in a band of another page.
            if (!data)
                data = defaultDataBand(band);
            if (!data)
                throw KvReportError(QStringLiteral("%1 için veri bandı bulunamadı").arg(func));
            Aggregate a;
            a.Func = func;
            a.Data = data;
            a.Scope = band;
            // The inner expression is compiled before the aggregate is stored and may add
            // aggregates of its own, so the number is read only after the push. With two
            // aggregates present and none inside, the new one is number 2 and the text becomes
            // __Agg(2).
            if (!inner.isEmpty())
                a.Inner = compile(inner, owner, band);
            FAggregates.push_back(a);
            const int k = int(FAggregates.size()) - 1;
            // The data band keeps the number too, so that its rows can be traced to the aggregates
            // they feed; Scope, set above, ties the aggregate to the band that prints it, and
            // run() uses that to reset it with its group.
            data->Aggregates << k;
            return ReportSystemNames::Aggregate + u'(' + QString::number(k) + u')';
        });
        const QString translated = reportTranslate(withAggregates, names);
        return compileInner(translated, s, owner);
    } catch (const KvReportError &err) {
        fail(owner, err.message());
    }
}

int ReportRun::compileInner(const QString &translated, const QString &source, const QString &owner)
{
    Expr e;
    e.Source = source;
    e.Owner = owner;
    // The patterns are anchored at both ends, so only an expression that is nothing but one
    // reference takes the direct way: __F(3) becomes a Field with index 3, while __F(3) * 2 fails
    // to match and becomes a script function.
    static const QRegularExpression field(QStringLiteral("^__F\\((\\d+)\\)$"));
    static const QRegularExpression aggregate(QStringLiteral("^__Agg\\((\\d+)\\)$"));
    static const QRegularExpression ident(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString t = translated.trimmed();
    // The common cases are read directly; the rest runs in the interpreter.
    if (const auto m = field.match(t); m.hasMatch()) {
        e.kind = Expr::Field;
        e.Index = m.captured(1).toInt();
    } else if (const auto a = aggregate.match(t); a.hasMatch()) {
        e.kind = Expr::Aggregate;
        e.Index = a.captured(1).toInt();
    } else if (t == ReportSystemNames::Page) {
        e.kind = Expr::Page;
    } else if (t == ReportSystemNames::TotalPages) {
        e.kind = Expr::TotalPages;
        FUsesTotalPages = true;
    } else if (t == ReportSystemNames::Line) {
        e.kind = Expr::Line;
    } else if (ident.match(t).hasMatch() && T.variable(t)) {
        e.kind = Expr::Variable;
        e.Name = t;
    } else {
        // A plain search of the text is enough here: a match that is not a real use costs one more
        // pass and changes no output.
        if (t.contains(ReportSystemNames::TotalPages))
            FUsesTotalPages = true;
        e.kind = Expr::Script;
        // FFunctionText and FFunctionExpr run in parallel: function __E0 is text 0, and entry 0 of
        // the other list is its expression number. That number is the size of FExpr because the
        // entry is pushed at the end of this method, with no other push in between.
        // compileScriptFunctions() relies on the pairing to name the object at fault.
        e.Index = int(FFunctionText.size());
        e.Name = QStringLiteral("__E%1").arg(e.Index);
        FFunctionText << QStringLiteral("function __E%1: Variant;\nbegin\n  Result := %2\nend;").arg(e.Index).arg(t);
        FFunctionExpr << int(FExpr.size());
        if (FCompiled) {
            // A text the script set while the report runs.
            auto engine = std::make_unique<TScriptEngine>(&FScript);
            // FExprs has been compiled by now and takes no more functions, so a late expression
            // gets an engine holding just its own function. FLateEngines owns that engine and must
            // keep it as long as the expression is used, since the expression has only a bare
            // pointer.
            engine->Lines = (FFunctionText.last() + QStringLiteral("\nbegin\nend.")).split(u'\n');
            if (!engine->Compile())
                fail(owner, QStringLiteral("[%1] ifadesinde hata: %2").arg(source, engine->ErrorMsg()));
            e.Engine = engine.get();
            FLateEngines.push_back(std::move(engine));
        }
    }
    FExpr.push_back(e);
    return int(FExpr.size()) - 1;
}

QList<ReportRun::Part> ReportRun::parts(const QString &text, const QString &owner, const ReportBand *band)
{
    // Splits the memo into literal pieces and expressions and keeps their order, so that text()
    // can rebuild the line by walking the list once. A negative Expr marks a literal.
    QList<Part> out;
    for (const ReportTextPart &part : reportSplitMemo(text)) {
        Part p;
        if (part.Expression)
            p.Expr = compile(part.Text, owner, band);
        else
            p.Literal = part.Text;
        out << p;
    }
    return out;
}

void ReportRun::compileParts(ObjectRun &o, const ReportBand *band)
{
    ReportObject &obj = *o.Object;
    if (obj.Kind == ReportObjectKind::Barcode)
        o.Value = compile(obj.Expression, obj.Name, band);
    else if (obj.Kind == ReportObjectKind::Memo) {
        o.Parts = parts(obj.Text, obj.Name, band);
        // Remembers the text the parts were made from, so text() can notice that the script has
        // put in another one. The number pattern is likewise prepared once here and not for each
        // row printed.
        o.PartsOf = obj.Text;
        if (obj.FormatKind == ReportFormatKind::Numeric && !obj.Format.isEmpty())
            o.Number.emplace(obj.Format);
    }
}

ReportRun::BandRun *ReportRun::defaultDataBand(const ReportBand *scope)
{
    // A group footer sums its group's data band; everything else the first
    // master data band of its page (a data band itself).
    for (PagePlan &p : FPlans) {
        for (Unit &u : p.Units) {
            if (scope && u.Master->Band == scope)
                return u.Master;
            for (BandRun *f : std::as_const(u.Footers))
                if (f && f->Band == scope)
                    return u.Master;
            for (BandRun *h : std::as_const(u.Headers))
                if (h->Band == scope)
                    return u.Master;
        }
    }
    // Only masters and their group bands are matched above, so a detail band gets the first master
    // of its page as well. With a null scope, as for variables, parameters and texts set late,
    // neither loop can match and the result is null; an aggregate there has to name its band.
    for (PagePlan &p : FPlans) {
        bool onPage = false;
        for (const ReportBand &b : p.Page->Bands)
            onPage |= &b == scope;
        if (onPage && !p.Units.isEmpty())
            return p.Units.first().Master;
    }
    return nullptr;
}

ReportRun::Detail *ReportRun::findDetail(QList<Detail> &list, const QString &name)
{
    // Searches depth first and returns a pointer into the list itself, so that plan() can add
    // children to it. The pointer holds only until that list is changed.
    for (Detail &d : list) {
        if (same(d.Band->Band->Name, name))
            return &d;
        if (Detail *found = findDetail(d.Children, name))
            return found;
    }
    return nullptr;
}

void ReportRun::plan()
{
    // All bands of all pages get their BandRun before any page is planned, because bandRun() below
    // finds only those already in FBands. The unique_ptr keeps each address fixed, as units,
    // details and aggregates refer to bands by pointer.
    for (ReportPage &page : T.Pages) {
        for (ReportBand &band : page.Bands) {
            auto b = std::make_unique<BandRun>();
            b->Band = &band;
            for (ReportObject &obj : band.Objects) {
                ObjectRun o;
                o.Object = &obj;
                b->Objects << o;
            }
            if (band.isData() && !band.DataSet.trimmed().isEmpty()) {
                for (auto &d : FSets)
                    if (same(d->Name, band.DataSet.trimmed()))
                        b->Data = d.get();
                if (!b->Data)
                    fail(band.Name, QStringLiteral("Veri kümesi bulunamadı: %1").arg(band.DataSet));
            }
            FBands.push_back(std::move(b));
        }
    }
    for (ReportPage &page : T.Pages) {
        PagePlan p;
        p.Page = &page;
        QList<BandRun *> pending;
        Unit *current = nullptr;
        for (ReportBand &band : page.Bands) {
            BandRun *b = bandRun(&band);
            switch (band.Kind) {
            case ReportBandKind::ReportTitle: p.Titles << b; break;
            case ReportBandKind::PageHeader: p.PageHeaders << b; break;
            case ReportBandKind::ColumnHeader: p.ColumnHeaders << b; break;
            case ReportBandKind::ColumnFooter: p.ColumnFooters << b; break;
            case ReportBandKind::PageFooter: p.PageFooters << b; break;
            case ReportBandKind::ReportSummary: p.Summaries << b; break;
            case ReportBandKind::GroupHeader:
                pending << b;
                break;
            case ReportBandKind::MasterData: {
                Unit u;
                u.Master = b;
                // The group headers gathered so far belong to this master, outermost first, and
                // Footers gets one empty place for each. Two headers take levels 0 and 1, the
                // master takes 2, and its direct details take 3. Headers[i] and Footers[i] stay a
                // pair from here on, and a place without a footer remains null.
                u.Headers = pending;
                u.Footers = QList<BandRun *>(pending.size(), nullptr);
                for (int i = 0; i < pending.size(); ++i)
                    pending[i]->Level = i;
                b->Level = int(pending.size());
                pending.clear();
                p.Units << u;
                // Points into the list and would dangle once the list grows, so it is set anew
                // after each append. Details and group footers that follow attach to this unit
                // until the next master comes.
                current = &p.Units.last();
                break;
            }
            case ReportBandKind::DetailData: {
                if (!current)
                    fail(band.Name, QStringLiteral("Detay bandının üstünde bir ana veri bandı yok"));
                Detail d;
                d.Band = b;
                // Without a master named, or with the unit's own master named, the detail hangs
                // directly below it. Otherwise its parent must be a detail placed earlier in the
                // same unit, so the order of the bands in the template matters.
                if (band.Master.trimmed().isEmpty() || same(band.Master.trimmed(), current->Master->Band->Name)) {
                    b->Level = current->Master->Level + 1;
                    current->Details << d;
                } else if (Detail *parent = findDetail(current->Details, band.Master.trimmed())) {
                    b->Level = parent->Band->Level + 1;
                    parent->Children << d;
                } else {
                    fail(band.Name, QStringLiteral("Ana bant bulunamadı: %1").arg(band.Master));
                }
                break;
            }
            case ReportBandKind::GroupFooter: {
                if (!current)
                    fail(band.Name, QStringLiteral("Grup altlığının üstünde bir veri bandı yok"));
                int at = -1;
                if (!band.Group.trimmed().isEmpty()) {
                    for (int i = 0; i < current->Headers.size(); ++i)
                        if (same(current->Headers[i]->Band->Name, band.Group.trimmed()))
                            at = i;
                } else {
                    // A footer that names no group closes the innermost group still open. With
                    // headers A and B, the first such footer goes to B, the second to A, and a
                    // third finds no place and fails.
                    for (int i = int(current->Headers.size()) - 1; i >= 0 && at < 0; --i)
                        if (!current->Footers[i])
                            at = i;
                }
                if (at < 0 || current->Footers[at])
                    fail(band.Name, QStringLiteral("Grup altlığına ait grup başlığı bulunamadı"));
                current->Footers[at] = b;
                b->Level = current->Headers[at]->Level;
                break;
            }
            }
        }
        // Headers still waiting at the end of a page have no master to group, as a group cannot
        // carry over to the next page.
        if (!pending.isEmpty())
            fail(pending.first()->Band->Name, QStringLiteral("Grup başlığının ardından bir ana veri bandı gelmeli"));
        FPlans << p;
    }
}

void ReportRun::registerObjects()
{
    installClasses(FScript);
    auto add = [this](const QString &name, const QString &cls, ScriptComponent *c) {
        // Takes ownership of the component at once and shares it with the engine. The handle goes
        // into FHandles as well, from which the destructor frees it.
        std::shared_ptr<ScriptComponent> owned(c);
        const TScriptValue v = FScript.AddObject(name, owned, FScript.FindClass(cls));
        FHandles << v.toHandle();
        return v.toHandle();
    };
    for (auto &b : FBands) {
        if (!b->Band->Name.isEmpty()) {
            auto *c = new ScriptComponent;
            c->Band = b->Band;
            b->Handle = add(b->Band->Name, QStringLiteral("TReportBand"), c);
        }
        for (ObjectRun &o : b->Objects) {
            // An object without a name cannot be reached from the script and gets no script
            // object; its handle keeps its initial value.
            if (o.Object->Name.isEmpty())
                continue;
            auto *c = new ScriptComponent;
            c->Object = o.Object;
            o.Handle = add(o.Object->Name, QStringLiteral("TReportObject"), c);
        }
    }
    for (ReportQuery &q : T.Queries) {
        auto *c = new ScriptComponent;
        c->Query = &q;
        add(q.Name, QStringLiteral("TReportQuery"), c);
    }
}

void ReportRun::setupScript()
{
    // Objects, variables and functions have to be registered before the script is compiled below,
    // since its text refers to them by name.
    registerObjects();
    for (const ReportVariable &v : std::as_const(T.Variables))
        FScript.AddVariable(v.Name, QStringLiteral("Variant"), scriptValueFromVariant(v.Value));
    FScript.AddVariable(ReportSystemNames::Page, QStringLiteral("Integer"), TScriptValue(0));
    FScript.AddVariable(ReportSystemNames::TotalPages, QStringLiteral("Integer"), TScriptValue(0));
    FScript.AddVariable(ReportSystemNames::Line, QStringLiteral("Integer"), TScriptValue(0));
    FPageItem = FScript.FindLocal(ReportSystemNames::Page);
    FTotalItem = FScript.FindLocal(ReportSystemNames::TotalPages);
    FLineItem = FScript.FindLocal(ReportSystemNames::Line);
    // The engine keeps these after the run: they reach the run under way, or say there is none.
    std::weak_ptr<ReportRun *> current = FReport.FCurrentRun;
    auto running = [current]() -> ReportRun & {
        auto holder = current.lock();
        if (!holder || !*holder)
            throw EScriptError(QStringLiteral("Hazırlanan bir rapor yok"));
        return **holder;
    };
    FScript.AddMethod(QStringLiteral("function __F(K: Integer): Variant"),
                      [running](O *, C *, const N &, P &p) { return running().fieldValue(int(p.at(0).toInt())); });
    FScript.AddMethod(QStringLiteral("function __Agg(K: Integer): Variant"),
                      [running](O *, C *, const N &, P &p) { return running().aggregateValue(int(p.at(0).toInt())); });

    // The script's field references are numbered in the same list as those of the expressions, so
    // both read a field through the same __F(k) and share its resolved column.
    const ReportExprNames names = exprNames();
    QString script;
    try {
        script = reportTranslate(T.Script, names);
    } catch (const KvReportError &e) {
        fail(QStringLiteral("Rapor betiği"), e.message());
    }
    FUsesTotalPages |= reportUsesTotalPages(T.Script);
    FScript.Lines = (script.trimmed().isEmpty() ? QStringLiteral("begin\nend.") : script).split(u'\n');
    if (!FScript.Compile())
        fail(QStringLiteral("Rapor betiği"), QStringLiteral("(%1) %2").arg(FScript.ErrorPos(), FScript.ErrorMsg()));
}

void ReportRun::compileScriptFunctions()
{
    // All expression functions are compiled as one unit, which is the usual case and costs a
    // single compile. Only when that fails is each one compiled alone, to find the first at fault.
    // If each compiles by itself, the error lies in their combination and is reported without an
    // owner.
    FExprs.Lines = (FFunctionText.join(u'\n') + QStringLiteral("\nbegin\nend.")).split(u'\n');
    if (FExprs.Compile())
        return;
    // Find the expression at fault to name its object.
    for (int i = 0; i < FFunctionText.size(); ++i) {
        TScriptEngine probe(&FScript);
        probe.Lines = (FFunctionText[i] + QStringLiteral("\nbegin\nend.")).split(u'\n');
        if (!probe.Compile()) {
            const Expr &e = FExpr[FFunctionExpr[i]];
            fail(e.Owner, QStringLiteral("[%1] ifadesinde hata: %2").arg(e.Source, probe.ErrorMsg()));
        }
    }
    fail(QString(), FExprs.ErrorMsg());
}

void ReportRun::fire(const QString &procedure, qint64 sender, const QString &owner)
{
    if (procedure.isEmpty())
        return;
    TScriptItem *item = FScript.Find(procedure);
    if (!item || item->Kind != TScriptItemKind::Routine)
        fail(owner, QStringLiteral("Betikte %1 yordamı yok").arg(procedure));
    try {
        // A handler may be declared with or without a parameter; the sender is passed only when it
        // asks for one. At most one value is passed, whatever the signature declares.
        TScriptValueList params;
        if (!item->Routine->Sig.Params.isEmpty())
            params << TScriptValue::object(sender);
        FScript.CallFunction(procedure, params);
    } catch (const EScriptError &e) {
        fail(owner, QStringLiteral("%1: %2").arg(procedure, e.message()));
    }
}

// ---- evaluation -------------------------------------------------------------

void ReportRun::open(DataSet &d)
{
    // Data from outside is opened only if it is not active yet, and its rows are borrowed, so the
    // query must outlive the run's use of them. If it is still inactive, Rows stays null and the
    // data set reads as empty.
    if (d.Outside) {
        if (!d.Outside->Active && d.Open)
            d.Open(*d.Outside);
        d.Rows = d.Outside->Active ? &d.Outside->Result : nullptr;
        d.Row = 0;
        return;
    }
    ReportQuery &q = *d.Query;
    DbSession *session = FReport.FSession ? FReport.FSession() : nullptr;
    if (!session)
        fail(q.Name, QStringLiteral("Raporun veritabanı bağlantısı yok"));
    QHash<QString, TScriptValue> values;
    for (const ReportParam &p : std::as_const(q.Params))
        values.insert(p.Name.toCaseFolded(), scriptValueFromVariant(p.Value));
    // Evaluated at each opening, so a parameter can follow the current row of another data set.
    // These come after the plain values and replace one of the same name; folding the case of both
    // keys is what makes the names meet.
    for (const auto &[name, e] : std::as_const(d.ParamExprs))
        values.insert(name.toCaseFolded(), eval(e));
    const QString sql = scriptBindParameters(q.SQL, session->dialect(), values);
    // The cache is keyed by the SQL with its values filled in. If two master rows both bind
    // customer 7, the text is the same and the second opening reuses the first result without
    // asking the database.
    std::shared_ptr<DbResult> rows = d.Cache.value(sql);
    if (!rows) {
        try {
            rows = std::make_shared<DbResult>(session->select(sql));
        } catch (const KvError &e) {
            fail(q.Name, e.message());
        }
        d.Cache.insert(sql, rows);
    }
    d.BoundSql = sql;
    // A bare pointer to a result that the cache keeps alive, so an entry must not be dropped while
    // the data set still points to it.
    d.Rows = rows.get();
    d.Row = 0;
}

// Finds the current value of a numbered field, opening its data set if needed. Null means there is
// no value to read, because the data set is past its rows or has no columns; that is different
// from a QVariant that is itself null. The pointer leads into the result and is valid only as long
// as that is kept.
const QVariant *ReportRun::fieldVariant(int k)
{
    if (k < 0 || k >= int(FFields.size()))
        throw EScriptError(QStringLiteral("Geçersiz alan numarası"));
    Field &f = FFields[k];
    DataSet &d = *f.Set;
    if (!d.Rows)
        open(d);
    // The column is looked up once per result and not per row. Another result may order its
    // columns differently, so a change of Rows makes the field look again.
    if (f.ResolvedFor != d.Rows) {
        f.Column = d.rows().fieldIndex(f.Name);
        f.ResolvedFor = d.Rows;
    }
    if (f.Column < 0) {
        // A missing field is an error only if the result has columns at all; a data set that could
        // not be opened prints as blank instead.
        if (d.Rows && d.rows().columnCount() > 0)
            throw EScriptError(QStringLiteral("%1 veri kümesinde %2 alanı yok").arg(d.Name, f.Name));
        return nullptr;
    }
    if (!d.hasRow())
        return nullptr;
    return &d.Rows->value(d.Row, f.Column);
}

const QVariant *ReportRun::exprField(const Expr &e)
{
    try {
        return fieldVariant(e.Index);
    } catch (const EScriptError &err) {
        failExpr(e, err);
    }
}

bool ReportRun::fieldNumber(int e, double &x)
{
    // Reads a number without making a script value. It returns false for anything but a plain
    // field holding a double or an integer, leaving x untouched, and the caller then has to go
    // through eval(). Unlike eval(), it does not accept a negative expression number.
    const Expr &expr = FExpr[e];
    if (expr.kind != Expr::Field)
        return false;
    const QVariant *v = exprField(expr);
    if (!v || v->isNull())
        return false;
    switch (v->typeId()) {
    case QMetaType::Double: x = *static_cast<const double *>(v->constData()); return true;
    case QMetaType::Int: x = double(*static_cast<const int *>(v->constData())); return true;
    case QMetaType::LongLong: x = double(*static_cast<const qlonglong *>(v->constData())); return true;
    default: return false;
    }
}

TScriptValue ReportRun::fieldValue(int k)
{
    const QVariant *v = fieldVariant(k);
    return v ? scriptValueFromVariant(*v) : TScriptValue::null();
}

TScriptValue ReportRun::aggregateValue(int k)
{
    if (k < 0 || k >= int(FAggregates.size()))
        throw EScriptError(QStringLiteral("Geçersiz toplam numarası"));
    const Aggregate &a = FAggregates[k];
    if (a.Func == QLatin1String("COUNT"))
        return TScriptValue(a.Count);
    if (a.Func == QLatin1String("SUM"))
        return TScriptValue(a.Sum);
    // Over no rows, AVG, MIN and MAX give 0, which also keeps the division below from dividing by
    // zero. With a sum of 30 over 4 values AVG gives 7.5.
    if (a.Count == 0)
        return TScriptValue(0.0);
    if (a.Func == QLatin1String("AVG"))
        return TScriptValue(a.Sum / double(a.Count));
    return TScriptValue(a.Func == QLatin1String("MIN") ? a.Min : a.Max);
}

TScriptValue ReportRun::eval(int k)
{
    // A negative number stands for an expression that was not given and yields an empty value, so
    // callers need not test for it.
    if (k < 0)
        return TScriptValue();
    const Expr &e = FExpr[k];
    try {
        switch (e.kind) {
        case Expr::Empty: return TScriptValue();
        case Expr::Field: return fieldValue(e.Index);
        case Expr::Aggregate: return aggregateValue(e.Index);
        case Expr::Page: return TScriptValue(FPageNo);
        case Expr::TotalPages: return TScriptValue(FTotalPages);
        case Expr::Line: return TScriptValue(FLine);
        case Expr::Variable: return FScript.Variable(e.Name);
        case Expr::Script: return (e.Engine ? *e.Engine : FExprs).CallFunction(e.Name);
        }
    } catch (const EScriptError &err) {
        failExpr(e, err);
    }
    return TScriptValue();
}

void ReportRun::failExpr(const Expr &e, const EScriptError &err)
{
    fail(e.Owner, QStringLiteral("[%1]: %2").arg(e.Source, err.message()));
}

QString ReportRun::display(const TScriptValue &v, const ObjectRun &run, const Expr &e)
{
    if (v.isNull() || v.isEmpty())
        return QString();
    const ReportObject &o = *run.Object;
    if (!o.Format.isEmpty()) {
        if (o.FormatKind == ReportFormatKind::Numeric && (v.isNumeric() || v.isString())) {
            double d = 0;
            // A string field can use the memo's number format too, if its text parses as a number;
            // otherwise it is printed unchanged by the last line.
            if (v.isNumeric() || scriptTryStrToFloat(v.rawString(), d)) {
                const double x = v.isNumeric() ? v.toFloat() : d;
                return run.Number ? (*run.Number)(x) : scriptFormatFloat(o.Format, x);
            }
        } else if (o.FormatKind == ReportFormatKind::DateTime && v.isNumeric()) {
            return scriptFormatDateTime(o.Format, v.toFloat());
        }
    }
    // The format of an outside data set applies only when the memo has none of its own, and only
    // to a field printed alone, since a computed value belongs to no single field.
    if (e.kind == Expr::Field && o.Format.isEmpty() && v.isNumeric()) {
        const Field &f = FFields[e.Index];
        if (f.Set->Outside) {
            const QString fmt = f.Set->Outside->DisplayFormat(f.Name);
            if (!fmt.isEmpty())
                return scriptFormatFloat(fmt, v.toFloat());
        }
    }
    return v.toString();
}

QString ReportRun::text(ObjectRun &o)
{
    const ReportObject &obj = *o.Object;
    // Unless the script set another text, both share one string.
    if ((obj.Text.constData() != o.PartsOf.constData() || obj.Text.size() != o.PartsOf.size()) && obj.Text != o.PartsOf) {
        // Parts are cached by their text, so a script that switches a memo between two texts row
        // by row compiles each of them once. The scope is null here, so an aggregate in such a
        // text has to name its data band.
        auto late = FLateParts.find(obj.Text);
        if (late == FLateParts.end())
            late = FLateParts.insert(obj.Text, parts(obj.Text, obj.Name, nullptr));
        o.Parts = late.value();
        o.PartsOf = obj.Text;
    }
    // Last keeps the value of a memo made of a single expression. It is cleared first because
    // several returns below leave it unset, and the value of the row before must not remain.
    if (!o.Last.isEmpty())
        o.Last = TScriptValue();
    if (o.Parts.isEmpty())
        return QString();
    if (o.Parts.size() == 1) {
        const Part &p = o.Parts.constFirst();
        if (p.Expr < 0)
            return p.Literal;
        const Expr &e = FExpr[p.Expr];
        if (e.kind == Expr::Field && o.Number) {
            // A number field with the memo's pattern: its number straight
            // from the row into the pattern, without a script value between.
            const QVariant *v = exprField(e);
            // Null and the types not listed here fall through to eval() and display() below, which
            // also handle a number stored as text.
            const int type = v ? v->typeId() : QMetaType::UnknownType;
            if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int) {
                const double x = type == QMetaType::Double ? *static_cast<const double *>(v->constData())
                                 : type == QMetaType::Int  ? double(*static_cast<const int *>(v->constData()))
                                                           : double(*static_cast<const qlonglong *>(v->constData()));
                if (type == QMetaType::Double)
                    o.Last = TScriptValue(x);
                else
                    o.Last = TScriptValue(qint64(type == QMetaType::Int ? *static_cast<const int *>(v->constData())
                                                                         : *static_cast<const qlonglong *>(v->constData())));
                QString t = spareText();
                (*o.Number)(x, t);
                return t;
            }
        } else if (e.kind == Expr::Field && (obj.Format.isEmpty() || obj.FormatKind != ReportFormatKind::Numeric)) {
            // A text field printed as it is: its text straight from the row,
            // without a script value. It is no number, so the memo keeps none.
            const QVariant *v = exprField(e);
            if (!v || v->isNull())
                return QString();
            const int type = v->typeId();
            if (type == QMetaType::QString)
                return *static_cast<const QString *>(v->constData());
            // A number without a format of the memo's or of its dataset's: its own text.
            if (obj.Format.isEmpty() && !FFields[e.Index].Set->Outside) {
                if (type == QMetaType::LongLong || type == QMetaType::Int) {
                    const qint64 i = type == QMetaType::Int ? *static_cast<const int *>(v->constData())
                                                            : *static_cast<const qlonglong *>(v->constData());
                    o.Last = TScriptValue(i);
                    QString t = spareText();
                    scriptIntToStr(i, t);
                    return t;
                }
                if (type == QMetaType::Double) {
                    o.Last = TScriptValue(*static_cast<const double *>(v->constData()));
                    return o.Last.toString();
                }
            }
            o.Last = scriptValueFromVariant(*v);
            return display(o.Last, o, e);
        }
        o.Last = eval(p.Expr);
        return display(o.Last, o, e);
    }
    QString out;
    for (const Part &p : std::as_const(o.Parts)) {
        if (p.Expr < 0)
            out += p.Literal;
        else
            out += display(eval(p.Expr), o, FExpr[p.Expr]);
    }
    return out;
}

QString ReportRun::spareText()
{
    // Takes a string from the pool so that its memory can be used again. It is not cleared here,
    // so the caller has to overwrite it, not append to it.
    if (FSpareTexts.empty())
        return QString();
    QString t = std::move(FSpareTexts.back());
    FSpareTexts.pop_back();
    return t;
}

QStringList ReportRun::fieldNames(const QString &dataSet)
{
    // Sets up the data sets itself, as run() does, so one ReportRun should serve either this call
    // or a run; both together would add every data set twice.
    setupDataSets();
    for (auto &d : FSets)
        if (same(d->Name, dataSet)) {
            if (d->Query) {
                // Parameters are unknown here; each is bound as NULL.
                DbSession *session = FReport.FSession ? FReport.FSession() : nullptr;
                if (!session)
                    fail(d->Name, QStringLiteral("Raporun veritabanı bağlantısı yok"));
                return session->select(scriptBindParameters(d->Query->SQL, session->dialect(), {})).fieldNames();
            }
            open(*d);
            return d->rows().fieldNames();
        }
    fail(dataSet, QStringLiteral("Veri kümesi bulunamadı"));
}

int ReportRun::run(ReportPageSink &sink)
{
    setupDataSets();
    plan();
    setupScript();
    // Parameters and variables with expressions, then every band and object.
    for (auto &d : FSets)
        if (d->Query)
            for (const ReportParam &p : std::as_const(d->Query->Params))
                if (!p.Expression.trimmed().isEmpty())
                    d->ParamExprs << qMakePair(p.Name, compile(p.Expression, d->Name + u'.' + p.Name, nullptr));
    // Runs parallel to T.Variables: a variable without an expression gets -1 and so keeps its
    // place, and its starting value stays.
    QList<int> variableExprs;
    for (const ReportVariable &v : std::as_const(T.Variables))
        variableExprs << (v.Expression.trimmed().isEmpty() ? -1 : compile(v.Expression, v.Name, nullptr));
    for (auto &b : FBands) {
        const ReportBand &band = *b->Band;
        if (!band.Condition.trimmed().isEmpty())
            b->Condition = compile(band.Condition, band.Name, &band);
        if (!band.Filter.trimmed().isEmpty())
            b->Filter = compile(band.Filter, band.Name, &band);
        if (!band.OutlineText.trimmed().isEmpty())
            b->Outline = compile(band.OutlineText, band.Name, &band);
        for (ObjectRun &o : b->Objects)
            compileParts(o, &band);
        // The band's rows come from a query whose parameters are expressions, so they can change
        // with the row of another data set.
        b->RowDependent = b->Data && !b->Data->ParamExprs.isEmpty();
        // A band is plain when neither it nor its objects have a handler to run before printing
        // and no memo grows with its text. A single memo set to grow is enough to make it not
        // plain, and one such band sets FLayoutReadsData for the whole report.
        b->Plain = band.OnBeforePrint.isEmpty();
        for (const ObjectRun &o : std::as_const(b->Objects)) {
            b->Grows |= o.Object->Kind == ReportObjectKind::Memo && o.Object->Stretch == ReportStretch::Grow;
            b->Plain &= o.Object->OnBeforePrint.isEmpty();
        }
        b->Plain &= !b->Grows;
        FLayoutReadsData |= !b->Plain;
    }
    // Aggregates of a group footer start again with its group.
    for (int k = 0; k < int(FAggregates.size()); ++k)
        for (PagePlan &p : FPlans)
            for (Unit &u : p.Units)
                for (int g = 0; g < u.Footers.size(); ++g)
                    if (u.Footers[g] && u.Footers[g]->Band == FAggregates[k].Scope)
                        u.Headers[g]->Resets << k;
    // Has to wait until every expression above has added its function. Setting FCompiled
    // afterwards makes compileInner() give later expressions an engine of their own.
    compileScriptFunctions();
    FCompiled = true;
    try {
        FScript.Execute();
    } catch (const EScriptError &e) {
        fail(QStringLiteral("Rapor betiği"), e.message());
    }
    // The script's main block has run by now, so these expressions can use what it set, and they
    // replace what it gave the same variable. They are evaluated in template order, so one can
    // build on those before it.
    for (int i = 0; i < T.Variables.size(); ++i)
        if (variableExprs[i] >= 0)
            FScript.SetVariable(T.Variables[i].Name, eval(variableExprs[i]));

    if (FUsesTotalPages) {
        // The total is known only after all pages are laid out, so a first pass without a sink
        // counts them. If it ends at page 12, FTotalPages is 12 during the second pass, which
        // produces the output. Reports that do not use the total skip this cost.
        pass(nullptr, false);
        FTotalPages = FPageNo;
    }
    pass(&sink, true);
    return FPageNo;
}
