// The dialogs of the claim record: Report Setup (filled from the sidecar or the records'
// policies, accepted into the sidecar file, a limit that is no amount refused), the lists of
// warranties ending and items lacking proof (their rows, Enter to the record), and the strip
// of a record's photos and receipts (its files, Enter to the viewer). Each is pictured in
// dialog-shots/ for a person to look at.
#include "settings/ui/PhotoStripDialog.h"
#include "settings/ui/ReportSetupDialog.h"
#include "views/ui/ItemListsDialog.h"

#include "commands/ProofCommands.h"
#include "db/TestRecords.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Shows the dialog as well as picturing it: the visibility checks later in a test rely on that,
// since a dialog never shown would count as closed. The short wait runs the event loop, so that
// layout and painting are done before the grab.
void Shot(QDialog* d, const char* name) {
    QDir().mkpath(QStringLiteral(TAVIMO_SHOTS_DIR));
    d->adjustSize();
    d->show();
    QTest::qWait(20);
    d->grab().save(QStringLiteral(TAVIMO_SHOTS_DIR "/") + name);
}

// Gives one column's texts from top to bottom, so a single comparison checks both which rows are
// listed and their order.
QStringList Column(QTreeWidget* list, int column) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}

// Builds a date relative to today, such as "5|Jan|1994", with a negative count for the past. Fixed
// dates would drift out of the ranges the warranty test expects as time goes by.
std::string Date(int daysFromToday) {
    const CivilDate d = CivilFromDays(DaysFromCivil(Today()) + daysFromToday);
    return std::to_string(d.day) + "|" + kMonthNames[d.month - 1] + "|" + std::to_string(d.year);
}

} // namespace

