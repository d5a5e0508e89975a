#include "DBTools.h"

#include "KvError.h"
#include "SqlFormat.h"
#include "SqlInsert.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// --- TBaseFieldList

PBaseField TBaseFieldList::AddField(const QString &fName, TFieldType fType, TFieldKind fKind, int fSize,
                                    int fDecimal, const QString &fDefValue, bool fVisibleInInsert,
                                    bool fVisibleInUpdate, bool fAInc)
{
    auto field = std::make_unique<TBaseField>();
    field->fName = fName;
    field->fType = fType;
    field->fKind = fKind;
    field->fSize = fSize;
    field->fDecimal = fDecimal;
    field->fDefValue = fDefValue;
    field->fVisibleInInsert = fVisibleInInsert;
    field->fVisibleInUpdate = fVisibleInUpdate;
    field->fAutoInc = fType == ftAutoInc ? true : fAInc;
    FItems.push_back(std::move(field));
    return FItems.back().get();
}

PBaseField TBaseFieldList::FieldByName(const QString &FieldName) const
{
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if ((*it)->fName.compare(FieldName, Qt::CaseInsensitive) == 0)
            return it->get();
    }
    return nullptr;
}

void TBaseFieldList::Reset()
{
    FItems.clear();
}

// --- the current record of a dataset

QString TDataField::AsString() const
{
    if (Value.isNull())
        return QString();
    if (Value.typeId() == QMetaType::Bool)
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return Value.toString();
}

qint64 TDataField::AsLargeInt() const
{
    if (Value.isNull())
        return 0;
    bool ok = false;
    const qint64 v = Value.toLongLong(&ok);
    if (!ok)
        throw KvError(QStringLiteral("'%1' alanı tamsayı değil: %2").arg(Name, Value.toString()));
    return v;
}

double TDataField::AsFloat() const
{
    if (Value.isNull())
        return 0;
    bool ok = false;
    const double v = Value.toDouble(&ok);
    if (!ok)
        throw KvError(QStringLiteral("'%1' alanı sayı değil: %2").arg(Name, Value.toString()));
    return v;
}

const TDataField &TDataRecord::FieldByName(const QString &name) const
{
    for (const TDataField &f : Fields) {
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    }
    throw KvError(QStringLiteral("Field '%1' not found").arg(name));
}

// --- TBaseTable

TBaseTable::TBaseTable() : TBaseTable(ssNone) {}

TBaseTable::TBaseTable(sserverType type) : FFieldList(std::make_unique<TBaseFieldList>()), FServerType(type)
{
    const ColumnTypes &t = ServerDialect::of(type).types();
    VarCharString = t.varChar;
    NString = t.nString;
    ConcatStr = t.concat;
    DateTimeStr = t.dateTime;
    NewAutoIncStrFmt = t.newAutoInc;
    PrimaryKeyNeed = t.primaryKeyNeed;
    DecimalText = t.decimal;
    BooleanStr = t.boolean;
    PictureString = t.picture;
    CollateString = t.collate;
    SQLDateFormat = t.dateFormat;
    AutoIncString = t.autoInc;
    TextString = t.text;
    LikeString = t.like;
}

QString TBaseTable::Text() const
{
    QString text;
    for (const QString &line : Lines)
        text += line + kCrLf;
    return text;
}

SqlDialect TBaseTable::Dialect() const
{
    return serverDialect().dialect();
}

const ServerDialect &TBaseTable::serverDialect() const
{
    return ServerDialect::of(FServerType == ssNone ? ssMSSQL : FServerType);
}

ColumnTypes TBaseTable::types() const
{
    ColumnTypes t = serverDialect().types();
    t.varChar = VarCharString;
    t.nString = NString;
    t.concat = ConcatStr;
    t.dateTime = DateTimeStr;
    t.newAutoInc = NewAutoIncStrFmt;
    t.primaryKeyNeed = PrimaryKeyNeed;
    t.decimal = DecimalText;
    t.boolean = BooleanStr;
    t.picture = PictureString;
    t.collate = CollateString;
    t.dateFormat = SQLDateFormat;
    t.autoInc = AutoIncString;
    t.text = TextString;
    t.like = LikeString;
    return t;
}

QString TBaseTable::FormatDatePattern(const QString &pattern, const QDateTime &dt)
{
    return ::FormatDatePattern(pattern, dt);
}

namespace {
[[noreturn]] void abstractCall(const char *name)
{
    throw KvAbstractCallError(QString::fromLatin1(name));
}
} // namespace

QString TBaseTable::GetNowString()
{
    return FServerType == ssNone ? GetNowValue() : serverDialect().nowDefault();
}

