// Work that a reader of many records hands them to while it sorts them: work that reads the
// records' fields, never their links, on a thread of its own beside the sort (the linking,
// which writes the words the fields are reached through, waits for it), and that counts only
// once the records are in place. An import collects its value lists this way.
#pragma once

#include "db/InventoryRecord.h"

#include <vector>

class RecordsBeside {
  public:
    virtual ~RecordsBeside() = default;
    // Reads the fields of every record of `records`, on a thread of its own beside the sort
    // or after it; false when it could not be done (no memory).
    virtual bool Take(const std::vector<InventoryRecord*>& records) = 0;
    // The records taken are now the list at `anchor`; on the user-interface thread.
    virtual void Installed(InventoryRecord* anchor) = 0;
};
