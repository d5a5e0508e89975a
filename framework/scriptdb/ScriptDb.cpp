/*
 * Gives scripts their database query objects: it registers the field, parameter, dataset and query
 * classes with the engine and runs their SQL through a session that the host supplies. The script
 * fills the SQL list, placeholders found in that text become parameter objects, and on opening or
 * executing their values are written into the text as SQL literals for the session's dialect. A
 * select leaves its result in DbQuery with a row cursor, and field objects read through that
 * cursor. Parameters have to be synchronised with the text before it is bound, which the script
 * handlers and scriptQueryResult do first.
 */
#include "ScriptDb.h"

#include "DateTime.h"
#include "ScriptStringList.h"
#include "SqlLiteral.h"

#include <QDateTime>

#include <cmath>

namespace {
class DbQuery;

// A view of one column, holding no data of its own: value() reads the query's current row at the
// time of the call, so one field object can be kept across a whole loop of Next.
class DbField : public TScriptObject {
public:
    // Closing or reopening the query clears it too, because the fields are made anew for each
    // result.
    DbQuery *Query = nullptr; // the owner; cleared when the query goes
    // Zero-based column in Result, and the same position in the query's FieldHandles.
    int Column = 0;
    QString Name;
    TScriptValue value() const;
};

// One named value for the SQL text. It starts as Null, so a parameter the script leaves unset is
// written as NULL.
class DbParameter : public TScriptObject {
public:
    QString Name;
    TScriptValue Value = TScriptValue::null();
};

// The script's view of the parameter list. It stores no handles itself but reads the query's
// ParamHandles, so it shows the state after the latest syncParameters.
class DbParameters : public TScriptObject {
public:
    DbQuery *Query = nullptr;
};

// The state behind a script's query: text, parameters, result and cursor. Script-visible parts are
// registered in the handle table and kept here as handles, so the query has to release them itself
// when it goes.
class DbQuery : public TScriptObject {
public:
    ~DbQuery() override { releaseAll(); }

    // Asked again at each use instead of keeping the session, so a query follows whatever
    // connection the provider currently answers with.
    TScriptSessionProvider Session;
    std::weak_ptr<TScriptClass> FieldClass, ParamClass; // of the engine that made it
    // Shared between the query and the handle table: the script edits the lines through SqlHandle
    // and the query reads the same object when it needs the text.
    std::shared_ptr<TScriptStringList> Sql = std::make_shared<TScriptStringList>();
    qint64 SqlHandle = 0;
    qint64 ParametersHandle = 0;
    // In order of first appearance in the SQL text, which is also the order the Items index uses.
    QList<qint64> ParamHandles;
    // One handle per result column, in column order; empty while the query is closed.
    QList<qint64> FieldHandles;
    DbResult Result;
    bool Active = false;
    // Runs from 0 to the row count inclusive; the row count itself means past the last record,
    // where Eof is true and fields cannot be read.
    int Row = 0;

    DbSession &session() const
    {
        // An unset provider, a null session and a session that is not open all end in the same
        // EDatabaseError, so callers can use the reference without checking it.
        DbSession *s = Session ? Session() : nullptr;
        if (!s || !s->isOpen())
            throw EScriptError(QStringLiteral("No database connection"), QStringLiteral("EDatabaseError"));
        return *s;
    }

    // Parameters follow the SQL text: names that left it go, new ones come
    // with a null value, kept ones keep their value.
    void syncParameters(const std::shared_ptr<TScriptClass> &paramClass)
    {
        // The lines are joined with newlines so that a "--" comment ends with its own line and
        // does not swallow placeholders below it.
        const QStringList names = scriptParameterNames(Sql->Items.join(u'\n'));
        QList<qint64> kept;
        for (const QString &n : names) {
            // Matching ignores case and keeps the existing object. If the text changes from ":a,
            // :b" to ":B, :c", the object for b survives with its handle, value and old spelling,
            // c is added as Null, and a is freed below.
            qint64 found = 0;
            for (qint64 h : std::as_const(ParamHandles))
                if (static_cast<DbParameter *>(TScriptObjects::get(h))->Name.compare(n, Qt::CaseInsensitive) == 0)
                    found = h;
            if (!found) {
                auto p = std::make_shared<DbParameter>();
                p->Name = n;
                found = TScriptObjects::add(p, paramClass);
            }
            kept << found;
        }
        // Dropped parameters are freed once the new list is complete, since the search above still
        // has to look through the old handles.
        for (qint64 h : std::as_const(ParamHandles))
            if (!kept.contains(h))
                TScriptObjects::free(h);
        ParamHandles = kept;
    }

