#include "app/ui/QtWindowSystem.h"

#include "app/ProgramStart.h"
#include "app/Strings.h"
#include "app/ui/DialogRunner.h"
#include "app/ui/DialogTitleFit.h"
#include "app/ui/Help.h"
#include "app/ui/QtPrinting.h"
#include "app/ui/UserMessages.h"
#include "db/Cp437.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpacerItem>
#include <QSplitter>
#include <QStringDecoder>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {

bool IsPattern(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// A short text would leave the box narrower than its caption, which the frame then cuts
// ("Tav…o/2"): a row as wide as the caption needs keeps it whole.
QMessageBox* CaptionFit(QMessageBox* box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(
            new QSpacerItem(DialogTitleWidth(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void RunMessage(MessageKind kind, const std::string& text) {
    const std::unique_ptr<QMessageBox> box(QtMessageBoxBuild(kind, kStrProductName, text));
    box->exec();
}

} // namespace

QString QtTextFrom(const std::string& text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError()) return decoded;
    return QString::fromStdString(Cp437ToUtf8(text));
}

QString QtClipboardText(const std::string& cp437) {
    // One pass: each byte to its character, "\r\n" and a lone "\r" to "\n".
    QString text(static_cast<qsizetype>(cp437.size()), Qt::Uninitialized);
    QChar* out = text.data();
    qsizetype n = 0;
    const size_t size = cp437.size();
    for (size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(cp437[i]);
        if (byte == '\r') {
            if (i + 1 < size && cp437[i + 1] == '\n') ++i;
            out[n++] = QLatin1Char('\n');
        } else {
            out[n++] = QChar(Cp437ToUnicode(byte));
        }
    }
    text.truncate(n);
    return text;
}

QMessageBox* QtMessageBoxBuild(MessageKind kind, const std::string& caption,
                               const std::string& text, QuestionButtons buttons) {
    auto* box = new QMessageBox(nullptr);
    // Movable and closable only: a window manager would otherwise give the box minimise
    // and maximise buttons too.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    box->setWindowModality(Qt::ApplicationModal);
    // A box without a caption of its own says "Tavimo/2" like every other box, rather than
    // the binary's name that the window system would put there.
    box->setWindowTitle(QtTextFrom(caption.empty() ? std::string(kStrProductName) : caption));
    box->setText(QtTextFrom(text));
    box->setTextFormat(Qt::PlainText);
    switch (kind) {
    case MessageKind::Information:
        box->setObjectName(QStringLiteral("InfoMessage"));
        box->setIcon(QMessageBox::Information);
        box->setStandardButtons(QMessageBox::Ok);
        return CaptionFit(box);
    case MessageKind::Warning:
        box->setObjectName(QStringLiteral("WarningMessage"));
        box->setIcon(QMessageBox::Warning);
        box->setStandardButtons(QMessageBox::Ok);
        return CaptionFit(box);
    case MessageKind::Question:
        break;
    }
    box->setObjectName(QStringLiteral("Question"));
    box->setIcon(QMessageBox::Question);
    switch (buttons) {
    case QuestionButtons::EnterCancel: {
        QPushButton* enter = box->addButton(QStringLiteral("Enter"), QMessageBox::AcceptRole);
        enter->setObjectName(QStringLiteral("Enter"));
        box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(enter);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    case QuestionButtons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::No);
        break;
    case QuestionButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    return CaptionFit(box);
}

Answer QtMessageBoxAnswer(QMessageBox* box, QuestionButtons buttons) {
    QAbstractButton* clicked = box->clickedButton();
    const QMessageBox::StandardButton standard =
        clicked ? box->standardButton(clicked) : QMessageBox::NoButton;
    switch (buttons) {
    case QuestionButtons::EnterCancel:
        return clicked && box->buttonRole(clicked) == QMessageBox::AcceptRole ? Answer::Enter
                                                                              : Answer::Cancel;
    case QuestionButtons::YesNo:
        return standard == QMessageBox::Yes ? Answer::Yes : Answer::No;
    case QuestionButtons::YesNoCancel:
        if (standard == QMessageBox::Yes) return Answer::Yes;
        if (standard == QMessageBox::No) return Answer::No;
        return Answer::Cancel;
    }
    return Answer::Cancel;
}

QFileDialog* QtFileDialogBuild(const FileDialogRequest& request, QWidget* owner) {
    auto* dialog = new QFileDialog(owner);
    dialog->setObjectName(request.save ? QStringLiteral("SaveAsDialog")
                                       : QStringLiteral("OpenDialog"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The program asks "FIle Exists, Overwrite?" itself.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setWindowTitle(QtTextFrom(request.title));
    dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name may be typed; a missing file is reported by the command that opens it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setLabelText(QFileDialog::Accept, QtTextFrom(request.okText));
    // Patterns match without regard to case, so "*.TAV" also lists "house.tav".
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    const QString initial = QFile::decodeName(request.initialName.c_str());
    // Every dialog starts in a folder of its own request, never where another dialog was
    // left: the folder of the name or pattern when it exists, else the current folder.
    const auto startIn = [dialog](const QString& folder) {
        dialog->setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder
                                                                            : QDir::currentPath());
    };
    if (IsPattern(request.initialName)) {
        // A pattern after a folder ("/pics/*.*") opens that folder with the pattern.
        const int slash = initial.lastIndexOf(QLatin1Char('/'));
        startIn(slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : initial.left(slash));
        dialog->setNameFilter(initial.mid(slash + 1));
    } else if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        startIn(info.absolutePath());
        dialog->selectFile(info.fileName());
    } else {
        startIn(QString());
    }
    // The Help button and F1 show the same panel.
    const int panel = request.helpPanel;
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        box->addButton(QDialogButtonBox::Help);
        QObject::connect(box, &QDialogButtonBox::helpRequested, dialog,
                         [panel] { HelpPanelShowNow(panel); });
    }
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), dialog);
    QObject::connect(f1, &QShortcut::activated, dialog, [panel] { HelpPanelShowNow(panel); });
    // Roomy enough that the size, type and date columns are not cut, and centred over the
    // owner but kept on its screen.
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size(std::min(780, area.width()), std::min(500, area.height()));
    dialog->resize(size);
    const QPoint centre =
        owner && owner->isVisible() ? owner->frameGeometry().center() : area.center();
    QRect place(QPoint(0, 0), size);
    place.moveCenter(centre);
    place.moveLeft(std::clamp(place.left(), area.left(), area.right() + 1 - size.width()));
    place.moveTop(std::clamp(place.top(), area.top(), area.bottom() + 1 - size.height()));
    dialog->move(place.topLeft());
    // The file list gives the name the spare width and the other columns what they need;
    // the places list is wide enough for its names.
    if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c)
            header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    }
    if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({150, size.width() - 150});
    return dialog;
}