// QtTest runs each private slot as a test, with init before and cleanup after it, so no document
// or file carries over from one test to the next. Add and Bought are not slots and so are not run
// as tests.
class ClaimDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDocument> t;
    std::unique_ptr<TempDir> tmp;

    // The record goes in by the sort keys, not at the end, so the list order can differ from the
    // order of the calls: Tv is added before Lamp below, yet Lamp comes first.
    InventoryRecord* Add(std::initializer_list<std::pair<int, const char*>> fields) {
        InventoryRecord* r = MakeRecord(fields);
        t->doc.anchor = ListInsert(t->doc.anchor, r, t->doc.settings.SortKeys);
        return r;
    }
    // A record bought `daysAgo` days ago with a warranty.
    InventoryRecord* Bought(const char* item, int daysAgo, const char* warranty) {
        // Splits at the bars: "5|Jan|1994" gives "5", the three letters "Jan" and "1994". The
        // parts are kept in named strings because the field list holds only pointers to their
        // characters, which must stay valid through the call to Add.
        const std::string d = Date(-daysAgo);
        const std::string day = d.substr(0, d.find('|'));
        const std::string month = d.substr(d.find('|') + 1, 3);
        const std::string year = d.substr(d.rfind('|') + 1);
        return Add(
            {{0, item}, {4, day.c_str()}, {5, month.c_str()}, {6, year.c_str()}, {11, warranty}});
    }

  private slots:
    void init() {
        t = std::make_unique<TestDocument>();
        tmp = std::make_unique<TempDir>("tavimo-claim-dialogs");
        // The sidecar is looked for beside this path as house.tavx, so naming the document inside
        // the temporary directory keeps what the dialog writes there.
        t->doc.currentFileName = tmp->path() + "/house.tav";
    }
    void cleanup() {
        DialogExecRunnerSet(nullptr);
        // The document goes before the directory that its file name points into.
        t.reset();
        tmp.reset();
    }

    // Three records carry two policy numbers. HP-1 is offered once, and its insurer comes from
    // Camera, the first record with that number, not from Lamp, which names another.
    void reportSetupOffersTheRecordsPoliciesAndWritesTheSidecar() {
        Add({{0, "Camera"}, {13, "HP-1"}, {14, "Acme Mutual"}});
        Add({{0, "Lamp"}, {13, "HP-1"}, {14, "Someone else"}});
        Add({{0, "Sofa"}, {13, "VAL-9"}});
        std::unique_ptr<QDialog> d(ReportSetupDialogCreate(t->ctx, nullptr));
        QCOMPARE(d->windowTitle(), QStringLiteral("TAV/2 - Report Setup"));
        QCOMPARE(Control<QComboBox>(d.get(), 8911)->currentText(), QStringLiteral("HP-1"));
        QCOMPARE(Control<QLineEdit>(d.get(), 8921)->text(), QStringLiteral("Acme Mutual"));
        QCOMPARE(Control<QComboBox>(d.get(), 8912)->currentText(), QStringLiteral("VAL-9"));
        QCOMPARE(Control<QComboBox>(d.get(), 8913)->count(), 2); // offered in every row
        Control<QLineEdit>(d.get(), 8901)->setText(QStringLiteral("Ann Lée"));
        Control<QPlainTextEdit>(d.get(), 8902)
            ->setPlainText(QStringLiteral("12 Elm Road\nSpringfield"));
        Control<QLineEdit>(d.get(), 8903)->setText(QStringLiteral("EUR"));
        // A decimal comma is accepted: this comes back from the sidecar as 50000.5.
        Control<QLineEdit>(d.get(), 8931)->setText(QStringLiteral("50000,5"));
        Control<QCheckBox>(d.get(), 8944)->setChecked(false);
        Shot(d.get(), "report-setup.png");

        // A limit that is no amount: told, and the dialog stays.
        Control<QLineEdit>(d.get(), 8932)->setText(QStringLiteral("lots"));
        Press(d.get(), 8951);
        // One message and no sidecar file: a single bad limit holds back the whole form, including
        // the valid entries made above.
        QCOMPARE(t->ws.Messages().size(), size_t(1));
        QVERIFY(d->isVisible());
        QVERIFY(!Exists(tmp->path() + "/house.tavx"));

        // An empty limit, unlike a wrong one, is accepted and read back as std::nullopt.
        Control<QLineEdit>(d.get(), 8932)->setText(QString());
        Press(d.get(), 8951);
        QVERIFY(!d->isVisible());
        Sidecar back;
        QCOMPARE(SidecarLoad(tmp->path() + "/house.tavx", back).state, SidecarLoadState::Ok);
        const SidecarFields f = back.Fields();
        // The literal is split because a hex escape takes in every hex digit that follows: in one
        // piece, the final e would be read as part of \xa9.
        QCOMPARE(f.owner, std::string("Ann L\xc3\xa9"
                                      "e"));
        QCOMPARE(f.address, std::string("12 Elm Road\nSpringfield"));
        QCOMPARE(f.currency, std::string("EUR"));
        // The third policy row was left alone and adds no policy.
        QCOMPARE(f.policies.size(), size_t(2));
        QVERIFY(f.policies[0] == (InsurancePolicy{"HP-1", "Acme Mutual", 50000.5}));
        QVERIFY(f.policies[1] == (InsurancePolicy{"VAL-9", "", std::nullopt}));
        // Unticking 8944 clears this option only; the photos option keeps its setting.
        QVERIFY(!f.report.signaturePage);
        QVERIFY(f.report.photos);

        // Opened again, it shows what the sidecar holds.
        std::unique_ptr<QDialog> again(ReportSetupDialogCreate(t->ctx, nullptr));
        // The amount typed as "50000,5" is shown again with a point and two decimals.
        QCOMPARE(Control<QLineEdit>(again.get(), 8931)->text(), QStringLiteral("50000.50"));
        QVERIFY(!Control<QCheckBox>(again.get(), 8944)->isChecked());
        Press(again.get(), 8952); // Cancel writes nothing
        Sidecar same;
        SidecarLoad(tmp->path() + "/house.tavx", same);
        QVERIFY(same.Fields() == f);
    }

    // Rows with an end date come first, the earliest end on top. Warranties whose end cannot be
    // worked out, through odd wording or a missing purchase date, follow them and are listed
    // whatever the number of days. Far, with nearly five years to run, is left out.
    void warrantiesEndingFollowTheDaysAndEnterShowsTheRecord() {
        Bought("Ended", 800, "2 years"); // ended 70 days ago
        Bought("Soon", 700, "2 years");  // ends in about 30 days
        Bought("Later", 300, "1 year");  // in about 65 days
        Bought("Far", 10, "5 years");
        Bought("Odd", 10, "ask the shop");
        Add({{0, "Undated"}, {11, "1 year"}});
        std::unique_ptr<QDialog> d(WarrantiesEndingDialogCreate(t->ctx, nullptr));
        auto* list = Control<QTreeWidget>(d.get(), 5902);
        QCOMPARE(Column(list, 0), (QStringList{"Ended", "Soon", "Later", "Odd", "Undated"}));
        QVERIFY(Column(list, 1)[0].startsWith("ended "));
        QCOMPARE(Column(list, 1)[3], QStringLiteral("not understood: ask the shop"));
        Shot(d.get(), "warranties-ending.png");
        // Changing the number refills the list at once. Later ends in about 65 days and drops out
        // at 40, while Ended stays although its end has passed.
        Control<QSpinBox>(d.get(), 5901)->setValue(40);
        QCOMPARE(Column(list, 0), (QStringList{"Ended", "Soon", "Odd", "Undated"}));
        // The row is looked up after the refill; row 1 is now Soon.
        list->setCurrentItem(list->topLevelItem(1));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!d->isVisible());
        // Enter closes the dialog and leaves the document's anchor on the chosen record.
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Item)), std::string("Soon"));
    }

    // Tv has a photo file, a serial number, a date and a receipt found by its file name, so it is
    // not listed. Lamp names a photo that is not on disk, which counts as no photo.
    void itemsLackingProofAndThePhotoStrip() {
        const std::string pics = tmp->path() + "/pics";
        QDir().mkpath(QString::fromStdString(pics));
        std::strcpy(t->doc.settings.MediaDirectory, pics.c_str());
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(0x30, 0x70, 0xb0));
        QVERIFY(image.save(QString::fromStdString(pics + "/tv.jpg"), "JPEG"));
        image.fill(QColor(0xb0, 0x70, 0x30));
        QVERIFY(image.save(QString::fromStdString(pics + "/tv_serial.png"), "PNG"));
        {
            // The inner block ends the painter first and then the writer, so the PDF is complete
            // on disk before a dialog looks for it.
            QPdfWriter pdf(QString::fromStdString(pics + "/tv-receipt.pdf"));
            QPainter p(&pdf);
            p.drawText(QRect(0, 0, pdf.width(), pdf.height()), Qt::AlignCenter, "RECEIPT");
        }
        WriteFile(pics + "/tv-manual.txt", "text");
        Add({{0, "Tv"}, {1, "S1"}, {4, "1"}, {5, "Jan"}, {6, "2020"}, {kFieldPhoto, "tv.jpg"}});
        Add({{0, "Lamp"}, {kFieldPhoto, "lamp.jpg"}});
        std::unique_ptr<QDialog> d(ItemsLackingProofDialogCreate(t->ctx, nullptr));
        auto* list = Control<QTreeWidget>(d.get(), 5912);
        QCOMPARE(Column(list, 0), (QStringList{"Lamp"}));
        QCOMPARE(Column(list, 1),
                 (QStringList{"no photo, no serial number, no purchase date, no receipt"}));
        Shot(d.get(), "items-lacking-proof.png");
        // No row is chosen first: Enter takes the only one listed.
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(std::string(RecordField(t->doc.anchor, FieldId::Item)), std::string("Lamp"));

        // The anchor now stands on Lamp, so the walk starts from ListFirst rather than from the
        // anchor.
        InventoryRecord* tv = ListFirst(t->doc.anchor)->next; // Lamp, Tv
        std::unique_ptr<QDialog> strip(PhotoStripDialogCreate(t->ctx, tv, nullptr));
        auto* files = Control<QListWidget>(strip.get(), 4701);
        QCOMPARE(files->count(), 4);
        QStringList names;
        // Only the first line of an item's text is the file name; the receipt mark is checked
        // separately below.
        for (int i = 0; i < files->count(); ++i)
            names << files->item(i)->text().section('\n', 0, 0);
        // The photo named in the record leads. The other files are found through the shared "tv"
        // at the start of their names and follow in name order, text file included.
        QCOMPARE(names,
                 (QStringList{"tv.jpg", "tv-manual.txt", "tv-receipt.pdf", "tv_serial.png"}));
        QVERIFY(files->item(2)->text().contains("(receipt)"));
        Shot(strip.get(), "photos-and-receipts.png");
        // Set before the key press, because Enter starts the viewer straight away.
        t->ws.StartResultNext(0);
        files->setCurrentRow(2);
        QTest::keyClick(files, Qt::Key_Return);
        const auto started = t->ws.Of("start");
        QCOMPARE(started.size(), size_t(1));
        // The viewer gets the full path, not the bare name shown in the strip.
        QCOMPARE(started[0].detail, pics + "/tv-receipt.pdf");
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included after it; without
// that the program does not link.
QTEST_MAIN(ClaimDialogsTest)
#include "ClaimDialogsTest.moc"
