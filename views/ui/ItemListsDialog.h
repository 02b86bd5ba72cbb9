// Search > Warranties Ending… and Search > Items Lacking Proof…: lists of the viewed group's
// items, each leading to its record. Enter (or Show) on an item closes the list and highlights
// the record in the table; Close and Escape leave the table as it was.
#pragma once

class QDialog;
class QWidget;
struct CommandContext;

constexpr int kHelpWarrantiesEnding = 2620;
constexpr int kHelpItemsLackingProof = 2630;

// Dialog 5900, "TAV/2 - Warranties Ending": the days ahead (5901, 90 to begin with), the list
// (5902: Item, Ends, Warranty), Show (5903), Close (5904), Help (5905).
QDialog* WarrantiesEndingDialogCreate(CommandContext& ctx, QWidget* owner);
void WarrantiesEndingCommand(CommandContext& ctx, QWidget* owner);

// Dialog 5910, "TAV/2 - Items Lacking Proof": the list (5912: Item, Lacks), Show (5913),
// Close (5914), Help (5915).
QDialog* ItemsLackingProofDialogCreate(CommandContext& ctx, QWidget* owner);
void ItemsLackingProofCommand(CommandContext& ctx, QWidget* owner);
