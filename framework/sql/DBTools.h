#pragma once
// Table definitions and their SQL dialects: a table is an ordered list of
// column descriptions that each dialect turns into CREATE, INSERT and UPDATE
// text for its server. The generated statement is the definition's own lines.
// The type names and DDL texts come from the server's ServerDialect; a
// definition keeps its own copy of the type names, which a caller may change
// (the LOGO connector creates its tables without the collation clause).
#include "DateTime.h"
#include "ServerDialect.h"
#include "ServerType.h"
#include "SqlLiteral.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// The data-access field types this layer distinguishes, with their numbers.
enum TFieldType {
    ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5, ftFloat = 6,
    ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11, ftBytes = 12, ftVarBytes = 13,
    ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17, ftFmtMemo = 18, ftFixedChar = 23,
    ftWideString = 24, ftLargeint = 25, ftGuid = 35, ftTimeStamp = 36, ftFMTBcd = 37, ftWideMemo = 39,
    ftLongWord = 42, ftByte = 44, ftExtended = 45, ftSingle = 51,
};

enum TFieldKind { fkData = 0, fkCalculated = 1, fkLookup = 2, fkInternalCalc = 3, fkAggregate = 4 };

struct TBaseField {
    QString fName;
    TFieldType fType = ftUnknown;
    int fSize = 0;
    int fDecimal = 0;
    QString fDefValue;
    TFieldKind fKind = fkData;
    bool fVisibleInInsert = true;
    bool fVisibleInUpdate = true;
    bool fAutoInc = false;
    // Copied from a dataset's Boolean field: created with the server's own
    // Boolean type where it has one, so that the dataset's rows go in.
    bool fServerBoolean = false;
};
using PBaseField = TBaseField *;

class TBaseFieldList {
public:
    PBaseField AddField(const QString &fName, TFieldType fType, TFieldKind fKind, int fSize, int fDecimal,
                        const QString &fDefValue, bool fVisibleInInsert, bool fVisibleInUpdate, bool fAInc);
    // The last entry of that name without regard to ASCII case; nullptr when none.
    PBaseField FieldByName(const QString &FieldName) const;
    void Reset();
    void Clear() { Reset(); }
    int Count() const { return int(FItems.size()); }
    PBaseField operator[](int i) const { return FItems[i].get(); }

private:
    std::vector<std::unique_ptr<TBaseField>> FItems;
};

// One field of the current record of a dataset, as the generators read it.
struct TDataField {
    QString Name;
    TFieldType DataType = ftUnknown;
    TFieldKind FieldKind = fkData;
    int Size = 0;
    int DataSize = 0;
    QString DefaultExpression;
    QVariant Value; // a null QVariant is a null field

    bool IsNull() const { return Value.isNull(); }
    QString AsString() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
};

// The current record of an open dataset: its fields in order.
class TDataRecord {
public:
    QList<TDataField> Fields;
    // Throws KvError "Field '<name>' not found" when the record lacks it.
    const TDataField &FieldByName(const QString &name) const;
};

class TBaseTable {
public:
    TBaseTable();
    virtual ~TBaseTable() = default;

    // --- the generated statement
    QStringList Lines;
    // The lines as one text, each followed by CR LF.
    QString Text() const;

    // --- dialect operations
    QString NowString() { return GetNowString(); }
    virtual QString GetNowString();
    virtual QString GetNowValue();
    virtual QString DropTableText();
    virtual QString DropTableTextWithName(const QString &S, bool isTempTable);
    virtual QString CreateTableText();
    virtual QString FullTableName();
    virtual QString BoolToStr(const TDataField &Fld);
    virtual QString DateToStr(const QDateTime &Dt, bool bShowTime);
    virtual QString BoolValueToStr(const QString &Value);
    virtual QString LimitedSelect(const QString &SQLStr, int recCount);
    virtual bool IsBool(const TDataField &Fld);
    virtual QString WithIndex(const QString &IndexName);
    virtual QString WithIsNull(const QString &FieldName, const QString &DefString);
    virtual void StartGen();
    virtual void CreateTableSQL(bool bAddAutoIncField);
    virtual void InsertSQL(const TDataRecord &DS, const QString &extraFldNames, const QString &extraFldValues);
    virtual void UpdateSQL(const TDataRecord &DS, const QString &extraFlds);
    virtual QString CheckTempTable();
    void CopyFrom(const TDataRecord &DS);

    // The dialect of literals written by this definition.
    SqlDialect Dialect() const;
    sserverType ServerType() const { return FServerType; }
    // The server's dialect (SQL Server for a definition without a kind).
    const ServerDialect &serverDialect() const;
    // The definition's type names as they stand.
    ColumnTypes types() const;
    TBaseFieldList &FieldList() { return *FFieldList; }
    // A date-time written with a pattern of "dd", "mm", "yyyy", "hh", "nn",
    // "ss" letters; every other character is copied as it stands, so the
    // result never depends on the locale.
    static QString FormatDatePattern(const QString &pattern, const QDateTime &dt);

    QString VarCharString, NString, ConcatStr, DateTimeStr, NewAutoIncStrFmt;
    bool PrimaryKeyNeed = false;
    bool EditAutoIncField = false;
    QString DecimalText, BooleanStr;
    bool TempTable = false;
    QString TableName, PictureString;
    QString CollateString, SQLDateFormat, AutoIncString, TextString, IndexField, LikeString;

protected:
    QString columnText(const TBaseField &f, bool bAddAutoIncField, QString &keyName);
    QString valueText(const TDataField &field, TFieldType type, bool forUpdate);

    // Fills the type names from the server's dialect.
    explicit TBaseTable(sserverType type);

    std::unique_ptr<TBaseFieldList> FFieldList;
    sserverType FServerType = ssNone;
};

// The five dialects: what their servers do differently is their
// ServerDialect's; the classes keep the few record-value rules of their own.
class TMSSQLTable : public TBaseTable {
public:
    TMSSQLTable();
    QString DropTableTextWithName(const QString &S, bool isTempTable) override;
    QString WithIndex(const QString &IndexName) override;
    void StartGen() override;
    bool FInsertDateFormat = true;
};

class TMYSQLTable : public TBaseTable {
public:
    TMYSQLTable();
};

class TFireBirdTable : public TBaseTable {
public:
    TFireBirdTable();
    QString DateToStr(const QDateTime &Dt, bool bShowTime) override;
};

class TPostgreTable : public TBaseTable {
public:
    TPostgreTable();
};

class TSQLiteTable : public TBaseTable {
public:
    TSQLiteTable();
    QString BoolToStr(const TDataField &Fld) override;
};

// The definition of the dialect of a server kind: ssNone and ssMSSQL give SQL Server.
std::unique_ptr<TBaseTable> CreateDBToolsTable(sserverType serverType);
