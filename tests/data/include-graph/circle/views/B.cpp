#include "views/B.h"
#include "views/A.h"
