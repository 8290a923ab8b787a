#pragma once

#include "editor/Panes/PW_FieldInspector.h"

#include <memory>

class GNPrintPagewrightImage;
class QLabel;
namespace Ui {
class PW_ImageInspector;
}

// The picture's pane: the file (chosen in the open panel), whether only a
// reference to it is stored, the scaling method and percentages, mirroring
// and rotation. The file name shown is that of the field's file (or of the
// file last chosen here), with why its picture is not shown, when it is not.
class PW_ImageInspector : public PW_FieldInspector
{
    Q_OBJECT
public:
    // The pane of the run, made (and its interface loaded) at the first call.
    static PW_ImageInspector &sharedInstance();
    ~PW_ImageInspector() override;

    void updateInspectorUI() override;

    // Asks for a picture file and gives it to the inspected picture. A PDF
    // picture whose check takes a helper is read once checked, and a raster
    // picture (refused at once when its header declares too many pixels)
    // once decoded on a worker thread, the window answering meanwhile
    // (GNPrintPagewrightDocument::readPicturesLaterWhile): the field shows
    // "Reading NAME…" till then, and the picture comes with the frame
    // fitted as one undo step, as it would have at once. Undoing the choice
    // meanwhile ends the reading and leaves the field as it was; another
    // choice for the field takes its place.
    void chooseImageAction();

private:
    PW_ImageInspector();
    // Gives field the picture of path (recorded: the file
    // GNChosenPictureFiles recorded for it), now or once its PDF is checked
    // or its pixels decoded.
    static void givePicture(const std::shared_ptr<GNPrintPagewrightImage> &field, const QString &path,
                            const QString &recorded);
    // The picture given, once read: shown again if the pane shows field.
    static void showGiven(const std::shared_ptr<GNPrintPagewrightImage> &field);
    // Why the picture is not shown (not found, not a picture, outside the
    // layout's folder); empty when it is.
    void showProblem(const GNPrintPagewrightImage &image);

    std::unique_ptr<Ui::PW_ImageInspector> mUi;
    QLabel *mProblemLabel = nullptr;
};
