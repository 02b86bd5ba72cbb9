// The insurance report, written whole through its command's save (safe replace, fsync):
// 10,000 records without photos, 1,000 records each with its own photo of 3000 x 2000
// pixels (JPEG files of about 2 MB, made once in /tmp/tavimo-bench-photos/), and 1,000
// records each with four such photos and a one-page PDF receipt (the item's other files are
// hard links to other records' photos, so each is still decoded afresh). Run one at a time to
// see each one's peak memory:
//   /usr/bin/time -v build/bench/insurance_report_bench --benchmark_filter='/10000/0'
//   /usr/bin/time -v build/bench/insurance_report_bench --benchmark_filter='/1000/1'
//   /usr/bin/time -v build/bench/insurance_report_bench --benchmark_filter='/1000/4'
// The "peak_rss_mb" counter is the process's peak resident memory after the run.
#include "BenchData.h"
#include "BenchQtMain.h"

#include "db/DatabaseFile.h"
#include "db/RecordList.h"
#include "print/ui/InsuranceReportCommand.h"
#include "settings/Settings.h"
#include "support/TestDocument.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kPhotoFolder = "/tmp/tavimo-bench-photos";
// The records with four photos and a receipt: their files, hard links into kPhotoFolder.
const char* const kItemFolder = "/tmp/tavimo-bench-items";
constexpr int kPhotoVariants = 8;

// A camera-like picture: gradients, shapes and sensor noise, so that it compresses as a
// real photo does.
QByteArray PhotoJpeg(int variant) {
    QImage image(3000, 2000, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 3000, 2000);
    sky.setColorAt(0, QColor::fromHsv(variant * 40 % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((variant * 40 + 150) % 360, 200, 90));
    p.fillRect(image.rect(), sky);
    QRandomGenerator random(static_cast<quint32>(variant + 1));
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor::fromHsv(random.bounded(360), 180, 200));
        p.drawEllipse(random.bounded(3000), random.bounded(2000), 100 + random.bounded(500),
                      100 + random.bounded(400));
    }
    p.end();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = static_cast<int>(random.bounded(24)) - 12;
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Photo i of the folder: variant i % 8 with its own comment segment, so that every record
// has a file of its own that is decoded afresh.
std::string PhotoName(int i) {
    return "photo-" + std::to_string(i) + ".jpg";
}

void PhotosMake(int n) {
    QDir().mkpath(kPhotoFolder);
    QByteArray variants[kPhotoVariants];
    for (int i = 0; i < n; ++i) {
        const QString path = QString::fromStdString(std::string(kPhotoFolder) + "/" + PhotoName(i));
        if (QFile::exists(path)) continue;
        QByteArray& jpeg = variants[i % kPhotoVariants];
        if (jpeg.isEmpty()) jpeg = PhotoJpeg(i % kPhotoVariants);
        const QByteArray comment = "photo " + QByteArray::number(i);
        QByteArray segment("\xFF\xFE", 2);
        segment.append(static_cast<char>((comment.size() + 2) >> 8));
        segment.append(static_cast<char>((comment.size() + 2) & 0xFF));
        segment.append(comment);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(jpeg.left(2) + segment + jpeg.mid(2)); // after the start-of-image marker
    }
}

// A one-page PDF receipt, written once and linked for every record.
void ReceiptMake(const std::string& path) {
    if (QFile::exists(QString::fromStdString(path))) return;
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setPageSize(QPageSize(QPageSize::A5));
    QPainter p(&pdf);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    for (int line = 0; line < 30; ++line)
        p.drawText(200, 300 + line * 220, QStringLiteral("Item %1 ........ 12.50").arg(line));
}

// Record i's photo and three others, and its receipt, in kItemFolder as hard links.
void ItemFilesMake(int n) {
    const std::string photos = kPhotoFolder;
    const std::string items = kItemFolder;
    QDir().mkpath(kItemFolder);
    const std::string receipt = photos + "/receipt.pdf";
    ReceiptMake(receipt);
    for (int i = 0; i < n; ++i) {
        const std::string stem = items + "/photo-" + std::to_string(i);
        link((photos + "/" + PhotoName(i)).c_str(), (stem + ".jpg").c_str());
        for (int k = 2; k <= 4; ++k) {
            const std::string other = photos + "/" + PhotoName((i + k * 97) % n);
            link(other.c_str(), (stem + "-" + std::to_string(k) + ".jpg").c_str());
        }
        link(receipt.c_str(), (stem + "-receipt.pdf").c_str());
    }
}

double PeakRssMb() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// state.range(0) records; state.range(1): 1 gives each its own photo, 4 four photos and a
// receipt.
void BM_InsuranceReport(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool photos = state.range(1) != 0;
    if (photos) PhotosMake(n);
    if (state.range(1) == 4) ItemFilesMake(n);
    TestDocument t;
    Settings& s = t.doc.settings;
    const std::string text = BenchDatabaseText(n);
    t.doc.anchor = DatabaseParse(text.data(), text.size(), s.SortKeys);
    t.doc.currentFileName = "/tmp/tavimo-bench-report.tav";
    std::strcpy(s.MediaDirectory, state.range(1) == 4 ? kItemFolder : kPhotoFolder);
    int i = 0;
    for (InventoryRecord* r = ListFirst(t.doc.anchor); r; r = r->next, ++i)
        RecordFieldSet(r, kFieldPhoto, photos ? PhotoName(i).c_str() : "");
    const std::string out = "/tmp/tavimo-bench-report.pdf";
    for (auto _ : state)
        if (!InsuranceReportSave(t.ctx, out, nullptr))
            state.SkipWithError("the report was not written");
    struct stat st {};
    stat(out.c_str(), &st);
    state.counters["pdf_mb"] = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

} // namespace

BENCHMARK(BM_InsuranceReport)
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({1000, 4})
    ->Args({1000, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char** argv) {
    return BenchQtMain(argc, argv);
}
