#include "MainWindowTestSupport.h"

#include "core/Fonts/GNFontFile.h"
#include "core/Files/GNFileRef.h"
#include "core/Sets/GNSetEntryData_Font.h"

#include <QLineEdit>
#include <QSet>
#include <QTest>

namespace {
// The search of a catalog read from its file, as a user starting the program
// finds it: no font of the list is active before anything draws it.
class FontListSearch : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        start();
        const QString folder = temp(QStringLiteral("fonts"));
        // The Type 1 font first: it is the one selected, and so drawn, when
        // the set is shown.
        for (const char *name : {"linux/GnfixTimes-Roman.pfb", "GnfixSans.ttf", "GnfixSerif.otf", "GnfixGreek.ttf",
                                 "GnfixSerifIntl.ttf", "GnfixSansWin.ttf", "linux/GnfixSans.ttc",
                                 "linux/GnfixSerif.otc", "GnfixSans.dfont"})
            mFiles.append(copyFixture(QString::fromLatin1(name), folder));
        makeSet(QStringLiteral("Fonts"), mFiles);
        restartShowing(QStringLiteral("Fonts"));
    }

    // Quits, starts again and shows the set of that name.
    std::shared_ptr<GNSetEntry> restartShowing(const QString &name)
    {
        EXPECT_TRUE(mController->saveSetsToFile());
        restart();
        std::shared_ptr<GNSetEntry> shown;
        for (const auto &set : category(QStringLiteral("User Sets"))->setEntries())
            if (set->setEntryData()->name() == name)
                shown = set;
        EXPECT_TRUE(shown) << name.toStdString();
        if (shown)
            show(shown);
        return shown;
    }

    // Shows the set, as a click in the tree does.
    void show(const std::shared_ptr<GNSetEntry> &set)
    {
        selectInTree(set);
        noteDrawn();
    }

    // Types the text into the main window's search field, key by key.
    void search(const QString &text)
    {
        QLineEdit *field = mController->searchField();
        field->clear();
        QTest::keyClicks(field, text);
        noteDrawn();
    }

    // The font selected is drawn in the faces view.
    void noteDrawn()
    {
        for (const auto &entry : list().selectedEntries())
            mDrawn.insert(fileName(entry));
    }

    static QString fileName(const std::shared_ptr<GNSetEntry> &entry)
    {
        const auto data = std::dynamic_pointer_cast<GNSetEntryData_Font>(entry->setEntryData());
        return data->font()->fontFile()->fileRef()->fileName();
    }

    QStringList listedFiles()
    {
        QStringList files;
        GNFontListModel *model = list().fontListModel();
        for (int row = 0; row < list().model()->rowCount(); ++row)
            files.append(fileName(model->entryAt(list().filter()->mapToSource(list().model()->index(row, 0)).row())));
        return files;
    }

    // The files of the shown set that something but drawing has activated,
    // comma-separated.
    std::string filesActivated()
    {
        QStringList activated;
        GNFontListModel *model = list().fontListModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString name = fileName(model->entryAt(row));
            if (!mDrawn.contains(name) && model->fontAt(row)->isActive())
                activated.append(name);
        }
        return activated.join(QLatin1Char(',')).toStdString();
    }

    // Until the names are in. A search that kept no font selects the first
    // it keeps then, which is drawn.
    void waitForNames()
    {
        namesReadInTime();
        QCoreApplication::processEvents();
        ASSERT_FALSE(list().fontListModel()->isReadingPostScriptNames());
        noteDrawn();
    }

    QStringList mFiles;
    QSet<QString> mDrawn;
};

