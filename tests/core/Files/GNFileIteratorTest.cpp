/*
 * Lists folders and path arrays through the file iterator and checks which references come back,
 * with no filter, with the font filter and with the layout filter. A fixture fills a temporary
 * folder with ordinary files, AppleDouble pairs and links, and its tests compare names or counts
 * against that content. The remaining tests use fixture files to cover input that is no folder,
 * missing paths and the values a file reference caches. The iterator does not keep its filter
 * alive, so each test holds the filter in a local shared pointer for as long as it is needed.
 */
#include "core/Files/GNFileIterator.h"
#include "core/Files/GNFileRef.h"
#include "core/Files/GNFontFileIteratorFilter.h"
#include "core/Files/GNPrinterLayoutFileIteratorFilter.h"
#include "platform/Files/AppleDouble.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Creates an empty file, or empties an existing one. A failed ASSERT returns from this helper
// alone: the caller goes on, though the test is marked as failed.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A set drops order and duplicates, so a name returned twice would go unnoticed here; the tests
// that check sizes cover that.
QSet<QString> names(const GNFileIterator::FileRefList &refs)
{
    QSet<QString> out;
    for (const auto &r : refs)
        out.insert(r->fileName());
    return out;
}

// A folder as an import meets it: fonts with upper- and lower-case
// extensions, a suitcase known only by its type code, AppleDouble
// companions, a hidden font, other files, a sub-folder and a link loop.
class ImportFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        for (const char *name : {"a.ttf", "B.TTF", "c.OTF", "d.dfont", "e.Dfont", ".hidden.ttf", "notes.txt", "Plain",
                                 "f.pfb", "G.PFA", "h.ttc", "i.Otc", "j.afm", "k.pfm", "l.t1"})
            touch(path(name));
        // Known only by its type code, kept in its companion.
        touch(path("Suitcase"));
        ASSERT_TRUE(QFile::copy(TestSupport::fixturePath(QStringLiteral("fonts/._GnfixSansSuit")), path("._Suitcase")));
        // This companion belongs to a font that is also known by its extension. It must neither
        // appear as an item of its own nor keep a.ttf from being found.
        ASSERT_TRUE(QFile::copy(TestSupport::fixturePath(QStringLiteral("fonts/._GnfixSansSuit")), path("._a.ttf")));
        touch(path("Layout.gnly"));
        touch(path("Other.GNLY"));
        ASSERT_TRUE(QDir(mDir.path()).mkpath(QStringLiteral("Sub/Deeper")));
        touch(path("Sub/inside.ttf"));
        // Loop points back at the folder that holds it, and SubLink gives a second way into Sub.
        // Following the first would never end, and following the second would list inside.ttf
        // twice.
        ASSERT_TRUE(QFile::link(mDir.path(), path("Loop")));
        ASSERT_TRUE(QFile::link(path("Sub"), path("SubLink")));
    }

    QString path(const char *name) const { return mDir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir mDir;
};
} // namespace

TEST_F(ImportFolder, FontFilterKeepsFontsAndFoldersWhateverTheCase)
{
    auto filter = std::make_shared<GNFontFileIteratorFilter>();
    GNFileIterator iterator;
    iterator.setFileFilter(filter);
    const auto found = iterator.iterateDirectoryFromPath(mDir.path());
    // Twelve files and the real folder remain. Metrics files, layouts, plain files and both links
    // to folders are left out, while the hidden font stays.
    EXPECT_EQ(names(found), (QSet<QString>{QStringLiteral("a.ttf"), QStringLiteral("B.TTF"), QStringLiteral("c.OTF"),
                                          QStringLiteral("d.dfont"), QStringLiteral("e.Dfont"),
                                          QStringLiteral(".hidden.ttf"), QStringLiteral("Suitcase"),
                                          QStringLiteral("f.pfb"), QStringLiteral("G.PFA"), QStringLiteral("h.ttc"),
                                          QStringLiteral("i.Otc"), QStringLiteral("l.t1"), QStringLiteral("Sub")}));
}

