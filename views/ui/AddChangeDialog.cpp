/*
 * Shows one dialog for two jobs: entering new records and editing those already in the list. Field
 * texts travel as a RecordDialogState, which StatePut spreads over the controls and StateTake
 * gathers again; the button handlers store the gathered state into a record or a draft. The arrays
 * edits_, combos_ and spins_ are indexed by field, and a field's control sits in one of them,
 * except the Description, which has its own. Pressing Add or Change normally leaves the dialog
 * open for more work. In the Add kind the dialog owns a spare record until it is handed to
 * RecordAdd or freed.
 */
#include "views/ui/AddChangeDialog.h"

#include "base/WindowSystem.h"
#include "commands/CommandContext.h"
#include "commands/MediaCommands.h"
#include "commands/ProofCommands.h"
#include "commands/RecordCommands.h"
#include "db/RecordPool.h"
#include "kit/ui/AccessibleNames.h"
#include "kit/ui/DialogInput.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogSysMenuTrim.h"
#include "views/CompanyLookup.h"
#include "views/ValueLists.h"
#include "views/ui/TextSpin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kAddDialogId = 700;
constexpr int kChangeDialogId = 1200;
constexpr int kHelpPanelAdd = 2420;
constexpr int kHelpPanelChange = 2440;

// Add dialog ids of the text controls, in record field order (Item .. Photo).
constexpr int kTextIds[kDialogTextCount] = {701, 702, 703, 704, 705, 706, 707, 708, 709,
                                            710, 733, 711, 712, 713, 714, 715, 717};
// Group label and box ids alternate (719, 720, 721, 722 and so on), so group index g has 719 + 2g
// and 720 + 2g; a sixth group would run into kOkId.
constexpr int kViewId = 716, kFindId = 718, kGroupLabelId = 719, kGroupBoxId = 720;
constexpr int kOkId = 729, kCancelId = 730, kHelpId = 731, kQuantityLabelId = 732;
// Already ids of the Change dialog, so they are used as they are and not passed through Id.
constexpr int kNextId = 1231, kPrevId = 1232;

constexpr int F(FieldId f) {
    return static_cast<int>(f);
}
constexpr int kPhoto = kDialogPhotoText;

// Runs the dialog; a run that ends without closing it (a test's script) is taken as Cancel.
void RecordDialogRun(AddChangeDialog& dialog) {
    DialogExec(dialog);
    if (!dialog.Ended()) dialog.reject();
}

} // namespace

// Controls have to exist before StatePut writes to them, so Build comes first. The Add kind
// ignores `record` and takes a blank one from the pool; when there is none, record_ stays null and
// RecordAddCommand gives up before the dialog runs.
AddChangeDialog::AddChangeDialog(CommandContext& ctx, Kind kind, InventoryRecord* record,
                                 QWidget* owner)
    : QDialog(owner), ctx_(ctx), kind_(kind), record_(record) {
    Build();
    RecordDialogState s;
    if (kind_ == Kind::Add) {
        record_ = RecordAlloc();
        if (record_) RecordClear(record_);
        RecordDialogClear(s, ctx_.doc.settings);
    } else {
        RecordDialogLoad(s, record_, ctx_.doc.settings);
    }
    StatePut(s);
    CombosFill();
    DialogSysMenuTrim(this);
}

// Covers an Add dialog that is destroyed without being closed. After reject the flag is set and
// the record is already freed, so it is not freed twice.
AddChangeDialog::~AddChangeDialog() {
    if (kind_ == Kind::Add && !ended_ && record_) RecordFree(record_);
}

// Maps an Add id to its Change id, mostly by adding 500: Item 701 becomes 1201. Help and the
// Quantity label would land on 1231 and 1232, which are Next and Prev, so they move to 1233 and
// 1234, and the Quantity field follows at 1235.
int AddChangeDialog::Id(int addId) const {
    if (kind_ == Kind::Add) return addId;
    if (addId == kHelpId) return 1233;
    if (addId == kQuantityLabelId) return 1234;
    if (addId == kTextIds[F(FieldId::Quantity)]) return 1235;
    return addId + 500;
}

QWidget* AddChangeDialog::Control(int id) const {
    return ControlOf(this, id);
}

