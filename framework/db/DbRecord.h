#pragma once
// A result's columns as the table definitions read them: the field type of
// each column from the driver's kind and length, and one row as the current
// record that CopyFrom, InsertSQL and UpdateSQL take.
#include "DBTools.h"
#include "DbResult.h"

// The field type of a column: text with a known length up to 8000 is
// ftString, longer or unknown text ftMemo (SQLite reports no lengths).
TFieldType FieldTypeOf(const DbResult &result, int column);
// The record of `row`; a row outside the result gives the fields without values.
TDataRecord DataRecordOf(const DbResult &result, int row);
