/*
 * Ties the feature forms to the one global connector. Queries get its connection and an opener
 * that runs through its openQ, statements get its checked table prefix, and a record's position
 * becomes a map address for the desktop. Connector() throws KvError when there is no connector, so
 * whoever calls it, directly or through the helpers here, needs a handler.
 */
#include "ConnectorForms.h"

#include "KvError.h"
#include "MessageSink.h"
#include "SqlLiteral.h"
#include "UiTools.h"

namespace ConnectorForms {

TkvUniversalDataMod &Connector()
{
    if (!kvUniversalDataMod)
        throw KvError(QStringLiteral("ERP bağlantısı oluşturulmamış."));
    return *kvUniversalDataMod;
}

void BindToConnector(TFormQuery *query)
{
    TkvUniversalDataMod &dm = Connector();
    query->SetConnection(dm.conn());
    // The opener looks the connector up again at each opening instead of capturing dm, so it keeps
    // no reference that could outlive the connector.
    query->Opener = [](const QString &sql) {
        TkvQuery q;
        Connector().openQ(sql, &q);
        return std::move(q.Result);
    };
}

QString TablePrefix()
{
    return SqlLiteral::identifierPart(Connector().GetTablePrefix(true, true));
}

void ShowError(QWidget *form, const QString &message)
{
    MessageSink::current().Error(form, message);
}

QString MapAddress(double latitude, double longitude)
{
    const QString lat = QString::number(latitude, 'f', 6);
    const QString lon = QString::number(longitude, 'f', 6);
    return QStringLiteral("https://www.google.com/maps/search/%1,%2/@%1,%2,18z").arg(lat, lon);
}

void ShowOnMap(QWidget *form, const TFormQuery &query)
{
    if (query.RecNo() < 0)
        return;
    const QVariant lat = query.FieldValue(QStringLiteral("LATITUDE"));
    const QVariant lon = query.FieldValue(QStringLiteral("LONGITUDE"));
    bool okLat = false, okLon = false;
    const double latitude = lat.toDouble(&okLat), longitude = lon.toDouble(&okLon);
    // Null is tested apart from the conversion, because a null of a numeric type can convert to 0
    // with ok set and would point the map at 0,0.
    if (lat.isNull() || lon.isNull() || !okLat || !okLon) {
        ShowError(form, QStringLiteral("Seçili kaydın konum bilgisi yok."));
        return;
    }
    const QString address = MapAddress(latitude, longitude);
    if (!Tools::OpenWithShell(form, address))
        MessageSink::current().Error(QStringLiteral("Haritada Göster"),
                                     QStringLiteral("Harita adresi açılamadı:\r\n") + address, form);
}

} // namespace ConnectorForms
