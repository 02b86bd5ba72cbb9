/*
 * Builds the report settings form and turns it back into SidecarFields. The stored fields are
 * copied into the controls once; after that the controls hold the only edited state, and Accept
 * finds them again by id and fills a fresh structure. That structure reaches ReportSetupAccept
 * only when each policy row has been read, so a refused limit stores nothing. The order in which
 * controls are pushed to the tab list is the order the keyboard follows, so a new control has to
 * be pushed at its place on the form.
 */
#include "settings/ui/ReportSetupDialog.h"

#include "commands/SidecarCommands.h"
#include "kit/ui/DialogKit.h"
#include "kit/ui/DialogRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kDialogId = 8900;
constexpr int kOwnerId = 8901;
constexpr int kAddressId = 8902;
constexpr int kCurrencyId = 8903;
// The ids of a column count up from its base by row: the third row has 8913, 8923 and 8933. The
// bases stand ten apart, so more than ten rows would run into the next column's ids.
constexpr int kPolicyNumberFirst = 8911; // 8911 to 8914
constexpr int kInsurerFirst = 8921;
constexpr int kLimitFirst = 8931;
constexpr int kProofId = 8941;
constexpr int kPhotosId = 8942;
constexpr int kReceiptsId = 8943;
constexpr int kSignatureId = 8944;
constexpr int kReminderId = 8945;
constexpr int kAcceptId = 8951;
constexpr int kCancelId = 8952;
constexpr int kHelpId = 8953;
// Policy rows: a household rarely has more (home, valuables, a second home).
constexpr int kPolicyRows = 4;

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Trims both ends, so a field holding only blanks counts as empty when Accept looks for unused
// rows. Line breaks inside the address stay.
std::string S(const QString& s) {
    return s.trimmed().toStdString();
}

// No limit gives an empty field, while a limit of zero shows as "0.00". The text is what Accept
// reads back, so a stored 1234.567 appears as "1234.57" and is saved that way.
QString LimitText(const std::optional<double>& limit) {
    if (!limit) return {};
    return QString::number(*limit, 'f', 2);
}

QLineEdit* Line(QWidget* parent, int id, const QString& text, int chars) {
    auto* e = new QLineEdit(text, parent);
    ControlIdSet(e, id);
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * chars);
    return e;
}

} // namespace

