#pragma once

#include "catalog/UI/GNSampleTextView.h"

#include <memory>

class GNSetEntry;

// A quick view: the alphabet text of the preferences, centred, in one face of
// a font entry's font, at its own size and colours.
class GNQuickview : public GNSampleTextView
{
    Q_OBJECT
public:
    explicit GNQuickview(QWidget *parent = nullptr);

    std::shared_ptr<GNSetEntry> setEntry() const { return mSetEntry.lock(); }
    void setSetEntry(const std::shared_ptr<GNSetEntry> &entry);
    int faceIndex() const { return mFaceIndex; }
    // Undoable like the size and colours.
    void setFaceIndex(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::weak_ptr<GNSetEntry> mSetEntry;
    int mFaceIndex = 0;
};
