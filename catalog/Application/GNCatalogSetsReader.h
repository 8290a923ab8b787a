#pragma once

#include "core/Misc/XMLDocument.h"
#include "core/Sets/GNDetachedSetTree.h"

#include <QList>
#include <QString>
#include <memory>

class GNSetEntry;

// The sets read from a parsed catalog document, made apart from the
// program's registries so that they can be made on any thread (a worker,
// while the main window is built): what the reading met, in document order,
// for the controller to take in on the main thread. A category is read
// whole; a set that cannot be read is left out on its own and noted, a
// category that stops is noted and kept with the sets read before.
class GNCatalogSetsReader
{
public:
    // The document's root, its header and the element that holds the
    // categories (the writer's names too).
    static constexpr char RootElement[] = "GNFontListing";
    static constexpr char HeaderElement[] = "GNDocHeader";
    static constexpr char SetsElement[] = "GNSets";

    struct Step
    {
        enum Kind { Header, Category, Note, Message };
        Kind kind = Note;
        // Header: the document header (its font list settings).
        XMLElement header;
        // Category: a category with its sets, to add to the sets.
        std::shared_ptr<GNSetEntry> category;
        // Note: what was left out (the catalog was read in part); Message:
        // what the making of the sets logged.
        GNDetachedSetTree::Message message;
    };

    // Reads the sets from document, which this reader keeps (the header
    // steps are views into it).
    explicit GNCatalogSetsReader(XMLDocument document);
    GNCatalogSetsReader(GNCatalogSetsReader &&) = default;
    GNCatalogSetsReader &operator=(GNCatalogSetsReader &&) = default;

    const QList<Step> &steps() const { return mSteps; }
    // What the making left for the registries (the files made, the
    // catalog's changed flag); adopt() it on the main thread after the
    // steps are taken in.
    GNDetachedSetTree &tree() { return mTree; }

private:
    void read();
    void readCategory(const XMLElement &category, int dataType, const QString &entryName);
    void note(const QString &what);
    // Moves what the making logged so far into the steps.
    void takeMessages();

    XMLDocument mDocument;
    QList<Step> mSteps;
    GNDetachedSetTree mTree;
};
