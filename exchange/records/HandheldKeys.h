#pragma once
// Keys that arrive as text from the handheld transport, such as the paging key
// uS of the paged exports. They become SQL only as integers: any other text is
// refused before a statement is built.
#include <QString>

// The decimal integer in Text: an optional "-" and 1 to 19 digits that fit in
// 64 bits, nothing else (no blanks, no "+", no other digits). Raises
// KvHandheldKeyError naming What otherwise.
qint64 ParseHandheldKey(const QString &Text, const QString &What = QStringLiteral("uS"));

// The paging key as the integer text a statement compares the key with.
QString PagingKeySql(const QString &uS);

// A comma-separated list of keys from a caller (the ids of selected rows) as
// the integer list of an IN(...): each item must be an integer (blanks around
// it allowed), or KvHandheldKeyError names What.
QString IntegerListSql(const QString &List, const QString &What = QStringLiteral("EID"));
