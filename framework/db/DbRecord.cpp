#include "DbRecord.h"

TFieldType FieldTypeOf(const DbResult &result, int column)
{
    switch (result.fieldType(column).id()) {
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return ftSmallint;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
        return ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double: case QMetaType::Float:
        return ftFloat;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QByteArray:
        return ftBlob;
    case QMetaType::QString: {
        const int length = result.fieldLength(column);
        return length > 0 && length <= 8000 ? ftString : ftMemo;
    }
    default:
        return ftUnknown;
    }
}

TDataRecord DataRecordOf(const DbResult &result, int row)
{
    TDataRecord record;
    const bool hasRow = row >= 0 && row < result.rowCount();
    for (int c = 0; c < result.columnCount(); ++c) {
        TDataField f;
        f.Name = result.fieldName(c);
        f.DataType = FieldTypeOf(result, c);
        const int length = result.fieldLength(c);
        f.Size = f.DataType == ftString ? length : 0;
        f.DataSize = f.DataType == ftString ? length : qMax(length, 0);
        if (hasRow)
            f.Value = result.value(row, c);
        record.Fields << f;
    }
    return record;
}
