// The 4M1A imports against a fresh fixture database.
#include "Connected4m1A.h"