    DbParameter *param(const QString &name) const
    {
        // Searches the list as it stands; names just added to the SQL text are found only after
        // syncParameters has run.
        for (qint64 h : ParamHandles) {
            auto *p = static_cast<DbParameter *>(TScriptObjects::get(h));
            if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
                return p;
        }
        throw EScriptError(QStringLiteral("Parameter '%1' not found").arg(name), QStringLiteral("EDatabaseError"));
    }

    QString boundSql(SqlDialect dialect) const
    {
        // The keys are case-folded because scriptBindParameters folds the placeholder name before
        // looking it up; with any other key the value would be missed and NULL written instead.
        QHash<QString, TScriptValue> values;
        for (qint64 h : ParamHandles) {
            auto *p = static_cast<DbParameter *>(TScriptObjects::get(h));
            values.insert(p->Name.toCaseFolded(), p->Value);
        }
        return scriptBindParameters(Sql->Items.join(u'\n'), dialect, values);
    }

    void close()
    {
        // SQL text and parameters stay, so the query can be opened again with the same values.
        // Closing an already closed query does no harm.
        releaseFields();
        Result = DbResult();
        Active = false;
        Row = 0;
    }

    void open(const std::shared_ptr<TScriptClass> &fieldClass)
    {
        // Closing first drops the old fields and rows, so if the session is missing or the select
        // raises, the query is left closed instead of showing an earlier result.
        close();
        DbSession &s = session();
        Result = s.select(boundSql(s.dialect()));
        // Fields are added in column order, which lets field() use a column index directly as an
        // index into FieldHandles.
        for (int c = 0; c < Result.columnCount(); ++c) {
            auto f = std::make_shared<DbField>();
            f->Query = this;
            f->Column = c;
            f->Name = Result.fieldName(c);
            FieldHandles << TScriptObjects::add(f, fieldClass);
        }
        Active = true;
        Row = 0;
    }

    void requireActive() const
    {
        if (!Active)
            throw EScriptError(QStringLiteral("Cannot perform this operation on a closed dataset"),
                               QStringLiteral("EDatabaseError"));
    }

