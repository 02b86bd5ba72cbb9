#include "views/ui/AddChangeDialog.h"

#include "app/AppState.h"
#include "app/CommandHandlers.h"
#include "app/WindowSystem.h"
#include "app/ui/DialogSysMenuTrim.h"
#include "app/ui/MainWindow.h"
#include "db/RecordPool.h"
#include "settings/Media.h"
#include "views/CompanyLookup.h"
#include "views/RecordEdit.h"
#include "views/ValueLists.h"
#include "views/ui/DialogInput.h"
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
constexpr int kViewId = 716, kFindId = 718, kGroupLabelId = 719, kGroupBoxId = 720;
constexpr int kOkId = 729, kCancelId = 730, kHelpId = 731, kQuantityLabelId = 732;
constexpr int kNextId = 1231, kPrevId = 1232;

constexpr int F(FieldId f) {
    return static_cast<int>(f);
}
constexpr int kPhoto = kDialogPhotoText;

std::function<void(AddChangeDialog&)>& Runner() {
    static std::function<void(AddChangeDialog&)> runner;
    return runner;
}

void Named(QWidget* w, int id) {
    w->setObjectName(QString::number(id));
}

void RecordDialogRun(AddChangeDialog& dialog) {
    if (Runner()) {
        Runner()(dialog);
        if (!dialog.Ended()) dialog.reject();
    } else {
        dialog.exec();
    }
}

} // namespace

AddChangeDialog::AddChangeDialog(Kind kind, InventoryRecord* record, QWidget* owner)
    : QDialog(owner), kind_(kind), record_(record) {
    Build();
    RecordDialogState s;
    if (kind_ == Kind::Add) {
        record_ = RecordAlloc();
        if (record_) RecordClear(record_);
        RecordDialogClear(s);
    } else {
        RecordDialogLoad(s, record_);
    }
    StatePut(s);
    CombosFill();
    DialogSysMenuTrim(this);
}

AddChangeDialog::~AddChangeDialog() {
    if (kind_ == Kind::Add && !ended_ && record_) RecordFree(record_);
}

int AddChangeDialog::Id(int addId) const {
    if (kind_ == Kind::Add) return addId;
    if (addId == kHelpId) return 1233;
    if (addId == kQuantityLabelId) return 1234;
    if (addId == kTextIds[F(FieldId::Quantity)]) return 1235;
    return addId + 500;
}

QWidget* AddChangeDialog::Control(int id) const {
    return findChild<QWidget*>(QString::number(id));
}

