// The Add dialog (700, "TAV/2 - Add Record") and the Change dialog (1200, "TAV/2 - Change A
// Record"): one layout, controls named by their ids (701 to 733 and 1201 to 1235), so that a
// test can say "set 701 to Camera, press 729".
#pragma once

#include "views/RecordDialog.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QValidator;
class TextSpin;
struct CommandContext;

class AddChangeDialog : public QDialog {
  public:
    enum class Kind { Add, Change };

    // The Add dialog takes a pending record of its own; the Change dialog edits `record`,
    // which is the anchor. Its buttons run the record commands on `ctx`.
    AddChangeDialog(CommandContext& ctx, Kind kind, InventoryRecord* record, QWidget* owner);
    ~AddChangeDialog() override;

    // The control with an id of this dialog, or null.
    QWidget* Control(int id) const;
    // The record that Add stores into (the pending record), or the one Change changes.
    InventoryRecord* Record() const { return record_; }
    // True once Cancel (or Escape, or Close) has ended the dialog.
    bool Ended() const { return ended_; }

    void StatePut(const RecordDialogState& s);
    RecordDialogState StateTake() const;

    // Cancel: the Add dialog returns its pending record to the pool.
    void reject() override;

  protected:
    // The insurance company lookup on the dialog's own surface (not on its controls).
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    void Build();
    QLabel* LabelMake(const char* text);
    QLineEdit* EditMake(int f);
    TextSpin* SpinMake(int f, int maxDigits);
    QComboBox* ComboMake(int f);
    // The grid rows where the Description starts and where the Photo line lies.
    struct FieldRows {
        int description = 0;
        int photo = 0;
    };
    void FieldsBuild(QGridLayout* grid);
    FieldRows LeftColumnBuild(QGridLayout* grid);
    void RightColumnBuild(QGridLayout* grid, const FieldRows& rows);
    QFrame* GroupsBuild();
    QHBoxLayout* ButtonsBuild();
    void TabOrderSet();
    void Connect();
    int Id(int addId) const;
    void AddPressed();
    void ChangePressed();
    void StepPressed(bool forward);
    void ViewPressed();
    void FindPressed();
    void HelpPressed();
    void CombosFill();
    void CompanyFill(bool always);

    CommandContext& ctx_;
    Kind kind_;
    InventoryRecord* record_;
    bool ended_ = false;
    QLineEdit* edits_[kDialogTextCount] = {};
    TextSpin* spins_[kDialogTextCount] = {};
    QComboBox* combos_[kDialogTextCount] = {};
    QPlainTextEdit* description_ = nullptr;
    QValidator* validator_ = nullptr;
    QPushButton *view_ = nullptr, *find_ = nullptr;
    QPushButton *ok_ = nullptr, *cancel_ = nullptr, *next_ = nullptr, *prev_ = nullptr;
    QPushButton* help_ = nullptr;
    QLabel* groupLabels_[kGroupCount] = {};
    QCheckBox* groupBoxes_[kGroupCount] = {};
    std::string groupUnchecked_[kGroupCount];
    // The Photo bytes last put into the field and the text they were shown as: an
    // untouched field gives back the bytes exactly.
    std::string photoBytes_;
    QString photoShown_;
};

// Update > Add a record: the Add dialog, owned by `owner`.
void RecordAddCommand(CommandContext& ctx, QWidget* owner);
// Update > Change a record: the Change dialog for the highlighted record, owned by `owner`.
void RecordChangeCommand(CommandContext& ctx, QWidget* owner);