void AddChangeDialog::Build() {
    const bool add = kind_ == Kind::Add;
    ControlIdSet(this, add ? kAddDialogId : kChangeDialogId);
    setWindowTitle(add ? QStringLiteral("TAV/2 - Add Record")
                       : QStringLiteral("TAV/2 - Change A Record"));
    // EditMake and ComboMake hand this out, so it has to exist before the fields are built.
    validator_ = new DialogTextValidator(this);

    // The controls are made in tab order, top to bottom, so that each layout below only
    // places them.
    auto* grid = new QGridLayout;
    FieldsBuild(grid);
    QFrame* groups = GroupsBuild();
    QHBoxLayout* buttons = ButtonsBuild();

    auto* body = new QVBoxLayout;
    body->setSpacing(12);
    body->addLayout(grid);
    body->addWidget(groups);
    DialogLayoutSet(this, body, buttons)->setSizeConstraint(QLayout::SetFixedSize);

    TabOrderSet();
    Connect();
    edits_[F(FieldId::Item)]->setFocus();
}

QLabel* AddChangeDialog::LabelMake(const char* text) {
    return new QLabel(QString::fromLatin1(text), this);
}

// Makes the line edit of field `f` and records it in edits_, which is how StatePut and StateTake
// find it. The length limit counts characters, not bytes.
QLineEdit* AddChangeDialog::EditMake(int f) {
    auto* e = new QLineEdit(this);
    ControlIdSet(e, Id(kTextIds[f]));
    e->setMaxLength(kEntryMax);
    e->setValidator(validator_);
    e->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QString(26, QLatin1Char('x'))));
    edits_[f] = e;
    return e;
}

TextSpin* AddChangeDialog::SpinMake(int f, int maxDigits) {
    auto* s = new TextSpin(this, maxDigits);
    ControlIdSet(s, Id(kTextIds[f]));
    spins_[f] = s;
    return s;
}

QComboBox* AddChangeDialog::ComboMake(int f) {
    auto* c = new QComboBox(this);
    ControlIdSet(c, Id(kTextIds[f]));
    // Must come first: a combo box has a line edit only while editable, and the completer,
    // validator and length limit below all belong to that line edit.
    c->setEditable(true);
    c->setModel(new TextListModel(c));
    // Texts are offered by the list, never completed or added behind the user's back.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setValidator(validator_);
    c->lineEdit()->setMaxLength(kEntryMax);
    // Sizing by contents would measure every listed text.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(24);
    // The view may then measure one entry and take it for all, which keeps a long list quick to
    // open.
    if (auto* view = qobject_cast<QListView*>(c->view())) view->setUniformItemSizes(true);
    combos_[f] = c;
    return c;
}

// Two columns of labelled fields: Item to Quantity on the left; Warranty to Insurance
// Company, the Description and the Photo line on the right.
void AddChangeDialog::FieldsBuild(QGridLayout* grid) {
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(2, 10);
    const FieldRows rows = LeftColumnBuild(grid);
    RightColumnBuild(grid, rows);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Every row as high as a combo box, so that both columns line up.
    const int rowHeight = combos_[F(FieldId::Warranty)]->sizeHint().height();
    for (int r = 0; r <= rows.photo; ++r) grid->setRowMinimumHeight(r, rowHeight);
}

