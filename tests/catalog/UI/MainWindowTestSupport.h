#pragma once

// What the tests of the main window share: the controller's fixture, and
// sets of fixture fonts made as an import makes them.

#include "../Application/AppTestSupport.h"

#include "catalog/UI/GNFontListFilter.h"
#include "catalog/UI/GNFontListModel.h"
#include "catalog/UI/GNFontListNameDelegate.h"
#include "catalog/UI/GNFontListTable.h"
#include "catalog/UI/GNSetTreeModel.h"
#include "catalog/UI/GNSourceListView.h"
#include "core/Fonts/GNFont.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWidget>

class MainWindowTest : public AppControllerTest
{
protected:
    // The single-face fixtures, under names of their own.
    QStringList fontFiles(const QString &folder)
    {
        return {copyFixture(QStringLiteral("GnfixSans.ttf"), folder),
                copyFixture(QStringLiteral("GnfixSerif.otf"), folder),
                copyFixture(QStringLiteral("GnfixSans.dfont"), folder)};
    }

    // count copies of the sans and serif fixtures in turn, "f000.otf",
    // "f001.ttf" and on.
    QStringList manyFontFiles(const QString &folder, int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files.append(copyFixture(i % 2 ? QStringLiteral("GnfixSans.ttf") : QStringLiteral("GnfixSerif.otf"), folder,
                                     QStringLiteral("f%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(i % 2 ? "ttf" : "otf")));
        return files;
    }

    // A set under "User Sets" holding the files, as a folder import makes it.
    std::shared_ptr<GNSetEntry> makeSet(const QString &name, const QStringList &files)
    {
        const auto userSets = category(QStringLiteral("User Sets"));
        auto set = mController->createParentSetEntryForPath(temp(name), userSets);
        userSets->addSetEntry(set);
        mController->addFontsToSetEntry(files, set, true, nullptr);
        mController->reloadTablesData();
        return set;
    }

    GNSourceListView &tree() { return *mController->setsTable(); }
    GNSetTreeModel &treeModel() { return *mController->setTreeModel(); }
    GNFontListTable &list() { return *mController->fontListTable(); }
    // Until the list's PostScript names have been read in the background,
    // or a ceiling only a hang reaches: whether they were.
    bool namesReadInTime()
    {
        return QTest::qWaitFor([this] { return !list().fontListModel()->isReadingPostScriptNames(); },
                               TestSupport::kHangMsecs);
    }

    GNFontListNameDelegate &nameDelegate()
    {
        return *static_cast<GNFontListNameDelegate *>(list().itemDelegateForColumn(GNFontListModel::NameColumn));
    }

    // Paints the list's rows until each shows its name drawn by the
    // workers (the rows painted again as they grow for the faces drawn), or
    // a ceiling only a hang reaches: whether they all do.
    bool rowsDrawn()
    {
        GNFontListNameRenderer *renderer = nameDelegate().renderer();
        for (int round = 0; round < 100; ++round) {
            QCoreApplication::processEvents();
            list().viewport()->repaint();
            if (renderer->isIdle())
                return true;
            QSignalSpy idle(renderer, &GNFontListNameRenderer::idle);
            if (!idle.wait(TestSupport::kHangMsecs))
                return false;
        }
        return false;
    }

    // The names of the fonts the list shows, top to bottom.
    QStringList listedNames()
    {
        QStringList names;
        QAbstractItemModel *model = list().model();
        for (int row = 0; row < model->rowCount(); ++row)
            names.append(model->index(row, 0).data(GNFontListModel::SearchNameRole).toString());
        return names;
    }

    // Selects the set by the tree, as a click does.
    void selectInTree(const std::shared_ptr<GNSetEntry> &set)
    {
        const QModelIndex index = treeModel().indexForEntry(set);
        ASSERT_TRUE(index.isValid());
        tree().selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // The controllers of the windows on screen that own one of the kind.
    template <class Controller>
    static QList<Controller *> shownControllers()
    {
        QList<Controller *> controllers;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                if (auto *controller = window->findChild<Controller *>(QString(), Qt::FindDirectChildrenOnly))
                    controllers.append(controller);
        return controllers;
    }

    static QMimeData *uriList(const QStringList &paths)
    {
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data->setUrls(urls);
        return data;
    }
};