// The files each search keeps once the PostScript names are in; before,
// those of them it keeps by their shown names.
const struct
{
    const char *text;
    QStringList files;
    QStringList byShownName;
} kSearches[] = {
    // Shown names, in any case.
    {"gnfix s",
     {"GnfixSans.ttf", "GnfixSerif.otf", "GnfixSerifIntl.ttf", "GnfixSansWin.ttf", "GnfixSans.ttc", "GnfixSerif.otc",
      "GnfixSans.dfont"},
     {"GnfixSans.ttf", "GnfixSerif.otf", "GnfixSerifIntl.ttf", "GnfixSansWin.ttf", "GnfixSans.ttc", "GnfixSerif.otc",
      "GnfixSans.dfont"}},
    {"SERIF",
     {"GnfixSerif.otf", "GnfixSerifIntl.ttf", "GnfixSerif.otc"},
     {"GnfixSerif.otf", "GnfixSerifIntl.ttf", "GnfixSerif.otc"}},
    // PostScript names only, but for the Greek font, which shows its
    // PostScript name; the Type 1 font, drawn as the one selected, is known
    // by its name from the start.
    {"regular",
     {"GnfixSans.ttf", "GnfixSerif.otf", "GnfixGreek.ttf", "GnfixSans.ttc", "GnfixSerif.otc", "GnfixSans.dfont"},
     {"GnfixGreek.ttf"}},
    {"SansWin-OBL", {"GnfixSansWin.ttf"}, {}},
    {"-roman", {"GnfixTimes-Roman.pfb"}, {"GnfixTimes-Roman.pfb"}},
    // Neither.
    {"zz", {}, {}},
};
} // namespace

TEST_F(FontListSearch, TypedSearchesKeepTheFontsWhoseNamesHoldTheTextActivatingNoFont)
{
    ASSERT_EQ(filesActivated(), "");
    // Right after each start, before any name is read, every search keeps
    // the fonts its shown names hold (the names read start with the first
    // search); once the names have been read in the background, it keeps
    // those its PostScript names hold too; and the same once the list has
    // been filled anew. The list is never drawn here: only the font selected
    // is drawn, in the views beside it.
    const char *const states[] = {"right after showing", "names read in the background", "list filled anew"};
    for (const char *state : states) {
        SCOPED_TRACE(state);
        if (state == states[1]) {
            restartShowing(QStringLiteral("Fonts"));
            list().fontListModel()->listPainted();
            ASSERT_TRUE(list().fontListModel()->isReadingPostScriptNames());
            waitForNames();
        } else if (state == states[2]) {
            search(QString());
            list().fontListModel()->reload();
        }
        for (const auto &s : kSearches) {
            SCOPED_TRACE(s.text);
            if (state == states[0])
                restartShowing(QStringLiteral("Fonts"));
            search(QString::fromLatin1(s.text));
            EXPECT_EQ(listedFiles(), state == states[0] ? s.byShownName : s.files);
            EXPECT_EQ(filesActivated(), "");
            // The names read in the background keep the others.
            waitForNames();
            EXPECT_EQ(listedFiles(), s.files);
            EXPECT_EQ(filesActivated(), "");
        }
    }
    search(QString());
    EXPECT_EQ(listedFiles().size(), mFiles.size());

    // The same as the names the activated fonts answer give.
    for (const auto &s : kSearches) {
        QStringList expected;
        GNFontListModel *model = list().fontListModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const auto entry = model->entryAt(row);
            const auto font = model->fontAt(row);
            if (GNFontListFilter::matches(entry->setEntryData()->name(), font->postscriptName(0),
                                          QString::fromLatin1(s.text)))
                expected.append(fileName(entry));
        }
        EXPECT_EQ(expected, s.files) << s.text;
    }
}

TEST_F(FontListSearch, ChangingTheSetOrQuittingWhileNamesAreReadIsSafe)
{
    // A set large enough to be still reading when the next set is shown.
    makeSet(QStringLiteral("Many"), manyFontFiles(temp(QStringLiteral("many")), 400));
    const auto large = restartShowing(QStringLiteral("Many"));
    ASSERT_TRUE(large);
    std::shared_ptr<GNSetEntry> fonts;
    for (const auto &set : category(QStringLiteral("User Sets"))->setEntries())
        if (set->setEntryData()->name() == QLatin1String("Fonts"))
            fonts = set;
    ASSERT_TRUE(fonts);

    for (int round = 0; round < 3; ++round) {
        show(large);
        show(fonts);
        search(QStringLiteral("regular"));
        waitForNames();
        EXPECT_EQ(listedFiles(), kSearches[2].files);
        show(large);
        search(QStringLiteral("sans-regular"));
        waitForNames();
        EXPECT_EQ(listedFiles().size(), 200);
        search(QString());
    }
    EXPECT_EQ(filesActivated(), "");
    // Quitting while the large set's names are read.
    show(large);
    list().fontListModel()->reload();
    restart();
}

