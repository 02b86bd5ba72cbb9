// Filling in the insurance company from the policy number: the company of the first record
// of the whole list (whatever the viewed group) whose Ins Policy # is the given text.
#pragma once

#include "db/InventoryRecord.h"

// The Ins Company of that record of the anchor's list, or null when no record has the policy. An
// empty policy matches the first record whose Ins Policy # is empty.
const char* CompanyLookup(InventoryRecord* anchor, const char* policy);
