// Under the languages of other desktops (German, French and Turkish: their own month names,
// a decimal comma, Turkish case rules), the program stores, shows and prints dates and
// amounts exactly as under the C locale. Each language is the C library's locale (built
// into the test's own folder, named by LOCPATH) and Qt's default locale at once, as on a
// desktop set to that language.
#include "app/HelpLibrary.h"
#include "db/TestRecords.h"
#include "exchange/Spreadsheet.h"
#include "print/InsuranceReport.h"
#include "print/PrintEngine.h"
#include "support/DialogControls.h"
#include "support/TestDocument.h"
#include "support/TestFiles.h"
#include "views/RecordDialog.h"
#include "views/TableRows.h"
#include "views/Totals.h"
#include "views/ui/AddChangeDialog.h"
#include "views/ui/RecordTable.h"
#include "views/ui/TextSpin.h"

#include <QLineEdit>
#include <QListView>
#include <QtTest>

#include <clocale>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Language {
    const char* name;
    QLocale locale;
};

const Language kLanguages[] = {
    {"de_DE.UTF-8", QLocale(QLocale::German, QLocale::Germany)},
    {"fr_FR.UTF-8", QLocale(QLocale::French, QLocale::France)},
    {"tr_TR.UTF-8", QLocale(QLocale::Turkish, QLocale::Turkey)},
};

// Makes `language` the desktop's; false when the C library does not have it.
bool Speak(const Language& language) {
    QLocale::setDefault(language.locale);
    return setlocale(LC_ALL, language.name) != nullptr;
}

void SpeakC() {
    setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

TextSpin* Spin(QWidget* d, int id) {
    return dynamic_cast<TextSpin*>(Control(d, id));
}

std::string Fields(const InventoryRecord* r) {
    std::string out;
    for (int i = 0; i < kRecordFieldCount; ++i) {
        if (i) out += '^';
        out += RecordField(r, i);
    }
    return out;
}

// Everything the program shows or prints of a few records, joined: the table's rows, the
// print job, the totals, the report's amounts, the help index and the amount rules.
std::string ShownAndPrinted() {
    TestDocument t;
    int* columns = t.doc.settings.DisplaySequence;
    columns[static_cast<int>(ColumnId::Cost)] = 5;
    columns[static_cast<int>(ColumnId::Value)] = 6;
    for (auto fields : {std::initializer_list<std::pair<int, const char*>>{
                            {0, "Camera"}, {2, "1234.5"}, {3, "12.25"}, {10, "3"}},
                        {{0, "ibis"}, {2, "0.5"}, {3, "12345678.91"}, {4, "5"}, {5, "Mar"}}})
        t.doc.anchor = ListInsert(t.doc.anchor, MakeRecord(fields), t.doc.settings.SortKeys);
    std::string out;
    for (const std::string& row : TableRowsBuild(t.doc.anchor, t.doc.settings)) out += row + "\n";
    PrintJob job;
    PrintJobStart(job, t.doc.settings, t.doc.anchor, "\n", "\f");
    std::string printed;
    PrintJobText(job, printed, t.doc.anchor);
    out += printed;
    const AssetsTotals totals = AssetsSum(t.doc.anchor, t.doc.settings.ViewFlags);
    out += AssetsAmountText(totals.cost) + AssetsAmountText(totals.value);
    out += ReportAmountText(totals.value) + "\n";
    out += std::to_string(AmountRead("12.50") == 12.5) + DialogAmountText("12,5") +
           SpreadsheetAmount("1.299,00", ';').value_or("-") + "\n";
    HelpLibrary help;
    if (HelpLibraryParse("TAVIMO HELP 1\n[1] Item\nx\n[2] import\nx\n[3] Index\nx\n", help))
        out += HelpIndexHtml(help);
    t.RecordsClear();
    return out;
}

} // namespace

class LocaleTest : public QObject {
    Q_OBJECT

  private slots:
    void cleanup() {
        SpeakC();
        DialogClockSet(nullptr);
        DialogExecRunnerSet(nullptr);
    }

