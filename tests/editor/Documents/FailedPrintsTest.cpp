// A print or an export that an exception stops while the layout is drawn
// (memory run out, a library's error): it ends with its reason told, the
// file that was there is left as it was, nothing else is written, and the
// editor prints and exports again.

#include "DocumentWindowFixture.h"
#include "PrintPanelAnswerer.h"
#include "TestSupport.h"
#include "UnforeseenFailures.h"

#include "layout/Fields/GNPrintPagewrightRectangle.h"
#include "layout/Layers/GNPrinterLayoutLayoutLayer.h"
#include "platform/Foundation/LongWork.h"

#include <QAction>
#include <QDir>
#include <gtest/gtest.h>
#include <utility>

namespace {

class FailedPrints : public DocumentWindowFixture
{
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        auto frame = GNPrinterLayoutField::make<GNPrintPagewrightRectangle>();
        frame->setBounds(QRectF(72, 72, 216, 144));
        mDocument->undoManager()->disableUndoRegistration();
        mDocument->currentLayoutLayer()->insertLayoutField(frame, 0);
        mDocument->undoManager()->enableUndoRegistration();
        mDocument->markSaved();
    }

    // Triggers the menu action, its print panel (if it comes) answered
    // with file.
    void run(const char *action, const QString &file)
    {
        const PrintPanelAnswerer answer(file);
        mWindow->action(action)->trigger();
    }
};

} // namespace

TEST_F(FailedPrints, AnExceptionWhileTheLayoutIsDrawnEndsThePrintOrExportWithItsReason)
{
    struct Action
    {
        const char *action;
        QString file;
        // Asked for through the seam: the save panel of an export.
        bool savePanel;
        QString failed;
        QString stopped;
    };
    const Action actions[] = {
        {"actionPrint", path(QStringLiteral("printed.pdf")), false, QStringLiteral("The layout could not be printed."),
         QStringLiteral("The print stopped: ")},
        {"actionExportPDF", path(QStringLiteral("exported.pdf")), true,
         QStringLiteral("The layout could not be exported"), QStringLiteral("The export stopped: ")},
        {"actionExportTIFF", path(QStringLiteral("exported.tiff")), true,
         QStringLiteral("The layout could not be exported"), QStringLiteral("The export stopped: ")},
    };
    const QByteArray older("an earlier print");
    for (const Action &a : actions)
        TestSupport::writeFile(a.file, older);
    const QStringList before = QDir(mTemp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);

    for (const Action &a : actions) {
        SCOPED_TRACE(a.action);
        for (const UnforeseenFailure &f : unforeseenFailures()) {
            SCOPED_TRACE(f.name);
            // The first step of the drawing fails.
            bool failed = false;
            const LongWork::Scope failing([&] {
                if (!std::exchange(failed, true))
                    f.raise();
                return true;
            });
            if (a.savePanel)
                mResponder.answerChooseSaveFile(a.file);
            mResponder.answerAlert(QStringLiteral("OK"), a.stopped + f.told);
            run(a.action, a.file);
            EXPECT_TRUE(failed);
            mResponder.verify();
            ASSERT_FALSE(mResponder.asked().isEmpty());
            EXPECT_TRUE(mResponder.asked().last().text.startsWith(a.failed))
                << mResponder.asked().last().text.toStdString();
            EXPECT_EQ(TestSupport::readFile(a.file), older);
            EXPECT_EQ(QDir(mTemp.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), before);
        }
        // Unhindered, the same command writes its file, nothing told.
        if (a.savePanel)
            mResponder.answerChooseSaveFile(a.file);
        const qsizetype asked = mResponder.asked().size();
        run(a.action, a.file);
        mResponder.verify();
        EXPECT_EQ(mResponder.asked().size(), asked + (a.savePanel ? 1 : 0));
        EXPECT_NE(TestSupport::readFile(a.file), older);
        EXPECT_FALSE(TestSupport::readFile(a.file).isEmpty());
    }
    EXPECT_FALSE(mDocument->isModified());
}
