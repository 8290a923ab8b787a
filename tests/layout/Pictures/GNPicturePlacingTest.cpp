// A picture placed on paper while the document keeps what was placed goes
// into the PDF once, its pixels let go, and prints exactly as the picture
// drawn plainly would: whatever its pixel format (the PDF writer takes
// 32-bit and 1-bit pixels and converts the rest), and placed again on a
// later page without its pixels.

#include "TestSupport.h"
#include "layout/Pictures/GNLayoutPictureReader.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A picture of size pixels in format: bands of colour, half of them see-
// through in part, and a diagonal line.
QImage picture(const QSize &size, QImage::Format format)
{
    QImage drawn(size, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    for (int band = 0; band < 6; ++band)
        painter.fillRect(QRect(0, band * size.height() / 6, size.width(), size.height() / 6 + 1),
                         QColor::fromHsv(band * 60, 220, 200, band % 2 ? 255 : 90));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(QPoint(0, 0), QPoint(size.width(), size.height()));
    painter.end();
    return drawn.convertToFormat(format);
}

// The page of the PDF as pdftoppm draws it, as PPM bytes.
QByteArray drawnPage(const QString &pdf, int page)
{
    const QString base = pdf + QStringLiteral(".page%1").arg(page);
    TestSupport::runTool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"), QString::number(page),
                          QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf, base});
    QFile file(base + QStringLiteral(".ppm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The image objects the PDF holds (masks left out), and how many times
// pages show them.
QSet<int> imageObjects(const QString &pdf, int *shown)
{
    QSet<int> objects;
    *shown = 0;
    const QStringList lines =
        TestSupport::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(2)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.size() > 10 && columns.at(2) == QLatin1String("image")) {
            objects.insert(columns.at(10).toInt());
            ++*shown;
        }
    }
    return objects;
}

} // namespace

TEST(PicturePlacing, APicturePlacedPrintsAsDrawnPlainlyAndPlacedAgainIsTheObjectWritten)
{
    struct Case
    {
        const char *name;
        QImage image;
    };
    const QSize size(300, 200);
    const Case cases[] = {
        {"premultiplied alpha", picture(size, QImage::Format_ARGB32_Premultiplied)},
        {"alpha", picture(size, QImage::Format_ARGB32)},
        {"opaque", picture(size, QImage::Format_RGB32)},
        {"24 bits", picture(size, QImage::Format_RGB888)},
        {"grey", picture(size, QImage::Format_Grayscale8)},
        {"indexed", picture(size, QImage::Format_Indexed8)},
        {"one bit", picture(size, QImage::Format_Mono)},
        // Placed on a thread of its own.
        {"large", picture(QSize(1800, 1200), QImage::Format_ARGB32_Premultiplied)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.image.isNull());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("placed.pdf"));
        const QByteArray key = GNLayoutPictureReader::placedKey("digest", c.image.size());
        {
            QPdfWriter writer(pdf);
            writer.setResolution(72);
            QPainter painter(&writer);
            const GNLayoutPictureReader::PlacedInDocument placing;
            const QRectF target(36, 72, 300, 200);
            // The first page draws the picture as it is; the second places
            // it, the third places it again, pixels not given.
            painter.drawImage(target, c.image);
            writer.newPage();
            EXPECT_FALSE(GNLayoutPictureReader::isPlaced(painter, key));
            GNLayoutPictureReader::placeImage(painter, target, c.image, key);
            writer.newPage();
            EXPECT_TRUE(GNLayoutPictureReader::isPlaced(painter, key));
            GNLayoutPictureReader::placeImage(painter, target, QImage(), key);
        }
        const QByteArray plain = drawnPage(pdf, 1);
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_TRUE(drawnPage(pdf, 2) == plain);
        EXPECT_TRUE(drawnPage(pdf, 3) == plain);
        int shown = 0;
        EXPECT_EQ(imageObjects(pdf, &shown).size(), 2);
        EXPECT_EQ(shown, 3);
    }
}
