#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <memory>

class GNFontFile;

// What making set nodes and fonts would tell the program's registries, kept
// instead while a set tree is built apart from them: on a worker thread, as
// the catalog file is read while the main window is built. While one is
// current on a thread (inside build()), the nodes and fonts made there mark
// no change in the sets manager, the font files made there are held here
// rather than in the files registry, and what the making logs is kept here
// in order. adopt(), on the thread that owns the registries, passes all of
// it on as making the nodes there would have: the log written, the files
// registered, the catalog marked changed.
class GNDetachedSetTree
{
public:
    struct Message
    {
        QtMsgType type = QtInfoMsg;
        QString text;
    };

    GNDetachedSetTree() = default;
    GNDetachedSetTree(GNDetachedSetTree &&) = default;
    GNDetachedSetTree &operator=(GNDetachedSetTree &&) = default;
    GNDetachedSetTree(const GNDetachedSetTree &) = delete;
    GNDetachedSetTree &operator=(const GNDetachedSetTree &) = delete;

    // Runs make with this tree current on the calling thread (the one
    // current before, if any, is current again afterwards, also when make
    // throws).
    template<class Make>
    void build(Make &&make)
    {
        const Current current(this);
        make();
    }

    // The catalog changed: marks it so in the sets manager, or in the tree
    // being built on this thread.
    static void noteChange();
    // A font file was made: registers it, or holds it in the tree being
    // built on this thread.
    static void noteFontFile(const std::shared_ptr<GNFontFile> &file);
    // Logs text, or keeps it in the tree being built on this thread.
    static void log(QtMsgType type, const QString &text);

    // What was logged while building, in order, taken out of the tree (to
    // write it among other messages of one's own).
    QList<Message> takeMessages();
    const QList<std::shared_ptr<GNFontFile>> &fontFiles() const { return mFontFiles; }
    bool changed() const { return mChanged; }

    // Writes what is still kept of the log, registers the files held and
    // marks the catalog changed when the building changed it. Once: the
    // tree holds nothing afterwards.
    void adopt();
    // Passes what the tree holds to the tree being built on this thread, in
    // the order it was told, or adopts it when none is. Once, as adopt().
    void passOn();

    static void write(const Message &message);

private:
    class Current
    {
    public:
        explicit Current(GNDetachedSetTree *tree);
        ~Current();
        Current(const Current &) = delete;
        Current &operator=(const Current &) = delete;

    private:
        GNDetachedSetTree *mPrevious;
    };

    QList<std::shared_ptr<GNFontFile>> mFontFiles;
    QList<Message> mMessages;
    bool mChanged = false;
};
