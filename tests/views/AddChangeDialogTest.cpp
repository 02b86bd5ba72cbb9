// The Add and Change dialogs, driven by their control ids: what each button does to the
// records, the table and the dialog, the date and quantity spins, the combo boxes' lists,
// the company lookup and the input rules.
#include "views/ui/AddChangeDialog.h"

#include "commands/TableCommands.h"
#include "db/TestRecords.h"
#include "kit/ui/DialogInput.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/TableFill.h"
#include "views/ValueLists.h"
#include "views/ui/RecordTable.h"
#include "views/ui/TextSpin.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolTip>
#include <QtTest>

#include <cstring>
#include <ctime>
#include <memory>

namespace {

// Key presses of a text; characters beyond Latin-1 go as key events with that text.
void Keys(QWidget* w, const QString& text) {
    // Characters go one at a time because the two ranges need different calls. The split is at
    // 0x80, so e-acute (0xE9) already takes the second path, like the euro sign.
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(w, QString(c));
        } else {
            // No key code is needed here: the character travels in the event's text, which is what
            // an edit field inserts. The release follows so that the widget sees a whole key
            // stroke.
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Types a text into a control as the user would, replacing what it held; "\n" in a
// multi-line field is the Enter key.
void Type(AddChangeDialog& d, int id, const QString& text) {
    // The control is narrowed down to the widget that takes the keys, emptied in the way its kind
    // allows, and then typed into. An empty `text` therefore just clears the control.
    QWidget* w = Control(&d, id);
    // Keys for a combo box must reach its inner edit, which the QLineEdit branch below then
    // clears.
    if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
    if (auto* spin = dynamic_cast<TextSpin*>(w)) {
        spin->SetText(QString());
        w = spin;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->clear();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->clear();
        // Splitting gives one line more than there are breaks, so Enter is pressed before every
        // line but the first: "a\nb\nc" becomes three runs of keys with two Enters between them.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0) QTest::keyClick(plain, Qt::Key_Return);
            Keys(plain, lines[i]);
        }
        // Without this return the whole text would be typed a second time, line breaks included.
        return;
    }
    Keys(w, text);
}

// Reads what the control shows, not what the record holds, so a test can compare the two before
// and after a button is pressed. A control of none of these kinds reads as an empty string.
QString Text(AddChangeDialog& d, int id) {
    QWidget* w = Control(&d, id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* s = dynamic_cast<TextSpin*>(w)) return s->Text();
    return QString();
}

// The drop-down entries in their order, without the text being edited. `id` must name a combo box,
// as the cast is not checked.
QStringList ComboList(AddChangeDialog& d, int id) {
    auto* c = qobject_cast<QComboBox*>(Control(&d, id));
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

// A failed QVERIFY returns from this helper alone: the test is marked as failed, but the calling
// script goes on with its next line.
void Press(AddChangeDialog& d, int id) {
    auto* b = qobject_cast<QPushButton*>(Control(&d, id));
    QVERIFY(b && b->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Clicks only when the state differs, so asking for the same state twice does not toggle it back.
// The point near the left edge replaces the default centre, which in a wide check box can lie
// beyond the indicator and its label, where a click has no effect.
void Check(AddChangeDialog& d, int id, bool on) {
    auto* box = qobject_cast<QCheckBox*>(Control(&d, id));
    if (box->isChecked() != on) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
}

// Joins the fields in index order with a "|" after each, the last included, so an empty field
// still shows as its own bar and two records can be compared in one string.
std::string Fields(const InventoryRecord* r) {
    std::string out;
    for (int i = 0; i < kRecordFieldCount; ++i) out += std::string(RecordField(r, i)) + "|";
    return out;
}

} // namespace

// Each test fills a fresh document with Add(), refreshes the table with TableUpdate() where rows
// matter, and hands Run() a command and a script that plays the user inside the dialog. The
// results are then read from the document, the table and the calls that the scripted window system
// recorded. Checks inside a script leave only the script when they fail, so the code after Run()
// still executes.
class AddChangeDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;
    // Points into `t` and is not owned; init() sets it anew for every test.
    ScriptedWindowSystem* ws = nullptr;
    std::unique_ptr<QWidget> client;
    QListView* table = nullptr;
    // Tells whether the last Run() opened its dialog. Without it, a command that opens none would
    // pass, since the checks in its script would simply not run.
    bool ran = false;

    // Fixes the dialogs' clock until the next call or cleanup(). The local `t` hides the document
    // of the same name, and the lambda keeps its own copy of the time. A test that needs another
    // day calls this again before Run().
    void Today(int year, int month, int day) {
        const std::time_t t = LocalNoon(year, month, day);
        DialogClockSet([t] { return t; });
    }
    // Runs a command with `script` driving its dialog, shown, on the screen.
    void Run(void (*command)(CommandContext&, QWidget*),
             std::function<void(AddChangeDialog&)> script) {
        // Reset first, so that a value left by an earlier Run() in the same test cannot pass for
        // this one.
        ran = false;
        // The script must be in place before the command starts, because the command opens the
        // dialog itself and the script runs while the command is still active.
        DialogScriptSet<AddChangeDialog>([this, script](AddChangeDialog& d) {
            // Set before the window is shown, so it proves that the dialog was opened, not that
            // the script reached its end.
            ran = true;
            d.show();
            // Press() insists on visible buttons, and focus and tooltips need a window on the
            // screen, so the script waits for it.
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            script(d);
        });
        command(t->ctx, nullptr);
        // Takes the script away again, so that a later dialog is not driven by it.
        DialogExecRunnerSet(nullptr);
    }
    // Puts a record straight into the document without a dialog. It refreshes neither the table
    // nor the value lists, so tests that need them call TableUpdate() or ValueListsRefill()
    // afterwards.
    InventoryRecord* Add(const char* item,
                         std::initializer_list<std::pair<int, const char*>> more = {}) {
        InventoryRecord* r = MakeRecord({{0, item}});
        // The fields are set before the insertion because ListInsert() places the record by its
        // sort keys; a key set later would leave it in the wrong place.
        for (const auto& [i, t] : more) RecordFieldSet(r, i, t);
        // The returned anchor must be stored. It is not necessarily the head of the list, which is
        // why tests use ListFirst() when they need the first record.
        t->doc.anchor = ListInsert(t->doc.anchor, r, t->doc.settings.SortKeys);
        return r;
    }
    // A row of the table is one string with the shown columns side by side, so tests look at how
    // it starts or what it contains.
    QString Row(int row) { return table->model()->index(row, 0).data().toString(); }
    int Rows() { return table->model()->rowCount(); }
    int Highlighted() { return t->ctx.table->FirstSelectedRow(); }
    void Select(int row) { t->ctx.table->Select(row, row); }
    // `group` counts from 1: ViewGroup(2) shows the records whose field kFieldGroup1 + 1 is "1".
    // The table keeps its old rows until it is next updated.
    void ViewGroup(int group) {
        for (int& f : t->doc.settings.ViewFlags) f = 0;
        t->doc.settings.ViewFlags[group] = 1;
    }

  private slots:
    // A text that is no value steps to the values beside it: one step up reaches the value
    // above, one down the value below; a typed number that is no value steps from itself.
    void aTextBetweenTwoValuesStepsToTheValuesBesideIt() {
        // With 0 digits the steps run along the list: 1982 by 2 passes 1985 and ends on 1990, and
        // 1995 by 1 falls back to 1990 as nothing lies above. With 4 digits a number missing from
        // the list counts by one, so 1987 becomes 1988.
        const struct {
            int digits;
            const char* text;
            int steps;
            const char* expected;
        } cases[] = {
            {0, "1987", 1, "1990"},  {0, "1987", -1, "1985"}, {0, "1982", 2, "1990"},
            {0, "1982", -2, "1980"}, {0, "1979", 1, "1980"},  {0, "1995", -1, "1990"},
            {0, "1995", 1, "1990"},  {0, "1985", 1, "1990"},  {4, "1987", 1, "1988"},
            {4, "1987", -1, "1986"},
        };
        for (const auto& c : cases) {
            TextSpin spin(nullptr, c.digits);
            spin.SetValues(
                {QStringLiteral("1980"), QStringLiteral("1985"), QStringLiteral("1990")});
            spin.SetText(QString::fromLatin1(c.text));
            spin.stepBy(c.steps);
            // QVERIFY2 with a built message names the failing row, which a plain comparison in a
            // loop would not.
            QVERIFY2(spin.Text() == QLatin1String(c.expected),
                     qPrintable(QStringLiteral("%1 by %2: %3")
                                    .arg(QLatin1String(c.text))
                                    .arg(c.steps)
                                    .arg(spin.Text())));
        }
    }
    // Qt Test calls this before every test function, so no records, settings or rows carry over.
    // The document comes first because the table made further down is entered in its context.
    void init() {
        t = std::make_unique<TestDocument>();
        ws = &t->ws;
        Today(1994, 3, 5);
        client = std::make_unique<QWidget>();
        client->resize(700, 300);
        table = qobject_cast<QListView*>(RecordTableCreate(client.get()));
        table->resize(client->size());
        t->ctx.table = RecordTableView(table);
        client->show();
    }
    // Qt Test calls this after a failed test too, so the script and the fixed clock, which live
    // outside this object, do not leak into the next one.
    void cleanup() {
        DialogExecRunnerSet(nullptr);
        client.reset();
        t.reset();
        DialogClockSet(nullptr);
    }

    // Tab runs down the left column, down the right one, through the groups and along the
    // buttons; the Change dialog's ids are the Add dialog's plus 500, but for its own
    // Quantity, Next, Prev and Help.
    void tabGoesDownTheLeftColumnThenTheRightThenTheGroupsAndButtons() {
        // The Change command needs a record to open its dialog, so one is added and selected for
        // the second case.
        Add("Camera");
        TableUpdate(t->ctx);
        Select(0);
        // The Photo field 717 comes before its two buttons 716 and 718, and Quantity 733 sits
        // between 710 and 711, so the order is not simply that of the numbers.
        const QStringList add = {"701", "702", "703", "704", "705", "706", "707", "708", "709",
                                 "710", "733", "711", "712", "713", "714", "715", "717", "716",
                                 "718", "720", "722", "724", "726", "728", "729", "730", "731"};
        // Adding 500 does not work at the end: 731 is Help in the Add dialog, but 1231 is Next
        // here, followed by Prev 1232 and Help 1233. Quantity is 1235 instead of 1233.
        const QStringList change = {"1201", "1202", "1203", "1204", "1205", "1206", "1207", "1208",
                                    "1209", "1210", "1235", "1211", "1212", "1213", "1214", "1215",
                                    "1217", "1216", "1218", "1220", "1222", "1224", "1226", "1228",
                                    "1229", "1230", "1231", "1232", "1233"};
        const struct {
            void (*command)(CommandContext&, QWidget*);
            const QStringList& order;
        } cases[] = {{RecordAddCommand, add}, {RecordChangeCommand, change}};
        for (const auto& c : cases) {
            QStringList order;
            // The script only collects the order; comparing it outside lets a failure end the test
            // itself rather than just the script.
            Run(c.command, [&](AddChangeDialog& d) { order = TabOrder(&d); });
            QVERIFY(ran);
            QCOMPARE(order, c.order);
        }
    }

    void pasteKeepsWhatAFieldCanHoldAndBeepsForTheRest() {
        // Every one-line field and combo box of both dialogs: those with the record dialogs'
        // input rules (the spins' own edits have rules of their own).
        const struct {
            // The text goes in after the "C" of "Cam": "Pa^ste" loses its "^" and gives "C" +
            // "Paste" + "am". A refused character is dropped with a beep while the rest of the
            // paste is kept.
            const char* pasted;
            const char* kept;      // into "Cam" with the cursor after "C"
            const char* photoKept; // a file name may hold any character but "^" and controls
            bool beep;
            bool photoBeep;
        } cases[] = {
            {"Pa^ste", "CPasteam", "CPasteam", true, true},
            {"Mu\u20ACller", "CMulleram", "CMu\u20AClleram", true, false}, // no CP437 euro
            {"a\tb", "Cabam", "Cabam", true, true},
            {"x\x01y\x1az", "Cxyzam", "Cxyzam", true, true},
            {"M\u00FCller", "CM\u00FClleram", "CM\u00FClleram", false, false},
            {"^\t", "Cam", "Cam", true, true},
        };
        Add("Apple");
        TableUpdate(t->ctx);
        Select(0);
        for (auto command : {RecordAddCommand, RecordChangeCommand}) {
            Run(command, [&](AddChangeDialog& d) {
                int fields = 0;
                for (QLineEdit* e : d.findChildren<QLineEdit*>()) {
                    // The validator tells the fields apart: the Photo field has its own, the other
                    // text fields share one, and edits with neither, such as those inside the
                    // spins, are skipped.
                    const bool photo = dynamic_cast<const PhotoTextValidator*>(e->validator());
                    if (!photo && !dynamic_cast<const DialogTextValidator*>(e->validator()))
                        continue;
                    ++fields;
                    for (const auto& c : cases) {
                        const QString pasted = QString::fromUtf8(c.pasted);
                        e->setText(QStringLiteral("Cam"));
                        e->setCursorPosition(1);
                        QGuiApplication::clipboard()->setText(pasted);
                        // The counter runs on through the whole process, so a beep shows as a
                        // difference between before and after.
                        const int beepsBefore = InputRefusedBeeps();
                        e->paste();
                        const QString kept = QString::fromUtf8(photo ? c.photoKept : c.kept);
                        const QString where = e->parentWidget()->objectName() + "/" +
                                              e->objectName() + " <- " + pasted;
                        QVERIFY2(e->text() == kept, qPrintable(where + ": " + e->text()));
                        // The cursor must stand right after the pasted part, with "am" still to
                        // its right: for "CPasteam", 8 characters long, that is position 6.
                        QVERIFY2(e->cursorPosition() == kept.size() - 2, qPrintable(where));
                        // Checks whether there was a beep, not how many, as one paste may hold
                        // several refused characters.
                        QVERIFY2((InputRefusedBeeps() > beepsBefore) ==
                                     (photo ? c.photoBeep : c.beep),
                                 qPrintable(where));
                    }
                }
                // Guards the loop above: if the validators were missing, it would skip the fields
                // and pass without checking anything.
                QCOMPARE(fields, 12); // seven fields, the Photo field and four combo boxes
            });
            QVERIFY(ran);
        }
        // The Photo field keeps what fits of a long paste, cut at a whole character.
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            auto* photo = qobject_cast<QLineEdit*>(Control(&d, 717));
            QVERIFY(photo);
            photo->clear();
            // Twenty e-acutes take 40 bytes in UTF-8 and the field holds 32, so 16 of them remain.
            // The "^" at the end is dropped as well.
            QGuiApplication::clipboard()->setText(QString(20, QChar(0x00E9)) + "^");
            photo->paste();
            QCOMPARE(photo->text(), QString(16, QChar(0x00E9)));
        });
    }

