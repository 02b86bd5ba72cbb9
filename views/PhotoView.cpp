#include "views/PhotoView.h"

#include "app/AppState.h"
#include "settings/Media.h"

void PhotoViewCommand() {
    // Only a record the table shows: with an empty viewed group nothing happens.
    if (InventoryRecord* r = SelectedShownRecord()) ViewerStart(r);
}
