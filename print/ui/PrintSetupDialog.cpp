/*
 * Builds the dialog that sets how records are laid out on paper, fills it from a form and turns it
 * back into a form on acceptance. PrintSetupOpen supplies the form; four builders each make one
 * group box, show their part of it and leave pointers to their controls in a shared Controls.
 * Connect and the accept handler copy from that struct, so they must come after the builders. On
 * acceptance FormOf reads the controls and PrintSetupAccept receives the result.
 */
#include "print/ui/PrintSetupDialog.h"

#include "commands/PrintCommands.h"
#include "db/InventoryRecord.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "print/PrintSetup.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <vector>

namespace {

constexpr int kDialogId = 1800;
constexpr int kHelpPanel = 2830;

// A row's ids are these bases plus its column index: index 3 gives 2104 for the line and 2119 for
// the character column. The two ranges are 15 apart, so a sixteenth column would give its line
// spin the id 2116, already used by the first column spin.
constexpr int kLineIdFirst = 2101;
constexpr int kColumnIdFirst = 2116;
// The order matters: a port's index here is also its index in the form's flags and in Controls,
// and PortBuild places and numbers the buttons by it.
constexpr const char* kPorts[kPortCount] = {"LPT1", "LPT2", "LPT3", "COM1",
                                            "COM2", "COM3", "COM4", "Printer"};
// The first seven ports take 1819 to 1825. The next three ids go to SetupDialogFinish, so this run
// cannot grow.
constexpr int kPortIdFirst = 1819;
// "Printer", the desktop's printing system, follows COM4 but its id follows Help's.
constexpr int kPrinterPortId = 1829;

// An id of 0 means that the label gets none. The parent owns the label.
QLabel* Label(const QString& text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(text, parent);
    if (id) ControlIdSet(label, id);
    return label;
}

// The typed spins are the ones FormOf reads as text through Shown(); the others it reads through
// value(). Keep the two in step when changing the flag.
ListSpin* Spin(int first, int last, bool typed, int id, QWidget* parent) {
    auto* spin = new ListSpin(first, last, typed, parent);
    ControlIdSet(spin, id);
    return spin;
}

// A label of two lines, each its own control: "Lines Between" over "Records".
QVBoxLayout* TwoLines(QLabel* upper, QLabel* lower) {
    // Has no parent yet; the grid that receives it through addLayout takes it over.
    auto* box = new QVBoxLayout;
    box->setSpacing(0);
    box->addWidget(upper);
    box->addWidget(lower);
    return box;
}

// The controls whose values the dialog's form is made of.
struct Controls {
    // Both arrays are indexed like kColumns. The pointers here own nothing, as the widgets belong
    // to the dialog's tree, so the struct can be copied freely.
    ListSpin* lines[kColumnIdCount];
    ListSpin* columns[kColumnIdCount];
    ListSpin* perPage;
    ListSpin* between;
    QCheckBox* labels;
    QCheckBox* autowrap;
    // Dimmed while the Description is not wrapped.
    std::vector<QWidget*> wrapControls;
    ListSpin* left;
    ListSpin* right;
    // Same index as kPorts and the form's port flags.
    QRadioButton* ports[kPortCount];
};

// Changes the label in place and returns it, so the call can wrap the label's creation.
QLabel* Bold(QLabel* label) {
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// One row per column, its line and its character column. Created row by row, so the tab
// order runs down the rows.
QGroupBox* FieldsBuild(QDialog* dialog, const PrintSetupForm& form, Controls& c) {
    auto* fields = new QGroupBox(dialog);
    auto* grid = new QGridLayout(fields);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(3);
    // The headings take grid row 0, which is why the column with index col sits in row col + 1.
    grid->addWidget(Bold(Label(QStringLiteral("Line #"), fields)), 0, 1, Qt::AlignHCenter);
    grid->addWidget(Bold(Label(QStringLiteral("Column"), fields)), 0, 2, Qt::AlignHCenter);
    for (int col = 0; col < kColumnIdCount; ++col) {
        QLabel* label = Label(QString::fromLatin1(kColumns[col].label), fields);
        // A line may be 0, but a character column starts at 1.
        c.lines[col] = Spin(0, 20, false, kLineIdFirst + col, fields);
        c.columns[col] = Spin(1, 132, false, kColumnIdFirst + col, fields);
        c.lines[col]->Show(form.line[col]);
        c.columns[col]->Show(form.column[col]);
        // Each spin is named by its row's label and its column's heading: "Item, line #".
        const QString text = QString::fromLatin1(kColumns[col].label);
        // The label is tied to the line spin alone; the column spin relies on the name set below.
        ControlLabelTie(label, c.lines[col]);
        ControlNameSet(c.lines[col], text + QStringLiteral(", line #"));
        ControlNameSet(c.columns[col], text + QStringLiteral(", column"));
        grid->addWidget(label, col + 1, 0);
        grid->addWidget(c.lines[col], col + 1, 1);
        grid->addWidget(c.columns[col], col + 1, 2);
    }
    return fields;
}

// The page: lines per page, lines between records, labels at the top.
QGroupBox* PageBuild(QDialog* dialog, const PrintSetupForm& form, Controls& c) {
    auto* page = new QGroupBox(dialog);
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    c.perPage = Spin(1, 132, true, 1816, page);
    c.between = Spin(0, 5, true, 1804, page);
    // The form holds these settings as text, so PrintSetupNumber converts them for the spin.
    // FormOf hands text back.
    c.perPage->Show(PrintSetupNumber(form.linesPerPage));
    c.between->Show(PrintSetupNumber(form.linesBetween));
    QLabel* perPage = Label(QStringLiteral("Lines Per Page"), page);
    ControlLabelTie(perPage, c.perPage);
    grid->addWidget(perPage, 0, 0);
    grid->addWidget(c.perPage, 0, 1);
    QLabel* between = Label(QStringLiteral("Lines Between"), page);
    // Only the buddy is set here, because this label holds just the first half of the name.
    between->setBuddy(c.between);
    // A label of two lines: the name reads both.
    ControlNameSet(c.between, QStringLiteral("Lines Between Records"));
    grid->addLayout(TwoLines(between, Label(QStringLiteral("Records"), page)), 1, 0);
    grid->addWidget(c.between, 1, 1);
    c.labels = new QCheckBox(QStringLiteral("Print Labels At Top"), page);
    ControlIdSet(c.labels, 1802);
    c.labels->setChecked(form.labelsAtTop);
    grid->addWidget(c.labels, 2, 0, 1, 2);
    // Spare width goes to the label column, so the spins stay at the right edge.
    grid->setColumnStretch(0, 1);
    return page;
}

// The wrap of the Description: whether it wraps, between which columns.
QGroupBox* WrapBuild(QDialog* dialog, const PrintSetupForm& form, Controls& c) {
    auto* wrap = new QGroupBox(dialog);
    auto* grid = new QGridLayout(wrap);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    c.autowrap = new QCheckBox(QStringLiteral("Autowrap Description"), wrap);
    ControlIdSet(c.autowrap, 1803);
    c.autowrap->setChecked(form.autowrap);
    // The ids do not run in reading order: on the left pair the upper label has the higher one, on
    // the right pair the lower label has.
    QLabel* leftUpper = Label(QStringLiteral("Leftmost"), wrap, 1813);
    QLabel* leftLower = Label(QStringLiteral("Column"), wrap, 1812);
    c.left = Spin(1, 132, true, 1805, wrap);
    QLabel* rightUpper = Label(QStringLiteral("Rightmost"), wrap, 1814);
    QLabel* rightLower = Label(QStringLiteral("Column"), wrap, 1815);
    c.right = Spin(1, 132, true, 1806, wrap);
    leftUpper->setBuddy(c.left);
    rightUpper->setBuddy(c.right);
    ControlNameSet(c.left, QStringLiteral("Leftmost Column"));
    ControlNameSet(c.right, QStringLiteral("Rightmost Column"));
    c.left->Show(PrintSetupNumber(form.wrapLeft));
    c.right->Show(PrintSetupNumber(form.wrapRight));
    grid->addWidget(c.autowrap, 0, 0, 1, 2);
    grid->addLayout(TwoLines(leftUpper, leftLower), 1, 0);
    grid->addWidget(c.left, 1, 1);
    grid->addLayout(TwoLines(rightUpper, rightLower), 2, 0);
    grid->addWidget(c.right, 2, 1);
    grid->setColumnStretch(0, 1);
    // Both halves of each label are listed with their spin, so they dim together. The checkbox
    // stays out, since dimming it would leave no way to turn the wrap on again. Connect copies
    // this list, so it must be complete by then.
    c.wrapControls = {leftUpper, leftLower, c.left, rightUpper, rightLower, c.right};
    return wrap;
}

// The printer port: LPT1 to LPT3 in the left column, COM1 to COM4 in the right.
QGroupBox* PortBuild(QDialog* dialog, const PrintSetupForm& form, Controls& c) {
    auto* port = new QGroupBox(QStringLiteral("Port"), dialog);
    auto* grid = new QGridLayout(port);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(4);
    // For example, index 2 lands in row 2 on the left, index 3 in row 0 on the right and index 6
    // in row 3, which leaves row 4 free for the last button.
    for (int p = 0; p < kPortCount; ++p) {
        c.ports[p] = new GroupRadio(QString::fromLatin1(kPorts[p]), port);
        ControlIdSet(c.ports[p], p < 7 ? kPortIdFirst + p : kPrinterPortId);
        // Each port has its own flag in the form; when none is set, no button is checked here.
        c.ports[p]->setChecked(form.port[p]);
        // LPT1 to LPT3 in the left column, COM1 to COM4 in the right, Printer below both.
        if (p < 7)
            grid->addWidget(c.ports[p], p < 3 ? p : p - 3, p < 3 ? 0 : 1);
        else
            grid->addWidget(c.ports[p], 4, 0, 1, 2);
    }
    return port;
}

// The columns at the left; at the right, top to bottom, the page, the wrap and the port.
QHBoxLayout* BodyLayout(QGroupBox* fields, QGroupBox* page, QGroupBox* wrap, QGroupBox* port) {
    auto* rightSide = new QVBoxLayout;
    rightSide->setSpacing(10);
    rightSide->addWidget(page);
    rightSide->addWidget(wrap);
    rightSide->addWidget(port);
    // The stretch takes the leftover height, so the three boxes keep together at the top.
    rightSide->addStretch();

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(fields);
    body->addLayout(rightSide);
    return body;
}

// Makes the wrap controls follow the checkbox, at the start and on each later change.
void Connect(QDialog* dialog, const Controls& c) {
    // The list is captured by value because the Controls it comes from is a local of
    // PrintSetupDialogCreate and is gone when the user clicks.
    auto wrapEnable = [wrapControls = c.wrapControls](bool on) {
        for (QWidget* w : wrapControls) w->setEnabled(on);
    };
    // The box was set before the connection exists, and toggled is sent only on a change, so the
    // first state has to be applied by hand.
    wrapEnable(c.autowrap->isChecked());
    // With the dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(c.autowrap, &QCheckBox::toggled, dialog, wrapEnable);
}

// Reads the controls as they stand, dimmed ones included, so the wrap columns are kept even while
// the wrap is off.
PrintSetupForm FormOf(const Controls& c) {
    PrintSetupForm chosen{};
    for (int col = 0; col < kColumnIdCount; ++col) {
        chosen.line[col] = c.lines[col]->value();
        chosen.column[col] = c.columns[col]->value();
    }
    // The typed spins are passed on as the text they show, with no check or conversion here.
    chosen.linesPerPage = c.perPage->Shown().toStdString();
    chosen.linesBetween = c.between->Shown().toStdString();
    chosen.wrapLeft = c.left->Shown().toStdString();
    chosen.wrapRight = c.right->Shown().toStdString();
    chosen.labelsAtTop = c.labels->isChecked();
    chosen.autowrap = c.autowrap->isChecked();
    for (int p = 0; p < kPortCount; ++p) chosen.port[p] = c.ports[p]->isChecked();
    return chosen;
}

} // namespace

// Returns the dialog built but not yet run. The context is kept by reference for the accept
// handler, so it must outlive the dialog.
QDialog* PrintSetupDialogCreate(CommandContext& ctx, QWidget* owner) {
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Print Record Setup"));
    const PrintSetupForm form = PrintSetupOpen(ctx);

    Controls c{};
    // Qt's default tab order is the order of creation, so these four calls also set the way the
    // focus moves: columns, page, wrap, port.
    QGroupBox* fields = FieldsBuild(dialog, form, c);
    QGroupBox* page = PageBuild(dialog, form, c);
    QGroupBox* wrap = WrapBuild(dialog, form, c);
    QGroupBox* port = PortBuild(dialog, form, c);
    QHBoxLayout* body = BodyLayout(fields, page, wrap, port);
    Connect(dialog, c);

    // Copies the pointers, which stay valid as long as the dialog's widgets do. The values are
    // read at acceptance, not now, and the handler returns true whatever they are.
    auto accept = [c, &ctx] {
        PrintSetupAccept(ctx, FormOf(c));
        return true;
    };
    SetupDialogFinish(dialog, body, 1826, 1827, 1828, kHelpPanel, accept);
    return dialog;
}

// Makes a new dialog for each run, so it opens with what PrintSetupOpen returns at that moment.
void PrintingSetupCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(PrintSetupDialogCreate(ctx, owner));
}
