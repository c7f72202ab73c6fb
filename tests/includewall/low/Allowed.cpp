#include "Low.h"
#include "../low/Low.h"
#include "high/Inner.h"
