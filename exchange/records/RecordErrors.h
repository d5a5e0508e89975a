#pragma once
// Errors of the handheld record layer.
#include "KvError.h"

// A stream that does not hold whole records as its layout says: nothing of
// it is imported.
class KvRecordStreamError : public KvError {
public:
    using KvError::KvError;
};

// A key that came from the handheld transport as text and is no integer; it
// never reaches SQL.
class KvHandheldKeyError : public KvError {
public:
    using KvError::KvError;
};

// A query row without a column that a record filler needs, or with a value
// that cannot become the field's type.
class KvRecordFieldError : public KvError {
public:
    using KvError::KvError;
};
