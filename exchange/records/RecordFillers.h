#pragma once
// Fillers: the current row of a query into a master-data record, field by
// field from the column of the same name. A column the record needs but the
// row lacks raises KvRecordFieldError, except the few that may be absent.
#include "OutgoingRecords.h"
#include "RecordRow.h"

#include <span>
#include <vector>

void FillCariRec(const RecordRow &Q, TCariRec &R);
void FillStokRec(const RecordRow &Q, TStokRec &R);
// Zeroes R first; SATISFIYATI5, SATISFIYATIPB5, ALISFIYATI5 and ALISFIYATIPB5
// are read only when present and not null.
void FillBirimRec(const RecordRow &Q, TBirimRec &R);
void FillDepoRec(const RecordRow &Q, TDepoRec &R);
// Without a column EARSIVBELGEBASLIK the field copies BELGEBASLIK; without
// EARSIVFATURANO it takes FATURANO; NAKLIYECI, PLAKA, DORSEPLAKA,
// EIRSALIYEBELGEBASLIK and EIRSALIYENO are left as they are when absent.
void FillPersonelRec(const RecordRow &Q, TPersonelRec &R);
void FillBankaRec(const RecordRow &Q, TBankaRec &R);
void FillCariSubeRec(const RecordRow &Q, TCariSubeRec &R);
void FillBayrakKodRec(const RecordRow &Q, TBayrakKodRec &R);

namespace RecordFill {
// What a filler does when a row lacks a field's column.
enum class WhenAbsent {
    Raise,        // the export ends with an unknown-field error
    Keep,         // the field keeps what it holds
    KeepWhenNull, // the field keeps what it holds also when the value is null
};

struct Step {
    QString name;
    std::size_t offset;
    TRecordFieldKind kind;
    WhenAbsent absent;
};

struct Optional {
    const char *name;
    WhenAbsent absent;
};

// The steps for a record's fields, built once per record kind so that a row
// costs only the lookups and copies.
std::vector<Step> Plan(std::span<const TRecordField> fields, std::span<const Optional> optional = {});
void Run(const std::vector<Step> &steps, const RecordRow &Q, void *record, const char *recordName);
} // namespace RecordFill

// Every field of R from the column of the same name; gaps are not touched.
template <HandheldRecord R>
void FillRecord(const RecordRow &Q, R &Rec)
{
    static const std::vector<RecordFill::Step> steps = RecordFill::Plan(RecordFields<R>());
    RecordFill::Run(steps, Q, &Rec, TRecordLayout<R>::name);
}
