// The question of a spreadsheet import whose header names columns the import does not know:
// a row per such column with its header text, its first values and a list of where it may go
// (the fields, the groups by their names, the date, or nowhere), set to the guess; and, when a
// date column's every value could be read day first or month first, which it is. Import takes
// the choice; Cancel, Escape and the close box import nothing.
#pragma once

#include "exchange/SpreadsheetColumns.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
struct CommandContext;

class SpreadsheetColumnsDialog : public QDialog {
  public:
    // The rows are the sheet's asked columns, their lists set as `mapping` says.
    SpreadsheetColumnsDialog(const SpreadsheetSheet& sheet, const SpreadsheetMapping& mapping,
                             const GroupNameTable& groups, QWidget* owner);
    // The choice as the controls show it.
    SpreadsheetMapping Mapping() const;
    // The list of the asked column `column` of the sheet; null for a column not asked.
    QComboBox* TargetList(int column) const;
    QComboBox* OrderList() const { return order_; }

  private:
    void OrderEnable();
    const SpreadsheetSheet& sheet_;
    SpreadsheetMapping mapping_;
    std::vector<QComboBox*> lists_; // per column of the sheet, null for one not asked
    QComboBox* order_ = nullptr;
    QLabel* orderLabel_ = nullptr;
};

// Control ids.
enum SpreadsheetColumnsControl : int {
    kColumnsDialogId = 3500,
    kColumnsImport = 3501,
    kColumnsCancel = 3502,
    kColumnsHelp = 3503,
    kColumnsOrder = 3504,
    kColumnsFirstList = 3510, // the lists, from the first asked column on
};
constexpr int kColumnsHelpPanel = 2274;

// Shows the question modally, owned by `owner`; true with `mapping` set when Import was
// pressed.
bool SpreadsheetColumnsAskUser(const SpreadsheetSheet& sheet, SpreadsheetMapping& mapping,
                               const GroupNameTable& groups, QWidget* owner);

// File > Import > Spreadsheet (CSV), asking about unknown columns with the dialog.
void ImportSpreadsheetCommand(CommandContext& ctx, QWidget* owner);
