#pragma once
// One preparation of a report (internal to the engine): a copy of the
// template that the report script may change, the datasets with their
// cursors, the compiled expressions and aggregates, and the page being filled.
#include "Report.h"
#include "ReportExpr.h"
#include "ReportText.h"
#include "ScriptEngine.h"
#include "ScriptFormat.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

struct TScriptItem;

class ReportRun {
public:
    explicit ReportRun(Report &report);
    ~ReportRun();

    int run(ReportPageSink &sink);
    // Opens a dataset alone (the designer's field list).
    QStringList fieldNames(const QString &dataSet);

    // Reached from the engine's functions.
    TScriptValue fieldValue(int k);
    TScriptValue aggregateValue(int k);
    // The field's value in its row; none for no row. Raises EScriptError.
    const QVariant *fieldVariant(int k);
    // The number expression `e` reads straight from its row, when it is a
    // field holding a number there; false for anything else.
    bool fieldNumber(int e, double &x);

private:
    struct BandRun;
    struct DataSet {
        QString Name;
        ReportQuery *Query = nullptr;   // a query of the template
        DbQuery *Outside = nullptr;     // or a dataset outside it
        std::function<void(DbQuery &)> Open;
        DbResult Own;
        const DbResult *Rows = nullptr;
        QString BoundSql;
        int Row = 0;
        QHash<QString, std::shared_ptr<DbResult>> Cache; // results by the statement that fetched them
        QList<QPair<QString, int>> ParamExprs; // parameters given by expressions
        const DbResult &rows() const;
        bool hasRow() const { return Rows && Row >= 0 && Row < Rows->rowCount(); }
    };
    struct Field {
        DataSet *Set = nullptr;
        QString Name;
        int Column = -1;
        const DbResult *ResolvedFor = nullptr;
    };
    struct Expr {
        enum Kind { Empty, Field, Variable, Page, TotalPages, Line, Aggregate, Script };
        Kind kind = Empty;
        int Index = -1; // field, aggregate or script function number
        QString Name;   // variable; the function of a script expression
        TScriptEngine *Engine = nullptr; // an expression compiled after the others
        QString Source;
        QString Owner;  // the object or band it belongs to, for messages
    };
    struct Aggregate {
        QString Func;
        int Inner = -1;
        BandRun *Data = nullptr;
        const ReportBand *Scope = nullptr;
        double Sum = 0, Min = 0, Max = 0;
        qint64 Count = 0;
        void reset() { Sum = Min = Max = 0; Count = 0; }
    };
    struct Part {
        QString Literal;
        int Expr = -1;
    };
    struct ObjectRun {
        ReportObject *Object = nullptr;
        QList<Part> Parts;
        QString PartsOf; // the text Parts were made from (the script may set another)
        int Value = -1; // barcode
        TScriptValue Last;                    // memo of one expression: the value it shows
        std::optional<TScriptFloatFormat> Number; // memo: its numeric format, read once
        ReportFaceSize Size;                  // memo: its face, once known
        const ReportFont *Font = nullptr;     // memo, shared
        std::shared_ptr<const QImage> Image;  // picture, once read
        qint64 Handle = 0;
    };
    struct BandRun {
        ReportBand *Band = nullptr;
        QList<ObjectRun> Objects;
        DataSet *Data = nullptr;
        int Condition = -1, Filter = -1, Outline = -1;
        int Level = 0;
        qint64 Handle = 0;
        QList<int> Aggregates; // accumulated for each row of this band
        QList<int> Resets;     // reset when this band (a group header) opens
        bool RowDependent = false; // its query takes parameters from expressions
        bool Plain = false;        // no events and no growing memo: its height is its own
        bool Grows = false;        // some memo grows with its text
    };
    struct Detail {
        BandRun *Band = nullptr;
        QList<Detail> Children;
    };
    struct Unit {
        BandRun *Master = nullptr;
        QList<BandRun *> Headers, Footers;
        QList<Detail> Details;
    };
    struct PagePlan {
        ReportPage *Page = nullptr;
        QList<BandRun *> Titles, PageHeaders, ColumnHeaders, ColumnFooters, PageFooters, Summaries;
        QList<Unit> Units;
    };
    enum class Role { Flow, Top, Bottom };

