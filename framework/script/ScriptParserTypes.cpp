// Types of the parser: names of declared and predeclared types, arrays,
// records, enumerations and subranges.
#include "ScriptParserInternal.h"

namespace {
qint64 cellsOf(const TScriptTypeRef &t)
{
    return t ? t->Cells : 1;
}
} // namespace

TScriptTypeRef TScriptParser::findType(const QString &upper) const
{
    for (auto s = Scopes.rbegin(); s != Scopes.rend(); ++s)
        if (auto it = s->Types.constFind(upper); it != s->Types.constEnd())
            return it.value();
    return scriptBuiltinType(upper);
}

TScriptTypeRef TScriptParser::classType(const std::shared_ptr<TScriptClass> &cls)
{
    if (!cls)
        return nullptr;
    TScriptTypeRef &t = ClassTypes[cls.get()];
    if (!t)
        t = scriptClassType(cls);
    return t;
}

TScriptTypeRef TScriptParser::classTypeByName(const QString &name)
{
    if (name.isEmpty() || scriptBuiltinType(name))
        return nullptr;
    return classType(E.FindClass(name));
}

TScriptTypeRef TScriptParser::typeSpec(QString *typeName, const QString &declName)
{
    DepthGuard guard(*this);
    const TScriptToken at = cur();
    if (isKw("PACKED") && (peek().Upper == u"ARRAY" || peek().Upper == u"RECORD"))
        ++P;
    if (acceptKw("ARRAY")) {
        if (typeName)
            *typeName = QStringLiteral("array");
        return arrayType(at, declName);
    }
    if (acceptKw("RECORD")) {
        if (typeName)
            *typeName = declName.isEmpty() ? QStringLiteral("record") : declName;
        return recordType(at, declName);
    }
    if (isSym("("))
        return enumType(at, declName);
    if (isKw("SET") && peek().Upper == u"OF")
        fail(QStringLiteral("Set types are not supported"));
    if (isKw("CLASS"))
        fail(QStringLiteral("Class declarations are not supported"));
    if (isKw("PROCEDURE") || isKw("FUNCTION"))
        fail(QStringLiteral("Procedural types are not supported"));
    if (isSym("^"))
        fail(QStringLiteral("Pointer types are not supported"));
    const bool rangeStart = at.Kind == TTokKind::Int || at.Kind == TTokKind::Str || isSym("-")
        || (at.Kind == TTokKind::Ident && peek().Kind == TTokKind::Sym && peek().Text == u"..");
    if (rangeStart)
        return subrangeType(at, declName);
    const QString name = expectIdent();
    if (typeName)
        *typeName = name;
    if (at.Upper == u"STRING" && acceptSym("[")) {
        constExpression(); // string[n]: the length is not enforced
        expectSym("]");
    }
    if (at.Upper == u"VARIANT" || at.Upper == u"OLEVARIANT")
        return nullptr;
    if (TScriptTypeRef t = findType(at.Upper))
        return t;
    if (std::shared_ptr<TScriptClass> cls = E.FindClass(name))
        return classType(cls);
    failAt(QStringLiteral("Unknown type: '%1'").arg(name), at.Line, at.Col);
}

TScriptTypeRef TScriptParser::arrayType(const TScriptToken &at, const QString &declName)
{
    std::vector<std::pair<qint64, qint64>> dims;
    if (acceptSym("[")) {
        do {
            const TScriptToken &bt = cur();
            TScriptTypeRef index;
            if (bt.Kind == TTokKind::Ident && peek().Kind == TTokKind::Sym && (peek().Text == u"]" || peek().Text == u","))
                index = findType(bt.Upper);
            if (index) { // array[TColor], array[Byte]
                if (!index->Ranged)
                    failAt(QStringLiteral("Ordinal type required"), bt.Line, bt.Col);
                ++P;
                dims.emplace_back(index->Min, index->Max);
                continue;
            }
            const qint64 lo = constExpression(true).toInt();
            expectSym("..");
            const qint64 hi = constExpression(true).toInt();
            if (hi < lo || hi - lo >= kScriptMaxCells)
                failAt(QStringLiteral("Invalid array bounds"), at.Line, at.Col);
            dims.emplace_back(lo, hi);
        } while (acceptSym(","));
        expectSym("]");
    }
    expectKw("OF");
    if (dims.empty() && isKw("CONST"))
        fail(QStringLiteral("'array of const' is only allowed for parameters"));
    TScriptTypeRef t = typeSpec();
    if (dims.empty()) {
        auto a = std::make_shared<TScriptTypeInfo>();
        a->TypeKind = TScriptTypeInfo::Kind::Array;
        a->Var = TScriptVarType::Array;
        a->Elem = t;
        a->Name = declName.isEmpty() ? QStringLiteral("array of %1").arg(t ? t->Name : QStringLiteral("Variant")) : declName;
        return a;
    }
    for (size_t d = dims.size(); d-- > 0;) {
        auto a = std::make_shared<TScriptTypeInfo>();
        a->TypeKind = TScriptTypeInfo::Kind::Array;
        a->Var = TScriptVarType::Array;
        a->Static = true;
        a->Low = dims[d].first;
        a->High = dims[d].second;
        a->Elem = t;
        a->Cells = (a->High - a->Low + 1) * cellsOf(t);
        if (a->Cells > kScriptMaxCells)
            failAt(QStringLiteral("Array type too large"), at.Line, at.Col);
        a->Name = d == 0 && !declName.isEmpty()
            ? declName
            : QStringLiteral("array[%1..%2] of %3").arg(a->Low).arg(a->High).arg(t ? t->Name : QStringLiteral("Variant"));
        t = a;
    }
    return t;
}

