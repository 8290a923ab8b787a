#pragma once

// Helpers for the tests of text drawing: pictures drawn offscreen, where the
// ink landed, and PDFs checked with poppler's tools.
#include "TestSupport.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace TextTestSupport {

inline QImage render(QSize size, const std::function<void(QPainter &)> &draw, QColor fill = Qt::white)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

inline bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

// The smallest rectangle holding every pixel that passes the test (an empty
// rectangle when none does).
inline QRect inkBox(const QImage &image, const std::function<bool(QRgb)> &test = isInk)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (test(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline int countPixels(const QImage &image, const std::function<bool(QRgb)> &test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += test(line[x]) ? 1 : 0;
    }
    return count;
}

// A one-page PDF whose painter units are points.
inline void writePdf(const QString &path, const std::function<void(QPainter &)> &draw)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    draw(painter);
    painter.end();
}

// The embedded fonts' names as pdffonts lists them, without a subset tag.
inline QStringList pdfFontNames(const QString &path)
{
    const QString out = TestSupport::runTool(QStringLiteral("pdffonts"), {path});
    QStringList names;
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QString name = lines[i].section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        name.remove(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")));
        names.append(name);
    }
    return names;
}

inline QString pdfText(const QString &path)
{
    return TestSupport::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

} // namespace TextTestSupport
