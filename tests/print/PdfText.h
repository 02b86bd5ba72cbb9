// The text of a PDF file as `pdftotext -layout` reads it back, page by page, for the print
// tests: each page a list of lines without their trailing spaces, the blank lines at the end
// of a page left out.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

using PdfPages = std::vector<QStringList>;

// Trailing spaces aside, and the blank lines that close a page.
inline QStringList PdfPageLines(const QString& page) {
    QStringList lines = page.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype end = line.size();
        while (end > 0 && line[end - 1] == QLatin1Char(' ')) --end;
        line.truncate(end);
    }
    while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

inline QString PdfToText(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of the PDF file at `path`, read back with `pdftotext -layout`: in its fixed-pitch
// mode, with the pitch of the sheet's character grid, so that every character comes back in
// its column (without it, pdftotext guesses the spaces between words from the font size). The
// pitch and the grid's left edge are measured on the first word of the first page, which the
// tests place in the first column; the columns of the paper's left margin are taken off.
// No pages when pdftotext fails.
inline PdfPages PdfTextPages(const QString& path) {
    const QString boxes = PdfToText({QStringLiteral("-bbox"), QStringLiteral("-l"),
                                     QStringLiteral("1"), path, QStringLiteral("-")});
    const QRegularExpressionMatch first =
        QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" "
                                          "xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]+)</word>"))
            .match(boxes);
    if (!first.hasMatch()) return {};
    const double left = first.captured(1).toDouble();
    const double pitch = (first.captured(2).toDouble() - left) / first.captured(3).size();
    const int margin = static_cast<int>(left / pitch + 0.5);
    QStringList pages = PdfToText({QStringLiteral("-layout"), QStringLiteral("-fixed"),
                                   QString::number(pitch, 'f', 6), QStringLiteral("-enc"),
                                   QStringLiteral("UTF-8"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed: the piece after the last is no page.
    if (!pages.isEmpty() && pages.back().isEmpty()) pages.removeLast();
    PdfPages out;
    for (const QString& page : pages) {
        QStringList lines = PdfPageLines(page);
        for (QString& line : lines) line.remove(0, margin);
        out.push_back(lines);
    }
    return out;
}

// The pages a printer makes of a port's text, as the lines the tests expect.
inline PdfPages ExpectedPages(const std::vector<std::vector<std::string>>& pages) {
    PdfPages out;
    for (const auto& page : pages) {
        QStringList lines;
        for (const std::string& line : page) lines << QString::fromStdString(line);
        out.push_back(PdfPageLines(lines.join(QLatin1Char('\n'))));
    }
    return out;
}
