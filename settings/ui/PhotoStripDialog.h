// Update > Photos and Receipts…, and the eye button for a record with more than its Photo: the
// record's files as a row of thumbnails (pictures with Qt's image readers, a PDF's first page
// with Qt PDF, other files by name), each opened in its viewer program on Enter.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;
struct InventoryRecord;

constexpr int kHelpPhotosAndReceipts = 2470;

// Dialog 4700, "TAV/2 - Photos and Receipts: ITEM": the strip (4701), Open (4702, the
// default), Close (4703), Help (4704).
QDialog* PhotoStripDialogCreate(CommandContext& ctx, const InventoryRecord* r, QWidget* owner);
// Update > Photos and Receipts…: the strip of the highlighted record (nothing with an empty
// viewed group).
void PhotosAndReceiptsCommand(CommandContext& ctx, QWidget* owner);
// The eye button: a record whose Photo has other files shows the strip; one with the Photo
// alone (or none) starts its viewer as before.
void PhotoOrStripCommand(CommandContext& ctx, QWidget* owner);
