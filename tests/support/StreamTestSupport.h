#pragma once
// Handheld streams as the tests build them: one record, rewound.
#include "DateTime.h"
#include "MemoryStream.h"

#include <QDateTime>

namespace streamtest {

inline TDateTime dt(const QDateTime &t)
{
    return DateTimeConv::fromDateTime(t);
}

template <class R>
TStream streamOf(const R &r)
{
    TStream s;
    s.WriteRecord(r);
    s.SetPosition(0);
    return s;
}

} // namespace streamtest