TEST_F(ImportFolder, WalkingTheTreeEndsAndEntersOnlyRealFolders)
{
    auto filter = std::make_shared<GNFontFileIteratorFilter>();
    GNFileIterator iterator;
    iterator.setFileFilter(filter);
    // Walk as the import does: recurse into every folder that comes back.
    QStringList files;
    QStringList pending{mDir.path()};
    int folders = 0;
    while (!pending.isEmpty()) {
        // Stops a walk that follows Loop after a few rounds instead of letting the test hang; a
        // correct walk needs three.
        ASSERT_LT(++folders, 10) << "the walk does not end";
        for (const auto &ref : iterator.iterateDirectoryFromPath(pending.takeFirst())) {
            if (ref->isDirectory())
                pending.append(ref->fullFilePath());
            else
                files.append(QDir(mDir.path()).relativeFilePath(ref->fullFilePath()));
        }
    }
    EXPECT_EQ(folders, 3); // the folder, Sub and Sub/Deeper
    EXPECT_TRUE(files.contains(QStringLiteral("Sub/inside.ttf")));
    // Twelve fonts in the top folder and one in Sub. A larger number would mean that a link had
    // been entered.
    EXPECT_EQ(files.size(), 13);
}

TEST_F(ImportFolder, WithoutAFilterEveryEntryButTheCompanionsComesBack)
{
    GNFileIterator iterator;
    const auto all = iterator.iterateDirectoryFromPath(mDir.path());
    // Fifteen names from the first loop of SetUp, then Suitcase, two layouts, Sub and two links
    // make 21. The two companions are not counted.
    EXPECT_EQ(all.size(), 21);
    for (const auto &ref : all)
        EXPECT_FALSE(AppleDouble::isCompanionName(ref->fileName()));

    // A filter let go by its owner is forgotten, not dangling.
    {
        auto filter = std::make_shared<GNFontFileIteratorFilter>();
        iterator.setFileFilter(filter);
    }
    // The shared pointer went out of scope with the block, so the iterator must hold a weak
    // reference; the listing after it works as if no filter had been set.
    EXPECT_FALSE(iterator.fileFilter());
    EXPECT_EQ(iterator.iterateDirectoryFromPath(mDir.path()).size(), 21);
}

TEST_F(ImportFolder, LayoutFilterKeepsLayoutDocumentsOnly)
{
    GNFileIterator iterator;
    // A null filter is accepted, and a real one can be set after it.
    iterator.setFileFilter(std::shared_ptr<GNFileIteratorFilter>());
    auto filter = std::make_shared<GNPrinterLayoutFileIteratorFilter>();
    iterator.setFileFilter(filter);
    // Other.GNLY is left out, so this filter minds the case of the extension, unlike the font
    // filter. It does not keep folders such as Sub either.
    EXPECT_EQ(names(iterator.iterateDirectoryFromPath(mDir.path())), QSet<QString>{QStringLiteral("Layout.gnly")});
}

TEST(GNFileIterator, ListsNothingForWhatIsNotAFolder)
{
    GNFileIterator iterator;
    // A null reference, an unset one and a path to a regular file each give an empty list.
    EXPECT_TRUE(iterator.iterateDirectory(nullptr).isEmpty());
    EXPECT_TRUE(iterator.iterateDirectory(std::make_shared<GNFileRef>()).isEmpty());
    EXPECT_TRUE(iterator.iterateDirectoryFromPath(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))).isEmpty());
}