void QtWindowSystem::SetWindows(QWidget* frame, QWidget* client) {
    frame_ = frame;
    client_ = client;
}

void QtWindowSystem::InfoMessage(const std::string& text) {
    RunMessage(MessageKind::Information, text);
}

void QtWindowSystem::WarningMessage(const std::string& text) {
    RunMessage(MessageKind::Warning, text);
}

Answer QtWindowSystem::Question(const std::string& caption, const std::string& text,
                                QuestionButtons buttons) {
    const std::unique_ptr<QMessageBox> box(
        QtMessageBoxBuild(MessageKind::Question, caption, text, buttons));
    box->exec();
    return QtMessageBoxAnswer(box.get(), buttons);
}

std::optional<std::string> QtWindowSystem::FileDialog(const FileDialogRequest& request) {
    const std::unique_ptr<QFileDialog> dialog(QtFileDialogBuild(request, frame_));
    std::optional<std::string> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = QFile::encodeName(dialog->selectedFiles().first()).toStdString();
    return chosen;
}

void QtWindowSystem::ClipboardSetText(const std::string& text) {
    QGuiApplication::clipboard()->setText(QtClipboardText(text));
}

void QtWindowSystem::WaitPointer(bool wait) {
    // The pointer is either the wait pointer or the arrow; repeated requests do not stack.
    if (wait == waiting_) return;
    waiting_ = wait;
    if (wait)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

int QtWindowSystem::ProgramStart(const std::string& program, const std::string& argument) {
    return ProgramSpawn(program, argument);
}

void QtWindowSystem::HelpPanelShow(int panel) {
    HelpPanelShowNow(panel);
}

void QtWindowSystem::PostRefill() {
    if (client_) QCoreApplication::postEvent(client_, new QEvent(UM_REFILL));
}

void QtWindowSystem::TitleSet(const std::string& title) {
    if (frame_) frame_->setWindowTitle(QtTextFrom(title));
}

std::optional<PrintChoice> QtWindowSystem::PrintDialog(const PrintDialogRequest& request) {
    std::unique_ptr<QPrintDialog> dialog(QtPrintDialogBuild(request, frame_));
    if (DialogExec(*dialog) != QDialog::Accepted) return std::nullopt;
    return QtPrintChoice(DesktopPrinter());
}

std::unique_ptr<PageTarget> QtWindowSystem::PageTargetOpen(const PrintChoice&) {
    return QtPageTargetOpen(DesktopPrinter());
}

std::unique_ptr<ProgressMonitor> QtWindowSystem::ProgressOpen(const std::string& text, int steps) {
    return QtProgressOpen(text, steps, frame_);
}

void QtWindowSystem::PlacementSourceSet(
    std::function<void(int placement[kPlacementCount])> source) {
    placementSource_ = std::move(source);
}

bool QtWindowSystem::WindowPlacement(int placement[kPlacementCount]) {
    if (!placementSource_) return false;
    placementSource_(placement);
    return true;
}