// Item, Serial, Cost, Value, the purchase date, Place, Street, City and Quantity, a row
// each in grid columns 0 and 1. The Description starts in the date's row; the Photo line
// shares the Quantity's.
AddChangeDialog::FieldRows AddChangeDialog::LeftColumnBuild(QGridLayout* grid) {
    int row = 0;
    // Adds a label and its field in the current row and moves on to the next, so the order of
    // calls is the order on screen.
    auto left = [&](FieldId f, QWidget* field) {
        QLabel* l = LabelMake(FieldOf(f).recordLabel);
        ControlLabelTie(l, field);
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    for (FieldId f : {FieldId::Item, FieldId::Serial, FieldId::Cost, FieldId::Value})
        left(f, EditMake(F(f)));
    auto* date = new QHBoxLayout;
    date->setSpacing(6);
    for (FieldId f : {FieldId::Day, FieldId::Month, FieldId::Year}) {
        if (f != FieldId::Day) date->addSpacing(6);
        QLabel* label = LabelMake(FieldOf(f).recordLabel);
        TextSpin* spin = SpinMake(F(f), 0);
        ControlLabelTie(label, spin, QStringLiteral("Purchased"));
        date->addWidget(label);
        date->addWidget(spin);
    }
    date->addStretch();
    grid->addWidget(LabelMake("Purchased"), row, 0);
    grid->addLayout(date, row, 1);
    FieldRows rows;
    // The date is row 4, after Item, Serial, Cost and Value in rows 0 to 3; Place, Street and City
    // take 5 to 7 and Quantity 8, which becomes rows.photo.
    rows.description = row++;
    for (FieldId f : {FieldId::Place, FieldId::Street, FieldId::CityStateZip})
        left(f, EditMake(F(f)));
    QLabel* quantityLabel = LabelMake(FieldOf(FieldId::Quantity).recordLabel);
    ControlIdSet(quantityLabel, Id(kQuantityLabelId));
    auto* quantityRow = new QHBoxLayout;
    TextSpin* quantity = SpinMake(F(FieldId::Quantity), kQuantityMax);
    ControlLabelTie(quantityLabel, quantity);
    quantityRow->addWidget(quantity);
    quantityRow->addStretch();
    grid->addWidget(quantityLabel, row, 0);
    grid->addLayout(quantityRow, row, 1);
    rows.photo = row;
    return rows;
}

// The four listed fields, the Description and the Photo line, in grid columns 3 and 4.
void AddChangeDialog::RightColumnBuild(QGridLayout* grid, const FieldRows& rows) {
    const QFontMetrics fm(font());
    // The four combo boxes fill rows 0 to 3 and end just above the Description in row 4; a fifth
    // would overlap it.
    int right = 0;
    for (FieldId f :
         {FieldId::Warranty, FieldId::Manufacturer, FieldId::InsPolicy, FieldId::InsCompany}) {
        QComboBox* field = ComboMake(F(f));
        QLabel* l = LabelMake(FieldOf(f).recordLabel);
        ControlLabelTie(l, field);
        grid->addWidget(l, right, 3);
        grid->addWidget(field, right, 4);
        ++right;
    }

    description_ = new QPlainTextEdit(this);
    ControlIdSet(description_, Id(kTextIds[F(FieldId::Description)]));
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control here and is not typed into the text.
    description_->setTabChangesFocus(true);
    PlainTextRulesApply(description_, kDescriptionMax);
    QLabel* descriptionLabel = LabelMake(FieldOf(FieldId::Description).recordLabel);
    ControlLabelTie(descriptionLabel, description_);
    grid->addWidget(descriptionLabel, rows.description, 3, Qt::AlignTop);
    grid->addWidget(description_, rows.description, 4, rows.photo - rows.description, 1);

    auto* photoLine = new QHBoxLayout;
    photoLine->setSpacing(6);
    QLineEdit* photo = EditMake(kPhoto);
    // Replaces the validator EditMake set, as this text is a file name and is not converted
    // through code page 437 like the other fields.
    photo->setValidator(new PhotoTextValidator(photo));
    photo->setMinimumWidth(fm.horizontalAdvance(QString(14, QLatin1Char('x'))));
    view_ = DialogButton(this, QStringLiteral("View"), Id(kViewId));
    find_ = DialogButton(this, QStringLiteral("Find"), Id(kFindId));
    view_->setAccessibleDescription(QStringLiteral("Shows the photo"));
    find_->setAccessibleDescription(QStringLiteral("Chooses the photo's file"));
    for (QPushButton* b : {view_, find_}) {
        b->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("View")) + 32);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    photoLine->addWidget(photo, 1);
    photoLine->addWidget(view_);
    photoLine->addWidget(find_);
    QLabel* photoLabel = LabelMake("Photo");
    ControlLabelTie(photoLabel, photo);
    grid->addWidget(photoLabel, rows.photo, 3);
    grid->addLayout(photoLine, rows.photo, 4);
}

// The groups, in a frame: each check box with the group's name beside it, three to a row.
QFrame* AddChangeDialog::GroupsBuild() {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* groups = new QGridLayout(frame);
    groups->setContentsMargins(10, 8, 10, 8);
    groups->setHorizontalSpacing(6);
    groups->setVerticalSpacing(6);
    for (int g = 0; g < kGroupCount; ++g) {
        auto* box = new QCheckBox(frame);
        ControlIdSet(box, Id(kGroupBoxId + 2 * g));
        // A placeholder; StatePut writes the real group name over it.
        auto* name = new QLabel(QStringLiteral("Group Number %1").arg(g + 1), frame);
        ControlIdSet(name, Id(kGroupLabelId + 2 * g));
        groupBoxes_[g] = box;
        groupLabels_[g] = name;
        // Each group takes three grid columns: box, name and a gap. Group index 4 goes to row 1,
        // with its box in column 3, its name in 4 and the gap in 5; the last group of a row has no
        // gap.
        groups->addWidget(box, g / 3, 3 * (g % 3));
        groups->addWidget(name, g / 3, 3 * (g % 3) + 1);
        if (g % 3 != 2) groups->setColumnMinimumWidth(3 * (g % 3) + 2, 18);
    }
    for (int c : {1, 4, 7}) groups->setColumnStretch(c, 1);
    return frame;
}