void AddChangeDialog::Build() {
    const bool add = kind_ == Kind::Add;
    Named(this, add ? kAddDialogId : kChangeDialogId);
    setWindowTitle(add ? QStringLiteral("TAV/2 - Add Record")
                       : QStringLiteral("TAV/2 - Change A Record"));

    const QFontMetrics fm(font());
    const int fieldWidth = fm.horizontalAdvance(QString(26, QLatin1Char('x')));
    auto* validator = new DialogTextValidator(this);
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };
    auto edit = [&](int f) {
        auto* e = new QLineEdit(this);
        Named(e, Id(kTextIds[f]));
        e->setMaxLength(kEntryMax);
        e->setValidator(validator);
        e->setMinimumWidth(fieldWidth);
        edits_[f] = e;
        return e;
    };
    auto spin = [&](int f, int maxDigits) {
        auto* s = new TextSpin(this, maxDigits);
        Named(s, Id(kTextIds[f]));
        spins_[f] = s;
        return s;
    };
    auto combo = [&](int f) {
        auto* c = new QComboBox(this);
        Named(c, Id(kTextIds[f]));
        c->setEditable(true);
        c->setModel(new TextListModel(c));
        // Texts are offered by the list, never completed or added behind the user's back.
        c->setCompleter(nullptr);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setValidator(validator);
        c->lineEdit()->setMaxLength(kEntryMax);
        // Sizing by contents would measure every listed text.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(24);
        if (auto* view = qobject_cast<QListView*>(c->view())) view->setUniformItemSizes(true);
        combos_[f] = c;
        return c;
    };
    auto button = [this](const char* text, int id) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        Named(b, id);
        b->setAutoDefault(false);
        return b;
    };

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->setColumnMinimumWidth(2, 10);
    int row = 0;
    auto left = [&](FieldId f, QWidget* field) {
        QLabel* l = label(FieldOf(f).recordLabel);
        l->setBuddy(field); // names the field for screen readers
        grid->addWidget(l, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    left(FieldId::Item, edit(F(FieldId::Item)));
    left(FieldId::Serial, edit(F(FieldId::Serial)));
    left(FieldId::Cost, edit(F(FieldId::Cost)));
    left(FieldId::Value, edit(F(FieldId::Value)));
    auto* date = new QHBoxLayout;
    date->setSpacing(6);
    date->addWidget(label(FieldOf(FieldId::Day).recordLabel));
    date->addWidget(spin(F(FieldId::Day), 0));
    date->addSpacing(6);
    date->addWidget(label(FieldOf(FieldId::Month).recordLabel));
    date->addWidget(spin(F(FieldId::Month), 0));
    date->addSpacing(6);
    date->addWidget(label(FieldOf(FieldId::Year).recordLabel));
    date->addWidget(spin(F(FieldId::Year), 0));
    date->addStretch();
    grid->addWidget(label("Purchased"), row, 0);
    grid->addLayout(date, row, 1);
    const int descriptionRow = row++;
    left(FieldId::Place, edit(F(FieldId::Place)));
    left(FieldId::Street, edit(F(FieldId::Street)));
    left(FieldId::CityStateZip, edit(F(FieldId::CityStateZip)));
    QLabel* quantityLabel = label(FieldOf(FieldId::Quantity).recordLabel);
    Named(quantityLabel, Id(kQuantityLabelId));
    auto* quantityRow = new QHBoxLayout;
    quantityRow->addWidget(spin(F(FieldId::Quantity), kQuantityMax));
    quantityRow->addStretch();
    grid->addWidget(quantityLabel, row, 0);
    grid->addLayout(quantityRow, row, 1);
    const int photoRow = row;

    int right = 0;
    auto rightField = [&](FieldId f, QWidget* field) {
        QLabel* l = label(FieldOf(f).recordLabel);
        l->setBuddy(field);
        grid->addWidget(l, right, 3);
        grid->addWidget(field, right, 4);
        ++right;
    };
    rightField(FieldId::Warranty, combo(F(FieldId::Warranty)));
    rightField(FieldId::Manufacturer, combo(F(FieldId::Manufacturer)));
    rightField(FieldId::InsPolicy, combo(F(FieldId::InsPolicy)));
    rightField(FieldId::InsCompany, combo(F(FieldId::InsCompany)));

    description_ = new QPlainTextEdit(this);
    Named(description_, Id(kTextIds[F(FieldId::Description)]));
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    description_->setTabChangesFocus(true);
    PlainTextRulesApply(description_, kDescriptionMax);
    QLabel* descriptionLabel = label(FieldOf(FieldId::Description).recordLabel);
    grid->addWidget(descriptionLabel, descriptionRow, 3, Qt::AlignTop);
    grid->addWidget(description_, descriptionRow, 4, photoRow - descriptionRow, 1);

    auto* photoLine = new QHBoxLayout;
    photoLine->setSpacing(6);
    QLineEdit* photo = edit(kPhoto);
    photo->setValidator(new PhotoTextValidator(photo));
    photo->setMinimumWidth(fm.horizontalAdvance(QString(14, QLatin1Char('x'))));
    QPushButton* view = button("View", Id(kViewId));
    QPushButton* find = button("Find", Id(kFindId));
    for (QPushButton* b : {view, find}) {
        b->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("View")) + 32);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    photoLine->addWidget(photo, 1);
    photoLine->addWidget(view);
    photoLine->addWidget(find);
    grid->addWidget(label("Photo"), photoRow, 3);
    grid->addLayout(photoLine, photoRow, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    // Every row as high as a combo box, so that both columns line up.
    const int rowHeight = combos_[F(FieldId::Warranty)]->sizeHint().height();
    for (int r = 0; r <= photoRow; ++r) grid->setRowMinimumHeight(r, rowHeight);

    // The groups, in a frame: each check box with the group's name beside it.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* groups = new QGridLayout(frame);
    groups->setContentsMargins(10, 8, 10, 8);
    groups->setHorizontalSpacing(6);
    groups->setVerticalSpacing(6);
    for (int g = 0; g < kGroupCount; ++g) {
        auto* box = new QCheckBox(frame);
        Named(box, Id(kGroupBoxId + 2 * g));
        auto* name = new QLabel(QStringLiteral("Group Number %1").arg(g + 1), frame);
        Named(name, Id(kGroupLabelId + 2 * g));
        groupBoxes_[g] = box;
        groupLabels_[g] = name;
        groups->addWidget(box, g / 3, 3 * (g % 3));
        groups->addWidget(name, g / 3, 3 * (g % 3) + 1);
        if (g % 3 != 2) groups->setColumnMinimumWidth(3 * (g % 3) + 2, 18);
    }
    for (int c : {1, 4, 7}) groups->setColumnStretch(c, 1);

    QPushButton* ok = button(add ? "Add" : "Change", Id(kOkId));
    ok->setDefault(true);
    QPushButton* cancel = button("Cancel", Id(kCancelId));
    QPushButton* next = add ? nullptr : button("Next", kNextId);
    QPushButton* prev = add ? nullptr : button("Prev", kPrevId);
    QPushButton* help = button("Help", Id(kHelpId));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    for (QPushButton* b : {ok, cancel, next, prev}) {
        if (!b) continue;
        b->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("Change")) + 28);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    help->setMinimumWidth(ok->minimumWidth());
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Tab order follows the ids: down the left column, down the right one, the groups, the
    // buttons.
    QList<QWidget*> order;
    for (int i = 0; i <= F(FieldId::Quantity); ++i) order << Control(Id(kTextIds[i]));
    for (int f : {F(FieldId::Warranty), F(FieldId::Manufacturer), F(FieldId::InsPolicy),
                  F(FieldId::InsCompany), F(FieldId::Description), kPhoto})
        order << Control(Id(kTextIds[f]));
    order << view << find;
    for (QCheckBox* box : groupBoxes_) order << box;
    for (QPushButton* b : {ok, cancel, next, prev, help})
        if (b) order << b;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    connect(ok, &QPushButton::clicked, this, [this] {
        if (kind_ == Kind::Add)
            AddPressed();
        else
            ChangePressed();
    });
    connect(cancel, &QPushButton::clicked, this, &AddChangeDialog::reject);
    if (next) connect(next, &QPushButton::clicked, this, [this] { StepPressed(true); });
    if (prev) connect(prev, &QPushButton::clicked, this, [this] { StepPressed(false); });
    connect(view, &QPushButton::clicked, this, [this] { ViewPressed(); });
    connect(find, &QPushButton::clicked, this, [this] { FindPressed(); });
    connect(help, &QPushButton::clicked, this, [this] { HelpPressed(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { HelpPressed(); });
    edits_[F(FieldId::Item)]->setFocus();
}

void AddChangeDialog::StatePut(const RecordDialogState& s) {
    for (int i = 0; i < kDialogTextCount; ++i) {
        const QString text = FromCp437(s.text[i]);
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
    photoBytes_ = s.text[kPhoto];
    photoShown_ = FromFileNameBytes(photoBytes_);
    edits_[kPhoto]->setText(photoShown_);
    for (int g = 0; g < kGroupCount; ++g) {
        groupLabels_[g]->setText(FromCp437(s.groupName[g]));
        groupBoxes_[g]->setChecked(s.group[g]);
        groupUnchecked_[g] = s.groupUnchecked[g];
    }
}

RecordDialogState AddChangeDialog::StateTake() const {
    RecordDialogState s;
    for (int i = 0; i < kDialogTextCount; ++i) {
        if (edits_[i]) s.text[i] = ToCp437(edits_[i]->text());
        if (combos_[i]) s.text[i] = ToCp437(combos_[i]->currentText());
        if (spins_[i]) s.text[i] = ToCp437(spins_[i]->Text());
    }
    s.text[F(FieldId::Description)] = ToCp437(PlainTextOf(description_));
    const QString photo = edits_[kPhoto]->text();
    s.text[kPhoto] = photo == photoShown_ ? photoBytes_ : Utf8Cut(photo.toStdString(), kEntryMax);
    for (int g = 0; g < kGroupCount; ++g) {
        s.groupName[g] = ToCp437(groupLabels_[g]->text());
        s.group[g] = groupBoxes_[g]->isChecked();
        s.groupUnchecked[g] = groupUnchecked_[g];
    }
    return s;
}

void AddChangeDialog::CombosFill() {
    ComboListFill(combos_[F(FieldId::Warranty)],
                  ValueListTexts(ValueListOf(ValueListId::Warranty)));
    ComboListFill(combos_[F(FieldId::Manufacturer)],
                  ValueListTexts(ValueListOf(ValueListId::Manufacturer)));
    ComboListFill(combos_[F(FieldId::InsPolicy)],
                  ValueListTexts(ValueListOf(ValueListId::InsPolicy)));
    ComboListFill(combos_[F(FieldId::InsCompany)],
                  ValueListTexts(ValueListOf(ValueListId::InsCompany)));
}

void AddChangeDialog::AddPressed() {
    InventoryRecord* added = record_;
    RecordDialogStore(StateTake(), added);
    record_ = RecordAlloc();
    if (record_) RecordClear(record_);
    RecordAddApply(added);
    CombosFill();
    RecordDialogState s;
    RecordDialogClear(s);
    StatePut(s);
    edits_[F(FieldId::Item)]->setFocus();
    if (!record_) {
        WarningMessage("Not enough memory");
        ended_ = true;
        QDialog::reject();
    }
}

void AddChangeDialog::ChangePressed() {
    RecordDialogStore(StateTake(), record_);
    RecordChangeApply(record_);
    CombosFill();
    // The boxes now stand for what was stored.
    for (int g = 0; g < kGroupCount; ++g)
        if (!groupBoxes_[g]->isChecked()) groupUnchecked_[g] = record_->group[g];
}

void AddChangeDialog::StepPressed(bool forward) {
    record_ = RecordChangeStep(record_, forward);
    RecordDialogState s;
    RecordDialogLoad(s, record_);
    StatePut(s);
}

// The viewer is given the Photo text of the dialog; the record is not changed.
void AddChangeDialog::ViewPressed() {
    ViewerStartFile(StateTake().text[kPhoto]);
}

// The chosen file replaces the Photo text (cut to the field's 32 bytes); the record changes
// only on Add or Change.
void AddChangeDialog::FindPressed() {
    const std::optional<std::string> chosen =
        MediaFileFind(StateTake().text[kPhoto], MediaFindMode::Photo);
    if (!chosen) return;
    edits_[kPhoto]->setText(QString::fromStdString(Utf8Cut(*chosen, kEntryMax)));
}

void AddChangeDialog::HelpPressed() {
    WS().HelpPanelShow(kind_ == Kind::Add ? kHelpPanelAdd : kHelpPanelChange);
}

void AddChangeDialog::CompanyFill(bool always) {
    QComboBox* company = combos_[F(FieldId::InsCompany)];
    if (!always && !company->currentText().isEmpty()) return;
    const std::string policy = ToCp437(combos_[F(FieldId::InsPolicy)]->currentText());
    if (const char* found = CompanyLookup(policy.c_str())) company->setEditText(FromCp437(found));
}

void AddChangeDialog::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) CompanyFill(false);
    QDialog::mouseReleaseEvent(e);
}

void AddChangeDialog::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) CompanyFill(true);
    QDialog::mouseDoubleClickEvent(e);
}

void AddChangeDialog::reject() {
    if (ended_) return;
    ended_ = true;
    if (kind_ == Kind::Add && record_) {
        RecordFree(record_);
        record_ = nullptr;
    }
    QDialog::reject();
}

void RecordDialogRunnerSet(std::function<void(AddChangeDialog&)> runner) {
    Runner() = std::move(runner);
}

void RecordAddCommand() {
    AddChangeDialog dialog(AddChangeDialog::Kind::Add, nullptr, DialogOwner());
    if (!dialog.Record()) {
        WarningMessage("Not enough memory");
        return;
    }
    RecordDialogRun(dialog);
}

void RecordChangeCommand() {
    // The client's double click runs this without the dispatcher's empty-list rule.
    if (!App().anchor) {
        WarningMessage("No entry in database available to modify.");
        return;
    }
    InventoryRecord* r = RecordChangeBegin();
    if (!r) return;
    AddChangeDialog dialog(AddChangeDialog::Kind::Change, r, DialogOwner());
    RecordDialogRun(dialog);
}
