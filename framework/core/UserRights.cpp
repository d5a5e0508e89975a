/*
 * Finds a module's rights by walking the list from its end, so a later Add overrides an earlier
 * one; base hooks handle nothing.
 */
#include "UserRights.h"

int32_t TUserRightList::ModulRight(int32_t modulID) const
{
    if (modulID == -1)
        return AllRights;
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (it->ModulID == modulID)
            return it->Rights;
    return AllRights;
}

bool TIslemler::YeniIslem(int)
{
    return false;
}

bool TIslemler::IslemDuzelt(int, int, int)
{
    return false;
}

bool TIslemler::IslemSil(int, int)
{
    return false;
}