// Add (or Change, the default), Cancel, for Change Next and Prev, and Help.
QHBoxLayout* AddChangeDialog::ButtonsBuild() {
    const bool add = kind_ == Kind::Add;
    ok_ = DialogButton(this, add ? QStringLiteral("Add") : QStringLiteral("Change"), Id(kOkId));
    cancel_ = DialogButton(this, QStringLiteral("Cancel"), Id(kCancelId));
    // Both stay null in an Add dialog, and the loops and Connect test for that before using them.
    next_ = add ? nullptr : DialogButton(this, QStringLiteral("Next"), kNextId);
    prev_ = add ? nullptr : DialogButton(this, QStringLiteral("Prev"), kPrevId);
    help_ = DialogButton(this, QStringLiteral("Help"), Id(kHelpId));
    QList<QPushButton*> row;
    for (QPushButton* b : {ok_, cancel_, next_, prev_, help_})
        if (b) row << b;
    return DialogButtonRow(row);
}

// Tab order follows the ids: down the left column, down the right one, the groups, the
// buttons.
void AddChangeDialog::TabOrderSet() {
    QList<QWidget*> order;
    // Counts through the field indexes from Item to Quantity, so it relies on these being the left
    // column's fields from top to bottom.
    for (int i = 0; i <= F(FieldId::Quantity); ++i) order << Control(Id(kTextIds[i]));
    for (int f : {F(FieldId::Warranty), F(FieldId::Manufacturer), F(FieldId::InsPolicy),
                  F(FieldId::InsCompany), F(FieldId::Description), kPhoto})
        order << Control(Id(kTextIds[f]));
    order << view_ << find_;
    for (QCheckBox* box : groupBoxes_) order << box;
    for (QPushButton* b : {ok_, cancel_, next_, prev_, help_})
        if (b) order << b;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void AddChangeDialog::Connect() {
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (kind_ == Kind::Add)
            AddPressed();
        else
            ChangePressed();
    });
    connect(cancel_, &QPushButton::clicked, this, &AddChangeDialog::reject);
    if (next_) connect(next_, &QPushButton::clicked, this, [this] { StepPressed(true); });
    if (prev_) connect(prev_, &QPushButton::clicked, this, [this] { StepPressed(false); });
    connect(view_, &QPushButton::clicked, this, [this] { ViewPressed(); });
    connect(find_, &QPushButton::clicked, this, [this] { FindPressed(); });
    connect(help_, &QPushButton::clicked, this, [this] { HelpPressed(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { HelpPressed(); });
}

// Fills the controls from `s` and remembers what StateTake needs to give untouched parts back
// unchanged: the photo's bytes and the text behind each unchecked group.
void AddChangeDialog::StatePut(const RecordDialogState& s) {
    for (int i = 0; i < kDialogTextCount; ++i) {
        const QString text = FromCp437(s.text[i]);
        // The Photo is a file name, not code page 437 text, so it gets its own conversion further
        // down.
        if (i == kPhoto) continue;
        if (edits_[i]) edits_[i]->setText(text);
        if (combos_[i]) combos_[i]->setEditText(text);
        if (spins_[i]) {
            if (i == F(FieldId::Day)) spins_[i]->SetValues(QStringList());
            spins_[i]->SetText(text);
        }
    }
    auto values = [](const std::vector<std::string>& v) {
        QStringList out;
        for (const std::string& t : v) out << FromCp437(t);
        return out;
    };
    spins_[F(FieldId::Day)]->SetValues(values(s.dayValues));
    spins_[F(FieldId::Month)]->SetValues(values(s.monthValues));
    spins_[F(FieldId::Year)]->SetValues(values(s.yearValues));
    QStringList quantities;
    for (const std::string& q : SpinQuantities()) quantities << FromCp437(q);
    spins_[F(FieldId::Quantity)]->SetValues(quantities);
    description_->setPlainText(FromCp437(s.text[F(FieldId::Description)]));
    // The bytes are kept beside the shown text because the conversion may not be reversible;
    // StateTake compares the texts and returns these bytes when nothing was typed.
    photoBytes_ = s.text[kPhoto];
    photoShown_ = FromFileNameBytes(photoBytes_);
    edits_[kPhoto]->setText(photoShown_);
    for (int g = 0; g < kGroupCount; ++g) {
        groupLabels_[g]->setText(FromCp437(s.groupName[g]));
        groupBoxes_[g]->setChecked(s.group[g]);
        groupUnchecked_[g] = s.groupUnchecked[g];
        // A reader says which group a box sets: "Group 1 (Living room)".
        const QString name = groupLabels_[g]->text();
        QString spoken = QStringLiteral("Group %1").arg(g + 1);
        if (!name.isEmpty()) spoken += QStringLiteral(" (%1)").arg(name);
        ControlNameSet(groupBoxes_[g], spoken);
    }
}

// The inverse of StatePut. It changes neither the dialog nor the record, so View and Find can call
// it without storing anything.
RecordDialogState AddChangeDialog::StateTake() const {
    RecordDialogState s;
    for (int i = 0; i < kDialogTextCount; ++i) {
        if (edits_[i]) s.text[i] = ToCp437(edits_[i]->text());
        if (combos_[i]) s.text[i] = ToCp437(combos_[i]->currentText());
        if (spins_[i]) s.text[i] = ToCp437(spins_[i]->Text());
    }
    s.text[F(FieldId::Description)] = ToCp437(PlainTextOf(description_));
    const QString photo = edits_[kPhoto]->text();
    // An untouched name goes back byte for byte. A typed one is cut by UTF-8 bytes, since the
    // edit's limit counts characters and an accented letter can take two bytes.
    s.text[kPhoto] = photo == photoShown_ ? photoBytes_ : Utf8Cut(photo.toStdString(), kEntryMax);
    for (int g = 0; g < kGroupCount; ++g) {
        s.groupName[g] = ToCp437(groupLabels_[g]->text());
        s.group[g] = groupBoxes_[g]->isChecked();
        s.groupUnchecked[g] = groupUnchecked_[g];
    }
    return s;
}

// The boxes get a copy of the list texts, so this is called again after each Add and Change, which
// may have brought new ones.
void AddChangeDialog::CombosFill() {
    const ValueLists& lists = ctx_.doc.lists;
    ComboListFill(combos_[F(FieldId::Warranty)],
                  ValueListTexts(ValueListOf(lists, ValueListId::Warranty)));
    ComboListFill(combos_[F(FieldId::Manufacturer)],
                  ValueListTexts(ValueListOf(lists, ValueListId::Manufacturer)));
    ComboListFill(combos_[F(FieldId::InsPolicy)],
                  ValueListTexts(ValueListOf(lists, ValueListId::InsPolicy)));
    ComboListFill(combos_[F(FieldId::InsCompany)],
                  ValueListTexts(ValueListOf(lists, ValueListId::InsCompany)));
}

void AddChangeDialog::AddPressed() {
    InventoryRecord* added = record_;
    RecordDialogStore(StateTake(), added);
    // record_ moves to a fresh record before RecordAdd runs, so that it no longer names the one
    // handed over. Both reject and the destructor free record_, and would otherwise free a record
    // that is in the list.
    record_ = RecordAlloc();
    if (record_) RecordClear(record_);
    RecordAdd(ctx_, added);
    CombosFill();
    RecordDialogState s;
    RecordDialogClear(s, ctx_.doc.settings);
    StatePut(s);
    edits_[F(FieldId::Item)]->setFocus();
    // Without a fresh record no further entry can be stored, so the dialog closes; the record
    // added just now stays.
    if (!record_) {
        ctx_.ws.WarningMessage("Not enough memory");
        ended_ = true;
        QDialog::reject();
    }
}

void AddChangeDialog::ChangePressed() {
    // The edit goes into a copy; the command writes its fields into the record.
    RecordDraft fields;
    // Comes before the store: the draft starts as the record stands, and the typed values are then
    // laid over it.
    DraftOf(record_, &fields);
    RecordDialogStore(StateTake(), &fields);
    RecordChange(ctx_, record_, fields);
    CombosFill();
    // The boxes now stand for what was stored.
    for (int g = 0; g < kGroupCount; ++g)
        if (!groupBoxes_[g]->isChecked())
            groupUnchecked_[g] = RecordField(record_, kFieldGroup1 + g);
}

// Edits that were not stored with Change are lost here, as the state is loaded anew from the
// record stepped to and replaces what the controls hold.
void AddChangeDialog::StepPressed(bool forward) {
    record_ = RecordChangeStep(ctx_, record_, forward);
    RecordDialogState s;
    RecordDialogLoad(s, record_, ctx_.doc.settings);
    StatePut(s);
}

// The viewer is given the Photo text of the dialog; the record is not changed.
void AddChangeDialog::ViewPressed() {
    ViewerStartFile(ctx_, StateTake().text[kPhoto]);
}

// One chosen file replaces the Photo text (cut to the field's 32 bytes); the record changes
// only on Add or Change. Several: the first becomes the Photo when the field is empty, and the
// others (all of them, beside a Photo already there) are copied into the Photo's folder under
// its name, the copies named in a message.
void AddChangeDialog::FindPressed() {
    const std::string photo = StateTake().text[kPhoto];
    const std::optional<PhotosChosen> chosen = PhotoFilesFind(ctx_, photo);
    if (!chosen) return;
    if (chosen->paths.size() == 1 || photo.empty()) {
        // The edit now holds the first file, while `photo` still holds the old text; that is why
        // the copying below reads the state again, and gets the name as cut.
        edits_[kPhoto]->setText(QString::fromStdString(Utf8Cut(chosen->fieldText, kEntryMax)));
        if (chosen->paths.size() == 1) return;
        ItemFilesCopyIn(ctx_, StateTake().text[kPhoto],
                        {chosen->paths.begin() + 1, chosen->paths.end()});
        return;
    }
    ItemFilesCopyIn(ctx_, photo, chosen->paths);
}

void AddChangeDialog::HelpPressed() {
    ctx_.ws.HelpPanelShow(kind_ == Kind::Add ? kHelpPanelAdd : kHelpPanelChange);
}

// Looks the typed policy number up among the open document's records and puts the company found
// into the box; no match leaves the box alone. Unless `always` is set, a company already entered
// is kept.
void AddChangeDialog::CompanyFill(bool always) {
    QComboBox* company = combos_[F(FieldId::InsCompany)];
    if (!always && !company->currentText().isEmpty()) return;
    const std::string policy = ToCp437(combos_[F(FieldId::InsPolicy)]->currentText());
    if (const char* found = CompanyLookup(ctx_.doc.anchor, policy.c_str()))
        company->setEditText(FromCp437(found));
}

void AddChangeDialog::mouseReleaseEvent(QMouseEvent* e) {
    // Clicks on a control that handles them do not arrive here; those on the dialog's bare surface
    // or on a plain label do, as Qt passes unhandled mouse events to the parent.
    if (e->button() == Qt::LeftButton) CompanyFill(false);
    QDialog::mouseReleaseEvent(e);
}

void AddChangeDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) CompanyFill(true);
    QDialog::mouseDoubleClickEvent(e);
}

