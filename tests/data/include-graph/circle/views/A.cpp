#include "views/A.h"
#include "views/B.h"