    qint64 field(const QString &name, bool mustExist) const
    {
        // Raises on a closed query even when the field is optional; mustExist decides only what an
        // unknown name does on an open one.
        requireActive();
        const int c = Result.fieldIndex(name);
        if (c < 0) {
            if (mustExist)
                throw EScriptError(QStringLiteral("Field '%1' not found").arg(name), QStringLiteral("EDatabaseError"));
            // Handle 0 is nil, which a script can test for after FindField.
            return 0;
        }
        return FieldHandles.at(c);
    }

private:
    void releaseFields()
    {
        // A script may have freed a field already, so dead handles are passed over.
        for (qint64 h : std::as_const(FieldHandles))
            if (TScriptObjects::isAlive(h)) {
                // Cut the link before freeing: a field object still held elsewhere then raises in
                // value() instead of following a pointer to a query that may be gone.
                static_cast<DbField *>(TScriptObjects::get(h))->Query = nullptr;
                TScriptObjects::free(h);
            }
        FieldHandles.clear();
    }
    void releaseAll()
    {
        // Fields go first, as they point back to this query; the parameters, the SQL list and the
        // parameter view follow, leaving out handles already freed.
        releaseFields();
        for (qint64 h : std::as_const(ParamHandles))
            if (TScriptObjects::isAlive(h))
                TScriptObjects::free(h);
        for (qint64 h : {SqlHandle, ParametersHandle})
            if (TScriptObjects::isAlive(h))
                TScriptObjects::free(h);
    }
};

TScriptValue DbField::value() const
{
    // Three states are told apart: the field's result is gone, the query is not active, or the
    // cursor is on no record. With 3 rows, Next after the last one leaves Row at 3 and reading
    // raises; an empty result raises at Row 0. A database null is not an error and comes back as
    // Null.
    if (!Query)
        throw EScriptError(QStringLiteral("Field '%1' belongs to a closed dataset").arg(Name), QStringLiteral("EDatabaseError"));
    Query->requireActive();
    if (Query->Row < 0 || Query->Row >= Query->Result.rowCount())
        throw EScriptError(QStringLiteral("No current record"), QStringLiteral("EDatabaseError"));
    return scriptValueFromVariant(Query->Result.value(Query->Row, Column));
}

QString literal(const TScriptValue &v, SqlDialect dialect)
{
    // The value's own type picks the spelling, so the text "12" is written as a quoted text and
    // the Integer 12 as a number. Objects, arrays, records and procedures have no SQL form and
    // raise.
    switch (v.type()) {
    case TScriptType::Empty:
    case TScriptType::Null: return QStringLiteral("NULL");
    case TScriptType::Boolean: return v.rawBool() ? QStringLiteral("1") : QStringLiteral("0");
    case TScriptType::Integer: return SqlLiteral::integer(v.rawInt());
    case TScriptType::Float: return SqlLiteral::number(v.rawFloat());
    // The raw integer counts ten-thousandths, so it must go through toFloat: a raw 12345 is the
    // amount 1.2345.
    case TScriptType::Currency: return SqlLiteral::number(v.toFloat(), 4);
    case TScriptType::Date: {
        const double d = v.rawFloat();
        // A date value counts days with the time as its fraction: 45000.0 is written as a date
        // alone, 45000.5 as a date with 12:00. A date-time at exactly midnight therefore also
        // becomes a plain date.
        return d == std::trunc(d) ? SqlLiteral::date(dialect, d) : SqlLiteral::dateTime(dialect, d);
    }
    case TScriptType::String: return SqlLiteral::text(dialect, v.rawString());
    default:
        throw EScriptError(QStringLiteral("A value of type %1 cannot be a parameter").arg(v.typeName()),
                           QStringLiteral("EDatabaseError"));
    }
}

// Placeholder names are ASCII letters, digits and underscores and cannot start with a digit, so
// the ":30" in 12:30 is left as it is.
bool identStart(QChar c) { return c == u'_' || (c.unicode() < 128 && c.isLetter()); }
bool identChar(QChar c) { return identStart(c) || (c >= u'0' && c <= u'9'); }

// Walks the SQL text, calling `onParam` for each placeholder; returns the text
// with each placeholder replaced by what `onParam` answers.
template <class F>
QString scanParams(const QString &sql, F onParam)
{
    // One pass from left to right; what onParam answers goes straight to the output and is not
    // scanned again, so a value containing ":x" is not mistaken for a placeholder. In "a = :A and
    // b = ':c' -- :d" only A is reported.
    QString out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        // Copies text through unchanged and moves i with it; the loop header has no increment, so
        // each branch must advance i itself.
        auto copyUntil = [&](qsizetype end) {
            out += sql.mid(i, end - i);
            i = end;
        };
        // Quoted texts and quoted or bracketed names are copied whole, as a colon inside them is
        // no placeholder.
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql.at(j) == close) {
                    // A doubled quote is an escaped one and does not end the text: 'it''s :x'
                    // stays a single literal. Brackets end at the first "]".
                    if (close != u']' && j + 1 < n && sql.at(j + 1) == close) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            // Without a closing quote j stops at n, and the limit keeps the copy within the text.
            copyUntil(qMin(j + 1, n));
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const qsizetype e = sql.indexOf(u'\n', i);
            // The newline itself is left for the next round; a comment without one runs to the end
            // of the text.
            copyUntil(e < 0 ? n : e);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
            copyUntil(e < 0 ? n : e + 2);
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            // Both colons are taken together, otherwise the second one in a cast such as x::int
            // would start a placeholder named int.
            copyUntil(i + 2);
        } else if (c == u':' && i + 1 < n && identStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && identChar(sql.at(j)))
                ++j;
            // The name is passed without its colon: ":Id," gives "Id", and the comma is copied in
            // the next round.
            out += onParam(sql.mid(i + 1, j - i - 1));
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

template <class T>
T *as(TScriptObject *o)
{
    return scriptInstance<T>(o);
}

using P = TScriptValueList;
using O = TScriptObject;
using C = TScriptClass;
using N = QString;
} // namespace