    // Update > Add: the date spins show today as "Jan" to "Dec" and four digits, step through
    // the same texts, and the record holds what they showed; an amount typed with a decimal
    // comma is stored as if typed with the point.
    void theAddDialogShowsAndStoresTheProgramsOwnDateTexts() {
        const struct {
            int year, month, day;
            const char *dayText, *monthText, *yearText, *nextMonth;
        } dates[] = {
            {2027, 1, 4, "4", "Jan", "2027", "Feb"},   // "Mo Jan", "lun. janv.", "Pzt Oca"
            {1994, 3, 5, "5", "Mar", "1994", "Apr"},   // "Mär", "mars", "Mar"
            {2026, 5, 31, "31", "May", "2026", "Jun"}, // "Mai", "mai", "May"
            {2001, 12, 9, "9", "Dec", "2001", "Dec"},  // "Dez", "déc.", "Ara"
        };
        for (const Language& language : kLanguages)
            for (const auto& date : dates) {
                const QByteArray where = QByteArray(language.name) + " " + date.monthText;
                QVERIFY2(Speak(language), where.constData());
                TestDocument t;
                QWidget client;
                auto* table = qobject_cast<QListView*>(RecordTableCreate(&client));
                t.ctx.table = RecordTableView(table);
                const std::time_t noon = LocalNoon(date.year, date.month, date.day);
                DialogClockSet([noon] { return noon; });
                bool ran = false;
                DialogScriptSet<AddChangeDialog>([&](AddChangeDialog& d) {
                    ran = true;
                    QCOMPARE(Spin(&d, 705)->Text(), QString::fromLatin1(date.dayText));
                    QCOMPARE(Spin(&d, 706)->Text(), QString::fromLatin1(date.monthText));
                    QCOMPARE(Spin(&d, 707)->Text(), QString::fromLatin1(date.yearText));
                    QCOMPARE(Spin(&d, 706)->Values(),
                             QStringList({"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                          "Sep", "Oct", "Nov", "Dec"}));
                    QCOMPARE(Spin(&d, 707)->Values().back(), QString::fromLatin1(date.yearText));
                    QTest::keyClicks(Control(&d, 701), QStringLiteral("Testding"));
                    QTest::keyClicks(Control(&d, 703), QStringLiteral("12,50"));
                    Press(&d, 729);
                    // The cleared dialog shows today again; one step up is the next month.
                    QCOMPARE(Spin(&d, 706)->Text(), QString::fromLatin1(date.monthText));
                    Spin(&d, 706)->stepBy(1);
                    QCOMPARE(Spin(&d, 706)->Text(), QString::fromLatin1(date.nextMonth));
                    Press(&d, 730);
                });
                RecordAddCommand(t.ctx, nullptr);
                QVERIFY2(ran, where.constData());
                QVERIFY2(t.doc.anchor, where.constData());
                QCOMPARE(QString::fromStdString(Fields(t.doc.anchor)),
                         QString::fromStdString("Testding^^12.50^^" + std::string(date.dayText) +
                                                "^" + date.monthText + "^" + date.yearText +
                                                "^^^^1^^^^^^^0^0^0^0^0"));
                t.RecordsClear();
                SpeakC();
            }
    }

    // The table, the print job, the totals, the report's amounts and the help index are the
    // same bytes under every language.
    void shownAndPrintedTextsAreThoseOfTheCLocale() {
        SpeakC();
        const std::string expected = ShownAndPrinted();
        QVERIFY(expected.find("12345678.91") != std::string::npos);
        QVERIFY(expected.find("3704.00") != std::string::npos);
        for (const Language& language : kLanguages) {
            QVERIFY2(Speak(language), language.name);
            const std::string shown = ShownAndPrinted();
            SpeakC();
            QCOMPARE(QString::fromStdString(shown), QString::fromStdString(expected));
        }
    }
};

QTEST_MAIN(LocaleTest)
#include "LocaleTest.moc"
