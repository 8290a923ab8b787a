#pragma once

#include <QMap>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

// The layouts that ship with the catalog, made with the layout model's own
// writers so they stay readable as the model grows. The build writes them
// into the program's resource folder, where the layout chooser finds them.
class GNShippedLayouts
{
public:
    // US Letter; the catalog prints on its own paper, the layout's size is
    // what the editor shows.
    static constexpr QSizeF kPageSize{612, 792};
    static constexpr int kPageMargin = 36;
    // Every layout numbers its pages on a line this tall at the foot of the
    // printable area, this far below the content.
    static constexpr int kPageNumberHeight = 14;
    static constexpr int kPageNumberGap = 8;

    // A list of every font of the set, in two columns, each name in its
    // own face.
    static QVariantMap fontListLayout();
    // One large name line per face, with its style, one column: a specimen
    // of each face of the fonts printed.
    static QVariantMap specimenLayout();
    // A sheet per face: its name with style and kind, the set's folder,
    // and a large alphabet and pangram in the face.
    static QVariantMap faceSheetLayout();
    // One row per font: the name, then a pangram in the font.
    static QVariantMap sampleListLayout();
    // Two columns of names in framed bands, each with its alphabet.
    static QVariantMap alphabetListLayout();
    // The file names (with the extension) and documents.
    static QMap<QString, QVariantMap> layouts();
    // Writes every layout into folder; false, with a reason, when one could
    // not be written.
    static bool writeAll(const QString &folder, QString *error = nullptr);
};
