// The record list's operations under the sort keys and the viewed group of the current
// settings, as the program's commands call them: for tests and benchmarks that set up the
// settings and then build, walk or read a list.
#pragma once

#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "db/SortKey.h"
#include "settings/Settings.h"

#include <cstddef>
#include <vector>

inline int SortKeyBuild(const InventoryRecord* r, char out[kSortKeyMax + 1]) {
    return SortKeyBuild(r, CurrentSettings().SortKeys, out);
}

inline InventoryRecord* ListInsert(InventoryRecord* anchor, InventoryRecord* r) {
    return ListInsert(anchor, r, CurrentSettings().SortKeys);
}
inline InventoryRecord* ListResort(InventoryRecord* anchor) {
    return ListResort(anchor, CurrentSettings().SortKeys);
}
inline InventoryRecord* ListBuild(std::vector<InventoryRecord*>& records) {
    return ListBuild(records, CurrentSettings().SortKeys);
}
inline InventoryRecord* ListBuildUnkeyed(std::vector<InventoryRecord*>& records) {
    return ListBuildUnkeyed(records, CurrentSettings().SortKeys);
}
inline DatabaseReadResult DatabaseRead(int fd) {
    return DatabaseRead(fd, CurrentSettings().SortKeys);
}
inline InventoryRecord* DatabaseParse(const char* data, size_t size) {
    return DatabaseParse(data, size, CurrentSettings().SortKeys);
}

inline bool InViewedGroup(const InventoryRecord* r) {
    return InViewedGroup(r, CurrentSettings().ViewFlags);
}
inline InventoryRecord* ViewNext(InventoryRecord* r) {
    return ViewNext(r, CurrentSettings().ViewFlags);
}
inline InventoryRecord* ViewPrev(InventoryRecord* r) {
    return ViewPrev(r, CurrentSettings().ViewFlags);
}
inline InventoryRecord* ViewFirst(InventoryRecord* r) {
    return ViewFirst(r, CurrentSettings().ViewFlags);
}
inline InventoryRecord* ViewLast(InventoryRecord* r) {
    return ViewLast(r, CurrentSettings().ViewFlags);
}
inline InventoryRecord* ListRemove(InventoryRecord* r) {
    return ListRemove(r, CurrentSettings().ViewFlags);
}
inline bool ViewHasRecord(InventoryRecord* anchor) {
    return ViewHasRecord(anchor, CurrentSettings().ViewFlags);
}
