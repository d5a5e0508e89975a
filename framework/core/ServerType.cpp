/*
 * Maps the stored SERVERTYPE number to the enum and back by explicit cases, because ssNone comes
 * first and shifts each enum value by one.
 */
#include "ServerType.h"

sserverType ServerTypeFromNumber(int number)
{
    switch (number) {
    case 0: return ssMSSQL;
    case 1: return ssMYSQL;
    case 2: return ssSQLite;
    case 3: return ssFirebird;
    case 4: return ssPostgre;
    default: return ssNone;
    }
}

int ServerTypeToNumber(sserverType type)
{
    switch (type) {
    case ssMSSQL: return 0;
    case ssMYSQL: return 1;
    case ssSQLite: return 2;
    case ssFirebird: return 3;
    case ssPostgre: return 4;
    case ssNone: break;
    }
    return -1;
}