    void addOnAGivenDatePreselectsItAndOffersTheYearsUpToIt() {
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("TAV/2 - Add Record"));
            QCOMPARE(d.objectName(), QStringLiteral("700"));
            QCOMPARE(Text(d, 705), QStringLiteral("5"));
            QCOMPARE(Text(d, 706), QStringLiteral("Mar"));
            QCOMPARE(Text(d, 707), QStringLiteral("1994"));
            auto* year = dynamic_cast<TextSpin*>(Control(&d, 707));
            // 1980 to 1994 with both ends counted makes 15 years; the last one comes from the day
            // set in init().
            QCOMPARE(year->Values().size(), 15);
            QCOMPARE(year->Values().front(), QStringLiteral("1980"));
            QCOMPARE(year->Values().back(), QStringLiteral("1994"));
            // Stepping stops at the ends of the list.
            QTest::keyClick(year, Qt::Key_Up);
            QCOMPARE(Text(d, 707), QStringLiteral("1994"));
            QTest::keyClick(year, Qt::Key_Down);
            QCOMPARE(Text(d, 707), QStringLiteral("1993"));
            // Day and month are independent: 31 Feb can be chosen.
            auto* day = dynamic_cast<TextSpin*>(Control(&d, 705));
            QCOMPARE(day->Values().size(), 31);
            // From 5 to 31 takes 26 steps, so 40 presses run well past the end and show that the
            // day does not wrap round to 1.
            for (int i = 0; i < 40; ++i) QTest::keyClick(day, Qt::Key_Up);
            QCOMPARE(Text(d, 705), QStringLiteral("31"));
            QTest::keyClick(Control(&d, 706), Qt::Key_Down);
            QCOMPARE(Text(d, 706), QStringLiteral("Feb"));
            // The date spins are not typed into.
            QTest::keyClicks(day, QStringLiteral("7"));
            QCOMPARE(Text(d, 705), QStringLiteral("31"));
            QCOMPARE(Text(d, 733), QStringLiteral("1"));
            QCOMPARE(Text(d, 719), QStringLiteral("Group 1 not used"));
            QCOMPARE(Text(d, 727), QStringLiteral("Group 5 not used"));
            // Item was left empty, and the record is added all the same.
            Press(d, 729);
        });
        QVERIFY(ran);
        QCOMPARE(ListCount(t->doc.anchor), 1);
        // The three date fields are stored as their texts, with no check against the calendar, so
        // the 31st of February survives.
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Day)) +
                     RecordField(t->doc.anchor, FieldId::Month) +
                     RecordField(t->doc.anchor, FieldId::Year),
                 std::string("31Feb1993"));
    }

    void yearsAfter2001AreOfferedAndStored() {
        // Replaces the day from init() before the dialog opens, since the preselected date and the
        // end of the year list come from the clock.
        Today(2026, 12, 22);
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            QCOMPARE(Text(d, 707), QStringLiteral("2026"));
            // 2026 - 1980 + 1 = 47 years.
            QCOMPARE(dynamic_cast<TextSpin*>(Control(&d, 707))->Values().size(), 47);
            Type(d, 701, QStringLiteral("Phone"));
            Press(d, 729);
        });
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Year)), std::string("2026"));
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Day)), std::string("22"));
        // The record just added is the only one, so it is row 0.
        Select(0);
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            QCOMPARE(Text(d, 1207), QStringLiteral("2026"));
            QCOMPARE(dynamic_cast<TextSpin*>(Control(&d, 1207))->Values().back(),
                     QStringLiteral("2026"));
        });
    }

    void addTwiceWithTheSameContentsAddsTwoEqualRecords() {
        Add("Clock");
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            // The fields are empty after a press, so the same contents are typed again for the
            // second record; date and quantity are left at what the dialog offers.
            for (int press = 0; press < 2; ++press) {
                Type(d, 701, QStringLiteral("Lamp"));
                Type(d, 712, QStringLiteral("Acme"));
                Check(d, 722, true);
                Press(d, 729);
                // Cleared for the next record.
                QCOMPARE(Text(d, 701), QString());
                QCOMPARE(Text(d, 712), QString());
                QVERIFY(!qobject_cast<QCheckBox*>(Control(&d, 722))->isChecked());
            }
        });
        QVERIFY(t->doc.modified);
        QCOMPARE(Items(t->doc.anchor), (std::vector<std::string>{"Clock", "Lamp", "Lamp"}));
        // Clock sorts before Lamp, so the two equal records are the second and third in the list.
        InventoryRecord* first = ListFirst(t->doc.anchor)->next;
        InventoryRecord* second = first->next;
        QCOMPARE(Fields(first), Fields(second));
        // Box 722 is the second group, hence "0|1|0|0|0" at the end. The 5, Mar, 1994 and quantity
        // 1 were not typed: they are the dialog's defaults, and the second record shows that they
        // are offered again after a press.
        QCOMPARE(Fields(first), std::string("Lamp||||5|Mar|1994||||1||Acme|||||0|1|0|0|0|"));
        // The second press highlights the second record added: equal keys put each new
        // record directly after the first of them.
        QCOMPARE(Rows(), 3);
        QCOMPARE(Highlighted(), 2);
        QCOMPARE(t->doc.anchor, second);
    }

    void cancelReturnsThePendingRecord() {
        // Counting the records in use before and after catches a pending record that is neither
        // added nor released.
        const size_t before = RecordsInUse();
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            QVERIFY(d.Record());
            // The dialog takes a record as soon as it opens, before anything is typed, and that is
            // the one Cancel has to give back.
            QCOMPARE(RecordsInUse(), before + 1);
            Type(d, 701, QStringLiteral("Never added"));
            Press(d, 730);
            QVERIFY(d.Ended());
        });
        QCOMPARE(ListCount(t->doc.anchor), 0);
        QVERIFY(!t->doc.modified);
        QCOMPARE(RecordsInUse(), before); // the pending record was released
    }

    void addOutsideTheViewedGroupHighlightsTheLastRow() {
        ViewGroup(2);
        // Field kFieldGroup1 + 1 is the flag of group 2, the group being viewed.
        Add("A", {{kFieldGroup1 + 1, "1"}});
        Add("C", {{kFieldGroup1 + 1, "1"}});
        Add("E", {{kFieldGroup1 + 1, "1"}});
        TableUpdate(t->ctx);
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            Type(d, 701, QStringLiteral("B"));
            Press(d, 729);
            // B is in no group: it enters the list between A and C, but the table still shows A, C
            // and E. With no row of its own, the highlight goes to the last one, row 2.
            QCOMPARE(Rows(), 3);
            QCOMPARE(Highlighted(), 2);
            Type(d, 701, QStringLiteral("D"));
            Check(d, 722, true);
            Press(d, 729);
            // D is in group 2 and so gets a row: A, C, D, E. The highlight is on row 2 again, but
            // this time because D itself is there, as the text below confirms.
            QCOMPARE(Rows(), 4);
            QCOMPARE(Highlighted(), 2);
            QVERIFY(Row(2).startsWith(QStringLiteral("D ")));
        });
        QCOMPARE(Items(t->doc.anchor), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    }

    void changeKeepsTheRecordsPlaceUntilAResort() {
        Add("Apple");
        Add("Banana");
        Add("Cherry");
        TableUpdate(t->ctx);
        Select(0);
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("TAV/2 - Change A Record"));
            QCOMPARE(Text(d, 1201), QStringLiteral("Apple"));
            Type(d, 1201, QStringLiteral("Zebra"));
            // Stores the edit in the existing record without moving it, although Zebra now sorts
            // last.
            Press(d, 1229);
            // The dialog stays open on the stored record.
            QCOMPARE(Text(d, 1201), QStringLiteral("Zebra"));
            QVERIFY(!d.Ended());
        });
        QVERIFY(t->doc.modified);
        QCOMPARE(Items(t->doc.anchor), (std::vector<std::string>{"Zebra", "Banana", "Cherry"}));
        QVERIFY(Row(0).startsWith(QStringLiteral("Zebra")));
        QCOMPARE(Highlighted(), 0);
        // The anchor returned by the sort has to be stored back, as with an insertion.
        t->doc.anchor = ListResort(t->doc.anchor, t->doc.settings.SortKeys);
        QCOMPARE(Items(t->doc.anchor), (std::vector<std::string>{"Banana", "Cherry", "Zebra"}));
    }

    void changeWithoutTouchingAControlKeepsEveryField() {
        // A date and quantity that the spins cannot show, and flags left empty by an import.
        InventoryRecord* r = Add("Radio", {{1, "R-1"},
                                           {2, "12345678.91"},
                                           {4, "45"},
                                           {5, "mar"},
                                           {6, "1975"},
                                           {10, "1000"},
                                           {12, "Acme"},
                                           {15, "Kitchen\xffshelf \x1b\x1f"},
                                           {16, "caf\x82.jpg"},
                                           {kFieldGroup1, "1"},
                                           {kFieldGroup1 + 1, ""}});
        // A copy of the texts, because the record is changed in place and comparing `r` with
        // itself would prove nothing.
        const std::string before = Fields(r);
        TableUpdate(t->ctx);
        Select(0);
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            // Day 45 is past 31, "mar" is not spelled like the list's "Mar", 1975 is before 1980
            // and 1000 is above 255; each is still shown as it is stored.
            QCOMPARE(Text(d, 1205), QStringLiteral("45"));
            QCOMPARE(Text(d, 1206), QStringLiteral("mar"));
            QCOMPARE(Text(d, 1207), QStringLiteral("1975"));
            QCOMPARE(Text(d, 1235), QStringLiteral("1000"));
            QCOMPARE(Text(d, 1217), QStringLiteral("caf\u00E9.jpg")); // not UTF-8: CP437
            // The button is pressed with nothing edited, so a control that wrote back a corrected
            // or converted value would show up as a difference in the next comparison.
            Press(d, 1229);
        });
        QCOMPARE(Fields(r), before);
        // Amounts stay as typed, and the table shows them to the cent.
        QVERIFY(Row(0).contains(QStringLiteral("12345678.91")) ||
                t->doc.settings.DisplaySequence[static_cast<int>(ColumnId::Cost)] == 0);
    }

    void nextOnTheLastRecordAndPrevOnTheFirstStay() {
        Add("A");
        Add("B");
        Add("C");
        TableUpdate(t->ctx);
        Select(2);
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            QCOMPARE(t->doc.currentRow, 2);
            Type(d, 1201, QStringLiteral("edited"));
            // Next has nowhere to go from row 2, but it still loads the record again, which is how
            // the typed text is lost. Moving does not store an edit; that takes the Change button.
            Press(d, 1231);
            QCOMPARE(Text(d, 1201), QStringLiteral("C")); // reloaded, the edit dropped
            QCOMPARE(t->doc.currentRow, 2);
            Press(d, 1232);
            QCOMPARE(Text(d, 1201), QStringLiteral("B"));
            QCOMPARE(t->doc.currentRow, 1);
            Press(d, 1232);
            // The first Prev after B reaches A, and this one finds no earlier record and stays.
            Press(d, 1232);
            QCOMPARE(Text(d, 1201), QStringLiteral("A"));
            QCOMPARE(t->doc.currentRow, 0);
            // The document's anchor follows the record shown in the dialog, even though the
            // table's highlight does not.
            QCOMPARE(t->doc.anchor, ListFirst(t->doc.anchor));
            // The table is not refilled and its highlight does not move.
            QCOMPARE(Highlighted(), 2);
        });
        QCOMPARE(Items(t->doc.anchor), (std::vector<std::string>{"A", "B", "C"}));
        QVERIFY(!t->doc.modified);
    }

    void companyLookupFromThePolicyNumber() {
        Add("Boat", {{13, "P-100"}, {14, "Mutual"}});
        // Add() leaves the document's value lists alone, so they are filled here from the records.
        ValueListsRefill(t->doc.lists, t->doc.anchor);
        const QPoint background(5, 5); // inside the dialog's margin, on no control
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            // The clicks below count as clicks on the dialog only if no control lies at this
            // point; a changed layout fails here rather than further down.
            QCOMPARE(d.childAt(background), nullptr);
            Type(d, 713, QStringLiteral("P-100"));
            // A single click of button 1 is enough while the company field is empty.
            QTest::mouseClick(&d, Qt::LeftButton, {}, background);
            QCOMPARE(Text(d, 714), QStringLiteral("Mutual"));
            // A company already typed is replaced only by a double click of button 2.
            Type(d, 714, QStringLiteral("Other"));
            QTest::mouseClick(&d, Qt::LeftButton, {}, background);
            QCOMPARE(Text(d, 714), QStringLiteral("Other"));
            QTest::mouseDClick(&d, Qt::RightButton, {}, background);
            QCOMPARE(Text(d, 714), QStringLiteral("Mutual"));
            // A click on a control is not a click on the dialog.
            Type(d, 714, QString());
            QTest::mouseClick(Control(&d, 701), Qt::LeftButton);
            QCOMPARE(Text(d, 714), QString());
            // A policy no record has changes nothing.
            Type(d, 713, QStringLiteral("P-999"));
            Type(d, 714, QStringLiteral("Kept"));
            QTest::mouseDClick(&d, Qt::RightButton, {}, background);
            QCOMPARE(Text(d, 714), QStringLiteral("Kept"));
        });
        // In the Change dialog a lookup followed by Cancel leaves the record as it was.
        InventoryRecord* r = Add("Car", {{13, "P-100"}, {14, "Safe"}});
        TableUpdate(t->ctx);
        // Boat is row 0 and Car row 1. The Add dialog above was left without pressing Add, so it
        // brought in no record.
        Select(1);
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            QCOMPARE(Text(d, 1201), QStringLiteral("Car"));
            QTest::mouseDClick(&d, Qt::RightButton, {}, background);
            QCOMPARE(Text(d, 1214), QStringLiteral("Mutual"));
            Press(d, 1230);
        });
        QCOMPARE(std::string(RecordField(r, FieldId::InsCompany)), std::string("Safe"));
    }

    void acmeAndACMEAreBothListedAndOfferedAtOnce() {
        Add("Old", {{12, "Globex"}});
        ValueListsRefill(t->doc.lists, t->doc.anchor);
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            QCOMPARE(ComboList(d, 712), QStringList{"Globex"});
            Type(d, 712, QStringLiteral("Acme"));
            Press(d, 729);
            // The new name is in the drop-down while the dialog is still open, without a refill by
            // the test.
            QCOMPARE(ComboList(d, 712), (QStringList{"Acme", "Globex"}));
            Type(d, 712, QStringLiteral("ACME"));
            Press(d, 729);
            Press(d, 729); // an empty Manufacturer is never listed
            // Names that differ only in case stay apart, and capitals sort first: "C" comes before
            // "c", so ACME stands above Acme.
            QCOMPARE(ComboList(d, 712), (QStringList{"ACME", "Acme", "Globex"}));
            // Picking from the list fills the field.
            qobject_cast<QComboBox*>(Control(&d, 712))->setCurrentIndex(1);
            // Index 1 is the second entry of ACME, Acme, Globex.
            QCOMPARE(Text(d, 712), QStringLiteral("Acme"));
        });
        // Deleting records removes nothing from the lists.
        ListFreeAll(t->doc.anchor);
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            QCOMPARE(ComboList(d, 712), (QStringList{"ACME", "Acme", "Globex"}));
        });
    }

    void aThreeLineDescriptionIsStoredAsOneLine() {
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            Type(d, 715, QStringLiteral("Bought in Paris\nblue case\nstill boxed"));
            // The line breaks stay in the field while it is edited; it is storing the record that
            // turns each of them into one space.
            QCOMPARE(Text(d, 715), QStringLiteral("Bought in Paris\nblue case\nstill boxed"));
            Press(d, 729);
        });
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Description)),
                 std::string("Bought in Paris blue case still boxed"));
    }

    void theDescriptionTakesAt256Characters() {
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            // 250 letters, the break and 9 more letters make 260 characters. The break counts as
            // one, so 256 leaves room for five letters after it, "bcdef".
            Type(d, 715, QString(250, QLatin1Char('a')) + QStringLiteral("\nbcdefghij"));
            QCOMPARE(Text(d, 715).size(), 256);
            Press(d, 729);
        });
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Description)),
                 std::string(250, 'a') + " bcdef");
    }

    void refusedCharactersAreNotTaken() {
        // "^" (the file's separator) and characters that code page 437 lacks are refused as
        // they are typed, in every kind of field; e-acute exists in CP437 and is taken.
        const QString typed = QStringLiteral("a^b\u20AC\u00E9");
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            // The Photo field 717 is left out because it does take the euro sign, and the spins
            // because they have rules of their own.
            for (int id : {701, 702, 703, 710, 711, 712, 713, 714, 715}) {
                Type(d, id, typed);
                QCOMPARE(Text(d, id), QStringLiteral("ab\u00E9"));
            }
            Press(d, 729);
        });
        InventoryRecord* r = t->doc.anchor;
        // Field numbers do not run along with the control ids: 710 is field 9 and 711 is field 11,
        // as field 10 is the quantity. The e-acute is stored as the single CP437 byte 0x82.
        for (int i : {0, 1, 2, 9, 11, 12, 13, 14, 15})
            QCOMPARE(std::string(RecordField(r, i)), std::string("ab\x82"));
    }

    void aRefusedCharacterBeepsAndSaysWhyAtItsField() {
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            QWidget* description = d.findChild<QPlainTextEdit*>();
            QVERIFY(description);
            QWidget* combo = Control(&d, 712);
            // The keys go to the edit inside the combo box, so that is where focus, beep and
            // tooltip are checked.
            QWidget* fields[] = {Control(&d, 701), qobject_cast<QComboBox*>(combo)->lineEdit(),
                                 description};
            for (QWidget* field : fields) {
                const QString where =
                    field->objectName() + " in " + field->parentWidget()->objectName();
                field->setFocus();
                QToolTip::hideText();
                // Hiding a tooltip may take a moment, so the test waits; otherwise the one from
                // the previous field could be taken for a new one.
                QTRY_VERIFY(!QToolTip::isVisible());
                const int beeps = InputRefusedBeeps();
                // An accepted character comes first, to show that typing as such causes neither a
                // beep nor a tooltip.
                Keys(field, QStringLiteral("\u00E9"));
                QVERIFY2(InputRefusedBeeps() == beeps, qPrintable(where));
                QVERIFY2(!QToolTip::isVisible(), qPrintable(where));
                Keys(field, QStringLiteral("\u20AC"));
                QVERIFY2(InputRefusedBeeps() == beeps + 1, qPrintable(where));
                QVERIFY2(QToolTip::isVisible(), qPrintable(where));
                QVERIFY2(QToolTip::text() == QString::fromUtf8(kRefusedCharacterText),
                         qPrintable(where + ": " + QToolTip::text()));
            }
            QToolTip::hideText();
            Press(d, 730);
        });
    }

    void thePhotoFieldNamesAFileFoundAndViewedThroughTheMediaSettings() {
        TempDir tmp("tavimo-pics");
        const std::string pics = tmp.path();
        WriteFile(pics + "/house.jpg", "");
        strcpy(t->doc.settings.MediaDirectory, pics.c_str());
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            // A file name is the system's own bytes: any character but "^", 32 bytes at most.
            Type(d, 717, QStringLiteral("a^b\u20AC"));
            QCOMPARE(Text(d, 717), QStringLiteral("ab\u20AC"));
            Type(d, 717, QString(40, QLatin1Char('p')));
            QCOMPARE(Text(d, 717).size(), 32);
            Type(d, 717, QString());
            // The answer of the file chooser must be queued before the button that opens it is
            // pressed.
            ws->FileNext(pics + "/house.jpg");
            Press(d, 718);
            QCOMPARE(Text(d, 717), QStringLiteral("house.jpg"));
            ws->FileNext(std::nullopt); // leaving the chooser changes nothing
            Press(d, 718);
            QCOMPARE(Text(d, 717), QStringLiteral("house.jpg"));
            // The name after the last slash is 33 bytes long, one more than the field holds.
            ws->FileNext(QStringLiteral("/home/ann/\u00E9t\u00E9/a-rather-long-name-of-a-photo.jpg")
                             .toStdString());
            Press(d, 718);
            // Measured in UTF-8 bytes, because the limit of this field is one of bytes and not of
            // characters.
            QCOMPARE(Text(d, 717).toUtf8().size(), 32); // cut to the field
            Type(d, 717, QStringLiteral("house.jpg"));
            Press(d, 716);
            // The View button works from the text in the field: the file is opened although the
            // pending record's Photo is still empty.
            QCOMPARE(RecordField(d.Record(), kFieldPhoto)[0],
                     '\0'); // the pending record is not changed
            Type(d, 717, QStringLiteral("\u00E9t\u00E9.jpg"));
            Press(d, 729);
        });
        const auto open = ws->Of("open");
        // One entry for each press of 718, the cancelled one included.
        QCOMPARE(open.size(), size_t(3));
        QCOMPARE(open[0].text, std::string("Select MultiMedia files/objects"));
        // With an empty field the chooser starts on the media folder as a whole; once the field
        // names a file, it starts on that file.
        QCOMPARE(open[0].detail, pics + "/*.*");
        QCOMPARE(open[1].detail, pics + "/house.jpg");
        const auto start = ws->Of("start");
        // Only the press of 716 starts a program; choosing a file does not.
        QCOMPARE(start.size(), size_t(1));
        QCOMPARE(start[0].text, std::string("xdg-open"));
        QCOMPARE(start[0].detail, pics + "/house.jpg");
        // The name is stored in UTF-8, e-acute as the two bytes C3 A9, unlike the other text
        // fields, which store it as the one byte 0x82.
        QCOMPARE(std::string(RecordField(t->doc.anchor, kFieldPhoto)),
                 std::string("\xc3\xa9t\xc3\xa9.jpg"));
    }

    void fieldsTakeAt32CharactersAndQuantityDigitsAsTyped() {
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            Type(d, 701, QString(40, QLatin1Char('x')));
            QCOMPARE(Text(d, 701).size(), 32);
            Type(d, 712, QString(40, QLatin1Char('m')));
            QCOMPARE(Text(d, 712).size(), 32);
            Type(d, 733, QStringLiteral("3x00"));
            // The letter is refused on its own and the digits around it are kept.
            QCOMPARE(Text(d, 733), QStringLiteral("300"));
            Type(d, 733, QStringLiteral("12345678"));
            // Six digits is the limit; the seventh and eighth are not taken.
            QCOMPARE(Text(d, 733), QStringLiteral("123456"));
            // 300 lies above the spin's list but is stored as typed; the list limits stepping, not
            // typing.
            Type(d, 733, QStringLiteral("300"));
            Press(d, 729);
            // The quantity spin steps through 1 to 255.
            QTest::keyClick(Control(&d, 733), Qt::Key_Up);
            // Adding the record has set the quantity back to 1, so one step up gives 2 and not
            // 301.
            QCOMPARE(Text(d, 733), QStringLiteral("2"));
        });
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Quantity)), std::string("300"));
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Item)), std::string(32, 'x'));
    }

    void aTypedQuantityStepsFromItself() {
        // A number in the list 1 to 255 stops at its ends, so 255 stays at 255 and 1 at 1. A
        // number outside counts by itself: 300 goes to 301 or 299. The six digits stop 999999 from
        // growing, and 0 does not go below itself.
        const struct {
            const char* typed;
            const char* up;
            const char* down;
        } cases[] = {
            {"123456", "123457", "123455"},
            {"300", "301", "299"},
            {"999999", "999999", "999998"},
            {"0", "1", "0"},
            {"7", "8", "6"},
            {"255", "255", "254"},
            {"1", "2", "1"},
        };
        for (auto command : {RecordAddCommand, RecordChangeCommand}) {
            Add("Pan");
            TableUpdate(t->ctx);
            Select(0);
            Run(command, [&](AddChangeDialog& d) {
                const int id = command == RecordAddCommand ? 733 : 1235;
                for (const auto& c : cases) {
                    Type(d, id, QString::fromLatin1(c.typed));
                    QTest::keyClick(Control(&d, id), Qt::Key_Up);
                    QCOMPARE(Text(d, id), QString::fromLatin1(c.up));
                    // Typed again because the step up has changed the value.
                    Type(d, id, QString::fromLatin1(c.typed));
                    QTest::keyClick(Control(&d, id), Qt::Key_Down);
                    QCOMPARE(Text(d, id), QString::fromLatin1(c.down));
                }
                // Two steps from a typed number, then one more: still counting from it.
                Type(d, id, QStringLiteral("1000"));
                QTest::keyClick(Control(&d, id), Qt::Key_Up);
                QTest::keyClick(Control(&d, id), Qt::Key_Up);
                QTest::keyClick(Control(&d, id), Qt::Key_Down);
                QCOMPARE(Text(d, id), QStringLiteral("1001"));
            });
            QVERIFY(ran);
        }
    }

    void groupLabelsComeFromTheSettings() {
        // Index 0 holds the name of group 1. The names are set before Run() so that the dialog
        // finds them when it opens.
        strcpy(t->doc.settings.GroupNames[0], "Kitchen");
        strcpy(t->doc.settings.GroupNames[4], "Garage \x82t\x82"); // CP437 e-acute
        Add("Pan", {{kFieldGroup1, "1"}});
        TableUpdate(t->ctx);
        Select(0);
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            QCOMPARE(Text(d, 1219), QStringLiteral("Kitchen"));
            // The setting holds CP437 bytes, so the label has to be converted for display.
            QCOMPARE(Text(d, 1227), QStringLiteral("Garage \u00E9t\u00E9"));
            QVERIFY(qobject_cast<QCheckBox*>(Control(&d, 1220))->isChecked());
            QVERIFY(!qobject_cast<QCheckBox*>(Control(&d, 1222))->isChecked());
        });
    }

    void helpShowsEachDialogsPanel() {
        Add("A");
        TableUpdate(t->ctx);
        Run(RecordAddCommand, [&](AddChangeDialog& d) { Press(d, 731); });
        Run(RecordChangeCommand, [&](AddChangeDialog& d) { Press(d, 1233); });
        // Two entries also prove that both dialogs opened, so `ran` is not checked here.
        const auto help = ws->Of("help");
        QCOMPARE(help.size(), size_t(2));
        QCOMPARE(help[0].number, 2420);
        QCOMPARE(help[1].number, 2440);
    }

    void changeOnAnEmptyDatabaseTellsSoAndOnAnEmptyViewDoesNothing() {
        // With no records the command shows a message instead of the dialog, so the empty script
        // must not run.
        Run(RecordChangeCommand, [&](AddChangeDialog&) {});
        QVERIFY(!ran);
        QCOMPARE(ws->Messages(),
                 std::vector<std::string>{"No entry in database available to modify."});
        Add("A"); // not in group 3, which is viewed
        ViewGroup(3);
        TableUpdate(t->ctx);
        Run(RecordChangeCommand, [&](AddChangeDialog&) {});
        QVERIFY(!ran);
        // The messages add up over the test, so a count still at 1 means that the empty view
        // brought no second one.
        QCOMPARE(ws->Messages().size(), size_t(1));
    }

    void tabOrderRunsDownTheColumnsThenTheGroupsAndButtons() {
        Add("A");
        TableUpdate(t->ctx);
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            // Follows Qt's focus chain by hand and notes the numbered control that each stop
            // belongs to, until the walk is back at 1201.
            QList<int> ids;
            QWidget* w = Control(&d, 1201);
            // The bound ends the walk even if the chain does not lead back to the first control;
            // 40 leaves room for the 29 ids and some inner widgets.
            for (int i = 0; i < 40; ++i) {
                // The stop may be an inner widget without a number, such as the edit of a combo
                // box, so the parents are climbed until one has a number for its name.
                QWidget* owner = w;
                while (owner && owner->objectName().toInt() == 0) owner = owner->parentWidget();
                const int id = owner ? owner->objectName().toInt() : 0;
                if (!ids.isEmpty() && id == ids.front()) break;
                // A control and its inner edit may follow each other in the chain with the same
                // id, which is then noted once.
                if (ids.isEmpty() || ids.back() != id) ids << id;
                w = w->nextInFocusChain();
                // The chain also holds widgets that Tab does not stop at, such as labels, and
                // hidden ones; they are passed over as Tab would do.
                while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&d))
                    w = w->nextInFocusChain();
            }
            const QList<int> expected = {1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210,
                                         1235, 1211, 1212, 1213, 1214, 1215, 1217, 1216, 1218, 1220,
                                         1222, 1224, 1226, 1228, 1229, 1230, 1231, 1232, 1233};
            QCOMPARE(ids, expected);
        });
    }

    // Pictures of both dialogs for a person to look at, in the build's dialog-shots/.
    void screenshots() {
        // The fields are filled so that the picture of the Change dialog shows typical contents;
        // the Add dialog is pictured as it opens.
        Add("Camera", {{1, "SN-1001"},
                       {2, "499.00"},
                       {12, "Acme"},
                       {13, "P-100"},
                       {14, "Mutual"},
                       {15, "35 mm, with the leather case and two lenses"}});
        TableUpdate(t->ctx);
        const QString dir = QStringLiteral(TAVIMO_SHOTS_DIR);
        // Creates missing parent folders too and succeeds when the folder exists. Saving a picture
        // does not create folders, so this has to come first.
        QDir().mkpath(dir);
        Run(RecordAddCommand, [&](AddChangeDialog& d) {
            QVERIFY(d.grab().save(dir + QStringLiteral("/add-dialog.png")));
        });
        Run(RecordChangeCommand, [&](AddChangeDialog& d) {
            QVERIFY(d.grab().save(dir + QStringLiteral("/change-dialog.png")));
        });
    }
};

QTEST_MAIN(AddChangeDialogTest)
#include "AddChangeDialogTest.moc"
