/*
 * Maps the text of an ERP kind to a connector class through one table, kKinds, which both public
 * functions search with findKind. A kind is therefore known to both or to neither, and a new one
 * needs only its row there.
 */
#include "ConnectorFactory.h"

#include "kv4m1ADM.h"
#include "kvCodesDM.h"
#include "kvKorvaneDM.h"
#include "kvLOGODM.h"
#include "kvMikroDM.h"
#include "kvVEGADM.h"

namespace {
// Gives each connector class a function of the same plain signature, so that its address fits
// Kind's create pointer.
template <class T>
TkvUniversalDataMod *create(QObject *owner)
{
    return TkvUniversalDataMod::Create<T>(owner);
}

struct Kind {
    const char *name;
    const char *className;
    TkvUniversalDataMod *(*create)(QObject *owner);
};

const Kind kKinds[] = {
    {"KORVANE", "TkvKorvaneDataMod", &create<TkvKorvaneDataMod>},
    {"VEGA", "TkvVEGADataMod", &create<TkvVEGADataMod>},
    {"CODES", "TkvCodesDataMod", &create<TkvCodesDataMod>},
    {"LOGO", "TkvLOGODataMod", &create<TkvLOGODataMod>},
    {"MIKRO", "TkvMikroDataMod", &create<TkvMikroDataMod>},
    {"4M1A", "Tkv4m1ADM", &create<Tkv4m1ADM>},
};

const Kind *findKind(const QString &kind)
{
    for (const Kind &k : kKinds) {
        // The whole text must match: "vega" finds VEGA, while "VEGA " or an empty text ends in
        // nullptr.
        if (kind.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}
} // namespace

QString ConnectorClassForKind(const QString &kind)
{
    const Kind *k = findKind(kind);
    return k ? QString::fromLatin1(k->className) : QString();
}

TkvUniversalDataMod *CreateConnectorForKind(const QString &kind, QObject *owner)
{
    const Kind *k = findKind(kind);
    return k ? k->create(owner) : nullptr;
}