QStringList scriptParameterNames(const QString &sql)
{
    // Collects distinct names in order of first appearance, keeping the first spelling: ":Id, :x,
    // :ID" gives Id and x. The rewritten text is discarded, so the callback can answer with an
    // empty string.
    QStringList names;
    scanParams(sql, [&names](const QString &name) {
        bool known = false;
        for (const QString &n : std::as_const(names))
            known |= n.compare(name, Qt::CaseInsensitive) == 0;
        if (!known)
            names << name;
        return QString();
    });
    return names;
}

QString scriptBindParameters(const QString &sql, SqlDialect dialect, const QHash<QString, TScriptValue> &values)
{
    // Keys in `values` must be case-folded. A name used several times is replaced at each place,
    // and one without a value becomes NULL.
    return scanParams(sql, [&](const QString &name) {
        return literal(values.value(name.toCaseFolded(), TScriptValue::null()), dialect);
    });
}

const DbResult &scriptQueryResult(qint64 handle)
{
    // Opens the query on demand. One that is already active is handed over as it is, without
    // running again, so SQL or parameter changes since then have no effect until it is closed. The
    // reference points into the query object, and closing or reopening replaces what it shows.
    auto *q = scriptInstance<DbQuery>(TScriptObjects::get(handle));
    if (!q->Active) {
        q->syncParameters(q->ParamClass.lock());
        q->open(q->FieldClass.lock());
    }
    return q->Result;
}

void scriptCloseQuery(qint64 handle)
{
    scriptInstance<DbQuery>(TScriptObjects::get(handle))->close();
}

