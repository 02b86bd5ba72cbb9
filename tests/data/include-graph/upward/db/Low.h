#pragma once
#include "views/High.h"