TEST(GNFileIterator, ArrayKeepsOrderAndMakesUnsetReferencesForMissingPaths)
{
    const QStringList paths{TestSupport::fixturePath(QStringLiteral("fonts/GnfixSerif.otf")),
                            QStringLiteral("/no/such/file.ttf"),
                            TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf"))};
    GNFileIterator iterator;
    const auto refs = iterator.iterateDirectoryArray(paths);
    // The missing path keeps its place, so the result can be matched with the input by index:
    // refs[1] belongs to paths[1].
    ASSERT_EQ(refs.size(), 3);
    EXPECT_EQ(refs[0]->fileName(), QStringLiteral("GnfixSerif.otf"));
    EXPECT_FALSE(refs[1]->isSet());
    EXPECT_TRUE(refs[1]->fullFilePath().isNull());
    EXPECT_EQ(refs[2]->fileName(), QStringLiteral("GnfixSans.ttf"));

    // An unset reference has no name, so the font filter does not keep it.
    auto filter = std::make_shared<GNFontFileIteratorFilter>();
    // With a filter the result can be shorter than the input, and the indexes move up:
    // GnfixSans.ttf goes from 2 to 1.
    iterator.setFileFilter(filter);
    const auto kept = iterator.iterateDirectoryArray(paths);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1]->fileName(), QStringLiteral("GnfixSans.ttf"));
}

TEST(GNFileRef, CachesPathNameAndExtension)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("noext")));
    GNFileRef ref(dir.filePath(QStringLiteral("noext")));
    EXPECT_EQ(ref.fileExtension(), QString(QLatin1String("")));
    // QString compares null and empty as equal, so the line above cannot tell them apart; this one
    // requires an empty extension that is not null.
    EXPECT_FALSE(ref.fileExtension().isNull());
    EXPECT_EQ(ref.fileName(), QStringLiteral("noext"));
    EXPECT_EQ(ref.fileOSType(), 0u);
    EXPECT_FALSE(ref.isDirectory());

    // A path that names nothing leaves the reference as it was.
    ref.setFromFullFilePath(dir.filePath(QStringLiteral("missing")));
    EXPECT_EQ(ref.fileName(), QStringLiteral("noext"));

    GNFileRef unset;
    EXPECT_TRUE(unset.fullFilePath().isNull());
    // Asked a second time to cover the answer given once the first call may have cached its
    // result.
    EXPECT_TRUE(unset.fullFilePath().isNull());
    EXPECT_TRUE(unset.fileName().isNull());
    EXPECT_EQ(unset.fileExtension(), QString(QLatin1String("")));
    EXPECT_FALSE(unset.isDirectory());

    // Setting a reference to another item forgets what was cached.
    GNFileRef moved(dir.filePath(QStringLiteral("noext")));
    // Reads the name before the reference is changed, so that there is a cached value to forget.
    EXPECT_EQ(moved.fileName(), QStringLiteral("noext"));
    moved.setFromFullFilePath(TestSupport::fixturePath(QStringLiteral("fonts/GnfixSans.ttf")));
    EXPECT_EQ(moved.fileName(), QStringLiteral("GnfixSans.ttf"));
    EXPECT_EQ(moved.fileExtension(), QStringLiteral("ttf"));
}

TEST(GNFontFileIteratorFilter, CollectsTheSuitcaseTags)
{
    GNFontFileIteratorFilter filter;
    EXPECT_EQ(filter.fontFileUTIs().first(), QStringLiteral("com.apple.font-suitcase"));
    // The order counts, and the quotes around FFIL are part of the tag.
    EXPECT_EQ(filter.allowableTypes(), (QStringList{QStringLiteral("suit"), QStringLiteral("'FFIL'"), QStringLiteral("pfb"),
                                                    QStringLiteral("pfa"), QStringLiteral("t1"), QStringLiteral("ttc"),
                                                    QStringLiteral("otc")}));
    // Folder and plain data types give no tags, just like an identifier that is not known at all.
    EXPECT_FALSE(GNFontFileIteratorFilter::fontExtensionAndOSTypesForUTI(QStringLiteral("public.folder")));
    EXPECT_FALSE(GNFontFileIteratorFilter::fontExtensionAndOSTypesForUTI(QStringLiteral("public.data")));
    EXPECT_FALSE(GNFontFileIteratorFilter::fontExtensionAndOSTypesForUTI(QStringLiteral("org.example.none")));
}
