#include "DbConnectionSettings.h"

DbConnectionSettings DbConnectionSettings::fromAppOptions(const TAppOptions &options)
{
    DbConnectionSettings s;
    s.serverType = options.ServerType();
    s.server = options.Server();
    s.port = options.ServerPort();
    s.database = options.Database();
    s.user = options.ServerUser();
    s.password = options.Password();
    return s;
}