QString TBaseTable::GetNowValue()
{
    return FServerType == ssNone ? QString() : serverDialect().nowValue();
}

QString TBaseTable::DropTableText()
{
    if (FServerType == ssNone)
        abstractCall("DropTableText");
    return serverDialect().dropTable(FullTableName(), TempTable);
}

QString TBaseTable::DropTableTextWithName(const QString &, bool)
{
    abstractCall("DropTableTextWithName");
}

QString TBaseTable::CreateTableText()
{
    if (FServerType == ssNone)
        abstractCall("CreateTableText");
    return serverDialect().createTableHead(FullTableName(), TempTable);
}

QString TBaseTable::FullTableName()
{
    if (FServerType == ssNone)
        abstractCall("FullTableName");
    return serverDialect().tableName(TableName, TempTable);
}

QString TBaseTable::LimitedSelect(const QString &SQLStr, int recCount)
{
    if (FServerType == ssNone)
        abstractCall("LimitedSelect");
    return serverDialect().limitedSelect(SQLStr, recCount);
}

QString TBaseTable::BoolToStr(const TDataField &Fld)
{
    if (Fld.IsNull())
        return QStringLiteral("0");
    const QString text = Fld.AsString();
    return !text.isEmpty() && (text[0] == u'1' || text[0] == u'T' || text[0] == u't') ? QStringLiteral("1")
                                                                                         : QStringLiteral("0");
}

QString TBaseTable::DateToStr(const QDateTime &Dt, bool bShowTime)
{
    if (bShowTime)
        return FormatDatePattern(SQLDateFormat + QStringLiteral(" hh:nn:ss"), Dt);
    return FormatDatePattern(SQLDateFormat, Dt) + QStringLiteral(" 00:00:00");
}

QString TBaseTable::BoolValueToStr(const QString &Value)
{
    // An empty text is false.
    if (Value.isEmpty() || Value == QLatin1String("0") || Value.startsWith(u'F') || Value.startsWith(u'f'))
        return QStringLiteral("0");
    return QStringLiteral("1");
}

bool TBaseTable::IsBool(const TDataField &Fld)
{
    return !Fld.IsNull() && Fld.AsLargeInt() == 1;
}

QString TBaseTable::WithIndex(const QString &)
{
    return QString();
}

QString TBaseTable::WithIsNull(const QString &FieldName, const QString &DefString)
{
    return ServerDialect::of(FServerType).withIsNull(FieldName, DefString);
}

void TBaseTable::StartGen() {}

QString TBaseTable::CheckTempTable()
{
    return TempTable ? ServerDialect::of(FServerType).dropTemporaryTable(TableName) : QString();
}

QString TBaseTable::columnText(const TBaseField &f, bool bAddAutoIncField, QString &keyName)
{
    return serverDialect().columnDefinition(f, types(), bAddAutoIncField, keyName);
}

void TBaseTable::CreateTableSQL(bool bAddAutoIncField)
{
    Lines.clear();
    if (FFieldList->Count() == 0)
        return;
    if (TempTable) {
        const QString drop = CheckTempTable().trimmed();
        if (!drop.isEmpty())
            Lines << drop + kCrLf;
    }
    Lines << CreateTableText();
    QString keyName;
    QStringList columns;
    for (int i = 0; i < FFieldList->Count(); ++i) {
        const TBaseField &f = *(*FFieldList)[i];
        if (f.fKind != fkData && f.fKind != fkLookup)
            continue;
        const QString text = columnText(f, bAddAutoIncField, keyName);
        if (!text.isEmpty())
            columns << text;
    }
    for (int i = 0; i < columns.size(); ++i) {
        QString line = columns[i];
        if (i + 1 < columns.size()) {
            line += u',';
        } else {
            line += serverDialect().tableTail(keyName);
        }
        Lines << line + kCrLf;
    }
    Lines << serverDialect().afterCreateTable(TempTable);
}

