// The four import and export layout dialogs: for each of the 16 fields a spin field for its
// position and, in the columnar dialogs, one for its width. The action button hands them to
// the command layer, which reads them into the document's layout and checks it, and then to
// the import or export.
#pragma once

#include "db/Fields.h"

#include <QDialog>
#include <QSpinBox>

class QGridLayout;
class QPushButton;
class QVBoxLayout;
struct CommandContext;

enum class LayoutDialogKind {
    ImportColumns, // dialog 800
    ImportComma,   // dialog 1300
    ExportColumns, // dialog 1600
    ExportComma,   // dialog 1500
};

// A spin field over the whole numbers 0 to `offered`: its arrows stay within them, and
// digits typed into it are taken as they are (up to 32767).
class LayoutSpin : public QSpinBox {
  public:
    LayoutSpin(int offered, QWidget* parent);
    // The number shown; 0 when the user has emptied it.
    int Shown() const;
    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    int offered_;
};

class LayoutDialog : public QDialog {
  public:
    // The dialog works on `ctx`, which outlives it.
    LayoutDialog(CommandContext& ctx, LayoutDialogKind kind, QWidget* owner);
    LayoutDialogKind Kind() const { return kind_; }
    // The spin field of a field's position or width (null for widths of a comma dialog).
    LayoutSpin* PositionSpin(int field) const { return positions_[field]; }
    LayoutSpin* WidthSpin(int field) const { return widths_[field]; }

    // Escape closes the dialog as Cancel does, changing nothing.

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    QGridLayout* FieldsBuild();
    QVBoxLayout* ButtonsBuild();
    void LayoutSet(QGridLayout* grid, QVBoxLayout* buttons);
    void TabOrderSet();
    void Connect();
    void Act();
    CommandContext& ctx_;
    LayoutDialogKind kind_;
    LayoutSpin* positions_[kFieldIdCount] = {};
    LayoutSpin* widths_[kFieldIdCount] = {};
    QPushButton* action_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Builds one of the dialogs, every spin field at 0; the caller owns it.
LayoutDialog* LayoutDialogCreate(CommandContext& ctx, LayoutDialogKind kind, QWidget* owner);
// Shows it modally, owned by `owner`.
void LayoutDialogRun(CommandContext& ctx, LayoutDialogKind kind, QWidget* owner);

// File > Import and File > Export: each shows its dialog modally, owned by `owner`.
void ImportColumnsCommand(CommandContext& ctx, QWidget* owner);
void ImportCommaCommand(CommandContext& ctx, QWidget* owner);
void ExportColumnsCommand(CommandContext& ctx, QWidget* owner);
void ExportCommaCommand(CommandContext& ctx, QWidget* owner);