void scriptInstallDbClasses(TScriptEngine &e, TScriptSessionProvider session)
{
    // TDataSet is added before TADOQuery because the latter names it as its parent. The dataset
    // handlers below treat their object as a DbQuery, so a further class derived from TDataSet
    // would need that same object behind it.
    auto fieldClass = e.AddClass(QStringLiteral("TField"), QStringLiteral("TObject"));
    auto paramClass = e.AddClass(QStringLiteral("TParameter"), QStringLiteral("TObject"));
    auto paramsClass = e.AddClass(QStringLiteral("TParameters"), QStringLiteral("TObject"));
    auto dataSet = e.AddClass(QStringLiteral("TDataSet"), QStringLiteral("TObject"));
    auto query = e.AddClass(QStringLiteral("TADOQuery"), QStringLiteral("TDataSet"));
    // Looked up, not created here: the string list class has to be registered with the engine
    // before this function runs.
    auto stringList = e.FindClass(QStringLiteral("TStringList"));
    // handlers live in the classes: they hold the classes weakly, or a class
    // would keep itself alive through its own constructor
    const std::weak_ptr<TScriptClass> wField = fieldClass, wParam = paramClass, wParams = paramsClass,
                                      wQuery = query, wStringList = stringList;

    // TField: read-only values of the current record
    fieldClass->addProperty(QStringLiteral("FieldName"), QStringLiteral("String"),
                            [](O *o, C *, const N &, const P &) { return TScriptValue(as<DbField>(o)->Name); });
    fieldClass->addProperty(QStringLiteral("Value"), QStringLiteral("Variant"),
                            [](O *o, C *, const N &, const P &) { return as<DbField>(o)->value(); });
    // Goes through value(), so it raises without a current record instead of answering True.
    fieldClass->addProperty(QStringLiteral("IsNull"), QStringLiteral("Boolean"),
                            [](O *o, C *, const N &, const P &) { return TScriptValue(as<DbField>(o)->value().isNull()); });
    // One table serves both fields and parameters. AsInteger converts to Int64, so large keys are
    // not cut down to the 32-bit range.
    const struct {
        const char *name;
        TScriptVarType type;
    } asProps[] = {{"AsString", TScriptVarType::String},   {"AsInteger", TScriptVarType::Int64},
                   {"AsFloat", TScriptVarType::Float},     {"AsCurrency", TScriptVarType::Float},
                   {"AsDateTime", TScriptVarType::Date},   {"AsBoolean", TScriptVarType::Boolean},
                   {"AsVariant", TScriptVarType::Variant}};
    // The declared type name is the property name without "As": AsFloat is declared as Float.
    for (const auto &a : asProps) {
        const TScriptVarType t = a.type;
        fieldClass->addProperty(QString::fromLatin1(a.name), QString::fromLatin1(a.name).mid(2),
                                [t](O *o, C *, const N &, const P &) {
                                    // a null reads as the empty value of the type, as Delphi's As… do
                                    const TScriptValue v = as<DbField>(o)->value();
                                    return v.isNull() ? scriptDefaultValue(t) : scriptConvert(v, t);
                                });
        // Null stays Null, so a script can still set a parameter to NULL through a typed property.
        // Other values are converted on assignment, which fixes their SQL form: the text "12" set
        // through AsInteger is stored and written as a number.
        auto setter = [t](O *o, C *, const N &, const P &, const TScriptValue &v) {
            as<DbParameter>(o)->Value = v.isNull() ? v : scriptConvert(v, t);
        };
        paramClass->addProperty(QString::fromLatin1(a.name), QString::fromLatin1(a.name).mid(2),
                                [](O *o, C *, const N &, const P &) { return as<DbParameter>(o)->Value; }, setter);
    }
    // Stores the value unconverted, so its literal follows whatever type the script assigned.
    paramClass->addProperty(
        QStringLiteral("Value"), QStringLiteral("Variant"), [](O *o, C *, const N &, const P &) { return as<DbParameter>(o)->Value; },
        [](O *o, C *, const N &, const P &, const TScriptValue &v) { as<DbParameter>(o)->Value = v; });
    paramClass->addProperty(QStringLiteral("Name"), QStringLiteral("String"),
                            [](O *o, C *, const N &, const P &) { return TScriptValue(as<DbParameter>(o)->Name); });

    paramsClass->addMethod(QStringLiteral("function ParamByName(Name: String): TParameter"), [](O *o, C *, const N &, P &p) {
        DbParameter *param = as<DbParameters>(o)->Query->param(p.at(0).toString());
        return TScriptValue::object(TScriptObjects::handleOf(param));
    });
    paramsClass->addProperty(QStringLiteral("Count"), QStringLiteral("Integer"), [](O *o, C *, const N &, const P &) {
        return TScriptValue(qint64(as<DbParameters>(o)->Query->ParamHandles.size()));
    });
    paramsClass->addIndexedProperty(
        QStringLiteral("Items"), 1, QStringLiteral("TParameter"),
        [](O *o, C *, const N &, const P &i) {
            const QList<qint64> &h = as<DbParameters>(o)->Query->ParamHandles;
            // Indexes start at 0 and are checked here, because QList::at requires a valid index.
            const qint64 k = i.at(0).toInt();
            if (k < 0 || k >= h.size())
                throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(k), QStringLiteral("EListError"));
            return TScriptValue::object(h.at(k));
        },
        {}, true);

    // TADOQuery and its TDataSet behaviour
    query->addConstructor(QStringLiteral("constructor Create(AOwner: TObject = nil)"),
                          [session, wQuery, wStringList, wParams, wField, wParam](O *, C *, const N &, P &) {
                              // The owner argument is ignored. The children get a plain pointer
                              // back to the query, while the query keeps their handles and frees
                              // them in its destructor.
                              auto q = std::make_shared<DbQuery>();
                              q->Session = session;
                              q->FieldClass = wField;
                              q->ParamClass = wParam;
                              DbQuery *raw = q.get();
                              const qint64 h = TScriptObjects::add(q, wQuery.lock());
                              raw->SqlHandle = TScriptObjects::add(raw->Sql, wStringList.lock());
                              auto params = std::make_shared<DbParameters>();
                              params->Query = raw;
                              raw->ParametersHandle = TScriptObjects::add(params, wParams.lock());
                              return TScriptValue::object(h);
                          });
    query->addProperty(QStringLiteral("SQL"), QStringLiteral("TStringList"),
                       [](O *o, C *, const N &, const P &) { return TScriptValue::object(as<DbQuery>(o)->SqlHandle); });
    // Synchronising on each access means that a script which has just changed the SQL text finds
    // the matching parameters right away.
    query->addProperty(QStringLiteral("Parameters"), QStringLiteral("TParameters"), [wParam](O *o, C *, const N &, const P &) {
        as<DbQuery>(o)->syncParameters(wParam.lock());
        return TScriptValue::object(as<DbQuery>(o)->ParametersHandle);
    });
    query->addMethod(QStringLiteral("function ParamByName(Name: String): TParameter"), [wParam](O *o, C *, const N &, P &p) {
        auto *q = as<DbQuery>(o);
        q->syncParameters(wParam.lock());
        return TScriptValue::object(TScriptObjects::handleOf(q->param(p.at(0).toString())));
    });
    // Runs the statement without touching Result, Active or Row, so a result that is already open
    // keeps its rows and cursor.
    query->addMethod(QStringLiteral("procedure ExecSQL"), [wParam](O *o, C *, const N &, P &) {
        auto *q = as<DbQuery>(o);
        q->syncParameters(wParam.lock());
        DbSession &s = q->session();
        s.execute(q->boundSql(s.dialect()));
        return TScriptValue();
    });
    // On an open query this runs the select again and returns to the first row, unlike setting
    // Active to True, which then does nothing.
    dataSet->addMethod(QStringLiteral("procedure Open"), [wParam, wField](O *o, C *, const N &, P &) {
        auto *q = as<DbQuery>(o);
        q->syncParameters(wParam.lock());
        q->open(wField.lock());
        return TScriptValue();
    });
    dataSet->addMethod(QStringLiteral("procedure Close"), [](O *o, C *, const N &, P &) {
        as<DbQuery>(o)->close();
        return TScriptValue();
    });
    dataSet->addMethod(QStringLiteral("procedure First"), [](O *o, C *, const N &, P &) {
        as<DbQuery>(o)->requireActive();
        as<DbQuery>(o)->Row = 0;
        return TScriptValue();
    });
    // May step one past the last row but no further: with 2 rows, Row goes 0, 1, 2 and stays at 2,
    // where Eof is true.
    dataSet->addMethod(QStringLiteral("procedure Next"), [](O *o, C *, const N &, P &) {
        auto *q = as<DbQuery>(o);
        q->requireActive();
        if (q->Row < q->Result.rowCount())
            ++q->Row;
        return TScriptValue();
    });
    // From past the end this returns to the last record; at row 0 it stays put.
    dataSet->addMethod(QStringLiteral("procedure Prior"), [](O *o, C *, const N &, P &) {
        auto *q = as<DbQuery>(o);
        q->requireActive();
        if (q->Row > 0)
            --q->Row;
        return TScriptValue();
    });
    dataSet->addMethod(QStringLiteral("procedure Last"), [](O *o, C *, const N &, P &) {
        auto *q = as<DbQuery>(o);
        q->requireActive();
        // An empty result would give -1, so the row is held at 0. On a filled one Eof remains
        // false until Next is called.
        q->Row = qMax(0, q->Result.rowCount() - 1);
        return TScriptValue();
    });
    dataSet->addMethod(QStringLiteral("function FieldByName(Name: String): TField"), [](O *o, C *, const N &, P &p) {
        return TScriptValue::object(as<DbQuery>(o)->field(p.at(0).toString(), true));
    });
    dataSet->addMethod(QStringLiteral("function FindField(Name: String): TField"), [](O *o, C *, const N &, P &p) {
        return TScriptValue::object(as<DbQuery>(o)->field(p.at(0).toString(), false));
    });
    dataSet->addMethod(QStringLiteral("function IsEmpty: Boolean"), [](O *o, C *, const N &, P &) {
        as<DbQuery>(o)->requireActive();
        return TScriptValue(as<DbQuery>(o)->Result.rowCount() == 0);
    });
    // True for a closed query instead of raising, so a "while not Eof" loop simply does not run.
    dataSet->addProperty(QStringLiteral("Eof"), QStringLiteral("Boolean"), [](O *o, C *, const N &, const P &) {
        auto *q = as<DbQuery>(o);
        return TScriptValue(!q->Active || q->Row >= q->Result.rowCount());
    });
    // Looks at the cursor alone: true on the first record, and equally for an empty or closed
    // query.
    dataSet->addProperty(QStringLiteral("Bof"), QStringLiteral("Boolean"), [](O *o, C *, const N &, const P &) {
        return TScriptValue(as<DbQuery>(o)->Row == 0);
    });
    dataSet->addProperty(QStringLiteral("RecordCount"), QStringLiteral("Integer"), [](O *o, C *, const N &, const P &) {
        return TScriptValue(qint64(as<DbQuery>(o)->Active ? as<DbQuery>(o)->Result.rowCount() : 0));
    });
    // Counts from 1 where Row counts from 0; past the end of 3 records it gives 4.
    dataSet->addProperty(QStringLiteral("RecNo"), QStringLiteral("Integer"), [](O *o, C *, const N &, const P &) {
        return TScriptValue(qint64(as<DbQuery>(o)->Row + 1));
    });
    dataSet->addProperty(QStringLiteral("FieldCount"), QStringLiteral("Integer"), [](O *o, C *, const N &, const P &) {
        return TScriptValue(qint64(as<DbQuery>(o)->FieldHandles.size()));
    });
    dataSet->addIndexedProperty(QStringLiteral("Fields"), 1, QStringLiteral("TField"), [](O *o, C *, const N &, const P &i) {
        auto *q = as<DbQuery>(o);
        q->requireActive();
        const qint64 k = i.at(0).toInt();
        if (k < 0 || k >= q->FieldHandles.size())
            throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(k), QStringLiteral("EListError"));
        return TScriptValue::object(q->FieldHandles.at(k));
    });
    dataSet->addProperty(
        QStringLiteral("Active"), QStringLiteral("Boolean"),
        [](O *o, C *, const N &, const P &) { return TScriptValue(as<DbQuery>(o)->Active); },
        [wParam, wField](O *o, C *, const N &, const P &, const TScriptValue &v) {
            // Setting True on an active query keeps its rows and cursor, and setting False on a
            // closed one is harmless.
            auto *q = as<DbQuery>(o);
            if (v.toBool() && !q->Active) {
                q->syncParameters(wParam.lock());
                q->open(wField.lock());
            } else if (!v.toBool()) {
                q->close();
            }
        });
}

