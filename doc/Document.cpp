#include "doc/Document.h"

#include "db/RecordList.h"

Document::Document() = default;

Document::~Document() {
    ListFreeAll(anchor);
}