TScriptTypeRef TScriptParser::recordType(const TScriptToken &at, const QString &declName)
{
    auto r = std::make_shared<TScriptTypeInfo>();
    r->TypeKind = TScriptTypeInfo::Kind::Record;
    r->Var = TScriptVarType::Record;
    r->Name = declName.isEmpty() ? QStringLiteral("record") : declName;
    r->Cells = 0;
    while (!isKw("END")) {
        if (isKw("CASE"))
            fail(QStringLiteral("Variant records are not supported"));
        const std::vector<TScriptToken> names = identList();
        expectSym(":");
        const TScriptTypeRef ft = typeSpec();
        for (const TScriptToken &n : names) {
            if (r->FieldIndex.contains(n.Upper))
                failAt(QStringLiteral("Duplicate field name: '%1'").arg(n.Text), n.Line, n.Col);
            r->FieldIndex.insert(n.Upper, static_cast<int>(r->FieldNames.size()));
            r->FieldNames << n.Text;
            r->FieldTypes.push_back(ft);
            r->Cells += cellsOf(ft);
        }
        if (r->Cells > kScriptMaxCells)
            failAt(QStringLiteral("Record type too large"), at.Line, at.Col);
        if (!acceptSym(";"))
            break;
    }
    expectKw("END");
    r->Cells = qMax<qint64>(r->Cells, 1);
    return r;
}

TScriptTypeRef TScriptParser::enumType(const TScriptToken &at, const QString &declName)
{
    expectSym("(");
    auto t = std::make_shared<TScriptTypeInfo>();
    t->TypeKind = TScriptTypeInfo::Kind::Enum;
    t->Var = TScriptVarType::Integer;
    t->Ranged = true;
    t->Name = declName.isEmpty() ? QStringLiteral("enumeration") : declName;
    std::vector<std::pair<TScriptToken, qint64>> members;
    qint64 next = 0;
    do {
        const TScriptToken n = cur();
        expectIdent();
        if (acceptSym("=")) {
            const TScriptToken &vt = cur();
            next = constExpression().toInt();
            if (next < 0 || next > 0xFFFF)
                failAt(QStringLiteral("Enumeration value out of range"), vt.Line, vt.Col);
        }
        members.emplace_back(n, next++);
    } while (acceptSym(","));
    expectSym(")");
    t->Min = members.front().second;
    t->Max = members.front().second;
    for (const auto &m : members) {
        t->Members << m.first.Text;
        t->Min = qMin(t->Min, m.second);
        t->Max = qMax(t->Max, m.second);
    }
    if (members.size() > 1 && t->Max - t->Min > 0xFFFF)
        failAt(QStringLiteral("Enumeration value out of range"), at.Line, at.Col);
    // the names are constants of the scope the type is declared in
    for (const auto &m : members)
        declareConstant(m.first, TScriptValue(m.second), t, t->Name);
    return t;
}

TScriptTypeRef TScriptParser::subrangeType(const TScriptToken &at, const QString &declName)
{
    const TScriptValue lo = constExpression(true);
    expectSym("..");
    const TScriptValue hi = constExpression(true);
    if (lo.isString() || hi.isString())
        failAt(QStringLiteral("Character subranges are not supported"), at.Line, at.Col);
    auto t = std::make_shared<TScriptTypeInfo>();
    t->Ranged = true;
    t->Min = lo.toInt();
    t->Max = hi.toInt();
    if (t->Max < t->Min)
        failAt(QStringLiteral("Low bound exceeds high bound"), at.Line, at.Col);
    const bool fits32 = t->Min >= std::numeric_limits<qint32>::min() && t->Max <= std::numeric_limits<qint32>::max();
    t->Var = fits32 ? TScriptVarType::Integer : TScriptVarType::Int64;
    t->Name = declName.isEmpty() ? QStringLiteral("%1..%2").arg(t->Min).arg(t->Max) : declName;
    return t;
}

TScriptExprPtr TScriptParser::typeBound(const TScriptToken &at)
{
    // Low(TType) / High(TType): the name between the parentheses is a type
    if (!(peek().Kind == TTokKind::Sym && peek().Text == u"(" && peek(2).Kind == TTokKind::Ident
          && peek(3).Kind == TTokKind::Sym && peek(3).Text == u")"))
        return nullptr;
    const QString typeUpper = peek(2).Upper;
    for (const Scope &s : Scopes)
        if (s.Locals.contains(typeUpper) || s.Routines.contains(typeUpper))
            return nullptr; // a value of that name
    const TScriptTypeRef t = findType(typeUpper);
    if (!t)
        return nullptr;
    const bool high = at.Upper == u"HIGH";
    TScriptValue v;
    if (t->Ranged) {
        v = TScriptValue(high ? t->Max : t->Min);
    } else if (t->Var == TScriptVarType::Int64) {
        v = TScriptValue(high ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    } else if (t->Var == TScriptVarType::Boolean) {
        v = TScriptValue(high);
    } else if (t->Var == TScriptVarType::Char) {
        v = TScriptValue(QString(QChar(high ? char16_t(0xFFFF) : char16_t(0))));
    } else if (t->TypeKind == TScriptTypeInfo::Kind::Array && t->Static) {
        v = TScriptValue(high ? t->High : t->Low);
    } else {
        failAt(QStringLiteral("Ordinal type required"), peek(2).Line, peek(2).Col);
    }
    P += 4;
    auto n = node<TConstExpr>(at);
    n->Value = v;
    return n;
}
