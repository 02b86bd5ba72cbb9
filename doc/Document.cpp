/*
 * Teardown frees the records before giving up any database lock held.
 */
#include "doc/Document.h"

#include "db/DatabaseLock.h"
#include "db/RecordList.h"

Document::Document() = default;

Document::~Document() {
    ListFreeAll(anchor);
    if (!lockedDatabase.empty()) LockRemove(lockedDatabase, LockOwnerSelf());
}
