#include "kit/ui/QtWindowSystem.h"

#include "app/ProgramStart.h"
#include "base/Strings.h"
#include "db/Cp437.h"
#include "db/ParallelChunks.h"
#include "kit/ui/DialogRunner.h"
#include "kit/ui/DialogTitleFit.h"
#include "kit/ui/Help.h"
#include "kit/ui/QtPrinting.h"
#include "kit/ui/UserMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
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
#include <QKeyEvent>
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
#include <array>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A question whose Cancel button throws work away: Escape and the close box leave it without
// pressing a button (its answer is Dismissed), so that no key discards by accident.
class DismissableBox : public QMessageBox {
  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Cancel)) {
            done(QDialog::Rejected);
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // A box that is open goes; the button pressed, if any, stays the answer.
        if (isVisible()) done(QDialog::Rejected);
        e->accept();
    }
};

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

namespace {

// The clipboard's character of each byte: its own character, a line feed for the carriage
// return.
const std::array<char16_t, 256>& ClipboardChars() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[b] = Cp437ToUnicode(static_cast<unsigned char>(b));
        t['\r'] = u'\n';
        return t;
    }();
    return table;
}

// Whether the byte at `i` of the text is left out: a line feed after a carriage return.
inline bool ClipboardDropped(const unsigned char* in, size_t i) {
    return in[i] == '\n' && i > 0 && in[i - 1] == '\r';
}

// Converts bytes `from` to `to` of the text into `out`; returns the characters written.
size_t ClipboardPieceConvert(const unsigned char* in, size_t from, size_t to, char16_t* out) {
    const std::array<char16_t, 256>& chars = ClipboardChars();
    size_t n = 0;
    size_t i = from;
    auto one = [&](size_t at) {
        if (!ClipboardDropped(in, at)) out[n++] = chars[in[at]];
    };
#if defined(__SSE2__)
    // Sixteen plain ASCII bytes at a time, their carriage returns made line feeds; a block
    // with a high byte or a line feed goes byte by byte.
    const __m128i zero = _mm_setzero_si128();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i swap = _mm_set1_epi8('\r' ^ '\n');
    for (; i + 16 <= to; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(v) | _mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))) {
            for (size_t k = i; k < i + 16; ++k) one(k);
            continue;
        }
        v = _mm_xor_si128(v, _mm_and_si128(_mm_cmpeq_epi8(v, cr), swap));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n + 8), _mm_unpackhi_epi8(v, zero));
        n += 16;
    }
#endif
    for (; i < to; ++i) one(i);
    return n;
}

} // namespace

QString QtClipboardText(const std::string& cp437) {
    // Each byte to its character, "\r\n" and a lone "\r" to "\n". A long text is converted
    // in pieces on several threads, each written at its place.
    const auto* in = reinterpret_cast<const unsigned char*>(cp437.data());
    const size_t size = cp437.size();
    constexpr size_t kPiece = size_t{1} << 20;
    const size_t pieces = std::max<size_t>(1, (size + kPiece - 1) / kPiece);
    if (pieces == 1) {
        QString text(static_cast<qsizetype>(size), Qt::Uninitialized);
        const size_t n =
            ClipboardPieceConvert(in, 0, size, reinterpret_cast<char16_t*>(text.data()));
        text.truncate(static_cast<qsizetype>(n));
        return text;
    }
    auto pieceEnd = [&](size_t p) { return std::min(size, (p + 1) * kPiece); };
    std::vector<size_t> at(pieces + 1, 0);
    ChunksRun(pieces, ParallelThreads(pieces), [&](size_t p) {
        size_t dropped = 0;
        const void* from = in + p * kPiece;
        const unsigned char* end = in + pieceEnd(p);
        while (
            const void* found = std::memchr(
                from, '\n', static_cast<size_t>(end - static_cast<const unsigned char*>(from)))) {
            const size_t i = static_cast<size_t>(static_cast<const unsigned char*>(found) - in);
            dropped += ClipboardDropped(in, i);
            from = in + i + 1;
        }
        at[p + 1] = pieceEnd(p) - p * kPiece - dropped;
    });
    for (size_t p = 0; p < pieces; ++p) at[p + 1] += at[p];
    QString text(static_cast<qsizetype>(at[pieces]), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    LargePagesAdvise(out, at[pieces] * sizeof(char16_t));
    ChunksRun(pieces, ParallelThreads(pieces),
              [&](size_t p) { ClipboardPieceConvert(in, p * kPiece, pieceEnd(p), out + at[p]); });
    return text;
}

QMessageBox* QtMessageBoxBuild(MessageKind kind, const std::string& caption,
                               const std::string& text, QuestionButtons buttons) {
    QMessageBox* box = kind == MessageKind::Question && buttons == QuestionButtons::EnterCancel
                           ? new DismissableBox
                           : new QMessageBox(nullptr);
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
        // Named so for the desktop; Escape and the close box are taken before it.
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
        if (!clicked) return Answer::Dismissed;
        return box->buttonRole(clicked) == QMessageBox::AcceptRole ? Answer::Enter : Answer::Cancel;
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
    dialog->setFileMode(request.many ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    if (request.chooseFolder) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
    }
    dialog->setLabelText(QFileDialog::Accept, QtTextFrom(request.okText));
    // Patterns match without regard to case, so "*.TAV" also lists "house.tav".
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    const QString initial = QFile::decodeName(request.initialName.c_str());
    // Every dialog starts in a folder of its own request, never where another dialog was
    // left: the folder of the name or pattern when it exists, else the request's folder (the
    // open database's), else the current folder.
    const QString requested = QFile::decodeName(request.folder.c_str());
    const auto startIn = [dialog, requested](const QString& folder) {
        const auto usable = [](const QString& f) { return !f.isEmpty() && QFileInfo(f).isDir(); };
        dialog->setDirectory(usable(folder)      ? folder
                             : usable(requested) ? requested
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
    if (DialogExec(*dialog) == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = QFile::encodeName(dialog->selectedFiles().first()).toStdString();
    return chosen;
}

std::vector<std::string> QtWindowSystem::FileDialogMany(const FileDialogRequest& request) {
    FileDialogRequest many = request;
    many.many = true;
    const std::unique_ptr<QFileDialog> dialog(QtFileDialogBuild(many, frame_));
    std::vector<std::string> chosen;
    if (DialogExec(*dialog) == QDialog::Accepted)
        for (const QString& file : dialog->selectedFiles())
            chosen.push_back(QFile::encodeName(file).toStdString());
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