    // set-up
    void setupDataSets();
    void setupScript();
    void plan();
    Detail *findDetail(QList<Detail> &list, const QString &name);
    BandRun *bandRun(ReportBand *band);
    ReportExprNames exprNames();
    int compile(const QString &source, const QString &owner, const ReportBand *band);
    int compileInner(const QString &translated, const QString &source, const QString &owner);
    QList<Part> parts(const QString &text, const QString &owner, const ReportBand *band);
    void compileParts(ObjectRun &o, const ReportBand *band);
    void compileScriptFunctions();
    void registerObjects();
    void fire(const QString &procedure, qint64 sender, const QString &owner);
    BandRun *defaultDataBand(const ReportBand *scope);

    // evaluation
    TScriptValue eval(int e);
    // The value in its row of the field expression `e` (fieldVariant, its
    // error reported as the expression's).
    const QVariant *exprField(const Expr &e);
    [[noreturn]] void failExpr(const Expr &e, const EScriptError &err);
    QString text(ObjectRun &o);
    QString display(const TScriptValue &v, const ObjectRun &o, const Expr &e);
    // A string whose room a number's text can take (see FSpareTexts).
    QString spareText();
    void open(DataSet &d);
    [[noreturn]] void fail(const QString &owner, const QString &message);

    // layout
    void pass(ReportPageSink *sink, bool final);
    void runPage(PagePlan &p);
    void runUnit(PagePlan &p, Unit &u);
    void runDetail(PagePlan &p, Detail &d);
    bool passes(BandRun &b);
    void closeGroups(PagePlan &p, Unit &u, int from);
    void startPage(PagePlan &p, bool first);
    void endPage(PagePlan &p);
    void newPage(PagePlan &p);
    void accumulate(BandRun &b);
    void printBand(PagePlan &p, BandRun &b, Role role, double top = -1);
    const ReportFaceSize &memoSize(ObjectRun &o);
    double memoHeight(ObjectRun &o, const QString &text);
    void emitObject(BandRun &b, ObjectRun &o, double x, double y, double bandHeight, const QString *memoText);
    void emitMemo(const ReportObject &m, const ReportFont *font, const ReportFaceSize &size, QString text, const QRectF &box,
                  const TScriptValue &value = TScriptValue());
    void emitBarcode(ObjectRun &o, const QRectF &box);
    double bottomLimit(PagePlan &p) const;

    Report &FReport;
    ReportTemplate T;
    TScriptEngine &FScript;
    TScriptEngine FExprs; // the compiled expressions, as functions; child of FScript
    std::vector<std::unique_ptr<DataSet>> FSets;
    std::vector<std::unique_ptr<BandRun>> FBands;
    QList<PagePlan> FPlans;
    std::vector<Field> FFields;
    std::vector<Expr> FExpr;
    QList<QString> FFunctionText; // by script function number
    QList<int> FFunctionExpr;     // the expression of each function
    std::vector<Aggregate> FAggregates;
    QList<qint64> FHandles;
    TScriptItem *FPageItem = nullptr, *FTotalItem = nullptr, *FLineItem = nullptr;
    bool FUsesTotalPages = false;
    bool FLayoutReadsData = false; // some event or growing memo may read aggregates
    double FBottom = 0;            // where the flow of the page ends
    bool FCompiled = false; // the expression functions are compiled; later ones get engines of their own
    std::vector<std::unique_ptr<TScriptEngine>> FLateEngines;
    QHash<QString, QList<Part>> FLateParts; // by memo text

    // the pass under way
    ReportPageSink *FSink = nullptr;
    bool FFinal = false;
    int FTotalPages = 0;
    int FPageNo = 0;
    int FLine = 0;
    std::unique_ptr<PreparedPage> FPage;
    // The texts of the page before that no one else holds: the numbers of
    // the next page are written into them instead of into new strings.
    std::vector<QString> FSpareTexts;
    int FItemsHint = 16;
    double FY = 0;
    bool FFlowStarted = false;
    bool FInFixed = false;
    QList<BandRun *> FOpenGroups;
    QList<ReportOutlineEntry> FOutline;
};
