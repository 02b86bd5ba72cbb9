#include "views/PhotoView.h"

#include "settings/Media.h"
#include "views/Selection.h"

void PhotoViewCommand() {
    // Only a record the table shows: with an empty viewed group nothing happens.
    if (InventoryRecord* r = SelectedShownRecord()) ViewerStart(r);
}