TScriptValue scriptValueFromVariant(const QVariant &v)
{
    // Tested before the type, since a null from the database can still carry a column type and
    // would otherwise turn into 0 or an empty text.
    if (v.isNull())
        return TScriptValue::null();
    // The kinds a database hands over most are read in place, without a conversion.
    switch (v.typeId()) {
    // The type id has just confirmed what is stored, which is what makes these direct casts valid;
    // a new case must cast to exactly the type it names.
    case QMetaType::Int: return TScriptValue(qint64(*static_cast<const int *>(v.constData())));
    case QMetaType::LongLong: return TScriptValue(qint64(*static_cast<const qlonglong *>(v.constData())));
    case QMetaType::Double: return TScriptValue(*static_cast<const double *>(v.constData()));
    case QMetaType::QString: return TScriptValue(*static_cast<const QString *>(v.constData()));
    case QMetaType::Bool: return TScriptValue(v.toBool());
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULongLong: return TScriptValue(v.toLongLong());
    case QMetaType::Float: return TScriptValue(v.toDouble());
    case QMetaType::QDate: return TScriptValue::date(DateTimeConv::fromDate(v.toDate()));
    case QMetaType::QDateTime: return TScriptValue::date(DateTimeConv::fromDateTime(v.toDateTime()));
    // A time becomes a fraction of a day by dividing by its 86400000 milliseconds: 06:00 is
    // 21600000 ms, giving 0.25.
    case QMetaType::QTime: return TScriptValue::date(v.toTime().msecsSinceStartOfDay() / 86400000.0);
    default: return TScriptValue(v.toString());
    }
}

QVariant scriptValueToVariant(const TScriptValue &v)
{
    // Empty becomes an invalid variant and Null a null of type string. Both count as null, so
    // scriptValueFromVariant turns either back into Null and the difference is lost on the way.
    switch (v.type()) {
    case TScriptType::Empty: return QVariant();
    case TScriptType::Null: return QVariant(QMetaType(QMetaType::QString));
    case TScriptType::Boolean: return v.rawBool();
    case TScriptType::Integer: return v.rawInt();
    case TScriptType::Float: return v.rawFloat();
    case TScriptType::Currency: return v.toFloat();
    case TScriptType::Date: {
        const double d = v.rawFloat();
        // A whole number of days becomes a QDate, so a QDateTime at midnight that passed through a
        // script value comes back as a date alone.
        return d == std::trunc(d) ? QVariant(DateTimeConv::toDate(d)) : QVariant(DateTimeConv::toDateTime(d));
    }
    default: return v.toString();
    }
}