TEST_F(FontListSearch, Type1FontsAndSuitcasesAreNamedInTheBackgroundWithoutBeingActivated)
{
    // Behind a TrueType font (the one selected, and so drawn): Type 1
    // fonts, one reached through its suitcase, and suitcases of TrueType
    // faces in either fork, each named as activation would name it.
    const QString folder = temp(QStringLiteral("mac"));
    copyFixture(QStringLiteral("type1/GnfixTimRom"), folder);
    const struct
    {
        const char *file;
        const char *postscriptName;
    } fonts[] = {
        {"GnfixSerif.otf", "GnfixSerif-Regular"},     {"type1/GnfixTimes", "GnfixTimes-Roman"},
        {"linux/GnfixBook-Light.pfa", "GnfixBook-Light"}, {"GnfixSansSuit", "GnfixSans-Regular"},
        {"GnfixSans.dfont", "GnfixSans-Regular"},
    };
    QStringList files;
    for (const auto &f : fonts)
        files.append(copyFixture(QString::fromLatin1(f.file), folder));
    makeSet(QStringLiteral("Mac"), files);
    restartShowing(QStringLiteral("Mac"));
    GNFontListModel *model = list().fontListModel();
    ASSERT_EQ(model->rowCount(), int(std::size(fonts)));
    // Before the read: only the font drawn is known by its PostScript name.
    for (int row = 1; row < model->rowCount(); ++row)
        EXPECT_EQ(model->index(row, 0).data(GNFontListModel::PostScriptNameRole).toString(), QString()) << row;
    search(QStringLiteral("-r"));
    EXPECT_EQ(listedFiles(), QStringList{QStringLiteral("GnfixSerif.otf")});
    waitForNames();
    EXPECT_EQ(listedFiles(), (QStringList{QStringLiteral("GnfixSerif.otf"), QStringLiteral("GnfixTimes"),
                                          QStringLiteral("GnfixSansSuit"), QStringLiteral("GnfixSans.dfont")}));
    for (int row = 0; row < model->rowCount(); ++row) {
        SCOPED_TRACE(fonts[row].file);
        EXPECT_EQ(model->index(row, 0).data(GNFontListModel::PostScriptNameRole).toString(),
                  QString::fromLatin1(fonts[row].postscriptName));
        if (row > 0)
            EXPECT_FALSE(model->fontAt(row)->isActive());
    }
    EXPECT_EQ(filesActivated(), "");
}

TEST_F(FontListSearch, AFontShownAfterASearchIsFoundByItsPostScriptNameAtTheNextKeystroke)
{
    // A search before any name is read finds the fonts not yet shown
    // inactive; one the user then shows tells its PostScript name, and the
    // next search keeps it by that name, without waiting for the names read
    // in the background (no event is handled between the keystrokes, so
    // none of them has been taken).
    search(QStringLiteral("gnfix"));
    ASSERT_TRUE(list().fontListModel()->isReadingPostScriptNames());
    const int row = int(listedFiles().indexOf(QStringLiteral("GnfixSansWin.ttf")));
    ASSERT_GE(row, 0);
    GNFontListModel *model = list().fontListModel();
    const int sourceRow = list().filter()->mapToSource(list().model()->index(row, 0)).row();
    ASSERT_FALSE(model->fontAt(sourceRow)->isActive());
    list().selectRow(row);
    noteDrawn();
    ASSERT_TRUE(model->fontAt(sourceRow)->isActive());
    search(QStringLiteral("SansWin-OBL"));
    EXPECT_EQ(listedFiles(), QStringList{QStringLiteral("GnfixSansWin.ttf")});
    waitForNames();
    EXPECT_EQ(listedFiles(), QStringList{QStringLiteral("GnfixSansWin.ttf")});
    EXPECT_EQ(filesActivated(), "");
}
