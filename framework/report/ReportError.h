#pragma once
// A report that cannot be loaded, prepared or written: the message names the
// file or the object at fault.
#include "KvError.h"

class KvReportError : public KvError {
public:
    using KvError::KvError;
};
