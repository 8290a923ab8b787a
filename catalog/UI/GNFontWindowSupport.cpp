/*
 * Gives font windows their common steps: going from a set entry to its font and from a font to a
 * face, drawing or styling text in that face, and wiring undo into a window. The functions keep no
 * state between calls; they work on what the caller passes, on stored preferences and on the
 * application's font.
 */
#include "catalog/UI/GNFontWindowSupport.h"

#include "core/Fonts/GNFont.h"
#include "core/Misc/GNDrawMultiLineUser.h"
#include "core/Misc/GNTextDrawing.h"
#include "core/Preferences/GNPreferences.h"
#include "core/Sets/GNSetEntry.h"
#include "core/Sets/GNSetEntryData_Font.h"
#include "platform/Fonts/FaceRenderer.h"
#include "platform/Coding/StringTable.h"
#include "platform/Foundation/UndoManager.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace GNFontWindowSupport {

std::shared_ptr<GNFont> fontOfEntry(const std::shared_ptr<GNSetEntry> &entry)
{
    if (!entry)
        return nullptr;
    // The cast gives null for a missing payload and also for one of another kind, so an entry that
    // is not a font entry answers null as well.
    const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(entry->setEntryData());
    return data ? data->font() : nullptr;
}

std::shared_ptr<FaceRenderer> faceOf(GNFont &font, int faceIndex)
{
    if (!font.isActive())
        font.activate();
    return font.faceRenderer(faceIndex);
}

QString textForFont(const QString &text, GNFont &font)
{
    return GNTextDrawing::mappedForEncoding(text, font.fontEncoding());
}

void drawCentredText(QPainter *painter, const QRectF &rect, const QString &text,
                     const std::shared_ptr<GNFont> &font, int faceIndex, int size, const QColor &foreground,
                     const QColor &background)
{
    GNDrawMultiLineUser drawer;
    drawer.setContents(text);
    drawer.setFontSize(size);
    drawer.setGNFont(font, true, faceIndex);
    drawer.setForegroundColor(foreground);
    drawer.setBackgroundColor(background);
    drawer.setTextJustification(2);
    drawer.setVerticalJustification(1);
    drawer.draw(painter, rect);
}

QFont faceQFont(const std::shared_ptr<FaceRenderer> &face, qreal size)
{
    QFont font = QApplication::font();
    if (face) {
        const QRawFont raw = face->printableRawFont(size);
        // Only a face registered under its own family can be named; a face
        // that could not be registered keeps the application's font.
        if (raw.isValid() && raw.familyName().contains(QLatin1String("GNPrint"))) {
            font = QFont(raw.familyName());
            // Without this, Qt would fill in characters the face lacks with glyphs from other
            // fonts.
            font.setStyleStrategy(QFont::NoFontMerging);
        }
    }
    // Qt refuses pixel sizes of zero or less, so the rounded size is held to at least 1: 12.6
    // gives 13, while 0.3 rounds to 0 and becomes 1.
    font.setPixelSize(qMax(1, qRound(size)));
    return font;
}

void registerUndo(UndoManager *manager, QObject *target, const char *actionKey, std::function<void()> call)
{
    if (!manager)
        return;
    // A group of its own, so the step is open while it is named.
    const UndoGroup group(manager);
    // The step can outlive target, so it holds a guarded pointer that turns null when target is
    // destroyed. That lets call use target without a check of its own.
    manager->registerCall(target, [guard = QPointer<QObject>(target), call = std::move(call)]() {
        if (guard)
            call();
    });
    manager->setActionName(StringTable::undoActionName(QString::fromLatin1(actionKey)));
}

// Both actions keep manager as a plain pointer and use it unchecked, so it must not be null and
// must live as long as the actions can be triggered. With no step to take, the keys do nothing.
void installUndoActions(QWidget *window, UndoManager *manager)
{
    auto *undo = new QAction(QObject::tr("Undo"), window);
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(undo, &QAction::triggered, window, [manager] {
        if (manager->canUndo())
            manager->undo();
    });
    auto *redo = new QAction(QObject::tr("Redo"), window);
    redo->setShortcut(QKeySequence::Redo);
    redo->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(redo, &QAction::triggered, window, [manager] {
        if (manager->canRedo())
            manager->redo();
    });
    // The actions sit in no menu, and a shortcut works only once its action has been added to a
    // widget.
    window->addAction(undo);
    window->addAction(redo);
}

QColor colorPreference(const QString &key, const QColor &fallback)
{
    const QColor color = GNPreferences::colorForKey(key);
    return color.isValid() ? color : fallback;
}

QString encodingName(unsigned encoding)
{
    switch (encoding) {
    case GNFont::MacRomanEncoding:
        return QStringLiteral("Western (Mac OS Roman)");
    case GNFont::SymbolEncoding:
        return QStringLiteral("Symbol");
    default:
        return {};
    }
}

} // namespace GNFontWindowSupport
