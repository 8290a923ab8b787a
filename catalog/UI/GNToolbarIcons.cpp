/*
 * Draws the toolbar pictures with QPainter calls instead of loading image files.
 * GNToolbarIcons::icon checks the name and wraps it in a DrawnIconEngine, which keeps nothing but
 * that name and repaints whenever Qt asks for a size or mode. The engine maps the target rectangle
 * onto a 32 by 32 box and hands over to draw, which picks the picture by comparing names. A new
 * picture therefore needs both a branch in draw and an entry in the list in icon.
 */
#include "GNToolbarIcons.h"

#include "platform/Fonts/FontResolver.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
const QColor kInk(58, 74, 98);
const QColor kAccent(44, 120, 208);
const QColor kPaper(250, 250, 252);

// Sizes follow r: with r = 6 the stroke is 2.1 wide and each arm reaches 3 from the centre, about
// 4 with its round cap, so the cross stays inside the disc. The painter is left with a white pen
// and green brush, so callers draw the badge last.
void drawPlus(QPainter &p, QPointF centre, qreal r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(46, 160, 67));
    p.drawEllipse(centre, r, r);
    p.setPen(QPen(Qt::white, r * 0.35, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(-r * 0.5, 0), centre + QPointF(r * 0.5, 0));
    p.drawLine(centre + QPointF(0, -r * 0.5), centre + QPointF(0, r * 0.5));
}

// Draws the named picture into a 32 by 32 box.
void draw(QPainter &p, const QString &name, bool disabled)
{
    p.setRenderHint(QPainter::Antialiasing);
    // Opacity applies to each drawing call separately, so overlapping shapes show through one
    // another in the disabled picture.
    if (disabled)
        p.setOpacity(0.35);
    const QPen ink(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (name == QLatin1String("NewSetItem") || name == QLatin1String("newSetAction")) {
        QPainterPath folder;
        folder.moveTo(3, 9);
        folder.lineTo(12, 9);
        folder.lineTo(14, 12);
        folder.lineTo(27, 12);
        folder.lineTo(27, 26);
        folder.lineTo(3, 26);
        folder.closeSubpath();
        p.setPen(ink);
        p.setBrush(QColor(120, 170, 230));
        p.drawPath(folder);
        drawPlus(p, QPointF(25, 24), 6);
    } else if (name == QLatin1String("AddFontItem")) {
        p.setPen(ink);
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(4, 3, 20, 25), 2, 2);
        // The serif face fontconfig chooses, named as a family: a generic
        // name would have Qt sort every face on the system to resolve it,
        // at the window's first paint.
        static const QString serif = [] {
            // Runs once, at the first drawing of this picture; later paints reuse the stored
            // family.
            const QString family = FontResolver::bestMatchFamily(QStringLiteral("serif:bold"));
            return family.isEmpty() ? QStringLiteral("Serif") : family;
        }();
        QFont font(serif);
        // A pixel size is measured in the units of the 32 box, so the letter scales with the
        // painter; a point size would also depend on the device's resolution.
        font.setPixelSize(18);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRectF(4, 4, 20, 23), Qt::AlignCenter, QStringLiteral("A"));
        drawPlus(p, QPointF(25, 24), 6);
    } else if (name == QLatin1String("PrintItem")) {
        p.setPen(ink);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 3, 14, 9));
        p.setBrush(QColor(150, 160, 176));
        p.drawRoundedRect(QRectF(3, 11, 26, 12), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 18, 14, 11));
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(12, 22), QPointF(20, 22));
        p.drawLine(QPointF(12, 25), QPointF(20, 25));
    } else if (name == QLatin1String("SlideShowItem")) {
        p.setPen(ink);
        p.setBrush(QColor(60, 64, 72));
        p.drawRoundedRect(QRectF(3, 6, 26, 19), 2, 2);
        QPainterPath play;
        play.moveTo(13, 11);
        play.lineTo(21, 15.5);
        play.lineTo(13, 20);
        play.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(play);
    } else if (name == QLatin1String("QuickViewItem")) {
        QPainterPath eye;
        // A quadratic curve reaches halfway to its control point: from y 16 towards 3 it peaks at
        // 9.5, and the lower lid mirrors it at 22.5, leaving room for the iris from 11 to 21.
        eye.moveTo(3, 16);
        eye.quadTo(16, 3, 29, 16);
        eye.quadTo(16, 29, 3, 16);
        p.setPen(ink);
        p.setBrush(kPaper);
        p.drawPath(eye);
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(16, 16), 5, 5);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 16), 2, 2);
    } else if (name == QLatin1String("AutoscrollItem")) {
        p.setPen(ink);
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(5, 3, 16, 26), 2, 2);
        p.setPen(QPen(kInk, 1));
        for (int y = 8; y <= 24; y += 4)
            p.drawLine(QPointF(8, y), QPointF(18, y));
        QPainterPath arrow;
        arrow.moveTo(22, 18);
        arrow.lineTo(30, 18);
        arrow.lineTo(26, 26);
        arrow.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // The shaft is centred on x 26, where the arrowhead has its tip, and ends at y 19, one
        // unit into the head, so no gap shows between them.
        p.drawRect(QRectF(24.5, 8, 3, 11));
        p.drawPath(arrow);
    } else if (name == QLatin1String("setDetails")) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(16, 16), 11, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 10), 2, 2);
        p.drawRoundedRect(QRectF(14.5, 14, 3, 10), 1, 1);
    }
}

class DrawnIconEngine : public QIconEngine
{
public:
    explicit DrawnIconEngine(QString name) : mName(std::move(name)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // draw changes the pen, brush, font, opacity and render hints and does not put them back;
        // the caller's painter gets its state again from restore.
        painter->save();
        painter->translate(rect.topLeft());
        // Width and height scale separately, so a rectangle that is not square stretches the
        // picture: 48 by 24 gives factors 1.5 and 0.75.
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        draw(*painter, mName, mode == QIcon::Disabled);
        painter->restore();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, and the pictures do not cover the whole box.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine *clone() const override { return new DrawnIconEngine(mName); }

private:
    QString mName;
};
} // namespace

QIcon GNToolbarIcons::icon(const QString &name)
{
    static const QStringList known{QStringLiteral("NewSetItem"),    QStringLiteral("AddFontItem"),
                                   QStringLiteral("PrintItem"),     QStringLiteral("SlideShowItem"),
                                   QStringLiteral("QuickViewItem"), QStringLiteral("AutoscrollItem"),
                                   QStringLiteral("newSetAction"),  QStringLiteral("setDetails")};
    // Checked here because draw paints nothing for a name it does not match, which would give a
    // blank icon that is not null.
    if (!known.contains(name))
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new DrawnIconEngine(name));
}
