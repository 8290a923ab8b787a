#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>

class FaceRenderer;
class GNFont;
class GNSetEntry;
class QPainter;
class QObject;
class QWidget;
class UndoManager;
class QRectF;

// What the font windows share: the font of a set entry, the sample texts as a
// font's encoding needs them, the face as a QFont for editable text, and the
// colour preferences.
namespace GNFontWindowSupport {

// The font of a font entry; null for no entry, no payload or no font.
std::shared_ptr<GNFont> fontOfEntry(const std::shared_ptr<GNSetEntry> &entry);

// The face of the font drawn from its own bytes, the font's file read first
// when it has not been; null for a face the font does not have.
std::shared_ptr<FaceRenderer> faceOf(GNFont &font, int faceIndex);

// The text mapped to the characters a symbol font shows when the font is
// symbol-encoded and the mapping preference is on; else the text itself.
QString textForFont(const QString &text, GNFont &font);

// Draws a block of text centred in the rectangle, in one face of the font at
// a size, as the quick views and the slide show show their alphabet.
void drawCentredText(QPainter *painter, const QRectF &rect, const QString &text,
                     const std::shared_ptr<GNFont> &font, int faceIndex, int size, const QColor &foreground,
                     const QColor &background);

// A QFont that draws exactly the face (its own bytes, registered for this
// program under a family name no other face has), at a pixel size; the
// application's font when the face cannot be registered.
QFont faceQFont(const std::shared_ptr<FaceRenderer> &face, qreal size);

// Registers call as the undo of a change to target (the call is dropped
// when target has gone) under the action name of "UndoStrings"; nothing
// without a manager.
void registerUndo(UndoManager *manager, QObject *target, const char *actionKey, std::function<void()> call);

// Undo and Redo for a window of its own, on the standard keys.
void installUndoActions(QWidget *window, UndoManager *manager);

// A colour preference; the fallback when the preference holds none.
QColor colorPreference(const QString &key, const QColor &fallback);

// "Western (Mac OS Roman)" and "Symbol" for the encodings the catalog gives
// its fonts; empty for any other.
QString encodingName(unsigned encoding);

} // namespace GNFontWindowSupport
