// Filling in the insurance company from the policy number: the company of the first record
// of the whole list (whatever the viewed group) whose Ins Policy # is the given text.
#pragma once

// The Ins Company of that record, or null when no record has the policy. An empty policy
// matches the first record whose Ins Policy # is empty.
const char* CompanyLookup(const char* policy);
