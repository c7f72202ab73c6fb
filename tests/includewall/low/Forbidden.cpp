#include "../high/High.h"
#include "high/High.h"
#include <high/High.h>
#include "../low/../high/High.h"