// Cancel, Esc and RecordDialogRun end here. A second call does nothing; the first frees the spare
// record of an Add dialog and clears the pointer. In a Change dialog the record belongs to the
// list and is left alone.
void AddChangeDialog::reject() {
    if (ended_) return;
    ended_ = true;
    if (kind_ == Kind::Add && record_) {
        RecordFree(record_);
        record_ = nullptr;
    }
    QDialog::reject();
}

void RecordAddCommand(CommandContext& ctx, QWidget* owner) {
    AddChangeDialog dialog(ctx, AddChangeDialog::Kind::Add, nullptr, owner);
    // Checked before the run, because AddPressed stores into the record without testing it.
    if (!dialog.Record()) {
        ctx.ws.WarningMessage("Not enough memory");
        return;
    }
    RecordDialogRun(dialog);
}

void RecordChangeCommand(CommandContext& ctx, QWidget* owner) {
    // The client's double click runs this without the dispatcher's empty-list rule.
    if (!ctx.doc.anchor) {
        ctx.ws.WarningMessage("No entry in database available to modify.");
        return;
    }
    InventoryRecord* r = RecordChangeBegin(ctx);
    if (!r) return;
    AddChangeDialog dialog(ctx, AddChangeDialog::Kind::Change, r, owner);
    RecordDialogRun(dialog);
}