QString TBaseTable::valueText(const TDataField &field, TFieldType type, bool forUpdate)
{
    switch (type) {
    case ftString:
    case ftMemo:
    case ftFmtMemo:
    case ftFixedChar:
    case ftWideString:
    case ftWideMemo:
        return SqlLiteral::text(Dialect(), field.AsString());
    case ftAutoInc:
        if (!forUpdate)
            return QString();
        [[fallthrough]];
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftLongWord:
    case ftByte:
        return SqlLiteral::integer(field.AsLargeInt());
    case ftBoolean: {
        if (forUpdate)
            return BoolToStr(field);
        const QString text = field.AsString();
        if (text.isEmpty())
            return QStringLiteral("0");
        const QChar c = text[0];
        if (c == u'T' || c == u't')
            return QStringLiteral("1");
        if (c == u'F' || c == u'f')
            return QStringLiteral("0");
        return SqlLiteral::integer(field.AsLargeInt());
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
        return SqlLiteral::number(field.AsFloat(), 8);
    case ftDate:
        // A null date stays NULL rather than becoming the zero date 30.12.1899.
        if (field.IsNull())
            return QStringLiteral("NULL");
        return u'\'' + FormatDatePattern(SQLDateFormat, field.Value.toDateTime()) + u'\'';
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        if (field.IsNull())
            return QStringLiteral("NULL");
        return u'\'' + FormatDatePattern(SQLDateFormat + QStringLiteral(" hh:nn:ss"), field.Value.toDateTime()) + u'\'';
    default:
        return QString();
    }
}

void TBaseTable::InsertSQL(const TDataRecord &DS, const QString &extraFldNames, const QString &extraFldValues)
{
    Lines.clear();
    SqlInsert insert(FullTableName());
    if (FFieldList->Count() > 0) {
        StartGen();
        for (int i = 0; i < FFieldList->Count(); ++i) {
            const TBaseField &f = *(*FFieldList)[i];
            if (f.fKind != fkData || !f.fVisibleInInsert)
                continue;
            QString value;
            if (f.fType == ftAutoInc) {
                if (!PrimaryKeyNeed)
                    continue; // the server fills its identity column itself
                value = u'(' + QString(NewAutoIncStrFmt).replace(QLatin1String("%s"), f.fName) + QStringLiteral(" From ")
                        + FullTableName() + u')';
            } else {
                value = valueText(DS.FieldByName(f.fName), f.fType, false);
            }
            if (!value.isEmpty())
                insert.add(f.fName, value);
        }
    }
    if (!extraFldNames.isEmpty())
        insert.add(extraFldNames, extraFldValues); // the caller's own list of columns and of values
    // Firebird selects only from a table: its rows go in as VALUES.
    InsertLayout layout = serverDialect().selectTail().isEmpty() ? InsertLayout() : InsertLayout::valuesForm();
    layout.select = QStringLiteral(" SELECT ");
    layout.values = QStringLiteral(" VALUES(");
    Lines << (insert.isEmpty() ? QStringLiteral("INSERT INTO ") + FullTableName() + QStringLiteral("()")
                                     + (layout.form == InsertLayout::Form::Values ? QStringLiteral(" VALUES()")
                                                                                  : QStringLiteral(" SELECT "))
                               : insert.text(layout));
}

void TBaseTable::UpdateSQL(const TDataRecord &DS, const QString &extraFlds)
{
    Lines.clear();
    QString assignments;
    if (FFieldList->Count() > 0) {
        StartGen();
        for (int i = 0; i < FFieldList->Count(); ++i) {
            const TBaseField &f = *(*FFieldList)[i];
            if (f.fKind != fkData || !f.fVisibleInUpdate)
                continue;
            const QString value = valueText(DS.FieldByName(f.fName), f.fType, true);
            if (value.isEmpty())
                continue;
            if (!assignments.isEmpty())
                assignments += u',';
            assignments += f.fName + QStringLiteral(" = ") + value + u'\r';
        }
    }
    if (!extraFlds.isEmpty())
        assignments = assignments.isEmpty() ? extraFlds : assignments + QStringLiteral(", ") + extraFlds;
    if (!assignments.isEmpty())
        Lines << QStringLiteral("UPDATE ") + FullTableName() + QStringLiteral(" SET ") + assignments;
}

void TBaseTable::CopyFrom(const TDataRecord &DS)
{
    FFieldList = std::make_unique<TBaseFieldList>();
    for (const TDataField &f : DS.Fields) {
        if (f.DataType == ftAutoInc) {
            if (PrimaryKeyNeed)
                FFieldList->AddField(f.Name, ftAutoInc, f.FieldKind, f.DataSize, 0, f.DefaultExpression,
                                     EditAutoIncField, EditAutoIncField, false);
            else
                FFieldList->AddField(f.Name, ftInteger, fkData, f.DataSize, 0, f.DefaultExpression, EditAutoIncField,
                                     EditAutoIncField, false);
            continue;
        }
        const bool decimals = f.DataType == ftFloat || f.DataType == ftCurrency || f.DataType == ftBCD
                              || f.DataType == ftFMTBcd || f.DataType == ftExtended || f.DataType == ftSingle;
        PBaseField copy = FFieldList->AddField(f.Name, f.DataType, f.FieldKind, f.Size, decimals ? 4 : 0, QString(),
                                               true, true, false);
        copy->fServerBoolean = f.DataType == ftBoolean;
    }
}
