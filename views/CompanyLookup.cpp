#include "views/CompanyLookup.h"

#include "app/AppState.h"
#include "db/RecordList.h"

#include <cstring>

const char* CompanyLookup(const char* policy) {
    for (InventoryRecord* r = ListFirst(App().anchor); r; r = ListNext(r))
        if (strncmp(r->insPolicy, policy, 32) == 0) return r->insCompany;
    return nullptr;
}