QDialog* ReportSetupDialogCreate(CommandContext& ctx, QWidget* owner) {
    const SidecarFields fields = ReportSetupOpen(ctx);
    const std::vector<InsurancePolicy> used = PoliciesUsed(ctx.doc);
    auto* dialog = new QDialog(owner);
    ControlIdSet(dialog, kDialogId);
    dialog->setWindowTitle(QStringLiteral("TAV/2 - Report Setup"));
    std::vector<QWidget*> order;

    auto* body = new QVBoxLayout;
    auto* who = new QGridLayout;
    who->setHorizontalSpacing(10);
    who->setVerticalSpacing(8);
    QLineEdit* ownerField = Line(dialog, kOwnerId, Q(fields.owner), 40);
    auto* address = new QPlainTextEdit(Q(fields.address), dialog);
    ControlIdSet(address, kAddressId);
    // A text box would otherwise take Tab as a character and trap the keyboard here.
    address->setTabChangesFocus(true);
    address->setFixedHeight(address->fontMetrics().lineSpacing() * 3 + 12);
    QLineEdit* currency = Line(dialog, kCurrencyId, Q(fields.currency), 8);
    // Also cuts a longer stored text when the dialog opens.
    currency->setMaxLength(16);
    currency->setMaximumWidth(currency->fontMetrics().averageCharWidth() * 14);
    // The buddy receives the focus when the label's "&" letter is pressed with Alt. These letters
    // and those of the check boxes below all differ; a new one should too.
    auto label = [dialog](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), dialog);
        l->setBuddy(buddy);
        return l;
    };
    who->addWidget(label("&Owner", ownerField), 0, 0);
    who->addWidget(ownerField, 0, 1);
    who->addWidget(label("A&ddress", address), 1, 0, Qt::AlignTop);
    who->addWidget(address, 1, 1);
    who->addWidget(label("C&urrency", currency), 2, 0);
    who->addWidget(currency, 2, 1, Qt::AlignLeft);
    who->setColumnStretch(1, 1);
    body->addLayout(who);
    order.insert(order.end(), {ownerField, address, currency});

    auto* policyBox = new QGroupBox(QStringLiteral("Insurance policies"), dialog);
    auto* policies = new QGridLayout(policyBox);
    policies->setHorizontalSpacing(10);
    policies->setVerticalSpacing(6);
    policies->addWidget(new QLabel(QStringLiteral("Policy #"), policyBox), 0, 0);
    policies->addWidget(new QLabel(QStringLiteral("Insurer"), policyBox), 0, 1);
    policies->addWidget(new QLabel(QStringLiteral("Contents limit"), policyBox), 0, 2);
    for (int i = 0; i < kPolicyRows; ++i) {
        // Rows past the stored policies start blank: with two stored, the third and fourth rows
        // are empty.
        const InsurancePolicy p =
            i < static_cast<int>(fields.policies.size()) ? fields.policies[i] : InsurancePolicy{};
        // The numbers the records use are offered; choosing one fills in its insurer.
        auto* number = new QComboBox(policyBox);
        ControlIdSet(number, kPolicyNumberFirst + i);
        number->setEditable(true);
        // Keeps typed numbers out of the list, so that its positions go on matching `used`, which
        // the handler below indexes.
        number->setInsertPolicy(QComboBox::NoInsert);
        for (const InsurancePolicy& u : used) number->addItem(Q(u.number));
        // Must follow the adding of items: the first item added becomes current and would show its
        // number in a row that should be blank.
        number->setEditText(Q(p.number));
        number->setMinimumWidth(number->fontMetrics().averageCharWidth() * 18);
        QLineEdit* insurer = Line(policyBox, kInsurerFirst + i, Q(p.insurer), 24);
        QLineEdit* limit = Line(policyBox, kLimitFirst + i, LimitText(p.contentsLimit), 12);
        limit->setAlignment(Qt::AlignRight);
        // Runs only on the user's own choice, not when the text is set from code. An insurer
        // already entered is left alone, so the field must be empty to be filled. The list is
        // captured by value because the local one is gone by the time the user chooses.
        QObject::connect(number, &QComboBox::activated, insurer, [number, insurer, used](int k) {
            if (k >= 0 && k < static_cast<int>(used.size()) && insurer->text().isEmpty() &&
                number->currentText() == Q(used[static_cast<size_t>(k)].number))
                insurer->setText(Q(used[static_cast<size_t>(k)].insurer));
        });
        // Row 0 of the grid holds the headings.
        policies->addWidget(number, i + 1, 0);
        policies->addWidget(insurer, i + 1, 1);
        policies->addWidget(limit, i + 1, 2);
        order.insert(order.end(), {number, insurer, limit});
    }
    policies->setColumnStretch(1, 1);
    body->addWidget(policyBox);

    auto* choiceBox = new QGroupBox(QStringLiteral("The report shows"), dialog);
    auto* choices = new QVBoxLayout(choiceBox);
    // Captures the tab list by reference, which is valid only because it is called while this
    // function runs.
    auto check = [choiceBox, choices, &order](int id, const char* text, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(text), choiceBox);
        ControlIdSet(c, id);
        c->setChecked(on);
        choices->addWidget(c);
        order.push_back(c);
        return c;
    };
    check(kProofId, "A &summary of the items lacking proof", fields.report.proofSummary);
    check(kPhotosId, "Each item's &photos, up to four", fields.report.photos);
    check(kReceiptsId, "Each item's &receipts, their first pages drawn small",
          fields.report.receipts);
    check(kSignatureId, "A last page for the owner's si&gnature", fields.report.signaturePage);
    body->addWidget(choiceBox);
    // Stands outside the box because it acts when a database opens and is stored beside the
    // report's choices, not among them.
    auto* reminder = new QCheckBox(
        QStringLiteral("Say when a database opens that a &warranty ends within 30 days"), dialog);
    ControlIdSet(reminder, kReminderId);
    reminder->setChecked(fields.warrantyReminder);
    body->addWidget(reminder);
    order.push_back(reminder);

    SetupDialogFinish(
        dialog, body, kAcceptId, kCancelId, kHelpId, kHelpReportSetup, [&ctx, dialog] {
            SidecarFields f;
            f.owner = S(ControlOf<QLineEdit>(dialog, kOwnerId)->text());
            f.address = S(ControlOf<QPlainTextEdit>(dialog, kAddressId)->toPlainText());
            f.currency = S(ControlOf<QLineEdit>(dialog, kCurrencyId)->text());
            for (int i = 0; i < kPolicyRows; ++i) {
                InsurancePolicy p;
                p.number = S(ControlOf<QComboBox>(dialog, kPolicyNumberFirst + i)->currentText());
                p.insurer = S(ControlOf<QLineEdit>(dialog, kInsurerFirst + i)->text());
                QLineEdit* limit = ControlOf<QLineEdit>(dialog, kLimitFirst + i);
                // Two levels of optional: an empty outer one means the text is no limit at all, an
                // empty inner one means that no limit was given, which is allowed.
                const std::optional<std::optional<double>> read = LimitRead(S(limit->text()));
                if (!read) {
                    ctx.ws.WarningMessage(LimitUnreadText(S(limit->text())));
                    limit->setFocus();
                    limit->selectAll();
                    // Returning false keeps the dialog open with the faulty text selected; the
                    // rows read so far are dropped with the local structure.
                    return false;
                }
                p.contentsLimit = *read;
                // Only a wholly blank row is skipped, and the rest close up: policies entered in
                // the first and third rows come back in the first and second. A row with just an
                // insurer is kept.
                if (p.number.empty() && p.insurer.empty() && !p.contentsLimit) continue;
                f.policies.push_back(p);
            }
            auto on = [dialog](int id) { return ControlOf<QCheckBox>(dialog, id)->isChecked(); };
            f.report.proofSummary = on(kProofId);
            f.report.photos = on(kPhotosId);
            f.report.receipts = on(kReceiptsId);
            f.report.signaturePage = on(kSignatureId);
            f.warrantyReminder = on(kReminderId);
            ReportSetupAccept(ctx, f);
            return true;
        });
    // The buttons exist only once SetupDialogFinish has run, so they join the tab list last.
    for (int id : {kAcceptId, kCancelId, kHelpId})
        if (QWidget* b = ControlOf<QWidget>(dialog, id)) order.push_back(b);
    // Links each control to the one before it; the 23 controls of the full form take 22 links.
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    ownerField->setFocus();
    return dialog;
}

void ReportSetupCommand(CommandContext& ctx, QWidget* owner) {
    DialogRun(ReportSetupDialogCreate(ctx, owner));
}
